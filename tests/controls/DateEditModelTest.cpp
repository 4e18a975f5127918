/*
 * Checks the model behind a date field: dates as day numbers with the time as a fraction, and the
 * text the user types over them. The tests give a model its today, format and value, set caret and
 * selection, send keys and compare text, caret and value. Typing changes the text first, and the
 * value follows once the text is a complete date; Complete() settles what is left, with today's
 * parts for missing ones. It also cuts a day that is too high for its month, while pasted text and
 * SetDateValue refuse such a day.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "controls/DateEditModel.h"
#include "store/UserError.h"

using tavo::DateEditModel;
using tavo::TSpinDaysIncr;

namespace {

// A fixed today keeps the results stable: the 18, 06 and 2025 that fill missing or zeroed parts in
// the expected texts come from it.
const QDate kToday(2025, 6, 18);

// A model with the fixed today and a format, ready for keys. An invalid date leaves the value
// unset, which gives the empty field.
struct DateEdit {
    DateEditModel model;
    explicit DateEdit(const QDate& date, const QString& format = QStringLiteral("dd.mm.yyyy")) {
        model.SetTodayProvider([] { return kToday; });
        model.SetFormat(format);
        if (date.isValid()) model.SetValue(tavo::DateToValue(date));
    }
};

TEST(DateValueTest, NumbersCountDaysFrom30December1899) {
    EXPECT_EQ(tavo::DateToValue(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(tavo::DateToValue(QDate(2024, 3, 15)), 45366.0);
    EXPECT_EQ(tavo::DateToValue(QDate(100, 1, 1)), tavo::kMinDateValue);
    EXPECT_EQ(tavo::DateToValue(QDate(9999, 12, 31)), tavo::kMaxDateValue);
    // One day below the lowest date, 1 January 100, so the result is the no-date value and not a
    // number counted on downwards.
    EXPECT_EQ(tavo::DateToValue(QDate(99, 12, 31)), tavo::kNoDateValue);
    // The whole part is the day and the fraction the time after midnight, even below zero: -1.25
    // is 6:00 on day -1, 29 December 1899, and not a day and a quarter back from the 30th.
    EXPECT_EQ(tavo::ValueToDate(-1.25), QDate(1899, 12, 29));
    // WithDate swaps the day and keeps the time of day, also across zero: the 6:00 of -1.25
    // becomes the .25 of 45292.25.
    EXPECT_DOUBLE_EQ(tavo::WithDate(-1.25, QDate(2024, 1, 1)), 45292.25);
    EXPECT_DOUBLE_EQ(tavo::WithDate(45366.75, QDate(1899, 12, 28)), -2.75);
    EXPECT_FALSE(tavo::ValueToDate(tavo::kNoDateValue).isValid());
}

TEST(DateValueTest, DateTimesKeepTheirTimeOfDayOnBothSidesOfTheEpoch) {
    // Below zero the time is subtracted from the day: 28 December 1899 is day -2, so 18:00 gives
    // -2 - 0.75 = -2.75. The last case is the final millisecond of the range; a day has 864e5 of
    // them.
    const struct {
        QDateTime dateTime;
        double value;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 15), QTime(18, 0)), 45366.75},
        {QDateTime(QDate(1899, 12, 30), QTime(6, 0)), 0.25},
        {QDateTime(QDate(1899, 12, 28), QTime(18, 0)), -2.75},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)), 2958465.0 + 86399999.0 / 864e5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(tavo::DateTimeToValue(c.dateTime.date(), c.dateTime.time()), c.value)
            << c.dateTime.toString(Qt::ISODateWithMs).toStdString();
        // Compared to the millisecond, so the way back must make up for rounding: near 2958465 a
        // double can't hold 86399999/86400000 exactly.
        EXPECT_EQ(tavo::ValueToDateTime(c.value), c.dateTime)
            << c.dateTime.toString(Qt::ISODateWithMs).toStdString();
    }
    EXPECT_EQ(tavo::DateTimeToValue(QDate(99, 12, 31), QTime(12, 0)), tavo::kNoDateValue);
    EXPECT_FALSE(tavo::ValueToDateTime(tavo::kNoDateValue).isValid());
}

TEST(DateEditModelTest, DisplayFormatFromTheShortDateFormat) {
    struct Case {
        QString format;
        bool century;
        QString display;
        DateEditModel::DateOrder order;
        QString text;  // 5 March 2024
    };
    // One-letter and two-letter days and months both become two digits, and order and separator
    // come from the format. The number of year digits is set by SetCentury and not by the format:
    // "dd.mm.yy" with the century gives YYYY.
    const Case cases[] = {
        {"dd.mm.yyyy", true, "DD.MM.YYYY", DateEditModel::DateOrder::DayMonthYear, "05.03.2024"},
        {"d.M.yyyy", true, "DD.MM.YYYY", DateEditModel::DateOrder::DayMonthYear, "05.03.2024"},
        {"dd.mm.yy", true, "DD.MM.YYYY", DateEditModel::DateOrder::DayMonthYear, "05.03.2024"},
        {"dd.mm.yyyy", false, "DD.MM.YY", DateEditModel::DateOrder::DayMonthYear, "05.03.24"},
        {"yyyy-mm-dd", true, "YYYY-MM-DD", DateEditModel::DateOrder::YearMonthDay, "2024-03-05"},
        {"m/d/yyyy", true, "MM/DD/YYYY", DateEditModel::DateOrder::MonthDayYear, "03/05/2024"},
    };
    for (const Case& c : cases) {
        DateEdit edit(QDate(2024, 3, 5), c.format);
        edit.model.SetCentury(c.century);
        EXPECT_EQ(edit.model.DisplayFormat(), c.display) << c.format.toStdString();
        EXPECT_EQ(edit.model.MaxLength(), c.display.size());
        EXPECT_EQ(edit.model.Order(), c.order) << c.format.toStdString();
        EXPECT_EQ(edit.model.Text(), c.text) << c.format.toStdString();
    }
}

TEST(DateEditModelTest, NewControlIsEmptyAndValuesBelowTheRangeBecomeNoDate) {
    DateEdit edit{QDate()};
    EXPECT_EQ(edit.model.Value(), tavo::kNoDateValue);
    EXPECT_TRUE(edit.model.Text().isEmpty());
    edit.model.SetValue(45366);
    // The two ends differ: a number below the range clears the field, while one above it, as
    // further down, is ignored and leaves the old date.
    edit.model.SetValue(-900000);
    EXPECT_EQ(edit.model.Value(), tavo::kNoDateValue);
    EXPECT_TRUE(edit.model.Text().isEmpty());
    edit.model.SetValue(45366);
    EXPECT_FALSE(edit.model.SetValue(3e6));  // cannot be shown: ignored
    EXPECT_EQ(edit.model.Text(), "15.03.2024");
}

TEST(DateEditModelTest, BeforeChangeOnlyWhenTheDatePartChanges) {
    DateEdit edit(QDate(2024, 3, 15));
    int calls = 0;
    // Set after the constructor has stored the start date, so that first value isn't counted.
    edit.model.onBeforeChange = [&] { ++calls; };
    // Adds noon to the same day, 45366, so the date part stays; 45367.5 below is the next day.
    edit.model.SetValue(45366.5);
    EXPECT_EQ(calls, 0);
    edit.model.SetValue(45367.5);
    EXPECT_EQ(calls, 1);
}

// One key typed into a date. An invalid start means an empty field, and caret is the position
// before the key. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct TypeCase {
    const char* name;
    QDate start;
    int caret;
    char typed;
    QString text;
    int caretAfter;
};

class TypingTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypingTest, TypesOverTheText) {
    const TypeCase& c = GetParam();
    DateEdit edit(c.start);
    edit.model.SetCaret(c.caret);
    edit.model.TypeChar(QChar(c.typed));
    EXPECT_EQ(edit.model.Text(), c.text);
    EXPECT_EQ(edit.model.Cursor(), c.caretAfter);
}

// A digit is judged together with the rest of its part. Typing 3 over the 1 of day 15 gives 35,
// cut to 31; typing 1 over the 0 of month 03 gives 13, which becomes 10. A first digit that no
// such part can begin with, like 4 for a day or 2 for a month, is taken as the whole value: it
// gets a leading zero and the caret goes to the next part.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingTest,
    ::testing::Values(
        // Day 35 becomes 31; the caret stands on the second day digit.
        TypeCase{"Day35", QDate(2024, 3, 15), 0, '3', "31.03.2024", 1},
        // 31 April is left as typed while the user may still change the month.
        TypeCase{"Day31InApril", QDate(2024, 4, 30), 1, '1', "31.04.2024", 3},
        // A second digit that makes no day is refused.
        TypeCase{"Day35Typed", QDate(2024, 4, 30), 1, '5', "30.04.2024", 1},
        TypeCase{"Month13Typed", QDate(2024, 10, 15), 4, '3', "15.10.2024", 4},
        // Day 45 keeps its first digit and the caret jumps to the month.
        TypeCase{"Day45", QDate(2024, 3, 15), 0, '4', "04.03.2024", 3},
        // Month 23 keeps "2" and the caret jumps on; the day stays 31 until the date is complete.
        TypeCase{"Month23", QDate(2024, 3, 31), 3, '2', "31.02.2024", 6},
        TypeCase{"Month13To19", QDate(2024, 3, 15), 3, '1', "15.10.2024", 4},
        // A zero typed at the start of a part that becomes zero gives 1.
        TypeCase{"ZeroDay", QDate(2024, 3, 10), 0, '0', "01.03.2024", 1},
        TypeCase{"ZeroMonth", QDate(2024, 10, 15), 3, '0', "15.01.2024", 4},
        TypeCase{"ZeroLeavesDay5", QDate(2024, 3, 15), 0, '0', "05.03.2024", 1},
        // A blank takes today's value for its part and jumps on.
        TypeCase{"BlankInYear", QDate(2024, 3, 15), 6, ' ', "15.03.2025", 10},
        TypeCase{"BlankInDay", QDate(2024, 3, 15), 0, ' ', "18.03.2024", 3},
        // Year part: 29.02.2023 does not exist, but the date is not complete yet.
        TypeCase{"YearLeavesDay", QDate(2024, 2, 29), 9, '3', "29.02.2023", 10},
        // The caret on a separator first moves past it.
        TypeCase{"OnSeparator", QDate(2024, 3, 15), 2, '0', "15.03.2024", 4},
        // Into an empty text, and with the caret behind the text, the digits start a new date.
        TypeCase{"EmptyText", QDate(), 5, '2', "2", 1},
        TypeCase{"BehindTheText", QDate(2023, 6, 20), 10, '1', "1", 1},
        TypeCase{"NewDateDay4", QDate(), 0, '4', "04.", 3},
        // Characters that are no digit or blank change nothing.
        TypeCase{"Letter", QDate(2024, 3, 15), 0, 'x', "15.03.2024", 0}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST(DateEditModelTest, TypingKeepsTheTimeOfDayAndSetsModified) {
    DateEdit edit{QDate()};
    edit.model.SetValue(45366.75);  // 15.03.2024 18:00
    edit.model.SetCaret(1);
    // Day 15 becomes 16, so the value rises by one and the .75 for 18:00 stays.
    EXPECT_TRUE(edit.model.TypeChar(u'6'));
    EXPECT_DOUBLE_EQ(edit.model.Value(), 45367.75);
    EXPECT_TRUE(edit.model.Modified());
}

// Types a key sequence: digits and blanks, the separator, "+" and "-"; then completes.
void Type(DateEditModel& model, const char* keys) {
    for (const char* p = keys; *p; ++p) {
        // The point stands for the separator key whatever character the format shows, and "+" and
        // "-" are steps, not text. What the model returns for a key is not checked here.
        if (*p == '.') {
            model.SeparatorKey();
        } else if (*p == '+' || *p == '-') {
            model.Step(*p == '+' ? 1 : -1);
        } else {
            model.TypeChar(QChar(*p));
        }
    }
}

TEST(DateEditModelTest, TwoDigitYearsAreReadInAWindowAroundToday) {
    DateEdit edit{QDate()};  // today is 18.06.2025: 1945 to 2044
    // The window covers 100 years, from 80 before the current year to 19 after it: 44 still means
    // 2044, and 45 goes back to 1945.
    EXPECT_EQ(edit.model.ExpandTwoDigitYear(24), 2024);
    EXPECT_EQ(edit.model.ExpandTwoDigitYear(95), 1995);
    EXPECT_EQ(edit.model.ExpandTwoDigitYear(44), 2044);
    EXPECT_EQ(edit.model.ExpandTwoDigitYear(45), 1945);
    EXPECT_EQ(edit.model.ExpandTwoDigitYear(0), 2000);
    // Without the century the shown year is read the same way, whatever the old value's century.
    DateEdit short_(QDate(1995, 3, 15));
    short_.model.SetCentury(false);
    ASSERT_EQ(short_.model.Text(), "15.03.95");
    // Position 6 is the first of the two year digits in "15.03.95".
    short_.model.SetCaret(6);
    Type(short_.model, "24");
    EXPECT_EQ(short_.model.Date(), QDate(2024, 3, 15));
}

// What a text typed into the model stands for once it is complete: the day is cut to its
// month only now, a missing part is today's, a year outside the program's years is no date.
TEST(DateEditModelTest, CompletingTheTypedText) {
    struct Case {
        const char* keys;  // typed over the whole text of 20.06.2023
        QString shown;     // before completing
        QDate date;        // after completing; invalid: the date error
    };
    // "15.3" shows the month as 03 with its separator, because 3 can't begin a two-digit month,
    // while "15.1" waits, since 10 to 12 are still possible. The missing year is today's 2025 and
    // not the 2023 of the old date. Typed years have a narrower range than stored values: 3202 is
    // an error here, though SetValue takes a date in 9999.
    const Case cases[] = {
        {"31022024", "31.02.2024", QDate(2024, 2, 29)},
        {"31042023", "31.04.2023", QDate(2023, 4, 30)},
        {"15.03.24", "15.03.24", QDate(2024, 3, 15)},
        {"1.3.95", "01.03.95", QDate(1995, 3, 1)},
        {"15.3", "15.03.", QDate(2025, 3, 15)},
        {"15.1", "15.1", QDate(2025, 1, 15)},
        {"7", "07.", QDate(2025, 6, 7)},
        {"15032024", "15.03.2024", QDate(2024, 3, 15)},
        {"15.03.3202", "15.03.3202", QDate()},
        {"15.03.1899", "15.03.1899", QDate()},
        {"15.03.202", "15.03.202", QDate()},
    };
    for (const Case& c : cases) {
        DateEdit edit(QDate(2023, 6, 20));
        // Caret at 10 with a selection from 0 over 10 characters: the first key replaces the old
        // text and starts a new date.
        edit.model.SetCaret(10, 0, 10);
        Type(edit.model, c.keys);
        EXPECT_EQ(edit.model.Text(), c.shown) << c.keys;
        QString error;
        const bool done = edit.model.Complete(&error);
        EXPECT_EQ(done, c.date.isValid()) << c.keys;
        if (c.date.isValid()) {
            EXPECT_EQ(edit.model.Date(), c.date) << c.keys;
            EXPECT_EQ(edit.model.Text(), edit.model.FormatDate(c.date)) << c.keys;
        } else {
            // A failed Complete() changes neither text nor value, and its message quotes the text
            // as typed.
            EXPECT_EQ(error, QStringLiteral("'%1' ist kein gültiges Datum").arg(c.shown)) << c.keys;
            EXPECT_EQ(edit.model.Text(), c.shown) << c.keys;  // kept for correction
            EXPECT_EQ(edit.model.Date(), QDate(2023, 6, 20)) << c.keys;
        }
    }
}

TEST(DateEditModelTest, ValueFollowsOnlyACompleteDate) {
    DateEdit edit(QDate(2023, 6, 20));
    int changes = 0;
    edit.model.onBeforeChange = [&] { ++changes; };
    edit.model.SetCaret(10, 0, 10);
    // "15.03.202" has a year of three digits, so the text is pending and the value is still the
    // old date. The fourth digit completes it and causes the single call of onBeforeChange.
    Type(edit.model, "1503202");
    EXPECT_TRUE(edit.model.IsPending());
    EXPECT_EQ(edit.model.Date(), QDate(2023, 6, 20));
    EXPECT_EQ(changes, 0);
    Type(edit.model, "4");
    EXPECT_FALSE(edit.model.IsPending());
    EXPECT_EQ(edit.model.Date(), QDate(2024, 3, 15));
    EXPECT_EQ(changes, 1);
    // Overwriting the month with "2" gives the complete 15.02.2024; "+" steps from there.
    edit.model.SetCaret(3);
    Type(edit.model, "2+");
    EXPECT_EQ(edit.model.Date(), QDate(2024, 2, 16));
    // "+" on a text that is no date yet completes it first.
    edit.model.SetCaret(0);
    // Typing leaves 31.02.2024, completing cuts it to 29 February, and one step on from there is 1
    // March.
    Type(edit.model, "31+");
    EXPECT_EQ(edit.model.Date(), QDate(2024, 3, 1));
}

TEST(DateEditModelTest, OtherDateOrdersUseTheirOwnParts) {
    DateEdit edit(QDate(2024, 3, 15), QStringLiteral("yyyy-mm-dd"));
    // Where a part stands follows from the format: 8 is the first day digit here, and 4 is the
    // second day digit in mm/dd/yyyy below.
    edit.model.SetCaret(8);
    edit.model.TypeChar(u'4');  // day 45 -> 4
    EXPECT_EQ(edit.model.Text(), "2024-03-04");
    DateEdit us(QDate(2024, 4, 30), QStringLiteral("mm/dd/yyyy"));
    us.model.SetCaret(4);
    us.model.TypeChar(u'1');  // April 31, cut to the 30th on completing
    EXPECT_EQ(us.model.Text(), "04/31/2024");
    us.model.Complete();
    EXPECT_EQ(us.model.Text(), "04/30/2024");
    us.model.SetCaret(10, 0, 10);
    // The 3 already moves the caret on to the day, so the point after it must be swallowed;
    // otherwise it would jump on to the year and 15 would land there.
    Type(us.model, "3.15.2024");
    EXPECT_EQ(us.model.Date(), QDate(2024, 3, 15));
}

TEST(DateEditModelTest, SeparatorKeyJumpsToTheNextPart) {
    DateEdit edit(QDate(2024, 3, 15));
    edit.model.SetCaret(0);
    edit.model.SeparatorKey();
    EXPECT_EQ(edit.model.Cursor(), 3);
    edit.model.SeparatorKey();
    EXPECT_EQ(edit.model.Cursor(), 6);
    // The year is the last part, so there is nothing to jump to and the caret stays at its start.
    edit.model.SeparatorKey();
    EXPECT_EQ(edit.model.Cursor(), 6);
    // After one typed digit the separator makes it the whole part ("1." is day 01); right after
    // the caret moved on by itself it is swallowed.
    DateEdit typed(QDate(2024, 3, 15));
    typed.model.SetCaret(0);
    // Typing 1 over day 15 leaves "15" with the caret behind the 1; the separator then drops the
    // 5, which was not typed, and the day is 01.
    Type(typed.model, "1.");
    EXPECT_EQ(typed.model.Text(), "01.03.2024");
    EXPECT_EQ(typed.model.Cursor(), 3);
    Type(typed.model, "12.");
    EXPECT_EQ(typed.model.Text(), "01.12.2024");
    EXPECT_EQ(typed.model.Cursor(), 6);
}

TEST(DateEditModelTest, BackspaceTakesBackWhatIsBeingWritten) {
    DateEdit edit(QDate(2023, 6, 20));
    edit.model.SetCaret(10, 0, 10);
    // A text still being written gets shorter by one character per Backspace, separators included.
    // In a finished date, as in the next tests, the digit is set to zero instead, so the text
    // keeps its form.
    Type(edit.model, "150");
    ASSERT_EQ(edit.model.Text(), "15.0");
    edit.model.Backspace();
    EXPECT_EQ(edit.model.Text(), "15.");
    edit.model.Backspace();
    EXPECT_EQ(edit.model.Text(), "15");
    // After "15" the 3 brings its own separator and zero, giving "15.03."; the typed point is
    // swallowed and 24 follows.
    Type(edit.model, "3.24");
    EXPECT_EQ(edit.model.Text(), "15.03.24");
    // Seven of the eight characters of "15.03.24" go, which leaves "1".
    for (int i = 0; i < 7; ++i) edit.model.Backspace();
    EXPECT_EQ(edit.model.Text(), "1");
    edit.model.Backspace();  // nothing left: the date is cleared
    EXPECT_TRUE(edit.model.Text().isEmpty());
    EXPECT_EQ(edit.model.Value(), tavo::kNoDateValue);
}

TEST(DateEditModelTest, TwoBackspacesBehindTheDay) {
    DateEdit edit(QDate(2024, 3, 15));
    edit.model.SetCaret(2);
    // The 5 is zeroed and not removed, so day 15 becomes 10 and the caret moves left to 1. The
    // next Backspace zeroes the 1 and would leave day 00.
    edit.model.Backspace();
    EXPECT_EQ(edit.model.Text(), "10.03.2024");
    EXPECT_EQ(edit.model.Cursor(), 1);
    edit.model.Backspace();
    EXPECT_EQ(edit.model.Text(), "18.03.2024");  // day 00 takes today's day
    EXPECT_EQ(edit.model.Cursor(), 0);
}

TEST(DateEditModelTest, BackspaceAndDeleteStepOverSeparatorsAndZeroDigits) {
    DateEdit edit(QDate(2024, 3, 15));
    edit.model.SetCaret(3);
    // A separator can't be taken out, so the caret just passes it, and the false result goes with
    // an unchanged text.
    EXPECT_FALSE(edit.model.Backspace());
    EXPECT_EQ(edit.model.Cursor(), 2);
    EXPECT_EQ(edit.model.Text(), "15.03.2024");
    edit.model.SetCaret(5);
    EXPECT_FALSE(edit.model.Delete());
    EXPECT_EQ(edit.model.Cursor(), 6);
    // Zeroing the month gives month 00, which takes today's month.
    edit.model.SetCaret(4);
    EXPECT_TRUE(edit.model.Delete());
    EXPECT_EQ(edit.model.Text(), "15.06.2024");
    EXPECT_EQ(edit.model.Cursor(), 4);
    // A selection of digits is zeroed: the year 2000.
    edit.model.SetCaret(10, 7, 3);
    // The selection is the last three digits of 2024. The 2 stays, and since 2000 is a valid year,
    // nothing is filled in from today.
    edit.model.Backspace();
    EXPECT_EQ(edit.model.Text(), "15.06.2000");
}

TEST(DateEditModelTest, BackspaceOnTheWholeTextClearsTheDate) {
    DateEdit edit(QDate(2024, 3, 15));
    edit.model.SetCaret(10, 0, 10);
    // With the whole text selected there is no digit left to keep, so the field is emptied and the
    // value turns to no date at once, without Complete().
    EXPECT_TRUE(edit.model.Backspace());
    EXPECT_EQ(edit.model.Value(), tavo::kNoDateValue);
    EXPECT_TRUE(edit.model.Text().isEmpty());
    EXPECT_TRUE(edit.model.Modified());
    // Separators only left: cleared as well.
    DateEdit other(QDate(2024, 3, 15));
    other.model.SetCaret(0, 0, 2);
    // The selection covers the day alone: 00 becomes today's 18, and month and year stay.
    other.model.Delete();
    EXPECT_EQ(other.model.Text(), "18.03.2024");  // digits left: zeroed, not cleared
}

// One Step() from a date: direction is 1 for later and -1 for earlier.
struct StepCase {
    QDate from;
    TSpinDaysIncr increment;
    int direction;
    QDate to;
};

TEST(DateEditModelTest, SteppingByEveryIncrement) {
    // Steps by months or years keep the day and cut it to the target month: 30 November 2024 plus
    // a quarter would be 30 February, so it gives 28 February 2025. iNone leaves the date alone.
    const StepCase cases[] = {
        {QDate(2024, 3, 15), TSpinDaysIncr::iOneDay, 1, QDate(2024, 3, 16)},
        {QDate(2024, 3, 1), TSpinDaysIncr::iOneDay, -1, QDate(2024, 2, 29)},
        {QDate(2024, 3, 15), TSpinDaysIncr::iTwoDays, 1, QDate(2024, 3, 17)},
        {QDate(2024, 3, 15), TSpinDaysIncr::iThreeDays, -1, QDate(2024, 3, 12)},
        {QDate(2024, 3, 15), TSpinDaysIncr::iOneWeek, 1, QDate(2024, 3, 22)},
        {QDate(2024, 3, 15), TSpinDaysIncr::iTwoWeek, -1, QDate(2024, 3, 1)},
        {QDate(2023, 1, 31), TSpinDaysIncr::iOneMonth, 1, QDate(2023, 2, 28)},
        {QDate(2024, 1, 31), TSpinDaysIncr::iOneMonth, 1, QDate(2024, 2, 29)},
        {QDate(2024, 1, 15), TSpinDaysIncr::iOneMonth, -1, QDate(2023, 12, 15)},
        {QDate(2024, 11, 30), TSpinDaysIncr::iQuarterYear, 1, QDate(2025, 2, 28)},
        {QDate(2024, 8, 31), TSpinDaysIncr::iHalfYear, 1, QDate(2025, 2, 28)},
        {QDate(2024, 2, 29), TSpinDaysIncr::iOneYear, 1, QDate(2025, 2, 28)},
        {QDate(2024, 2, 29), TSpinDaysIncr::iNone, 1, QDate(2024, 2, 29)},
    };
    for (const StepCase& c : cases) {
        DateEdit edit(c.from);
        edit.model.SetIncrement(c.increment);
        edit.model.Step(c.direction);
        EXPECT_EQ(edit.model.Date(), c.to) << c.from.toString().toStdString();
    }
}

TEST(DateEditModelTest, SteppingKeepsTheSelectionAndIsRefusedAtTheEndOfTheRange) {
    DateEdit edit(QDate(2024, 3, 15));
    // Selects the month, positions 3 and 4. The step rewrites the text for the 16th, and the
    // selection has to survive that.
    edit.model.SetCaret(5, 3, 2);
    edit.model.Step(1);
    EXPECT_EQ(edit.model.SelStart(), 3);
    EXPECT_EQ(edit.model.SelLength(), 2);
    DateEdit last(QDate(9999, 12, 31));
    EXPECT_FALSE(last.model.Step(1));
    EXPECT_EQ(last.model.Date(), QDate(9999, 12, 31));
    DateEdit empty{QDate()};
    // The first step from an empty field sets today itself; even with -1 it doesn't go to
    // yesterday.
    empty.model.Step(-1);
    EXPECT_EQ(empty.model.Date(), kToday);
}

TEST(DateEditModelTest, WritingDateValueParsesOrRaisesTheGermanError) {
    DateEdit edit(QDate(2024, 3, 15));
    // One-digit parts, two-digit years and the ISO order are read here although the format is
    // dd.mm.yyyy.
    edit.model.SetDateValue(QStringLiteral("1.4.2024"));
    EXPECT_EQ(edit.model.Date(), QDate(2024, 4, 1));
    edit.model.SetDateValue(QStringLiteral("7.5.24"));
    EXPECT_EQ(edit.model.Date(), QDate(2024, 5, 7));
    edit.model.SetDateValue(QStringLiteral("2024-03-15"));
    EXPECT_EQ(edit.model.Date(), QDate(2024, 3, 15));
    for (const QString& text :
         {QStringLiteral("31.02.2024"), QStringLiteral("abc"), QStringLiteral("15.03.2024x"),
          QStringLiteral("15.03.3202"), QStringLiteral("1..2024"), QString()}) {
        try {
            // Parsing is strict: 31.02.2024 is an error and not cut to the 29th as in typed text.
            // An empty string is an error too, not a way to clear the date.
            edit.model.SetDateValue(text);
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const tavo::UserError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
        }
    }
    // None of the failed writes touched the date that was set last.
    EXPECT_EQ(edit.model.Date(), QDate(2024, 3, 15));
    EXPECT_EQ(DateEditModel::DateError(QStringLiteral("31.02.2024")),
              QStringLiteral("'31.02.2024' ist kein gültiges Datum"));
}

TEST(DateEditModelTest, PastedTextIsADateOrRefused) {
    // Blanks around the text are dropped. Digits without separators must make a full date, six
    // (ddmmyy) or eight (ddmmyyyy) of them; "1503" is refused, and today's year isn't added as it
    // is for a typed "15.3".
    const struct {
        QString pasted;
        QDate date;  // invalid: refused, the old date stays
    } cases[] = {
        {"15.03.2024", QDate(2024, 3, 15)},
        {" 1.3.24 ", QDate(2024, 3, 1)},
        {"15032024", QDate(2024, 3, 15)},
        {"150324", QDate(2024, 3, 15)},
        {"2024-03-15", QDate(2024, 3, 15)},
        {"abc", QDate()},
        {"31.02.2024", QDate()},
        {"15.03.3202", QDate()},
        {"1503", QDate()},
        {"", QDate()},
    };
    for (const auto& c : cases) {
        DateEdit edit(QDate(2023, 6, 20));
        const bool taken = edit.model.Paste(c.pasted);
        EXPECT_EQ(taken, c.date.isValid()) << c.pasted.toStdString();
        // After the call, Refused() keeps the outcome that the return value gave.
        EXPECT_EQ(edit.model.Refused(), !c.date.isValid()) << c.pasted.toStdString();
        EXPECT_EQ(edit.model.Date(), c.date.isValid() ? c.date : QDate(2023, 6, 20))
            << c.pasted.toStdString();
    }
}

TEST(DateEditModelTest, TextEditedOtherwiseIsADateOrTheOldOneComesBack) {
    DateEdit edit(QDate(2024, 3, 15));
    // A text that is accepted is rewritten in the display format, here with leading zeros.
    EXPECT_TRUE(edit.model.TakeEditedText(QStringLiteral("1.4.2024"), 8));
    EXPECT_EQ(edit.model.Text(), "01.04.2024");
    // A month 13 is not repaired here, so the last good text comes back.
    EXPECT_FALSE(edit.model.TakeEditedText(QStringLiteral("15.13.0020"), 10));
    EXPECT_EQ(edit.model.Text(), "01.04.2024");
    EXPECT_FALSE(edit.model.TakeEditedText(QStringLiteral("abc"), 3));
    EXPECT_EQ(edit.model.Text(), "01.04.2024");
    // Separators without a digit count as a deleted date: the edit is accepted and the field
    // becomes empty.
    EXPECT_TRUE(edit.model.TakeEditedText(QStringLiteral(".."), 0));
    EXPECT_TRUE(edit.model.Text().isEmpty());
}

}  // namespace
