#include <gtest/gtest.h>

#include "store/DateUtil.h"

namespace {

TEST(EasterSundayTest, KnownDatesIncludingTheYearsTheShortFormulaGetsWrong) {
    struct Case {
        int year;
        QDate easter;
    };
    const Case cases[] = {
        {2024, QDate(2024, 3, 31)}, {2025, QDate(2025, 4, 20)}, {1981, QDate(1981, 4, 19)},
        {2049, QDate(2049, 4, 18)}, {2076, QDate(2076, 4, 19)}, {1954, QDate(1954, 4, 18)},
        {2008, QDate(2008, 3, 23)}, {2011, QDate(2011, 4, 24)}, {2038, QDate(2038, 4, 25)},
        {2285, QDate(2285, 3, 22)}, {1980, QDate(1980, 4, 6)},  {2000, QDate(2000, 4, 23)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tavo::EasterSunday(c.year), c.easter) << c.year;
    }
}

TEST(EasterSundayTest, AlwaysASundayBetween22MarchAnd25April) {
    for (int year = 1583; year <= 4099; ++year) {
        const QDate easter = tavo::EasterSunday(year);
        ASSERT_TRUE(easter.isValid()) << year;
        EXPECT_EQ(easter.dayOfWeek(), Qt::Sunday) << year;
        EXPECT_GE(easter, QDate(year, 3, 22)) << year;
        EXPECT_LE(easter, QDate(year, 4, 25)) << year;
    }
}

TEST(DayOfWeekIsoTest, MondayIsOneAndSundayIsSeven) {
    EXPECT_EQ(tavo::DayOfWeekIso(QDate(2024, 1, 1)), 1);
    EXPECT_EQ(tavo::DayOfWeekIso(QDate(2024, 3, 31)), 7);
    EXPECT_EQ(tavo::DayOfWeekIso(QDate(2000, 2, 29)), 2);
    EXPECT_EQ(tavo::DayOfWeekIso(QDate()), 0);
}

}  // namespace
