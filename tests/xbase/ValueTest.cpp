#include <gtest/gtest.h>

#include "xbase/Value.h"

using xbase::Date;

TEST(DateTest, JulianDayRoundTripsAcrossLeapYearsAndCenturies) {
    for (const Date d : {Date{2024, 2, 29}, Date{1900, 3, 1}, Date{2000, 2, 29}, Date{1980, 1, 1}}) {
        EXPECT_EQ(Date::FromJulianDay(d.JulianDay()), d);
    }
    EXPECT_EQ((Date{2024, 3, 1}.JulianDay() - Date{2024, 2, 28}.JulianDay()), 2);
    EXPECT_EQ((Date{2023, 3, 1}.JulianDay() - Date{2023, 2, 28}.JulianDay()), 1);
}

TEST(DateTest, ParsesDbfAndGermanTexts) {
    Date d;
    EXPECT_TRUE(Date::FromDbf("20240315", d));
    EXPECT_EQ(d, (Date{2024, 3, 15}));
    EXPECT_TRUE(Date::FromDbf("        ", d));
    EXPECT_TRUE(d.IsNull());
    EXPECT_FALSE(Date::FromDbf("20240230", d));
    EXPECT_FALSE(Date::FromDbf("2024x315", d));
    EXPECT_TRUE(Date::FromGerman("01.07.2024", d));
    EXPECT_EQ(d.ToDbf(), "20240701");
    EXPECT_EQ(d.ToGerman(), "01.07.2024");
    EXPECT_FALSE(Date::FromGerman("31.04.2024", d));
}
