#include <gtest/gtest.h>

#include "controls/NumericEditModel.h"

using tavo::NumericEditModel;

namespace {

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
    EXPECT_EQ(m.Cursor(), 9);
    EXPECT_DOUBLE_EQ(m.Value(), 1234567.0);
    EXPECT_EQ(m.IntValue(), 1234567);
    EXPECT_TRUE(m.Modified());
}

TEST(NumericEditModelTest, AFullTextPushesDigitsThroughTheDecimalComma) {
    NumericEditModel m;  // MaxLength 10, two decimals: seven integer digits
    m.SetValue(1234567);
    m.SetCaret(9);  // behind the integer part
    m.TypeDigit(u'8');
    EXPECT_EQ(m.Text(), "1.234.567,80");
    EXPECT_EQ(m.Cursor(), 11);  // behind the typed digit
    // A caret that ends up on the comma moves behind it.
    m.SetValue(1234567);
    m.SetCaret(8);  // in front of the 7
    m.TypeDigit(u'9');
    EXPECT_EQ(m.Text(), "1.234.569,70");
    EXPECT_EQ(m.Cursor(), 10);
}

TEST(NumericEditModelTest, WithoutDecimalsTheTextIsCutToMaxLength) {
    NumericEditModel m;
    m.SetDigitsNo(0);
    m.SetMaxLength(3);
    m.SetValue(123);
    m.SetCaret(0);
    m.TypeDigit(u'4');
    EXPECT_EQ(m.Text(), "412");
}

TEST(NumericEditModelTest, FormattingRules) {
    struct Case {
        int digits;
        bool thousands;
        double value;
        const char* text;
    };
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
        EXPECT_EQ(m.IsNegative(), QString(c.text).startsWith('-')) << c.value;
    }
}

TEST(NumericEditModelTest, AValueSetFromOutsideIsShownInFull) {
    NumericEditModel m;  // MaxLength 10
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
    EXPECT_EQ(m.Text(), "100,00");
    EXPECT_EQ(above, 0);
    m.Enter();
    m.SetValue(150);
    EXPECT_EQ(above, 1);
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
    m.SetMinValue(-5);
    EXPECT_EQ(m.MinValue(), -5);
    m.SetMaxValue(-10);  // below MinValue: refused
    EXPECT_EQ(m.MaxValue(), 123456789);
    m.SetMaxValue(1e20);
    EXPECT_EQ(m.MaxLength(), 15);
}

TEST(NumericEditModelTest, MaxLengthHasALowerLimit) {
    NumericEditModel m;
    m.SetMaxLength(0);
    EXPECT_EQ(m.MaxLength(), 5);  // 2 decimals + 2, + 1 for the sign without range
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
    m.SetDigitsNo(2);
    EXPECT_DOUBLE_EQ(m.MaxValue(), 100.46);
    EXPECT_DOUBLE_EQ(m.MinValue(), -0.13);
    m.SetDigitsNo(0);
    EXPECT_DOUBLE_EQ(m.MaxValue(), 100);
}

TEST(NumericEditModelTest, HintOfTheLargestValue) {
    NumericEditModel m;
    m.SetMaxValue(100);
    EXPECT_EQ(m.Hint(), QStringLiteral(" Größtmöglicher Wert =     100,00 "));
    m.SetMaxValue(1234567);
    EXPECT_EQ(m.Hint(), QStringLiteral(" Größtmöglicher Wert = 1.234.567,00 "));
    m.SetHint(QStringLiteral("Betrag in Euro"));
    m.SetMaxValue(200);
    EXPECT_EQ(m.Hint(), QStringLiteral("Betrag in Euro"));
}

TEST(NumericEditModelTest, SignKeys) {
    NumericEditModel ranged;
    ranged.SetMaxValue(100);
    ranged.SetValue(50);
    EXPECT_FALSE(ranged.SignKey(u'-'));
    EXPECT_EQ(ranged.Text(), "50,00");

    NumericEditModel free;
    free.SetValue(0);
    EXPECT_FALSE(free.SignKey(u'-'));  // zero gets no sign
    free.SetValue(1234567);
    EXPECT_TRUE(free.SignKey(u'-'));
    EXPECT_EQ(free.Text(), "-1.234.567,00");  // not squeezed by the sign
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
    clamped.SignKey(u'-');
    EXPECT_EQ(clamped.Text(), "-10,00");
}

TEST(NumericEditModelTest, BackspaceAndDeleteStepOverSeparators) {
    struct Case {
        int cursor;
        bool backspace;
        const char* text;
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
    m.SetCaret(9, 0, 9);
    m.TypeDigit(u'7');
    EXPECT_EQ(m.Text(), "7,00");
    m.SetValue(1234.56);
    m.SetCaret(8, 0, 8);
    m.Backspace();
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
    m.Enter();
    m.SetCaret(4, 0, 4);
    m.Step(1);
    EXPECT_EQ(m.Text(), "1,50");
    EXPECT_EQ(m.SelLength(), 4);  // the selection stays
    m.Step(1);
    m.Step(1);
    EXPECT_EQ(m.Text(), "2,00");
    m.Step(-1);
    EXPECT_EQ(m.Text(), "1,50");
    EXPECT_TRUE(m.Modified());
    m.Escape();
    EXPECT_EQ(m.Text(), "1,00");
    EXPECT_FALSE(m.Modified());

    NumericEditModel p;
    p.TakeEditedText(QStringLiteral("12a3,456"), 8);
    EXPECT_EQ(p.Text(), "123,45");
    p.TakeEditedText(QStringLiteral("-7"), 2);
    EXPECT_EQ(p.Text(), "-7,00");
}

TEST(NumericEditModelTest, IntValueAndUnparsableText) {
    NumericEditModel m;
    m.SetValue(-3.7);
    EXPECT_EQ(m.IntValue(), -3);
    EXPECT_DOUBLE_EQ(m.Value(), -3.7);
}

}  // namespace
