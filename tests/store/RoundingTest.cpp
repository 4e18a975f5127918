#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/Rounding.h"

namespace {

using tavo::FormatGermanNumber;
using tavo::Round2;
using tavo::RoundTo;

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

TEST(RoundingTest, HalvesAwayFromZeroOnTheDecimalValue) {
    const RoundCase cases[] = {
        {1.005, 2, 1.01},  // double 1.00499999999999989...
        {2.675, 2, 2.68},  // double 2.67499999999999982...
        {-1.005, 2, -1.01},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {1234567.125, 2, 1234567.13},
        {1.0049, 2, 1.0},
        {1.0051, 2, 1.01},
        {999999999.995, 2, 1000000000.0},
        {0.5, 0, 1.0},
        {-0.5, 0, -1.0},
        {2.5, 0, 3.0},
        {1.45, 1, 1.5},
        {66.666666, 2, 66.67},
        {1.49992500374981, 2, 1.5},
        {100.0 / 66.67, 4, 1.4999},
        {0.004, 2, 0.0},
        {0.005, 2, 0.01},
        {12.0, 2, 12.0},
        {0.0, 2, 0.0},
        {1e-30, 2, 0.0},
        {123456789012345678.0, 2, 123456789012345678.0},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(RoundTo(c.value, c.decimals), c.expected)
            << c.value << " to " << c.decimals << " decimals";
}

TEST(RoundingTest, NoiseOfACalculationBelowTheHalfDoesNotRoundDown) {
    // Results of arithmetic that land a hair off the decimal value they stand for.
    EXPECT_EQ(Round2(0.1 + 0.2), 0.3);
    EXPECT_EQ(Round2(1.015 * 100.0 / 100.0), 1.02);
    EXPECT_EQ(RoundTo(4.35 * 100.0, 0), 435.0);
    // A sum of cents that is exactly half a cent more than 0.28 in decimal.
    EXPECT_EQ(Round2(0.1 + 0.185), 0.29);
}

TEST(RoundingTest, SpecialValuesPassThrough) {
    EXPECT_TRUE(std::isnan(Round2(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(Round2(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
    EXPECT_FALSE(std::signbit(Round2(-0.001)));  // no negative zero
}

TEST(RoundingTest, GermanNumberText) {
    EXPECT_EQ(FormatGermanNumber(1234.5), "1.234,50");
    EXPECT_EQ(FormatGermanNumber(-1234567.125), "-1.234.567,13");
    EXPECT_EQ(FormatGermanNumber(0.0), "0,00");
    EXPECT_EQ(FormatGermanNumber(-0.001), "0,00");
    EXPECT_EQ(FormatGermanNumber(999.995), "1.000,00");
    EXPECT_EQ(FormatGermanNumber(1000000.0, 0), "1.000.000");
    EXPECT_EQ(FormatGermanNumber(12.345, 3), "12,345");
}

}  // namespace
