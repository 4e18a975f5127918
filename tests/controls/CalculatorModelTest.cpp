/*
 * Types key sequences into the calculator model and compares the display text, the memory and the
 * result. The constructor takes the start value and the number of decimals. Digits build an entry,
 * an operator first carries out the one still pending, and Take() and the memory keys finish a
 * pending operation too.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "controls/CalculatorModel.h"

using tavo::CalculatorModel;

namespace {

// ASSERT inside a helper leaves just the helper, so after a refused key the test goes on with the
// rest untyped.
void Keys(CalculatorModel& c, const char* keys) {
    for (const char* p = keys; *p; ++p) ASSERT_TRUE(c.Key(QChar(*p))) << *p;
}

TEST(CalculatorModelTest, SequencesOfKeys) {
    struct Case {
        const char* keys;
        const char* display;
    };
    // Keys use a point for decimals; the display uses a comma, which stays even without decimals,
    // and points between thousands: 1234.5*2 shows "2.469,". In "5*=" the missing second operand
    // is the first one again, 5*5 = 25.
    const Case cases[] = {
        {"200+10%", "220,"},  // percent of the accumulator, then the pending +
        {"1+2+", "3,"},       // the pending operation is carried out on the next one
        {"1+2+4=", "7,"},
        {"9+-4=", "5,"},  // an operator right after another replaces it
        {"1234.5*2=", "2.469,"},
        {"7/4=", "1,75"},
        {"1/3=", "0,33"},
        {"0", "0,"},
        {".", "0,"},
        {".5", "0,5"},
        {"1.234", "1,23"},                       // no more decimals than the calculator has
        {"123456789012345", "12.345.678.901,"},  // integer digits are limited
        {"5+3e4=", "9,"},                        // CE resets only the entry
        {"5+3c", "0,"},
        {"5*=", "25,"},
        {"5/0=", "E"},
    };
    for (const Case& c : cases) {
        CalculatorModel calc(0, 2);
        Keys(calc, c.keys);
        EXPECT_EQ(calc.Display(), c.display) << c.keys;
    }
}

TEST(CalculatorModelTest, DivisionByZeroShowsEAndCannotBeTaken) {
    CalculatorModel calc(0, 2);
    Keys(calc, "5/0=");
    EXPECT_EQ(calc.Display(), "E");
    EXPECT_TRUE(calc.IsError());
    EXPECT_FALSE(calc.Take());
    EXPECT_FALSE(calc.Taken());
    EXPECT_TRUE(calc.PendingOperator().isNull());
    // The failed division left no operator pending, so this gives 4 and not a further calculation
    // with 5.
    Keys(calc, "4=");  // a new number starts afresh
    EXPECT_EQ(calc.Display(), "4,");
}

TEST(CalculatorModelTest, MemoryKeys) {
    CalculatorModel calc(0, 2);
    Keys(calc, "12*2");
    calc.MemoryAdd();
    EXPECT_DOUBLE_EQ(calc.Memory(), 24);
    EXPECT_TRUE(calc.MemoryMark());
    EXPECT_EQ(calc.Display(), "24,");
    Keys(calc, "4");
    // Takes the new entry, not the old result: 24 - 4 = 20.
    calc.MemorySubtract();
    EXPECT_DOUBLE_EQ(calc.Memory(), 20);
    // Resets the calculation but not the memory.
    Keys(calc, "c");
    calc.MemoryRecall();
    EXPECT_EQ(calc.Display(), "20,");
    EXPECT_DOUBLE_EQ(calc.Accumulator(), 20);
    calc.MemoryClear();
    EXPECT_FALSE(calc.MemoryMark());
    EXPECT_DOUBLE_EQ(calc.Memory(), 0);
}

TEST(CalculatorModelTest, StartsFromTheControlsValue) {
    CalculatorModel calc(150, 2);
    EXPECT_EQ(calc.Display(), "150,");
    Keys(calc, "+7");
    // Take() carries out the open + without a "=": 150 + 7 = 157. A digit typed first, as below,
    // replaces the start value.
    EXPECT_TRUE(calc.Take());
    EXPECT_DOUBLE_EQ(calc.Result(), 157);
    EXPECT_TRUE(calc.Taken());

    CalculatorModel replaced(150, 2);
    Keys(replaced, "7");
    EXPECT_EQ(replaced.Display(), "7,");
    EXPECT_TRUE(replaced.Take());
    EXPECT_DOUBLE_EQ(replaced.Result(), 7);
}

TEST(CalculatorModelTest, SignAndDecimals) {
    CalculatorModel calc(0, 2);
    calc.ChangeSign();
    EXPECT_EQ(calc.Display(), "0,");
    Keys(calc, "5");
    calc.ChangeSign();
    EXPECT_EQ(calc.Display(), "-5,");
    Keys(calc, "=");
    calc.ChangeSign();
    EXPECT_EQ(calc.Display(), "5,");

    CalculatorModel whole(0, 0);
    // With no decimals the point is accepted but has no effect, so the entry becomes 75, and 75 /
    // 2 = 37.5 shows as 38.
    Keys(whole, "7.5");
    EXPECT_EQ(whole.Display(), "75,");
    Keys(whole, "/2=");
    EXPECT_EQ(whole.Display(), "38,");  // rounded to no decimals, halves away from zero

    CalculatorModel four(0, 4);
    Keys(four, "1/8=");
    EXPECT_EQ(four.Display(), "0,125");
    EXPECT_EQ(four.FormatDisplay(-1234.5), "-1.234,5");
    EXPECT_FALSE(four.Key(u'x'));
}

}  // namespace
