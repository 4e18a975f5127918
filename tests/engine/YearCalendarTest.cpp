#include <gtest/gtest.h>

#include "engine/YearCalendar.h"

namespace {

using tavo::AddMonths;
using tavo::ComputeBusinessYearDates;
using tavo::ComputeYearCalendar;
using tavo::YearCalendar;
using xbase::Date;

Date D(int y, int m, int d) {
    return Date{y, m, d};
}

std::string Text(const Date& d) {
    return d.ToGerman();
}

struct CalendarCase {
    int year;
    int closingMonth;
    int changeYear;
    bool fm3;
    Date start;
    Date end;
    Date cutoff;
};

TEST(YearCalendarTest, BusinessYearDatesAndHalfYearCutoff) {
    const CalendarCase cases[] = {
        // Calendar business year: the cut-off is 30 June.
        {2025, 12, 0, false, D(2025, 1, 1), D(2025, 12, 31), D(2025, 6, 30)},
        // Business year ending 30 June: the cut-off is 31 December of the previous year.
        {2025, 6, 0, false, D(2024, 7, 1), D(2025, 6, 30), D(2024, 12, 31)},
        // End of business year moved from December to June in 2020.
        {2020, 6, 2020, false, D(2020, 1, 1), D(2020, 6, 30), D(2019, 12, 31)},
        {2021, 6, 2020, false, D(2020, 7, 1), D(2021, 6, 30), D(2020, 12, 31)},
        // Before the change the business years were calendar years.
        {2019, 6, 2020, false, D(2019, 1, 1), D(2019, 12, 31), D(2019, 6, 30)},
        // Ending 31 August: six months back is February, whose last day is the cut-off.
        {2024, 8, 0, false, D(2023, 9, 1), D(2024, 8, 31), D(2024, 2, 29)},
        {2025, 8, 0, false, D(2024, 9, 1), D(2025, 8, 31), D(2025, 2, 28)},
        {2025, 3, 0, false, D(2024, 4, 1), D(2025, 3, 31), D(2024, 9, 30)},
        // FM3 starts the year on 1 January.
        {2025, 6, 0, true, D(2025, 1, 1), D(2025, 6, 30), D(2024, 12, 31)},
        // An empty closing month counts as December.
        {2025, 0, 0, false, D(2025, 1, 1), D(2025, 12, 31), D(2025, 6, 30)},
    };
    for (const CalendarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " month " << c.closingMonth << " change "
                                        << c.changeYear << " fm3 " << c.fm3);
        const YearCalendar cal =
            ComputeYearCalendar(c.year, c.closingMonth, c.changeYear, c.fm3, D(2030, 1, 1));
        EXPECT_EQ(Text(cal.yearStart), Text(c.start));
        EXPECT_EQ(Text(cal.yearEnd), Text(c.end));
        EXPECT_EQ(Text(cal.halfYearCutoff), Text(c.cutoff));
        EXPECT_EQ(Text(cal.entryLimit), Text(c.end));
        EXPECT_EQ(cal.year, c.year);
    }
}

TEST(YearCalendarTest, ClosingDateIsTheClosingMonthOfTheYear) {
    const auto dates = ComputeBusinessYearDates(2019, 6, 2020);
    EXPECT_EQ(Text(dates.closingDate), "30.06.2019");
    EXPECT_EQ(Text(dates.yearEnd), "31.12.2019");
}

TEST(YearCalendarTest, EntryLimitAndInCurrentYear) {
    const YearCalendar open = ComputeYearCalendar(2025, 12, 0, false, D(2025, 5, 15));
    EXPECT_EQ(Text(open.entryLimit), "15.05.2025");
    EXPECT_TRUE(open.InCurrentYear(D(2025, 1, 1)));
    EXPECT_TRUE(open.InCurrentYear(D(2025, 5, 15)));
    EXPECT_FALSE(open.InCurrentYear(D(2025, 5, 16)));
    EXPECT_FALSE(open.InCurrentYear(D(2024, 12, 31)));
    EXPECT_FALSE(open.InCurrentYear(Date{}));

    const YearCalendar closed = ComputeYearCalendar(2025, 12, 0, false, D(2026, 2, 1));
    EXPECT_EQ(Text(closed.entryLimit), "31.12.2025");
    EXPECT_TRUE(closed.InCurrentYear(D(2025, 12, 31)));
    EXPECT_EQ(Text(closed.TakeOverDate()), "31.12.2024");
}

TEST(YearCalendarTest, FirstHalfEndsWithTheCutoffDay) {
    const YearCalendar cal = ComputeYearCalendar(2025, 12, 0, false, D(2026, 1, 1));
    EXPECT_TRUE(cal.IsFirstHalf(D(2025, 6, 30)));
    EXPECT_FALSE(cal.IsFirstHalf(D(2025, 7, 1)));

    const YearCalendar june = ComputeYearCalendar(2025, 6, 0, false, D(2026, 1, 1));
    EXPECT_TRUE(june.IsFirstHalf(D(2024, 12, 31)));
    EXPECT_FALSE(june.IsFirstHalf(D(2025, 1, 1)));
}

TEST(YearCalendarTest, MakeCalendarFromSelectorDates) {
    const YearCalendar cal =
        tavo::MakeYearCalendar(2025, D(2024, 7, 1), D(2025, 6, 30), D(2025, 3, 10), false, 0);
    EXPECT_EQ(Text(cal.yearStart), "01.07.2024");
    EXPECT_EQ(Text(cal.entryLimit), "10.03.2025");
    EXPECT_EQ(Text(cal.halfYearCutoff), "31.12.2024");
    const YearCalendar fm3 =
        tavo::MakeYearCalendar(2025, D(2024, 7, 1), D(2025, 6, 30), D(2025, 3, 10), true, 0);
    EXPECT_EQ(Text(fm3.yearStart), "01.01.2025");
}

TEST(YearCalendarTest, AddMonthsClampsTheDay) {
    EXPECT_EQ(Text(AddMonths(D(2025, 8, 31), -6)), "28.02.2025");
    EXPECT_EQ(Text(AddMonths(D(2024, 8, 31), -6)), "29.02.2024");
    EXPECT_EQ(Text(AddMonths(D(2025, 1, 31), 1)), "28.02.2025");
    EXPECT_EQ(Text(AddMonths(D(2025, 3, 15), -15)), "15.12.2023");
    EXPECT_EQ(Text(AddMonths(D(2025, 12, 1), 1)), "01.01.2026");
    EXPECT_TRUE(AddMonths(Date{}, -6).IsNull());
}

}  // namespace
