/*
 * Drives the number field as a real widget, with key presses, mouse clicks and changes of focus,
 * and checks its text, colours, signals and pop-up calculator. The fixture shows a window and
 * focuses the field before each of its tests, so range signals are live from the start. Closing
 * the calculator needs some rounds of the event loop before its result can be checked in the
 * field. The last test attaches the data-aware variant to fake database fields and follows a value
 * from the field into the control and back on leaving.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSignalSpy>

#include "FakeFieldLink.h"
#include "QtPrinters.h"
#include "WidgetTestUtil.h"
#include "controls/ui/SpinButtons.h"
#include "controls/ui/TFormCalc.h"
#include "controls/ui/TSpinDblEdit.h"

using tavo::TDBSpinDblEdit;
using tavo::TFormCalc;
using tavo::TSpinDblEdit;

namespace {

// The window must be declared before the field, because members are initialised in order and the
// field is created through it.
struct NumericEditFixture : ::testing::Test {
    TestWindow w;
    TSpinDblEdit* edit = w.Add(new TSpinDblEdit);

    // The window is shown first, since a widget in a hidden window cannot receive the keyboard
    // focus.
    void SetUp() override {
        w.Show();
        TestWindow::Focus(edit);
    }

    // Several rounds are run because handling one event may queue another, which then gets its
    // turn in a later round.
    static void Settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    // Returns null when the field declines to open the calculator, so callers have to check the
    // result before using it.
    TFormCalc* OpenCalculator() {
        QTest::keyClick(edit, Qt::Key_Up, Qt::AltModifier);
        return edit->CalculatorWindow();
    }

    // Buttons are looked up by object name. The ASSERT leaves only this helper, not the calling
    // test, so after an unknown name the test goes on without the click.
    static void Click(TFormCalc* calc, const char* button) {
        auto* b = calc->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(NumericEditFixture, TypingGroupsThousandsAndSwallowsOtherCharacters) {
    EXPECT_EQ(edit->text(), "0,00");
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "1234567");
    EXPECT_EQ(edit->text(), "1.234.567,00");
    QTest::keyClicks(edit, "x");
    TypeText(edit, QStringLiteral("ö"));
    EXPECT_EQ(edit->text(), "1.234.567,00");
    // The comma key moves the caret into the fraction, so the 5 overwrites the first decimal
    // instead of lengthening the full integer part.
    QTest::keyClick(edit, Qt::Key_Comma);
    QTest::keyClicks(edit, "5");
    EXPECT_EQ(edit->text(), "1.234.567,50");
    EXPECT_DOUBLE_EQ(edit->Value(), 1234567.5);
    EXPECT_TRUE(edit->isModified());
}

TEST_F(NumericEditFixture, RangeEventsOnlyWhileFocusedAndTheHint) {
    QSignalSpy above(edit, &TSpinDblEdit::BeyondMaxValue);
    edit->SetMaxValue(100);
    EXPECT_EQ(edit->toolTip(), QStringLiteral(" Größtmöglicher Wert =     100,00 "));
    edit->SetValue(150);
    EXPECT_EQ(edit->text(), "100,00");
    EXPECT_EQ(above.count(), 1);
    // The same value is set again without focus: it is still clamped to 100, but the signal count
    // stays at 1.
    TestWindow::Focus(w.other);
    edit->SetValue(150);
    EXPECT_EQ(above.count(), 1);
    TestWindow::Focus(edit);
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Minus);  // no negative numbers in 0..100
    EXPECT_EQ(edit->text(), "100,00");
}

TEST_F(NumericEditFixture, StepKeysEscapeAndSpinButtons) {
    edit->SetIncrement(2.5);
    edit->SetValue(10);
    // The fixture focused the field while it showed 0,00, and Escape goes back to the value found
    // on entering. Leaving and coming back makes 10 that value.
    TestWindow::Focus(w.other);
    TestWindow::Focus(edit);  // remembers 10 for Esc
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "15,00");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "10,00");
    EXPECT_FALSE(edit->isModified());
    edit->SetSpin(true);
    tavo::SpinButtons* spin = edit->SpinControl();
    // A click two pixels above the bottom edge hits the lower half, which steps down: 10 - 2.5 =
    // 7.5.
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier,
                      QPoint(spin->width() / 2, spin->height() - 2));
    EXPECT_EQ(edit->text(), "7,50");
}

TEST_F(NumericEditFixture, NegativeNumbersGetTheirColours) {
    edit->SetNegFontColor(Qt::red);
    edit->SetValue(5);
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), "-5,00");
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
    // Until a background for negative numbers is set, a negative value changes just the font
    // colour and the normal focus background stays.
    EXPECT_EQ(edit->CurrentBackground(), edit->ActiveColor());
    edit->SetNegColor(Qt::yellow);
    EXPECT_EQ(edit->CurrentBackground(), QColor(Qt::yellow));
    QTest::keyClick(edit, Qt::Key_Plus);
    EXPECT_EQ(edit->CurrentBackground(), edit->ActiveColor());
    TestWindow::Focus(w.other);
    EXPECT_EQ(edit->CurrentBackground(), QColor(255, 251, 240));
    edit->setEnabled(false);
    EXPECT_EQ(edit->CurrentBackground(), edit->DisableColor());
}

TEST_F(NumericEditFixture, CalculatorTakesAPercentResult) {
    edit->SetValue(1);
    QSignalSpy closed(edit, &TSpinDblEdit::CalClose);
    TFormCalc* calc = OpenCalculator();
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->windowTitle(), QStringLiteral("Rechner"));
    // The calculator starts with the field's value, and its display keeps a comma behind whole
    // numbers.
    EXPECT_EQ(calc->DisplayText(), "1,");
    // Percent refers to the left operand: 10 % of 200 is 20, so the display shows 220. The first
    // digit typed replaces the 1 taken over from the field.
    QTest::keyClicks(calc, "200+10%");
    EXPECT_EQ(calc->DisplayText(), "220,");
    QTest::keyClick(calc, Qt::Key_Return);
    Settle();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(edit->text(), "220,00");
    EXPECT_TRUE(edit->isModified());
    EXPECT_EQ(edit->selectedText(), "220,00");
}

TEST_F(NumericEditFixture, CalculatorErrorCannotBeTakenAndEscapeKeepsTheValue) {
    edit->SetValue(7);
    TFormCalc* calc = OpenCalculator();
    ASSERT_NE(calc, nullptr);
    QTest::keyClicks(calc, "5/0=");
    EXPECT_EQ(calc->DisplayText(), "E");
    // With an error on the display this button must not hand anything over, so the window stays
    // open and can be used further.
    Click(calc, "BnBack");
    Settle();
    ASSERT_EQ(edit->CalculatorWindow(), calc);  // still open
    Click(calc, "Bn1");
    Click(calc, "Bn2");
    Click(calc, "BnMul");
    Click(calc, "Bn2");
    // The memory key finishes the pending multiplication first, so 12 * 2 = 24 is stored and not
    // the 2 last entered.
    Click(calc, "BnMPlus");
    EXPECT_TRUE(calc->MemoryMarkShown());
    EXPECT_DOUBLE_EQ(calc->Model().Memory(), 24);
    // Escape closes the calculator without a result, whatever it had computed, and the field keeps
    // its 7 and does not count as changed.
    QTest::keyClick(calc, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(edit->CalculatorWindow(), nullptr);
    EXPECT_EQ(edit->text(), "7,00");
    EXPECT_FALSE(edit->isModified());
}

TEST_F(NumericEditFixture, CalculatorResultIsClampedAndAHandlerReplacesTheButton) {
    edit->SetMaxValue(100);
    edit->SetCalculator(true);
    QTest::mouseClick(edit->CalculatorButton(), Qt::LeftButton);
    TFormCalc* calc = edit->CalculatorWindow();
    ASSERT_NE(calc, nullptr);
    QTest::keyClicks(calc, "999");
    // The result goes through the field's range like any other value, so 999 arrives as 100.
    QTest::keyClick(calc, Qt::Key_Enter);
    Settle();
    EXPECT_EQ(edit->text(), "100,00");

    int clicks = 0;
    // As soon as something is connected to this signal, the button just emits it and the built-in
    // calculator no longer opens.
    QObject::connect(edit, &TSpinDblEdit::CalClick, [&] { ++clicks; });
    QTest::mouseClick(edit->CalculatorButton(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->CalculatorWindow(), nullptr);
}

TEST_F(NumericEditFixture, ReadOnlyControlBeepsInsteadOfOpeningTheCalculator) {
    edit->setReadOnly(true);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "12");
    EXPECT_EQ(OpenCalculator(), nullptr);
    EXPECT_EQ(edit->text(), "0,00");
}

// ---------------------------------------------------------------------------------------------

TEST(DBSpinDblEditTest, AdaptsToTheFieldAndWritesOnLeaving) {
    TestWindow w;
    auto* edit = w.Add(new TDBSpinDblEdit);
    FakeFieldLink count(tavo::FieldLink::FieldKind::Integer, 12);
    // The limits are filled in before the link is attached, because the control takes its range
    // and decimals from the field at that moment.
    count.min = 0;
    count.max = 999;
    edit->SetFieldLink(&count);
    EXPECT_EQ(edit->DigitsNo(), 0);
    EXPECT_EQ(edit->MaxValue(), 999);
    EXPECT_EQ(edit->text(), "12");
    w.Show();
    TestWindow::Focus(edit);
    edit->setCursorPosition(2);
    QTest::keyClicks(edit, "3");
    EXPECT_EQ(count.beginEditCalls, 1);
    EXPECT_EQ(edit->text(), "123");
    TestWindow::Focus(w.other);
    // The write happens on leaving, once and as a 64-bit integer, not with each digit typed.
    ASSERT_EQ(count.writes.size(), 1);
    EXPECT_EQ(count.writes.first(), QVariant(qlonglong(123)));

    FakeFieldLink amount(tavo::FieldLink::FieldKind::Currency, QVariant());
    edit->SetFieldLink(&amount);
    EXPECT_EQ(edit->DigitsNo(), 2);
    EXPECT_EQ(edit->text(), "0,00");  // a null field shows 0
    // The new field replaced the range of the old one as well; with the maximum of 999 still in
    // force, 1234.5 would be clamped.
    amount.Change(1234.5);
    EXPECT_EQ(edit->text(), "1.234,50");
    // If the field does not allow editing, the digit is dropped and the text stays as it was.
    amount.allowEdit = false;
    TestWindow::Focus(edit);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "9");
    EXPECT_EQ(edit->text(), "1.234,50");
    amount.allowEdit = true;
    QTest::keyClick(edit, Qt::Key_Up);  // Increment 0: same value, but edit mode
    QTest::keyClicks(edit, "9");
    EXPECT_EQ(edit->text(), "91.234,50");
    // Escape also gives up the pending change, so leaving afterwards writes nothing to the field.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "1.234,50");
    TestWindow::Focus(w.other);
    EXPECT_TRUE(amount.writes.isEmpty());
}

}  // namespace
