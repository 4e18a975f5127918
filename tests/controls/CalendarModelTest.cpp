/*
 * Checks the calendar shown for a date field: week numbers, the month grid, moves of the shown
 * date, holidays per country and the place of the popup on the screen. A CalendarModel is built
 * from properties and a date, and its grid is the month of that date. Select and the Move methods
 * change the shown date, or return false and leave it. Rows and columns count from 0; the week
 * number column, when switched on, takes column 0 and shifts the days by one.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "controls/CalendarModel.h"

using tavo::CalendarModel;
using tavo::TCalendarProperties;
using tavo::TCalPosition;
using tavo::TStartOfWeek;
using tavo::TWeekOfYearStyle;

namespace {

TEST(WeekOfYearTest, CalendarAndWeekStylesAtTheYearBoundaries) {
    struct Case {
        QDate date;
        TStartOfWeek start;
        TWeekOfYearStyle style;
        int week;
    };
    const auto cal = TWeekOfYearStyle::fws_Calendar;
    const auto week = TWeekOfYearStyle::fws_Week;
    const auto mo = TStartOfWeek::dayMo;
    const auto su = TStartOfWeek::daySu;
    // fws_Calendar gives a week to the year that holds most of its days: 31 December 2024 lies in
    // the week from 30 December to 5 January, with five days in 2025, so it is week 1. fws_Week
    // counts from the week that holds 1 January, however short: in 2023 that is a Sunday and week
    // 1 by itself, Monday the 2nd starts week 2, and 31 December ends week 53.
    const Case cases[] = {
        {QDate(2021, 1, 1), mo, cal, 53},  // a Friday: last week of 2020
        {QDate(2021, 1, 4), mo, cal, 1},
        {QDate(2024, 12, 31), mo, cal, 1},  // a Tuesday: week 1 of 2025
        {QDate(2025, 12, 29), mo, cal, 1},
        {QDate(2026, 12, 31), mo, cal, 53},  // a Thursday
        {QDate(2024, 1, 1), mo, cal, 1},
        {QDate(2024, 3, 15), mo, cal, 11},
        {QDate(2023, 1, 1), mo, week, 1},  // a Sunday: its own short week
        {QDate(2023, 1, 2), mo, week, 2},
        {QDate(2023, 12, 31), mo, week, 53},
        {QDate(2023, 1, 1), su, cal, 1},  // Sunday start: week of Sun 1 .. Sat 7 January
        {QDate(2022, 12, 31), su, cal, 52},
        {QDate(2023, 1, 7), su, week, 1},
        {QDate(2023, 1, 8), su, week, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tavo::WeekOfYear(c.date, c.start, c.style), c.week)
            << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(CalendarModelTest, GridOfMarch2024) {
    CalendarModel model(TCalendarProperties{}, QDate(2024, 3, 15));
    // The offset is the number of empty cells before day 1. Cell (4, 6) is number 4*7+6 = 34, and
    // 34-4 = 30 days after 1 March is the 31st; the cell after it has no date.
    EXPECT_EQ(model.FirstDayOffset(), 4);  // 1 March 2024 is a Friday
    EXPECT_FALSE(model.DateAt(0, 3).isValid());
    EXPECT_EQ(model.DateAt(0, 4), QDate(2024, 3, 1));
    EXPECT_EQ(model.DateAt(4, 6), QDate(2024, 3, 31));
    EXPECT_FALSE(model.DateAt(5, 0).isValid());
    EXPECT_EQ(model.CellOf(QDate(2024, 3, 15)), std::make_pair(2, 4));
    EXPECT_EQ(model.DayHeaders(), QStringList({"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}));
    EXPECT_EQ(model.MonthYearText(), QStringLiteral("März 2024"));

    TCalendarProperties sunday;
    sunday.StartOfWeek = TStartOfWeek::daySu;
    sunday.WeekOfYear = true;
    CalendarModel withWeeks(sunday, QDate(2024, 3, 15));
    EXPECT_EQ(withWeeks.ColumnCount(), 8);
    // Friday has index 5 in a week that starts on Sunday, and the week column moves it to 6.
    EXPECT_EQ(withWeeks.DateAt(0, 6), QDate(2024, 3, 1));
    EXPECT_FALSE(withWeeks.DateAt(0, 0).isValid());
    // The headers name the days and leave out the week column.
    EXPECT_EQ(withWeeks.DayHeaders().first(), "So");
    EXPECT_EQ(withWeeks.WeekNumberOfRow(0), 9);
    EXPECT_EQ(withWeeks.WeekNumberOfRow(5), 14);  // Sunday 31 March
}

TEST(CalendarModelTest, EmptyCellsTheWeekColumnAndBlockedWeekendsCannotBeChosen) {
    TCalendarProperties props;
    props.WeekOfYear = true;
    props.WeekEndSelectable = false;
    CalendarModel model(props, QDate(2024, 3, 15));
    // With the week column the days sit in columns 1 to 7, so 1 March, a Friday, is at (0, 5).
    EXPECT_FALSE(model.Select(0, 0));  // week column
    EXPECT_FALSE(model.Select(0, 1));  // empty cell before 1 March
    EXPECT_FALSE(model.Select(0, 6));  // Saturday 2 March
    EXPECT_FALSE(model.Select(0, 7));  // Sunday 3 March
    EXPECT_EQ(model.Shown(), QDate(2024, 3, 15));
    EXPECT_TRUE(model.Select(1, 1));  // Monday 4 March
    EXPECT_EQ(model.Shown(), QDate(2024, 3, 4));
    // Arrow keys pass over the weekend.
    EXPECT_TRUE(model.MoveDays(-1));
    // One day back from Monday the 4th is a Sunday; the move carries on over Saturday to Friday
    // the 1st.
    EXPECT_EQ(model.Shown(), QDate(2024, 3, 1));

    CalendarModel open(TCalendarProperties{}, QDate(2024, 3, 15));
    EXPECT_TRUE(open.Select(0, 5));
    EXPECT_EQ(open.Shown(), QDate(2024, 3, 2));
}

TEST(CalendarModelTest, MonthAndYearButtonsCutTheDayAndStopAtTheRange) {
    CalendarModel model(TCalendarProperties{}, QDate(2024, 1, 31));
    EXPECT_TRUE(model.MoveMonth(1));
    EXPECT_EQ(model.Shown(), QDate(2024, 2, 29));
    EXPECT_TRUE(model.MoveYear(1));
    EXPECT_EQ(model.Shown(), QDate(2025, 2, 28));
    // The day cut to 28 is not put back, so the return to the leap year shows the 28th and not the
    // 29th.
    EXPECT_TRUE(model.MoveYear(-1));
    EXPECT_EQ(model.Shown(), QDate(2024, 2, 28));

    CalendarModel late(TCalendarProperties{}, QDate(9999, 12, 15));
    // A step past December 9999, or below to before January of the year 100, would leave the
    // supported dates; it is refused and the date stays.
    EXPECT_FALSE(late.MoveMonth(1));
    EXPECT_FALSE(late.MoveYear(1));
    EXPECT_TRUE(late.MoveMonth(-1));
    CalendarModel early(TCalendarProperties{}, QDate(100, 1, 20));
    EXPECT_FALSE(early.MoveMonth(-1));
    EXPECT_EQ(early.Shown(), QDate(100, 1, 20));

    // The third argument sets what StepByIncrement moves by, here a month, with the same cut to
    // the month's last day.
    CalendarModel stepped(TCalendarProperties{}, QDate(2024, 1, 31),
                          tavo::TSpinDaysIncr::iOneMonth);
    EXPECT_TRUE(stepped.StepByIncrement(1));
    EXPECT_EQ(stepped.Shown(), QDate(2024, 2, 29));
}

TEST(CalendarModelTest, HolidaysFollowTheCalendarsCountry) {
    TCalendarProperties german;
    TCalendarProperties austrian;
    austrian.Country = tavo::TFCountry::fc_Austria;
    const CalendarModel g(german, QDate(2024, 5, 30));
    const CalendarModel a(austrian, QDate(2024, 5, 30));
    // 30 May 2024 is Corpus Christi, a holiday in parts of Germany, hence the hint, but in the
    // whole of Austria.
    EXPECT_FALSE(g.RegionHintOn(QDate(2024, 5, 30)).isEmpty());
    EXPECT_TRUE(a.RegionHintOn(QDate(2024, 5, 30)).isEmpty());
    EXPECT_EQ(a.HolidayOn(QDate(2024, 12, 8))->name, QStringLiteral("Mariä Empfängnis"));
    EXPECT_FALSE(g.HolidayOn(QDate(2024, 12, 8)).has_value());
}

TEST(PlacePopupTest, EachPositionAndTheScreenEdges) {
    const QRect screen(0, 0, 1000, 800);
    // The field spans x 100 to 180 and y 300 to 320. posLeft would be 100-200 = -100 and is moved
    // to 0. posOnTop centres the popup on the field: x = 100+40-100 = 40, y = 300+10-75 = 235.
    const QRect edit(100, 300, 80, 20);
    const QSize size(200, 150);
    EXPECT_EQ(tavo::PlacePopup(edit, size, TCalPosition::posBelow, screen), QPoint(100, 320));
    EXPECT_EQ(tavo::PlacePopup(edit, size, TCalPosition::posAbove, screen), QPoint(100, 150));
    EXPECT_EQ(tavo::PlacePopup(edit, size, TCalPosition::posRight, screen), QPoint(180, 300));
    EXPECT_EQ(tavo::PlacePopup(edit, size, TCalPosition::posLeft, screen), QPoint(0, 300));
    EXPECT_EQ(tavo::PlacePopup(edit, size, TCalPosition::posOnTop, screen), QPoint(40, 235));
    // Pushed left and up to stay on the screen, never above or left of it.
    EXPECT_EQ(tavo::PlacePopup(QRect(900, 760, 80, 20), size, TCalPosition::posBelow, screen),
              QPoint(800, 650));
    // Above the field would be y = 20-150 = -130; the popup is set to the top edge and not moved
    // below the field.
    EXPECT_EQ(tavo::PlacePopup(QRect(10, 20, 80, 20), size, TCalPosition::posAbove, screen),
              QPoint(10, 0));
}

}  // namespace
