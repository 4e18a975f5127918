#include <gtest/gtest.h>

#include <QSignalSpy>

#include "FakeFieldLink.h"
#include "QtPrinters.h"
#include "WidgetTestUtil.h"
#include "controls/ui/SpinButtons.h"
#include "controls/ui/TDateEdCal_G.h"
#include "controls/ui/TGermDateEdit.h"

using tavo::TDBGermDateEdit;
using tavo::TGermDateEdit;

namespace {

struct DateEditFixture : ::testing::Test {
    TestWindow w;
    TGermDateEdit* edit = w.Add(new TGermDateEdit);

    void SetUp() override {
        edit->Model().SetTodayProvider([] { return QDate(2025, 6, 18); });
        edit->SetDate(QDate(2024, 3, 15));
        w.Show();
        TestWindow::Focus(edit);
    }

    // Waits until the calendar has told the edit that it closed.
    static void Settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
};

TEST_F(DateEditFixture, TypedDigitsGoOverTheText) {
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_3);
    EXPECT_EQ(edit->text(), "31.03.2024");
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_TRUE(edit->isModified());
    QTest::keyClicks(edit, "0");
    EXPECT_EQ(edit->text(), "30.03.2024");
    EXPECT_EQ(edit->cursorPosition(), 3);   // over the separator
    QTest::keyClick(edit, Qt::Key_Period);  // typed with the day: the caret is there already
    EXPECT_EQ(edit->cursorPosition(), 3);
    QTest::keyClick(edit, Qt::Key_Period);  // the separator key jumps to the year
    EXPECT_EQ(edit->cursorPosition(), 6);
    QTest::keyClicks(edit, "2025");
    EXPECT_EQ(edit->Date(), QDate(2025, 3, 30));
}

TEST_F(DateEditFixture, OtherCharactersAndUmlautsAreSwallowed) {
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "x/,");
    TypeText(edit, QStringLiteral("äü"));
    EXPECT_EQ(edit->text(), "15.03.2024");
    EXPECT_FALSE(edit->isModified());
}

TEST_F(DateEditFixture, StepKeysAndSpinButtons) {
    QSignalSpy before(edit, &TGermDateEdit::BeforeChange);
    QTest::keyClick(edit, Qt::Key_Plus);
    EXPECT_EQ(edit->Date(), QDate(2024, 3, 16));
    EXPECT_EQ(before.count(), 1);
    QTest::keyClick(edit, Qt::Key_Up);  // no spin buttons: no step
    EXPECT_EQ(edit->Date(), QDate(2024, 3, 16));
    edit->SetSpin(true);
    edit->SetIncrementDate(tavo::TSpinDaysIncr::iOneMonth);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->Date(), QDate(2024, 2, 16));
    QSignalSpy up(edit, &TGermDateEdit::SpinUpClick);
    tavo::SpinButtons* spin = edit->SpinControl();
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, 2));
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(edit->Date(), QDate(2024, 3, 16));
}

TEST_F(DateEditFixture, BackspaceOverTheWholeTextClearsIt) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(edit->Value(), tavo::kNoDateValue);
    // Typing into the empty edit starts a new date; leaving completes it from today.
    QTest::keyClick(edit, Qt::Key_2);
    EXPECT_EQ(edit->text(), "2");
    TestWindow::Focus(w.other);
    EXPECT_EQ(edit->text(), "02.06.2025");
}

TEST_F(DateEditFixture, CalendarPicksADateWithTheKeyboard) {
    QSignalSpy opened(edit, &TGermDateEdit::CalOpen);
    QSignalSpy closed(edit, &TGermDateEdit::CalClose);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(edit->Calendar(), nullptr);
    EXPECT_EQ(opened.count(), 1);
    tavo::TDateEdCal_G* calendar = edit->Calendar();
    EXPECT_EQ(calendar->MonthLabel()->text(), QStringLiteral("März 2024"));
    QTest::keyClick(calendar, Qt::Key_Right);
    QTest::keyClick(calendar, Qt::Key_Down);
    QTest::keyClick(calendar, Qt::Key_Return);
    Settle();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(edit->Calendar(), nullptr);
    EXPECT_EQ(edit->Date(), QDate(2024, 3, 23));
    EXPECT_TRUE(edit->isModified());
}

TEST_F(DateEditFixture, CalendarEscapeAndBlockedWeekends) {
    tavo::TCalendarProperties props = edit->CalendarProperties();
    props.WeekEndSelectable = false;
    props.WeekOfYear = true;
    edit->SetCalendarProperties(props);
    edit->OpenCalendar();
    tavo::TDateEdCal_G* calendar = edit->Calendar();
    ASSERT_NE(calendar, nullptr);
    // A click on Saturday 16 March (row 2, column 6 behind the week column) chooses nothing.
    const QRect saturday = calendar->Grid()->CellRect(2, 6);
    QTest::mouseClick(calendar->Grid(), Qt::LeftButton, Qt::NoModifier, saturday.center());
    EXPECT_EQ(calendar->Model().Shown(), QDate(2024, 3, 15));
    const QRect monday = calendar->Grid()->CellRect(3, 1);
    QTest::mouseClick(calendar->Grid(), Qt::LeftButton, Qt::NoModifier, monday.center());
    EXPECT_EQ(calendar->Model().Shown(), QDate(2024, 3, 18));
    QTest::keyClick(calendar, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(edit->Date(), QDate(2024, 3, 15));
    EXPECT_FALSE(edit->isModified());
}

TEST_F(DateEditFixture, CalendarTabWaitsAfterOpeningAndKeypadStepsByTheIncrement) {
    qint64 now = 5000;
    edit->SetClock([&now] { return now; });
    edit->SetIncrementDate(tavo::TSpinDaysIncr::iOneWeek);
    edit->OpenCalendar();
    tavo::TDateEdCal_G* calendar = edit->Calendar();
    ASSERT_NE(calendar, nullptr);
    now += 399;
    QTest::keyClick(calendar, Qt::Key_Tab);  // the Tab that may have led here: ignored
    EXPECT_EQ(calendar->Model().Shown(), QDate(2024, 3, 15));
    now += 1;
    QTest::keyClick(calendar, Qt::Key_Tab);
    EXPECT_EQ(calendar->Model().Shown(), QDate(2024, 4, 15));
    QTest::keyClick(calendar, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(calendar->Model().Shown(), QDate(2024, 3, 15));
    QTest::keyClick(calendar, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(calendar->Model().Shown(), QDate(2024, 3, 22));
    QTest::keyClick(calendar, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(calendar, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(calendar->Model().Shown(), QDate(2024, 3, 8));
    QTest::keyClick(calendar, Qt::Key_Return);
    Settle();
    EXPECT_EQ(edit->Date(), QDate(2024, 3, 8));
}

TEST_F(DateEditFixture, GermanHolidayCalendarShowsTheRegionHint) {
    tavo::TCalendarProperties props = edit->CalendarProperties();
    props.Holiday = true;
    edit->SetCalendarProperties(props);
    edit->SetDate(QDate(2024, 5, 30));
    edit->OpenCalendar();
    ASSERT_NE(edit->Calendar(), nullptr);
    ASSERT_NE(edit->Calendar()->HintStrip(), nullptr);
    EXPECT_TRUE(edit->Calendar()->HintStrip()->text().startsWith(
        QStringLiteral("Gesetzlicher Feiertag in Baden-Württemberg")));
    edit->Calendar()->close();
    Settle();

    props.Country = tavo::TFCountry::fc_Austria;
    edit->SetCalendarProperties(props);
    edit->OpenCalendar();
    ASSERT_NE(edit->Calendar(), nullptr);
    EXPECT_EQ(edit->Calendar()->HintStrip(), nullptr);
    edit->Calendar()->close();
    Settle();
}

TEST_F(DateEditFixture, ReadOnlyControlCannotBeChanged) {
    edit->setReadOnly(true);
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_3);
    QTest::keyClick(edit, Qt::Key_Plus);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(edit->text(), "15.03.2024");
    EXPECT_EQ(edit->Calendar(), nullptr);
}

TEST_F(DateEditFixture, ColourFollowsFocusAndEnabledState) {
    EXPECT_EQ(edit->palette().color(QPalette::Base), edit->ActiveColor());
    TestWindow::Focus(w.other);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 251, 240));
    edit->setEnabled(false);
    EXPECT_EQ(edit->palette().color(QPalette::Base), edit->DisableColor());
    edit->setEnabled(true);
    edit->setFocusPolicy(Qt::ClickFocus);  // no tab stop
    edit->SetTabStopColor(Qt::yellow);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::yellow));
}

TEST_F(DateEditFixture, WritingAnInvalidDateValueThrowsAndKeepsTheDate) {
    EXPECT_THROW(edit->SetDateValue(QStringLiteral("30.02.2024")), tavo::UserError);
    EXPECT_EQ(edit->text(), "15.03.2024");
}

// ---------------------------------------------------------------------------------------------

struct DBDateEditFixture : ::testing::Test {
    TestWindow w;
    TDBGermDateEdit* edit = w.Add(new TDBGermDateEdit);
    FakeFieldLink link{tavo::FieldLink::FieldKind::Date, QDate(2024, 3, 15)};

    void SetUp() override {
        edit->SetFieldLink(&link);
        w.Show();
        TestWindow::Focus(edit);
    }
};

TEST_F(DBDateEditFixture, TypingPutsTheRecordIntoEditModeAndLeavingWritesIt) {
    EXPECT_EQ(edit->text(), "15.03.2024");
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_2);
    EXPECT_EQ(link.beginEditCalls, 1);
    EXPECT_EQ(edit->text(), "25.03.2024");
    EXPECT_GT(link.modifiedCalls, 0);
    EXPECT_TRUE(link.writes.isEmpty());
    TestWindow::Focus(w.other);
    ASSERT_EQ(link.writes.size(), 1);
    EXPECT_EQ(link.writes.first(), QVariant(QDate(2024, 3, 25)));
}

TEST_F(DBDateEditFixture, NothingChangesWhenTheRecordCannotBeEdited) {
    link.allowEdit = false;
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_2);
    QTest::keyClick(edit, Qt::Key_Plus);
    EXPECT_EQ(edit->text(), "15.03.2024");
    TestWindow::Focus(w.other);
    EXPECT_TRUE(link.writes.isEmpty());
}

TEST_F(DBDateEditFixture, AClearedDateClearsTheFieldAndEscapeResets) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    TestWindow::Focus(w.other);
    ASSERT_EQ(link.writes.size(), 1);
    EXPECT_TRUE(link.writes.first().isNull());

    link.Change(QDate(2023, 1, 2));
    EXPECT_EQ(edit->text(), "02.01.2023");
    TestWindow::Focus(edit);
    QTest::keyClick(edit, Qt::Key_Plus);
    EXPECT_EQ(edit->text(), "03.01.2023");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "02.01.2023");
    EXPECT_EQ(edit->selectedText(), "02.01.2023");
}

TEST_F(DBDateEditFixture, ARefusedWriteKeepsTheFocusAndReportsTheMessage) {
    link.refusal = QStringLiteral("Datum außerhalb des Wirtschaftsjahres");
    QSignalSpy errors(edit, &TDBGermDateEdit::DataError);
    QTest::keyClick(edit, Qt::Key_Plus);
    TestWindow::Focus(w.other);
    QApplication::processEvents();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.first().first().toString(), link.refusal);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(DBDateEditFixture, DateTimeFieldsKeepTheTimeOfDay) {
    FakeFieldLink stamp(tavo::FieldLink::FieldKind::DateTime,
                        QDateTime(QDate(2024, 3, 15), QTime(18, 0)));
    edit->SetFieldLink(&stamp);
    QTest::keyClick(edit, Qt::Key_Plus);
    TestWindow::Focus(w.other);
    ASSERT_EQ(stamp.writes.size(), 1);
    EXPECT_EQ(stamp.writes.first().toDateTime(), QDateTime(QDate(2024, 3, 16), QTime(18, 0)));
}

}  // namespace
