#include <gtest/gtest.h>

#include "xbase/Numeric.h"

using namespace xbase;

TEST(NumericTest, DecimalTextRoundsHalvesAwayFromZeroOnTheDecimalValue) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1.005, 2, "1.01"},          {2.675, 2, "2.68"},       {-1.005, 2, "-1.01"},
        {0.125, 2, "0.13"},          {1234567.125, 2, "1234567.13"},
        {0.145 * 3, 2, "0.44"},      {0.1 + 0.2, 2, "0.30"},   {-0.004, 2, "0.00"},
        {-0.0, 2, "0.00"},           {99999999.995, 2, "100000000.00"},
        {4.5, 0, "5"},               {-4.5, 0, "-5"},          {1e15, 2, "1000000000000000.00"},
        {12.5, 1, "12.5"},           {0.0, 0, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalText(c.value, c.decimals), c.text) << c.value;
    }
    EXPECT_EQ(DecimalText(1.0 / 0.0, 2), "");
}

TEST(NumericTest, NumericFieldTexts) {
    struct Case {
        const char* text;
        bool ok;
        bool blank;
        double value;
    };
    const Case cases[] = {
        {"     1234.56", true, false, 1234.56}, {"   -0.50", true, false, -0.5},
        {"  .5", true, false, 0.5},             {"        ", true, true, 0},
        {"- 12", true, false, -12},             {"+7", true, false, 7},
        {"12,50", false, false, 0},             {"1e5", false, false, 0},
        {"***", false, false, 0},               {"1.2.3", false, false, 0},
        {"-", false, false, 0},                 {"inf", false, false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        bool blank = false;
        EXPECT_EQ(ParseNumericField(c.text, v, blank), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(blank, c.blank) << c.text;
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}
