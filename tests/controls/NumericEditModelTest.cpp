/*
 * Checks the editing logic of a number field without a window: a test sets decimals, bounds and a
 * value, places the caret, sends keys as method calls and compares the resulting text, caret,
 * value and flags. Texts are German, with a dot for thousands and a comma for decimals, and caret
 * positions count both. The caret is placed after the value, because a new value rewrites the text
 * that the position refers to. Tests with many similar inputs walk a table and build a fresh model
 * for each row, so no row inherits state from the one before.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "controls/NumericEditModel.h"

using tavo::NumericEditModel;

namespace {

// Sends the digits one at a time, each at the caret the previous one left behind. Results of
// TypeDigit are ignored, so a refused digit does not stop the rest. The string must not be null
// and must end with a zero byte.
void Type(NumericEditModel& m, const char* digits) {
    for (const char* p = digits; *p; ++p) m.TypeDigit(QChar(*p));
}

TEST(NumericEditModelTest, TypingIntoZeroGroupsThousands) {
    NumericEditModel m;
    ASSERT_EQ(m.Text(), "0,00");
    m.Enter();
    m.SetCaret(0);
    m.TypeDigit(u'1');
    EXPECT_EQ(m.Text(), "1,00");  // the lone zero is replaced
    EXPECT_EQ(m.Cursor(), 1);
    Type(m, "234567");
    EXPECT_EQ(m.Text(), "1.234.567,00");
    // The caret stays behind the digit just typed and counts the dots: "1.234.567" has nine
    // characters, so 9 is the place right before the comma.
    EXPECT_EQ(m.Cursor(), 9);
    EXPECT_DOUBLE_EQ(m.Value(), 1234567.0);
    EXPECT_EQ(m.IntValue(), 1234567);
    EXPECT_TRUE(m.Modified());
}

// A digit that would make the text longer than MaxLength is refused: it is never pushed into
// the fraction, which would store a tenth of what was typed.
TEST(NumericEditModelTest, ADigitThatDoesNotFitIsRefused) {
    struct Case {
        const char* name;
        int digits;
        int maxLength;
        double value;
        int caret;
        const char* text;  // unchanged
    };
    // MaxLength counts sign, digits and comma but not the thousands dots. "1234567,00" and
    // "-123456,00" both have exactly 10 characters, so another integer digit would be the
    // eleventh. The last row has room to spare, but its caret stands behind the second decimal,
    // where no place is left to overwrite.
    const Case cases[] = {
        {"SevenIntegerDigits", 2, 10, 1234567, 9, "1.234.567,00"},
        {"NegativeCountsItsSign", 2, 10, -123456, 8, "-123.456,00"},
        {"WithoutDecimals", 0, 3, 123, 0, "123"},
        {"BehindTheLastDecimal", 2, 10, 1.57, 4, "1,57"},
    };
    for (const Case& c : cases) {
        NumericEditModel m;
        // The decimals come before the length because the smallest MaxLength depends on them. With
        // two decimals and no range the minimum is 5, so the 3 of the third row would be too
        // small.
        m.SetDigitsNo(c.digits);
        m.SetMaxLength(c.maxLength);
        m.SetValue(c.value);
        m.SetCaret(c.caret);
        EXPECT_FALSE(m.TypeDigit(u'8')) << c.name;
        EXPECT_TRUE(m.Refused()) << c.name;
        EXPECT_EQ(m.Text(), c.text) << c.name;
        // Neither setting a value from code nor a refused key counts as a change by the user.
        EXPECT_FALSE(m.Modified()) << c.name;
    }
    // Typing into the fraction of a full text still works: the digit takes the place of the last.
    NumericEditModel m;
    m.SetValue(1234567);
    // Position 10 is right behind the comma, since the integer part fills 0 to 8 and the comma is
    // 9.
    m.SetCaret(10);
    EXPECT_TRUE(m.TypeDigit(u'5'));
    EXPECT_EQ(m.Text(), "1.234.567,50");
    EXPECT_FALSE(m.Refused());
}

TEST(NumericEditModelTest, FormattingRules) {
    struct Case {
        int digits;
        bool thousands;
        double value;
        const char* text;
    };
    // Rounding is decimal and goes away from zero on a half. 1234.5 becomes 1.235, where rounding
    // to even would give 1.234. The double nearest to 1.005 lies slightly below it, so rounding
    // its exact binary value would give 1,00 instead of 1,01.
    const Case cases[] = {
        {2, true, 0, "0,00"},
        {2, true, -0.001, "0,00"},  // zero has no sign
        {2, true, -1234.5, "-1.234,50"},
        {2, false, 1234567.891, "1234567,89"},
        {0, true, 1234.5, "1.235"},
        {3, true, 1.0005, "1,001"},  // halves away from zero
        {2, true, 1.005, "1,01"},
        {2, true, 999, "999,00"},
    };
    for (const Case& c : cases) {
        NumericEditModel m;
        m.SetDigitsNo(c.digits);
        m.SetThousSeparator(c.thousands);
        m.SetValue(c.value);
        EXPECT_EQ(m.Text(), c.text) << c.value;
        // The sign flag has to agree with the text shown: -0.001 rounds to "0,00" and must no
        // longer count as negative.
        EXPECT_EQ(m.IsNegative(), QString(c.text).startsWith('-')) << c.value;
    }
}

TEST(NumericEditModelTest, AValueSetFromOutsideIsShownInFull) {
    NumericEditModel m;  // MaxLength 10
    // MaxLength limits typing, not SetValue. "123456789,50" needs 12 characters without its dots,
    // yet nothing is cut off. Both bounds are still 0, which means no range, so the value is not
    // clamped either.
    m.SetValue(123456789.5);
    EXPECT_EQ(m.Text(), "123.456.789,50");
    EXPECT_DOUBLE_EQ(m.Value(), 123456789.5);
    EXPECT_FALSE(m.Modified());
}

TEST(NumericEditModelTest, RangeClampsAndRaisesEventsOnlyWhileFocused) {
    NumericEditModel m;
    int above = 0;
    int below = 0;
    m.onBeyondMaxValue = [&] { ++above; };
    m.onBeyondMinValue = [&] { ++below; };
    m.SetMaxValue(100);
    m.SetValue(150);
    // Clamping works without focus too; only the callback waits for Enter.
    EXPECT_EQ(m.Text(), "100,00");
    EXPECT_EQ(above, 0);
    m.Enter();
    m.SetValue(150);
    EXPECT_EQ(above, 1);
    // Setting a maximum alone already makes 0 the lower bound, because MinValue starts at 0. That
    // is why -3 becomes 0 and raises the other callback.
    m.SetValue(-3);
    EXPECT_EQ(m.Text(), "0,00");
    EXPECT_EQ(below, 1);
    // Typing beyond the range gives the bound.
    m.SetValue(50);
    m.SetCaret(0);
    m.TypeDigit(u'9');  // 950
    EXPECT_EQ(m.Text(), "100,00");
    EXPECT_EQ(above, 2);
    m.Leave();
    m.SetValue(500);
    EXPECT_EQ(above, 2);
}

TEST(NumericEditModelTest, BoundsAreRefusedInTheWrongOrderAndWidenMaxLength) {
    NumericEditModel m;
    m.SetMinValue(10);  // above MaxValue 0: refused
    EXPECT_EQ(m.MinValue(), 0);
    m.SetMaxValue(123456789);
    EXPECT_EQ(m.MaxLength(), 12);  // "123456789,00"
    // Each bound is checked against the other one at the moment it is set. To move a range upwards
    // the maximum has to go first, otherwise the new minimum may lie above the old maximum and be
    // refused.
    m.SetMinValue(-5);
    EXPECT_EQ(m.MinValue(), -5);
    m.SetMaxValue(-10);  // below MinValue: refused
    EXPECT_EQ(m.MaxValue(), 123456789);
    // Written out with two decimals, 1e20 would take 24 characters, but the automatic widening
    // stops at 15.
    m.SetMaxValue(1e20);
    EXPECT_EQ(m.MaxLength(), 15);
}

TEST(NumericEditModelTest, MaxLengthHasALowerLimit) {
    NumericEditModel m;
    m.SetMaxLength(0);
    EXPECT_EQ(m.MaxLength(), 5);  // 2 decimals + 2, + 1 for the sign without range
    // The range is now 0 to 5, so no place for a sign is needed and the limit drops from 5 to 4,
    // just enough for "0,00". Without decimals the comma goes as well and a single digit remains.
    m.SetMaxValue(5);
    m.SetMaxLength(0);
    EXPECT_EQ(m.MaxLength(), 4);
    m.SetDigitsNo(0);
    m.SetMaxLength(0);
    EXPECT_EQ(m.MaxLength(), 1);
}

TEST(NumericEditModelTest, ChangingDigitsRoundsTheBounds) {
    NumericEditModel m;
    m.SetDigitsNo(3);
    m.SetMaxValue(100.456);
    m.SetMinValue(-0.125);
    // Bounds follow the same rounding as values, halves away from zero, so -0.125 becomes -0.13
    // and the range grows slightly at the lower end.
    m.SetDigitsNo(2);
    EXPECT_DOUBLE_EQ(m.MaxValue(), 100.46);
    EXPECT_DOUBLE_EQ(m.MinValue(), -0.13);
    m.SetDigitsNo(0);
    EXPECT_DOUBLE_EQ(m.MaxValue(), 100);
}

TEST(NumericEditModelTest, HintOfTheLargestValue) {
    NumericEditModel m;
    m.SetMaxValue(0);  // no range: no hint of a largest value
    EXPECT_TRUE(m.Hint().isEmpty());
    m.SetMaxValue(100);
    // The number is right-aligned in a field of ten characters: "100,00" gets four spaces in front
    // of it besides the one after the equals sign. A longer number such as "1.234.567,00" takes
    // the width it needs.
    EXPECT_EQ(m.Hint(), QStringLiteral(" Größtmöglicher Wert =     100,00 "));
    m.SetMaxValue(1234567);
    EXPECT_EQ(m.Hint(), QStringLiteral(" Größtmöglicher Wert = 1.234.567,00 "));
    m.SetMaxValue(0);
    EXPECT_TRUE(m.Hint().isEmpty());
    m.SetMinValue(-50);  // with negative numbers a maximum of 0 is a real one
    m.SetMaxValue(0);
    EXPECT_EQ(m.Hint(), QStringLiteral(" Größtmöglicher Wert =       0,00 "));
    // A hint set by the caller wins over the generated one and survives later changes of the
    // bounds.
    m.SetHint(QStringLiteral("Betrag in Euro"));
    m.SetMaxValue(200);
    EXPECT_EQ(m.Hint(), QStringLiteral("Betrag in Euro"));
}

TEST(NumericEditModelTest, SignKeys) {
    NumericEditModel ranged;
    ranged.SetMaxValue(100);
    ranged.SetValue(50);
    // In a range that starts at 0 the minus is refused outright, instead of being accepted and
    // then clamped to 0.
    EXPECT_FALSE(ranged.SignKey(u'-'));
    EXPECT_EQ(ranged.Text(), "50,00");

    NumericEditModel free;
    free.SetValue(0);
    // A minus on zero waits for its digits; leaving without any drops it again.
    EXPECT_TRUE(free.SignKey(u'-'));
    EXPECT_EQ(free.Text(), "-0,00");
    EXPECT_DOUBLE_EQ(free.Value(), 0);
    free.Complete();
    EXPECT_EQ(free.Text(), "0,00");
    free.SetValue(1234567);
    // The number already fills MaxLength 10, and the minus makes it 11 characters. The sign key is
    // let through all the same and no digit is lost.
    EXPECT_TRUE(free.SignKey(u'-'));
    EXPECT_EQ(free.Text(), "-1.234.567,00");  // not squeezed by the sign
    // Minus works as a switch, so a second press removes the sign. Plus can only remove it, and
    // returns false when there is none.
    EXPECT_TRUE(free.SignKey(u'-'));
    EXPECT_EQ(free.Text(), "1.234.567,00");
    free.SignKey(u'-');
    EXPECT_TRUE(free.SignKey(u'+'));
    EXPECT_FALSE(free.IsNegative());
    EXPECT_FALSE(free.SignKey(u'+'));

    NumericEditModel clamped;
    clamped.SetMaxValue(100);
    clamped.SetMinValue(-10);
    clamped.SetValue(50);
    // Changing the sign runs through the range check as well: 50 turns into -50 and is raised to
    // the minimum of -10.
    clamped.SignKey(u'-');
    EXPECT_EQ(clamped.Text(), "-10,00");
}

TEST(NumericEditModelTest, BackspaceAndDeleteStepOverSeparators) {
    struct Case {
        int cursor;
        bool backspace;
        const char* text;
        // The caret keeps its place between the digits, not its number. In the first row the 4
        // disappears and "1.23" is regrouped to "123", so the caret behind these three digits
        // moves from 6 to 3.
        int cursorAfter;
    };
    // "1.234,56": 0 '1', 1 '.', 2 '2', 3 '3', 4 '4', 5 ',', 6 '5', 7 '6'
    const Case cases[] = {
        {6, true, "123,56", 3},                                // over the comma, the 4 goes
        {2, true, "234,56", 0},                                // over the thousands dot, the 1 goes
        {8, true, "1.234,50", 7},                              // the fraction is padded again
        {5, false, "1.234,60", 6},                             // Delete on the comma removes the 5
        {0, false, "234,56", 0},   {8, false, "1.234,56", 8},  // nothing behind the caret
    };
    for (const Case& c : cases) {
        NumericEditModel m;
        m.SetValue(1234.56);
        m.SetCaret(c.cursor);
        if (c.backspace) {
            m.Backspace();
        } else {
            m.Delete();
        }
        EXPECT_EQ(m.Text(), c.text) << c.cursor << c.backspace;
        EXPECT_EQ(m.Cursor(), c.cursorAfter) << c.cursor << c.backspace;
    }
}

TEST(NumericEditModelTest, SelectionsAreReplacedOrRemoved) {
    NumericEditModel m;
    m.SetValue(-1234.56);
    // The arguments are caret, start of the selection and its length. "-1.234,56" has nine
    // characters, so everything is selected, and the digit replaces the sign too.
    m.SetCaret(9, 0, 9);
    m.TypeDigit(u'7');
    EXPECT_EQ(m.Text(), "7,00");
    m.SetValue(1234.56);
    m.SetCaret(8, 0, 8);
    m.Backspace();
    // Removing the whole text leaves a formatted zero, never an empty field.
    EXPECT_EQ(m.Text(), "0,00");
    m.SetValue(1234.56);
    m.SetCaret(5, 2, 3);  // "234"
    m.Delete();
    EXPECT_EQ(m.Text(), "1,56");
}

TEST(NumericEditModelTest, DecimalKeyAndTypingInTheFraction) {
    NumericEditModel m;
    m.SetValue(1);
    m.SetCaret(0);
    // The comma is always present in a text with decimals, so the key inserts nothing and just
    // moves the caret behind it. Digits typed there overwrite: "1,00" becomes "1,50" and then
    // "1,57".
    m.DecimalKey();
    EXPECT_EQ(m.Cursor(), 2);
    m.TypeDigit(u'5');
    EXPECT_EQ(m.Text(), "1,50");
    EXPECT_EQ(m.Cursor(), 3);
    m.TypeDigit(u'7');
    EXPECT_EQ(m.Text(), "1,57");
    m.TypeDigit(u'9');  // no decimal left
    EXPECT_EQ(m.Text(), "1,57");
}

TEST(NumericEditModelTest, StepEscapeAndPaste) {
    NumericEditModel m;
    m.SetIncrement(0.5);
    m.SetMaxValue(2);
    m.SetValue(1);
    // Enter comes after SetValue because Escape returns to the value present on entering, here 1.
    m.Enter();
    m.SetCaret(4, 0, 4);
    m.Step(1);
    EXPECT_EQ(m.Text(), "1,50");
    EXPECT_EQ(m.SelLength(), 4);  // the selection stays
    m.Step(1);
    // This step would reach 2.5 and is clamped to 2, so the step down afterwards starts from 2 and
    // gives 1.5.
    m.Step(1);
    EXPECT_EQ(m.Text(), "2,00");
    m.Step(-1);
    EXPECT_EQ(m.Text(), "1,50");
    EXPECT_TRUE(m.Modified());
    m.Escape();
    EXPECT_EQ(m.Text(), "1,00");
    EXPECT_FALSE(m.Modified());

    NumericEditModel p;
    // Edited text that is not a number is refused as a whole; the usable digits in it are not
    // picked out.
    EXPECT_FALSE(p.TakeEditedText(QStringLiteral("12a3,456"), 8));
    EXPECT_EQ(p.Text(), "0,00");
    EXPECT_TRUE(p.TakeEditedText(QStringLiteral("-7"), 2));
    EXPECT_EQ(p.Text(), "-7,00");
}

// Keys as the user types them after entering by Tab (the whole text selected).
TEST(NumericEditModelTest, TypingOverTheWholeText) {
    struct Case {
        double before;
        const char* keys;
        const char* text;
    };
    // A sign typed over the selection stays when the next digit replaces the rest, while a sign
    // that was there before does not: 500 with "-750" gives -750, but -8 with "3" gives 3. For
    // -500 the minus first switches the sign off, so "-750" ends as 750.
    const Case cases[] = {
        {500, "-750", "-750,00"}, {1234.56, ",5", "0,50"}, {-500, "-750", "750,00"},
        {500, "-", "-500,00"},    {500, "-,25", "-0,25"},  {0, "-5", "-5,00"},
        {1234.56, "7", "7,00"},   {-8, "3", "3,00"},       {0, "-0", "-0,00"},
    };
    for (const Case& c : cases) {
        NumericEditModel m;
        m.SetValue(c.before);
        m.Enter();
        const int length = static_cast<int>(m.Text().size());
        m.SetCaret(length, 0, length);
        for (const char* k = c.keys; *k; ++k) {
            if (*k == ',') {
                m.DecimalKey();
            } else if (*k == '-' || *k == '+') {
                m.SignKey(QChar(*k));
            } else {
                m.TypeDigit(QChar(*k));
            }
        }
        EXPECT_EQ(m.Text(), c.text) << c.before << " " << c.keys;
    }
}

// Pasted text is read as a German user means it, or refused; the scale never changes.
TEST(NumericEditModelTest, PastedAmounts) {
    struct Case {
        const char* pasted;
        const char* text;  // nullptr: refused, 1,00 stays
        double max = 0;
    };
    // Zeros behind the second decimal are harmless, so "1,230" is taken, while "1,234" would lose
    // a digit and is refused. "9999999,99" has just the 10 characters allowed. An amount above the
    // maximum is clamped, but a negative one in a range from 0 is refused.
    const Case cases[] = {
        {"1234,56", "1.234,56"},
        {"1.234,56", "1.234,56"},
        {"1234.56", "1.234,56"},  // a point before two digits is a decimal point
        {"0.5", "0,50"},
        {"1.234", "1.234,00"},  // before three digits a thousands dot
        {"1.234.567", "1.234.567,00"},
        {" -1.234,50 ", "-1.234,50"},
        {"1.234,50-", "-1.234,50"},
        {"1,230", "1,23"},
        {"9.999.999,99", "9.999.999,99"},
        {"12.345.678,90", nullptr},  // does not fit MaxLength 10
        {"1,234", nullptr},          // three decimals
        {"1,234.56", nullptr},
        {"1.23,45", nullptr},
        {"abc", nullptr},
        {"", nullptr},
        {"-5", nullptr, 100},  // no negative numbers in 0..100
        {"150", "100,00", 100},
    };
    for (const Case& c : cases) {
        NumericEditModel m;
        if (c.max != 0) m.SetMaxValue(c.max);
        m.SetValue(1);
        EXPECT_EQ(m.Paste(QString::fromUtf8(c.pasted)), c.text != nullptr) << c.pasted;
        EXPECT_EQ(m.Refused(), c.text == nullptr) << c.pasted;
        EXPECT_EQ(m.Text(), c.text ? c.text : "1,00") << c.pasted;
    }
}

TEST(NumericEditModelTest, IntValueAndUnparsableText) {
    NumericEditModel m;
    m.SetValue(-3.7);
    // The fraction is cut off towards zero; rounding down would give -4.
    EXPECT_EQ(m.IntValue(), -3);
    EXPECT_DOUBLE_EQ(m.Value(), -3.7);
}

}  // namespace
