#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>

#include "FakeFieldLink.h"
#include "QtPrinters.h"
#include "WidgetTestUtil.h"
#include "controls/ui/SpinButtons.h"
#include "controls/ui/TGermDateEdit.h"
#include "controls/ui/TSpinDblEdit.h"

using tavo::FieldLink;
using tavo::TDBGermDateEdit;
using tavo::TDBSpinDblEdit;
using tavo::TGermDateEdit;
using tavo::TSpinDblEdit;

// What the user types into the date and the numeric edit is what the control holds and what
// the data-aware variant writes into its field. Every row is sent as real key events to the
// plain control and to the data-aware one, after the focus came in by Tab or by a click.

namespace {

const QDate kToday(2026, 12, 16);

enum class Entry { Tab, ClickRight, Caret };

// Moves the focus into `edit` from the other edit of the window, as the user would.
void EnterControl(TestWindow& w, QLineEdit* edit, Entry entry, int caret) {
    TestWindow::Focus(w.other);
    if (entry == Entry::Tab) {
        QTest::keyClick(w.other, Qt::Key_Tab);
    } else {
        const int x = entry == Entry::ClickRight ? edit->width() - 60 : 2;
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, edit->height() / 2));
        if (entry == Entry::Caret) edit->setCursorPosition(caret);
    }
    QApplication::processEvents();
}

// Types the keys, pastes, and leaves the control with Tab.
void TypeAndLeave(QLineEdit* edit, const char* keys, const char* paste) {
    SendKeys(edit, keys);
    if (paste) PasteKeys(edit, QString::fromUtf8(paste));
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();  // a control that keeps the focus takes it back
}

struct Outcome {
    QVariant stored;     // the control's value, or the field's
    QStringList errors;  // InputError or DataError
    int refusals = 0;    // beeps
    bool keptFocus = false;
};

// ---------------------------------------------------------------------------------------------

struct DateRow {
    const char* name;
    QDate before;  // invalid: empty
    Entry entry;
    int caret;
    const char* keys;
    const char* paste;
    QDate stored;  // invalid: empty
    bool error = false;
    bool refused = false;
};

template <class Edit>
Edit* MakeDateEdit(TestWindow& w) {
    auto* edit = w.Add(new Edit);
    edit->setMinimumWidth(300);
    edit->Model().SetTodayProvider([] { return kToday; });
    return edit;
}

Outcome RunPlainDate(const DateRow& row) {
    TestWindow w;
    auto* edit = MakeDateEdit<TGermDateEdit>(w);
    if (row.before.isValid()) edit->SetDate(row.before);
    QSignalSpy errors(edit, &TGermDateEdit::InputError);
    QSignalSpy refused(edit, &TGermDateEdit::KeyRefused);
    w.Show();
    EnterControl(w, edit, row.entry, row.caret);
    TypeAndLeave(edit, row.keys, row.paste);
    Outcome out{edit->Date(), {}, static_cast<int>(refused.count()), edit->hasFocus()};
    for (const auto& e : errors) out.errors.append(e.first().toString());
    return out;
}

Outcome RunBoundDate(const DateRow& row) {
    TestWindow w;
    auto* edit = MakeDateEdit<TDBGermDateEdit>(w);
    FakeFieldLink link(FieldLink::FieldKind::Date,
                       row.before.isValid() ? QVariant(row.before) : QVariant());
    edit->SetFieldLink(&link);
    QSignalSpy errors(edit, &TDBGermDateEdit::DataError);
    QSignalSpy refused(edit, &TDBGermDateEdit::KeyRefused);
    w.Show();
    EnterControl(w, edit, row.entry, row.caret);
    TypeAndLeave(edit, row.keys, row.paste);
    Outcome out{link.value.toDate(), {}, static_cast<int>(refused.count()), edit->hasFocus()};
    for (const auto& e : errors) out.errors.append(e.first().toString());
    return out;
}

class DateTypingTest : public ::testing::TestWithParam<DateRow> {};

TEST_P(DateTypingTest, StoresWhatWasTyped) {
    const DateRow& row = GetParam();
    const std::pair<const char*, Outcome> runs[] = {{"plain", RunPlainDate(row)},
                                                    {"data-aware", RunBoundDate(row)}};
    for (const auto& [variant, out] : runs) {
        SCOPED_TRACE(variant);
        if (row.error) {
            EXPECT_EQ(out.stored.toDate(), row.before);  // nothing stored
            ASSERT_EQ(out.errors.size(), 1);
            EXPECT_EQ(
                out.errors.first(),
                QStringLiteral("'%1' ist kein gültiges Datum").arg(QString::fromUtf8(row.keys)));
            EXPECT_TRUE(out.keptFocus);
        } else {
            EXPECT_EQ(out.stored.toDate(), row.stored);
            EXPECT_TRUE(out.errors.isEmpty());
            EXPECT_FALSE(out.keptFocus);
        }
        EXPECT_EQ(out.refusals > 0, row.refused);
    }
}

const QDate kOld(2023, 6, 20);
const QDate kMarch15(2024, 3, 15);

INSTANTIATE_TEST_SUITE_P(
    Rows, DateTypingTest,
    ::testing::Values(
        // A whole date typed after entering by Tab replaces the old one.
        DateRow{"TabThenDigits", kOld, Entry::Tab, 0, "15032024", nullptr, kMarch15},
        // Into an empty field: no part of today's date gets in the way.
        DateRow{"EmptyJanuary31", {}, Entry::Tab, 0, "31012024", nullptr, QDate(2024, 1, 31)},
        DateRow{"EmptyLeapDay", {}, Entry::Tab, 0, "29022024", nullptr, QDate(2024, 2, 29)},
        DateRow{"EmptySeptember30", {}, Entry::Tab, 0, "30092025", nullptr, QDate(2025, 9, 30)},
        // With separators, with short parts, with a two-digit year.
        DateRow{"Separators", {}, Entry::Tab, 0, "15.03.2024", nullptr, kMarch15},
        DateRow{"ShortParts", {}, Entry::Tab, 0, "15.3.24", nullptr, kMarch15},
        DateRow{"OneDigitDay", {}, Entry::Tab, 0, "1.3.2024", nullptr, QDate(2024, 3, 1)},
        DateRow{"SixDigits", {}, Entry::Tab, 0, "150324", nullptr, kMarch15},
        DateRow{"YearOfTheLastCentury", {}, Entry::Tab, 0, "1.3.95", nullptr, QDate(1995, 3, 1)},
        DateRow{"EnterCompletes", kOld, Entry::Tab, 0, "15.3.24\n", nullptr, kMarch15},
        // A click right of the text, then typing: a new date.
        DateRow{"ClickRightOfText", kOld, Entry::ClickRight, 0, "15032024", nullptr, kMarch15},
        // A click at the start: the digits go over the text (the Part's own cases).
        DateRow{"Day35Becomes31", kMarch15, Entry::Caret, 0, "3", nullptr, QDate(2024, 3, 31)},
        DateRow{"Day4MovesOn", kMarch15, Entry::Caret, 0, "412", nullptr, QDate(2024, 12, 4)},
        DateRow{"OverTheMonth", kMarch15, Entry::Caret, 3, "062023", nullptr, QDate(2023, 6, 15)},
        // The day is cut to its month only when the date is complete.
        DateRow{"April31CutOnLeaving", QDate(2024, 4, 30), Entry::Caret, 1, "1", nullptr,
                QDate(2024, 4, 30)},
        DateRow{"April31ThenMay", QDate(2024, 4, 30), Entry::Caret, 1, "105", nullptr,
                QDate(2024, 5, 31)},
        DateRow{"Month2CutsTheDay", QDate(2024, 3, 31), Entry::Caret, 3, "2", nullptr,
                QDate(2024, 2, 29)},
        DateRow{"February31Typed", kOld, Entry::Tab, 0, "31.02.2024", nullptr, QDate(2024, 2, 29)},
        DateRow{"PlusCompletesThenSteps", kOld, Entry::Tab, 0, "31.02.2024+", nullptr,
                QDate(2024, 3, 1)},
        // Missing parts and blanks are today's.
        DateRow{"MissingYear", kOld, Entry::Tab, 0, "15.3", nullptr, QDate(2026, 3, 15)},
        DateRow{"Blanks", kOld, Entry::Tab, 0, "   ", nullptr, kToday},
        // Stepping, clearing, refused keys.
        DateRow{"Plus", kMarch15, Entry::Tab, 0, "+", nullptr, QDate(2024, 3, 16)},
        DateRow{"BackspaceClears", kMarch15, Entry::Tab, 0, "\b", nullptr, {}},
        DateRow{"NoDay35", QDate(2024, 3, 30), Entry::Caret, 1, "5", nullptr, QDate(2024, 3, 30),
                false, true},
        DateRow{"OtherCharacters", kMarch15, Entry::Caret, 0, "x/,", nullptr, kMarch15},
        // A four-digit year outside the program's years is the date error; nothing is stored.
        DateRow{"YearOutOfRange", kOld, Entry::Tab, 0, "15.03.3202", nullptr, {}, true},
        DateRow{"YearBefore1900", kOld, Entry::Tab, 0, "15.03.1850", nullptr, {}, true},
        // Pasted text: a date, or refused with the old value kept.
        DateRow{"PasteDate", kOld, Entry::Tab, 0, "", "1.3.24", QDate(2024, 3, 1)},
        DateRow{"PasteNoDate", kOld, Entry::Tab, 0, "", "abc", kOld, false, true},
        DateRow{"PasteFebruary30", kOld, Entry::Tab, 0, "", "30.02.2024", kOld, false, true}),
    [](const ::testing::TestParamInfo<DateRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

struct NumberRow {
    const char* name;
    double before;
    Entry entry;
    int caret;
    const char* keys;
    const char* paste;
    double stored;
    bool refused = false;
    double max = 0;  // range 0..max; 0: none
};

Outcome RunPlainNumber(const NumberRow& row) {
    TestWindow w;
    auto* edit = w.Add(new TSpinDblEdit);
    edit->setMinimumWidth(300);
    if (row.max != 0) edit->SetMaxValue(row.max);
    edit->SetValue(row.before);
    QSignalSpy refused(edit, &TSpinDblEdit::KeyRefused);
    w.Show();
    EnterControl(w, edit, row.entry, row.caret);
    TypeAndLeave(edit, row.keys, row.paste);
    return Outcome{edit->Value(), {}, static_cast<int>(refused.count()), edit->hasFocus()};
}

Outcome RunBoundNumber(const NumberRow& row) {
    TestWindow w;
    auto* edit = w.Add(new TDBSpinDblEdit);
    edit->setMinimumWidth(300);
    FakeFieldLink link(FieldLink::FieldKind::Currency, row.before);
    link.max = row.max;
    edit->SetFieldLink(&link);
    QSignalSpy errors(edit, &TDBSpinDblEdit::DataError);
    QSignalSpy refused(edit, &TDBSpinDblEdit::KeyRefused);
    w.Show();
    EnterControl(w, edit, row.entry, row.caret);
    TypeAndLeave(edit, row.keys, row.paste);
    Outcome out{link.value.toDouble(), {}, static_cast<int>(refused.count()), edit->hasFocus()};
    for (const auto& e : errors) out.errors.append(e.first().toString());
    return out;
}

class NumberTypingTest : public ::testing::TestWithParam<NumberRow> {};

TEST_P(NumberTypingTest, StoresWhatWasTyped) {
    const NumberRow& row = GetParam();
    const std::pair<const char*, Outcome> runs[] = {{"plain", RunPlainNumber(row)},
                                                    {"data-aware", RunBoundNumber(row)}};
    for (const auto& [variant, out] : runs) {
        SCOPED_TRACE(variant);
        EXPECT_DOUBLE_EQ(out.stored.toDouble(), row.stored);
        EXPECT_EQ(out.refusals > 0, row.refused);
        EXPECT_TRUE(out.errors.isEmpty());
        EXPECT_FALSE(out.keptFocus);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NumberTypingTest,
    ::testing::Values(
        NumberRow{"MinusThenDigits", 500, Entry::Tab, 0, "-750", nullptr, -750},
        NumberRow{"CommaThenDigit", 1234.56, Entry::Tab, 0, ",5", nullptr, 0.5},
        NumberRow{"PointThenDigit", 1234.56, Entry::Tab, 0, ".5", nullptr, 0.5},
        NumberRow{"SevenDigits", 0, Entry::Tab, 0, "1234567", nullptr, 1234567},
        NumberRow{"EighthDigitRefused", 0, Entry::Tab, 0, "98765432", nullptr, 9876543, true},
        NumberRow{"ClickSelectsAll", 1234.56, Entry::ClickRight, 0, "7", nullptr, 7},
        NumberRow{"MinusOnZero", 0, Entry::Tab, 0, "-5", nullptr, -5},
        NumberRow{"MinusAlone", 0, Entry::Tab, 0, "-", nullptr, 0},
        NumberRow{"MinusTurnsTheSign", -5, Entry::Tab, 0, "-", nullptr, 5},
        NumberRow{"DigitsIntoTheFraction", 12, Entry::Caret, 3, "5", nullptr, 12.5},
        NumberRow{"BackspaceInTheFraction", 1234.56, Entry::Caret, 8, "\b", nullptr, 1234.5},
        NumberRow{"RangeClamps", 0, Entry::Tab, 0, "150", nullptr, 100, false, 100},
        NumberRow{"NoMinusInARange", 50, Entry::Tab, 0, "-", nullptr, 50, false, 100},
        NumberRow{"PasteGerman", 1, Entry::Tab, 0, "", "1234,56", 1234.56},
        NumberRow{"PasteGrouped", 1, Entry::Tab, 0, "", "9.876.543,21", 9876543.21},
        NumberRow{"PastePointDecimal", 1, Entry::Tab, 0, "", "1234.56", 1234.56},
        NumberRow{"PasteTooLong", 1, Entry::Tab, 0, "", "12.345.678,90", 1, true},
        NumberRow{"PasteNoAmount", 1, Entry::Tab, 0, "", "abc", 1, true},
        NumberRow{"PasteNegativeInARange", 1, Entry::Tab, 0, "", "-5", 1, true, 100}),
    [](const ::testing::TestParamInfo<NumberRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

// An entry window: a data-aware date and amount and an OK button that is the default button.
// Its handler reads the record the way every entry window's OK does: first the links' pending
// input, then the fields.
struct EntryWindow {
    QDialog dialog;
    TDBGermDateEdit* date = new TDBGermDateEdit(&dialog);
    TDBSpinDblEdit* amount = new TDBSpinDblEdit(&dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    FakeFieldLink dateLink{FieldLink::FieldKind::Date, QDate(2024, 3, 15)};
    FakeFieldLink amountLink{FieldLink::FieldKind::Currency, 500.0};
    bool commitFirst = true;
    // What the handler read, and the error it got.
    QVariant readDate;
    QVariant readAmount;
    QString error;
    int runs = 0;

    EntryWindow() {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(date);
        layout->addWidget(amount);
        layout->addWidget(ok);
        date->Model().SetTodayProvider([] { return kToday; });
        date->SetFieldLink(&dateLink);
        amount->SetFieldLink(&amountLink);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { Run(); });
        auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), &dialog);
        QObject::connect(f12, &QShortcut::activated, [this] { Run(); });
    }

    void Run() {
        ++runs;
        error.clear();
        if (commitFirst && !FieldLink::CommitPendingInput({&dateLink, &amountLink}, &error)) {
            return;
        }
        readDate = dateLink.Read();
        readAmount = amountLink.Read();
    }

    void Show() {
        dialog.show();
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        (void)QTest::qWaitForWindowActive(&dialog);
    }
};

TEST(EntryWindowTest, TheCommandReadsWhatWasJustTyped) {
    struct Case {
        const char* name;
        bool inAmount;  // typed into the amount (else into the date)
        const char* keys;
        Qt::Key trigger;
        bool commitFirst;
        QDate date;
        double amount;
    };
    const Case cases[] = {
        // Enter on the default button: the control writes its field before the key goes on.
        {"DatePlusEnter", false, "+", Qt::Key_Return, true, QDate(2024, 3, 16), 500},
        {"DatePlusEnterWithoutTheCall", false, "+", Qt::Key_Return, false, QDate(2024, 3, 16), 500},
        {"DateTypedEnter", false, "1.3.24", Qt::Key_Enter, true, QDate(2024, 3, 1), 500},
        {"AmountEnter", true, "-750", Qt::Key_Return, true, QDate(2024, 3, 15), -750},
        // A shortcut leaves the focus where it is: the handler's call hands the input over.
        {"DateF12", false, "31.02.2024", Qt::Key_F12, true, QDate(2024, 2, 29), 500},
        {"AmountF12", true, ",5", Qt::Key_F12, true, QDate(2024, 3, 15), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWindow w;
        w.commitFirst = c.commitFirst;
        w.Show();
        QLineEdit* edit = c.inAmount ? static_cast<QLineEdit*>(w.amount) : w.date;
        TestWindow::Focus(edit);
        SendKeys(edit, c.keys);
        QTest::keyClick(edit, c.trigger);
        ASSERT_EQ(w.runs, 1);
        EXPECT_TRUE(w.error.isEmpty());
        EXPECT_EQ(w.readDate.toDate(), c.date);
        EXPECT_DOUBLE_EQ(w.readAmount.toDouble(), c.amount);
        EXPECT_TRUE(edit->hasFocus());
    }
}

TEST(EntryWindowTest, AnInputThatIsNoDateStopsTheCommand) {
    EntryWindow w;
    w.Show();
    TestWindow::Focus(w.amount);
    SendKeys(w.amount, "99");
    TestWindow::Focus(w.date);
    SendKeys(w.date, "15.03.3202");
    TestWindow::Focus(w.amount);  // the date refuses to be left
    QApplication::processEvents();
    EXPECT_TRUE(w.date->hasFocus());
    QTest::keyClick(w.date, Qt::Key_F12);
    ASSERT_EQ(w.runs, 1);
    EXPECT_EQ(w.error, QStringLiteral("'15.03.3202' ist kein gültiges Datum"));
    EXPECT_FALSE(w.readDate.isValid());  // the record was not read
    EXPECT_TRUE(w.dateLink.writes.isEmpty());
    EXPECT_EQ(w.amountLink.value.toDouble(), 99.0);  // the amount left earlier is kept
    EXPECT_TRUE(w.date->hasFocus());
    // Enter does not run the default button on a text that is no date.
    QTest::keyClick(w.date, Qt::Key_Return);
    EXPECT_EQ(w.runs, 1);
    // The text is selected for correction: typing replaces it.
    EXPECT_EQ(w.date->selectedText(), "15.03.3202");
    SendKeys(w.date, "15.03.2024");
    QTest::keyClick(w.date, Qt::Key_Return);
    EXPECT_EQ(w.runs, 2);
    EXPECT_EQ(w.readDate.toDate(), QDate(2024, 3, 15));
}

// ---------------------------------------------------------------------------------------------

// A held spin button steps once on the press, again 400 ms later, then every 100 ms; the
// release steps nothing. The clock is the test's; the repeat timer's ticks are sent by hand, as
// a busy machine might deliver them: on time, late, or not at all before the release.
TEST(SpinTimingTest, StepsOnPressAndRepeatsBySchedule) {
    struct Case {
        qint64 hold;
        qint64 tickEvery;  // 0: no tick before the release
        int steps;
    };
    const Case cases[] = {
        {100, 10, 1}, {399, 10, 1},  {450, 10, 2},  {650, 10, 4},
        {650, 0, 4},  {650, 250, 4}, {1000, 30, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hold " << c.hold << " tick " << c.tickEvery);
        TestWindow w;
        auto* edit = w.Add(new TSpinDblEdit);
        qint64 now = 1000000;
        edit->SetClock([&now] { return now; });
        edit->SetSpin(true);
        edit->SetIncrement(1);
        w.Show();
        tavo::SpinButtons* spin = edit->SpinControl();
        const QPoint up(spin->width() / 2, 2);
        const qint64 start = now;
        QTest::mousePress(spin, Qt::LeftButton, Qt::NoModifier, up);
        EXPECT_DOUBLE_EQ(edit->Value(), 1);  // the press itself steps
        EXPECT_TRUE(edit->hasFocus());
        if (c.tickEvery > 0) {
            for (now = start + c.tickEvery; now <= start + c.hold; now += c.tickEvery) {
                spin->Tick();
            }
        }
        now = start + c.hold;
        QTest::mouseRelease(spin, Qt::LeftButton, Qt::NoModifier, up);
        EXPECT_DOUBLE_EQ(edit->Value(), c.steps);
        now += 1000;  // nothing after the release
        spin->Tick();
        EXPECT_DOUBLE_EQ(edit->Value(), c.steps);
    }
}

TEST(SpinTimingTest, DownButtonAndTheDateEdit) {
    TestWindow w;
    auto* edit = w.Add(new TGermDateEdit);
    qint64 now = 0;
    edit->SetClock([&now] { return now; });
    edit->SetSpin(true);
    edit->SetDate(QDate(2024, 3, 15));
    w.Show();
    tavo::SpinButtons* spin = edit->SpinControl();
    QSignalSpy downClicks(edit, &TGermDateEdit::SpinDownClick);
    const QPoint down(spin->width() / 2, spin->height() - 2);
    QTest::mousePress(spin, Qt::LeftButton, Qt::NoModifier, down);
    now = 500;
    spin->Tick();
    QTest::mouseRelease(spin, Qt::LeftButton, Qt::NoModifier, down);
    EXPECT_EQ(edit->Date(), QDate(2024, 3, 12));  // press, 400 ms, 500 ms
    EXPECT_EQ(downClicks.count(), 3);
}

}  // namespace
