// The quick number paths give what the engine and Round2 give, or leave the value to them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "store/Rounding.h"
#include "xbase/Numeric.h"
#include "years/FastDecimal.h"

namespace {

// The field text as the engine writes it: DecimalText right-aligned in the width.
std::string EngineField(double value, int width, int decimals) {
    const std::string text = xbase::DecimalText(value, decimals);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))),
                       ' ') +
           text;
}

void ExpectSameAsEngine(double value, int width, int decimals) {
    std::string field(static_cast<size_t>(width), '#');
    if (tavo::FormatFixedNumber(value, width, decimals, field.data())) {
        EXPECT_EQ(field, EngineField(value, width, decimals)) << value;
    }
    const double cents = tavo::RoundCents(value);
    EXPECT_EQ(cents, tavo::Round2(value)) << value;
    double parsed = 0;
    const std::string text = EngineField(value, width, decimals);
    if (tavo::ParseFixedNumber(text, parsed)) {
        double engine = 0;
        bool blank = false;
        ASSERT_TRUE(xbase::ParseNumericField(text, engine, blank)) << text;
        EXPECT_EQ(parsed, engine) << text;
    }
}

TEST(FastDecimalTest, ChosenValues) {
    const double values[] = {0,
                             -0.0,
                             1,
                             -1,
                             0.005,
                             -0.005,
                             1.005,
                             2.675,
                             1.115,
                             777.7777,
                             1234.565,
                             0.125,
                             0.135,
                             -2.5,
                             99999.995,
                             999999999.99,
                             -123.456,
                             4166.666666,
                             1e-9,
                             -1e-9,
                             0.049999999,
                             12.345000000001,
                             13760.30 / 13.7603};
    for (double v : values) {
        for (int decimals : {0, 2}) ExpectSameAsEngine(v, 12, decimals);
    }
    // A tie and a value too wide for the field are left to the general way.
    char field[12];
    EXPECT_FALSE(tavo::FormatFixedNumber(0.125, 12, 2, field));
    EXPECT_FALSE(tavo::FormatFixedNumber(12345678901.0, 12, 2, field));
    EXPECT_FALSE(tavo::FormatFixedNumber(NAN, 12, 2, field));
    double out = 1;
    EXPECT_TRUE(tavo::ParseFixedNumber("     ", out));
    EXPECT_EQ(out, 0.0);
    EXPECT_FALSE(tavo::ParseFixedNumber("  1e5", out));
    EXPECT_FALSE(tavo::ParseFixedNumber(" 1.2.3", out));
    EXPECT_FALSE(tavo::ParseFixedNumber("-", out));
    EXPECT_TRUE(tavo::ParseFixedNumber(" -12.50", out));
    EXPECT_EQ(out, -12.5);
}

TEST(FastDecimalTest, RandomAmountsAndTheirArithmetic) {
    std::mt19937_64 rng(20260101);
    std::uniform_int_distribution<long long> cents(-99999999999LL, 99999999999LL);
    std::uniform_int_distribution<int> divisor(1, 40);
    for (int i = 0; i < 20000; ++i) {
        const double a = static_cast<double>(cents(rng)) / 100;
        const double b = static_cast<double>(cents(rng)) / 100;
        ExpectSameAsEngine(a, 12, 2);
        ExpectSameAsEngine(a - b / 7, 12, 2);
        ExpectSameAsEngine(a / divisor(rng), 12, 2);
        ExpectSameAsEngine(a / 100 * 30, 12, 2);
        ExpectSameAsEngine(a / 13.7603, 12, 2);
    }
}

}  // namespace
