/*
 * Checks the small models behind the controls by calling them directly, with no window and no key
 * events. Item lists, weekday texts and number texts are compared as whole strings, so wording,
 * separators and order are all part of the expectation. The colour test is the one that depends on
 * call order, because its single ColorState object carries each setting on to the next check. The
 * PrintTo overloads from QtPrinters.h make a failed QString or QDate comparison readable.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "controls/ClrDateTimeModel.h"
#include "controls/ColorState.h"
#include "controls/FillComboModel.h"
#include "controls/GermanFormat.h"

namespace {

TEST(FillComboModelTest, ItemsCountUpOrDown) {
    EXPECT_EQ(tavo::FillComboItems(2025, 2020),
              QStringList({"2025", "2024", "2023", "2022", "2021", "2020"}));
    EXPECT_EQ(tavo::FillComboItems(2020, 2022), QStringList({"2020", "2021", "2022"}));
    EXPECT_EQ(tavo::FillComboItems(7, 7), QStringList({"7"}));
    // Equal bounds give one item, as 7 to 7 does, but 0 to 0 gives an empty list. A zero at one
    // end alone is an ordinary number, as the next check shows.
    EXPECT_TRUE(tavo::FillComboItems(0, 0).isEmpty());
    EXPECT_EQ(tavo::FillComboItems(0, 2), QStringList({"0", "1", "2"}));
    EXPECT_EQ(tavo::FillComboMaxLength(2020), 4);
    EXPECT_EQ(tavo::FillComboMaxLength(7), 1);
}

TEST(ClrDateTimeModelTest, WeekdayTextsAndHolidayColour) {
    struct Case {
        QDate date;
        const char* text;
        bool red;
    };
    const Case cases[] = {
        {QDate(2024, 1, 1), "Mon. Neujahr", true},
        {QDate(2024, 1, 6), "Sam. 3 König", true},
        {QDate(2024, 5, 1), "Mittwoch", true},
        {QDate(2024, 3, 31), "Sonntag", true},
        {QDate(2024, 4, 1), "Ostermontag", true},
        {QDate(2024, 5, 9), "Don. Chr. Himmelf.", true},
        {QDate(2024, 5, 20), "Pfingstmontag", true},
        {QDate(2024, 5, 30), "Don. Fronleichnam", true},
        {QDate(2024, 8, 15), "Don. M. Himmelf.", true},
        {QDate(2024, 10, 26), "Sam. Nationalf.", true},
        {QDate(2024, 11, 1), "Fre. Allerh.", true},
        {QDate(2024, 12, 8), "Son. Mariä Empf.", true},
        {QDate(2024, 12, 25), "Mit. Christtag", true},
        {QDate(2024, 12, 26), "Don. Stephanitag", true},
        {QDate(2024, 4, 2), "Dienstag", false},
        {QDate(2024, 3, 29), "Freitag", false},  // Good Friday is no day off here
    };
    for (const Case& c : cases) {
        const tavo::ClrDateInfo info = tavo::ClrDateTimeInfo(c.date, true);
        EXPECT_EQ(info.weekDayStr, QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(info.sunHoliday, c.red) << c.text;
    }
    // With the flag off, New Year's Day is a plain "Montag" and not red.
    const tavo::ClrDateInfo off = tavo::ClrDateTimeInfo(QDate(2024, 1, 1), false);
    EXPECT_EQ(off.weekDayStr, "Montag");
    EXPECT_FALSE(off.sunHoliday);
}

TEST(ColorStateTest, BackgroundByState) {
    tavo::ColorState colors;
    const QColor cream(255, 251, 240);
    EXPECT_EQ(colors.Background(true, false, true), cream);
    EXPECT_EQ(colors.Background(true, true, true), tavo::ColorState::SystemWindow());
    EXPECT_EQ(colors.Background(false, true, true), tavo::ColorState::SystemButtonFace());
    colors.SetTabStopColor(Qt::yellow);
    EXPECT_EQ(colors.Background(true, false, false), QColor(Qt::yellow));
    // ActiveColor follows Color only while they were equal.
    colors.SetActiveColor(cream);
    // Both colours are cream at this point, so green reaches both. Once ActiveColor is white,
    // setting blue leaves it alone.
    colors.SetColor(Qt::green);
    EXPECT_EQ(colors.ActiveColor(), QColor(Qt::green));
    colors.SetActiveColor(Qt::white);
    colors.SetColor(Qt::blue);
    EXPECT_EQ(colors.ActiveColor(), QColor(Qt::white));
}

TEST(GermanFormatTest, NumbersWithFixedSeparators) {
    EXPECT_EQ(tavo::GermanNumber(1234567.891, 2), "1.234.567,89");
    // The value rounds to zero, and the minus sign has to vanish with it.
    EXPECT_EQ(tavo::GermanNumber(-0.004, 2), "0,00");
    // Rounding adds a fourth digit here, so the grouping point must be placed after rounding.
    EXPECT_EQ(tavo::GermanNumber(999.5, 0), "1.000");
    EXPECT_EQ(tavo::GermanNumber(1234.5, 1, false), "1234,5");
    double v = 0;
    EXPECT_TRUE(tavo::ParseGermanNumber("-1.234,56", v));
    EXPECT_DOUBLE_EQ(v, -1234.56);
    EXPECT_FALSE(tavo::ParseGermanNumber("12a", v));
}

}  // namespace
