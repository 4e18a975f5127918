/*
 * Exercises the remaining input controls: a combo box filled from a number range, an edit with a
 * file button, and the coloured edit, combo, date, lookup and spin controls. Data-aware ones are
 * attached to a fake field that records each write, can forbid editing and can refuse a value. The
 * usual path is to attach the field, show the window, focus the control, send a key and then look
 * at the recorded writes. Some controls write as soon as a choice is made, others when they lose
 * the focus or when pending input is collected through the link.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "FakeFieldLink.h"
#include "QtPrinters.h"
#include "WidgetTestUtil.h"
#include "controls/ui/ClrControls.h"
#include "controls/ui/TBtnEdit.h"
#include "controls/ui/TFillComboBox.h"

namespace {

TEST(FillComboBoxTest, FillsDownwardsAndDisablesAnEmptyList) {
    tavo::TFillComboBox combo;
    EXPECT_EQ(combo.count(), 0);
    EXPECT_FALSE(combo.isEnabled());
    // With the first bound above the second the list runs downwards, and both ends are included:
    // 2025 to 2020 gives six entries.
    combo.SetMinValue(2025);
    combo.SetMaxValue(2020);
    ASSERT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.itemText(0), "2025");
    EXPECT_EQ(combo.itemText(5), "2020");
    EXPECT_TRUE(combo.isEnabled());
    EXPECT_EQ(combo.Value(), 2025);  // ipTop
    EXPECT_EQ(combo.MaxLength(), 4);
    // The index position decides which entry is selected, the first for ipTop and the last for
    // ipBottom.
    combo.SetIndexPos(tavo::TIndexPos::ipBottom);
    EXPECT_EQ(combo.ValueStr(), "2020");
    // Both bounds at 0 mean no list at all, not a list with the single entry 0. The control
    // empties itself and is disabled again.
    combo.SetMinValue(0);
    combo.SetMaxValue(0);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_FALSE(combo.isEnabled());
    EXPECT_TRUE(combo.ValueStr().isEmpty());
}

TEST(FillComboBoxTest, WritesTheChosenYearIntoItsField) {
    TestWindow w;
    auto* combo = w.Add(new tavo::TFillComboBox);
    // The range is set before the field is attached, so an entry for 2023 exists when its value is
    // looked up.
    combo->SetMinValue(2020);
    combo->SetMaxValue(2025);
    FakeFieldLink year(tavo::FieldLink::FieldKind::Integer, 2023);
    combo->SetFieldLink(&year);
    EXPECT_EQ(combo->Value(), 2023);
    w.Show();
    TestWindow::Focus(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->Value(), 2024);
    // The combo still has the focus here, so the choice was written straight away. The test looks
    // at the last write, as the number of writes is not fixed.
    ASSERT_FALSE(year.writes.isEmpty());
    EXPECT_EQ(year.writes.last().toInt(), 2024);
}

// Replaces the file dialog in the tests and answers at once. An empty optional stands for
// cancelling, and the file name proposed by the control is kept for checking.
class FixedDialog : public tavo::FileOpenDialog {
public:
    explicit FixedDialog(std::optional<QString> answer) : m_answer(std::move(answer)) {}
    std::optional<QString> Execute(QWidget* /*parent*/, const QString& fileName) override {
        asked = fileName;
        return m_answer;
    }
    QString asked;

private:
    std::optional<QString> m_answer;
};

TEST(BtnEditTest, DialogChoosesAFileAndCancellingKeepsTheText) {
    TestWindow w;
    auto* edit = w.Add(new tavo::TBtnEdit);
    edit->setText(QStringLiteral("C:/Daten/alt.txt"));
    // The test keeps its own pointer to this dialog so that it can read the proposed file name
    // after the click.
    auto cancel = std::make_shared<FixedDialog>(std::nullopt);
    edit->SetDialog(cancel);
    w.Show();
    QSignalSpy clicks(edit, &tavo::TBtnEdit::BtnClick);
    QTest::mouseClick(edit->Btn()->Button(), Qt::LeftButton);
    EXPECT_EQ(cancel->asked, "C:/Daten/alt.txt");
    EXPECT_EQ(edit->text(), "C:/Daten/alt.txt");
    EXPECT_FALSE(edit->isModified());

    edit->SetDialog(std::make_shared<FixedDialog>(QStringLiteral("/tmp/neu.txt")));
    QTest::mouseClick(edit->Btn()->Button(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "/tmp/neu.txt");
    // A path chosen in the dialog counts as input by the user, unlike the text set from code
    // above.
    EXPECT_TRUE(edit->isModified());
    // Both clicks so far went to a dialog. The signal is the fallback and comes only when no
    // dialog is set.
    EXPECT_EQ(clicks.count(), 0);

    edit->SetDialog(nullptr);
    QTest::mouseClick(edit->Btn()->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_GE(edit->Btn()->Button()->width(), 18);
    EXPECT_LE(edit->Btn()->Button()->geometry().right(), edit->width());
    EXPECT_EQ(tavo::BitmapName(edit->Style()), "bmDOWN");
}

TEST(BtnEditTest, DataAwareButtonEditNeedsEditMode) {
    TestWindow w;
    auto* edit = w.Add(new tavo::TDBBtnEdit);
    FakeFieldLink path(tavo::FieldLink::FieldKind::Text, QStringLiteral("C:/alt"));
    // Without permission to edit, neither the dialog's answer nor typed characters may reach the
    // text.
    path.allowEdit = false;
    edit->SetFieldLink(&path);
    edit->SetDialog(std::make_shared<FixedDialog>(QStringLiteral("C:/neu")));
    w.Show();
    TestWindow::Focus(edit);
    QTest::mouseClick(edit->Btn()->Button(), Qt::LeftButton);
    QTest::keyClicks(edit, "x");
    TypeText(edit, QStringLiteral("ß"));
    EXPECT_EQ(edit->text(), "C:/alt");
    path.allowEdit = true;
    QTest::mouseClick(edit->Btn()->Button(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "C:/neu");
    // The chosen path is held in the control until it loses the focus and is then written exactly
    // once.
    TestWindow::Focus(w.other);
    ASSERT_EQ(path.writes.size(), 1);
    EXPECT_EQ(path.writes.first().toString(), "C:/neu");
}

TEST(ClrControlsTest, EditAndComboColoursAndSelValue) {
    TestWindow w;
    auto* edit = w.Add(new tavo::TClrEdit);
    auto* combo = w.Add(new tavo::TClrComboBox);
    w.Show();
    // The background depends on the focus, so the focus is first moved away from the control under
    // test.
    TestWindow::Focus(w.other);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 251, 240));
    edit->setEnabled(false);
    EXPECT_EQ(edit->palette().color(QPalette::Base), edit->DisableColor());
    edit->SetFontDisableColor(Qt::darkGray);
    EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::darkGray));
    EXPECT_TRUE(combo->SelValue().isEmpty());
    combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    // The second entry is chosen explicitly, because a combo box selects its first one by itself
    // when items are added to an empty list.
    combo->setCurrentIndex(1);
    EXPECT_EQ(combo->SelValue(), "B");
    TestWindow::Focus(combo);
    EXPECT_EQ(combo->CurrentBackground(), combo->ActiveColor());
}

TEST(ClrControlsTest, DateTimeNamesHolidaysOnlyWhenAsked) {
    tavo::TClrDBDateTime picker;
    // 1 January 2024 was a Monday and a holiday. The full weekday name is shown until holidays are
    // switched on; then the name is shortened to make room for the holiday.
    picker.setDate(QDate(2024, 1, 1));
    EXPECT_EQ(picker.WeekDayStr(), "Montag");
    EXPECT_FALSE(picker.ShowsHolidayColor());
    // Switching this on re-evaluates the date already shown, without a new date being set.
    picker.SetChangeFontColor(true);
    EXPECT_EQ(picker.WeekDayStr(), "Mon. Neujahr");
    EXPECT_TRUE(picker.ShowsHolidayColor());
    EXPECT_EQ(picker.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
    picker.setDate(QDate(2024, 1, 2));
    EXPECT_EQ(picker.WeekDayStr(), "Dienstag");
    EXPECT_FALSE(picker.ShowsHolidayColor());
}

TEST(ClrControlsTest, DatePickerWritesOnlyADateTheUserChanged) {
    TestWindow w;
    auto* picker = w.Add(new tavo::TClrDBDateTime);
    FakeFieldLink day(tavo::FieldLink::FieldKind::Date, QDate(2024, 3, 15));
    picker->SetFieldLink(&day);
    EXPECT_EQ(picker->date(), QDate(2024, 3, 15));
    picker->SetChangeFontColor(true);
    // Qt's date edit reports a change for dates set by code too, so the control has to tell these
    // apart from input by the user. Otherwise just showing a record would mark it as modified.
    day.Change(QDate(2024, 3, 14));
    EXPECT_EQ(picker->date(), QDate(2024, 3, 14));
    EXPECT_EQ(day.modifiedCalls, 0);  // neither a property nor the field shown is a change
    w.Show();
    TestWindow::Focus(picker);
    TestWindow::Focus(w.other);
    EXPECT_TRUE(day.writes.isEmpty());

    TestWindow::Focus(picker);
    // The arrow key steps the current section, so the day is selected first; in another section
    // the same key would change the month or the year.
    picker->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->date(), QDate(2024, 3, 15));
    EXPECT_GT(day.modifiedCalls, 0);
    TestWindow::Focus(w.other);
    ASSERT_EQ(day.writes.size(), 1);
    EXPECT_EQ(day.writes.first().toDate(), QDate(2024, 3, 15));
}

TEST(ClrControlsTest, LookupComboWritesTheKey) {
    tavo::TClrDBLookupComboBox combo;
    combo.SetLookupItems(
        {{QVariant(1), QStringLiteral("linear")}, {QVariant(2), QStringLiteral("degressiv")}});
    FakeFieldLink kind(tavo::FieldLink::FieldKind::Integer, 2);
    combo.SetFieldLink(&kind);
    EXPECT_EQ(combo.currentText(), "degressiv");
    // Qt emits this signal only for a choice by the user, so the test emits it itself. Emitting
    // does not move the current row: the key 1 belongs to the row passed in, not to the one shown
    // before.
    emit combo.activated(0);
    ASSERT_EQ(kind.writes.size(), 1);
    EXPECT_EQ(kind.writes.first().toInt(), 1);
}

TEST(ClrControlsTest, SpinEditSelectsOnClickAndNeedsEditMode) {
    TestWindow w;
    auto* spin = w.Add(new tavo::TClrDBSpinEdit);
    FakeFieldLink life(tavo::FieldLink::FieldKind::Integer, 5);
    life.allowEdit = false;
    spin->SetFieldLink(&life);
    w.Show();
    TestWindow::Focus(spin);
    // The arrow key has to ask the field for edit mode first; while that is denied, the value
    // stays at 5.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 5);
    life.allowEdit = true;
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 6);
    TestWindow::Focus(w.other);
    ASSERT_EQ(life.writes.size(), 1);
    EXPECT_EQ(life.writes.first().toInt(), 6);
}

}  // namespace

namespace {

// Every data-aware control that writes its field on leaving hands its input over through the
// link's CommitPendingInput while it keeps the focus; one that holds nothing writes nothing.
TEST(ClrControlsTest, PendingInputReachesTheFieldWithoutLeaving) {
    TestWindow w;
    auto* text = w.Add(new tavo::TClrDBEdit);
    auto* life = w.Add(new tavo::TClrDBSpinEdit);
    auto* day = w.Add(new tavo::TClrDBDateTime);
    FakeFieldLink textLink(tavo::FieldLink::FieldKind::Text, QStringLiteral("alt"));
    FakeFieldLink lifeLink(tavo::FieldLink::FieldKind::Integer, 5);
    FakeFieldLink dayLink(tavo::FieldLink::FieldKind::Date, QDate(2024, 3, 15));
    text->SetFieldLink(&textLink);
    life->SetFieldLink(&lifeLink);
    day->SetFieldLink(&dayLink);
    w.Show();
    const QList<tavo::FieldLink*> links = {&textLink, &lifeLink, &dayLink};

    // No control has received input yet, so collecting succeeds and leaves the fields untouched.
    EXPECT_TRUE(tavo::FieldLink::CommitPendingInput(links));
    EXPECT_TRUE(textLink.writes.isEmpty() && lifeLink.writes.isEmpty() && dayLink.writes.isEmpty());

    TestWindow::Focus(text);
    // The result is "neu" and not "altneu", so the typing replaces the old text instead of adding
    // to it.
    QTest::keyClicks(text, "neu");
    EXPECT_TRUE(tavo::FieldLink::CommitPendingInput(links));
    EXPECT_EQ(textLink.value.toString(), "neu");
    EXPECT_TRUE(text->hasFocus());

    TestWindow::Focus(life);
    QTest::keyClick(life, Qt::Key_Up);
    EXPECT_TRUE(tavo::FieldLink::CommitPendingInput(links));
    EXPECT_EQ(lifeLink.value.toInt(), 6);

    TestWindow::Focus(day);
    day->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(day, Qt::Key_Up);
    EXPECT_TRUE(tavo::FieldLink::CommitPendingInput(links));
    EXPECT_EQ(dayLink.value.toDate(), QDate(2024, 3, 16));
    // The text control was committed once and then lost the focus, and the whole list was
    // collected twice more. A single write shows that committed input is no longer pending.
    EXPECT_EQ(textLink.writes.size(), 1);  // nothing written twice

    // A refusal comes back with its message, and the control that refused has the focus.
    textLink.refusal = QStringLiteral("Bezeichnung fehlt");
    TestWindow::Focus(text);
    QTest::keyClicks(text, "x");
    TestWindow::Focus(w.other);
    // Lets events queued by the refused write on leaving run before the input is collected again.
    QApplication::processEvents();
    QString error;
    // The message parameter is optional, as the calls above show. It receives the field's own
    // refusal text, and the focus goes back to the control whose input is still waiting.
    EXPECT_FALSE(tavo::FieldLink::CommitPendingInput(links, &error));
    EXPECT_EQ(error, textLink.refusal);
    EXPECT_TRUE(text->hasFocus());
    // Enter writes first and goes on to the window only when the record took the text.
    textLink.refusal.clear();
    // The refused text was kept in the control, so once the field accepts it, Enter can deliver it
    // without new typing.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(textLink.value.toString(), text->text());
}

}  // namespace
