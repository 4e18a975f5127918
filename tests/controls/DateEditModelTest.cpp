#include <gtest/gtest.h>

#include "controls/DateEditModel.h"
#include "store/UserError.h"

using tavo::DateEditModel;
using tavo::TSpinDaysIncr;

namespace {

const QDate kToday(2025, 6, 18);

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
    EXPECT_EQ(tavo::DateToValue(QDate(99, 12, 31)), tavo::kNoDateValue);
    EXPECT_EQ(tavo::ValueToDate(-1.25), QDate(1899, 12, 29));
    EXPECT_DOUBLE_EQ(tavo::WithDate(-1.25, QDate(2024, 1, 1)), 45292.25);
    EXPECT_DOUBLE_EQ(tavo::WithDate(45366.75, QDate(1899, 12, 28)), -2.75);
    EXPECT_FALSE(tavo::ValueToDate(tavo::kNoDateValue).isValid());
}

TEST(DateValueTest, DateTimesKeepTheirTimeOfDayOnBothSidesOfTheEpoch) {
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
    edit.model.onBeforeChange = [&] { ++calls; };
    edit.model.SetValue(45366.5);
    EXPECT_EQ(calls, 0);
    edit.model.SetValue(45367.5);
    EXPECT_EQ(calls, 1);
}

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

INSTANTIATE_TEST_SUITE_P(
    Cases, TypingTest,
    ::testing::Values(
        // Day 35 becomes 31; the caret stands on the second day digit.
        TypeCase{"Day35", QDate(2024, 3, 15), 0, '3', "31.03.2024", 1},
        // 31 April does not exist: the month moves on to May.
        TypeCase{"Day31InApril", QDate(2024, 4, 30), 1, '1', "31.05.2024", 3},
        // Day 45 keeps its first digit and the caret jumps to the month.
        TypeCase{"Day45", QDate(2024, 3, 15), 0, '4', "04.03.2024", 3},
        // Month 23 keeps "2"; 31 February is cut to 29 (leap year); the caret jumps on.
        TypeCase{"Month23", QDate(2024, 3, 31), 3, '2', "29.02.2024", 6},
        TypeCase{"Month13To19", QDate(2024, 3, 15), 3, '1', "15.10.2024", 4},
        // A zero typed at the start of a part that becomes zero gives 1.
        TypeCase{"ZeroDay", QDate(2024, 3, 10), 0, '0', "01.03.2024", 1},
        TypeCase{"ZeroMonth", QDate(2024, 10, 15), 3, '0', "15.01.2024", 4},
        TypeCase{"ZeroLeavesDay5", QDate(2024, 3, 15), 0, '0', "05.03.2024", 1},
        // A blank takes today's value for its part and jumps on.
        TypeCase{"BlankInYear", QDate(2024, 3, 15), 6, ' ', "15.03.2025", 7},
        TypeCase{"BlankInDay", QDate(2024, 3, 15), 0, ' ', "18.03.2024", 3},
        // Year part: the day is cut to the month (2023 is no leap year).
        TypeCase{"YearCutsDay", QDate(2024, 2, 29), 9, '3', "28.02.2023", 10},
        // The caret on a separator first moves past it.
        TypeCase{"OnSeparator", QDate(2024, 3, 15), 2, '0', "15.03.2024", 4},
        // Today's date when the text is empty.
        TypeCase{"EmptyText", QDate(), 5, '2', "28.06.2025", 1},
        // Characters that are no digit or blank change nothing.
        TypeCase{"Letter", QDate(2024, 3, 15), 0, 'x', "15.03.2024", 0}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST(DateEditModelTest, TypingKeepsTheTimeOfDayAndSetsModified) {
    DateEdit edit{QDate()};
    edit.model.SetValue(45366.75);  // 15.03.2024 18:00
    edit.model.SetCaret(1);
    EXPECT_TRUE(edit.model.TypeChar(u'6'));
    EXPECT_DOUBLE_EQ(edit.model.Value(), 45367.75);
    EXPECT_TRUE(edit.model.Modified());
}

TEST(DateEditModelTest, TwoDigitYearsTakeTheCenturyOfTheValue) {
    DateEdit edit(QDate(1995, 3, 15));
    edit.model.SetCentury(false);
    ASSERT_EQ(edit.model.Text(), "15.03.95");
    edit.model.SetCaret(6);
    edit.model.TypeChar(u'8');
    EXPECT_EQ(edit.model.Date(), QDate(1985, 3, 15));
}

TEST(DateEditModelTest, OtherDateOrdersUseTheirOwnParts) {
    DateEdit edit(QDate(2024, 3, 15), QStringLiteral("yyyy-mm-dd"));
    edit.model.SetCaret(8);
    edit.model.TypeChar(u'4');  // day 45 -> 4
    EXPECT_EQ(edit.model.Text(), "2024-03-04");
    DateEdit us(QDate(2024, 4, 30), QStringLiteral("mm/dd/yyyy"));
    us.model.SetCaret(4);
    us.model.TypeChar(u'1');  // April 31 -> May 31
    EXPECT_EQ(us.model.Text(), "05/31/2024");
}

TEST(DateEditModelTest, SeparatorKeyJumpsToTheNextPart) {
    DateEdit edit(QDate(2024, 3, 15));
    edit.model.SetCaret(0);
    edit.model.SeparatorKey();
    EXPECT_EQ(edit.model.Cursor(), 3);
    edit.model.SeparatorKey();
    EXPECT_EQ(edit.model.Cursor(), 6);
    edit.model.SeparatorKey();
    EXPECT_EQ(edit.model.Cursor(), 6);
}

TEST(DateEditModelTest, TwoBackspacesBehindTheDay) {
    DateEdit edit(QDate(2024, 3, 15));
    edit.model.SetCaret(2);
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
    edit.model.Backspace();
    EXPECT_EQ(edit.model.Text(), "15.06.2000");
}

TEST(DateEditModelTest, BackspaceOnTheWholeTextClearsTheDate) {
    DateEdit edit(QDate(2024, 3, 15));
    edit.model.SetCaret(10, 0, 10);
    EXPECT_TRUE(edit.model.Backspace());
    EXPECT_EQ(edit.model.Value(), tavo::kNoDateValue);
    EXPECT_TRUE(edit.model.Text().isEmpty());
    EXPECT_TRUE(edit.model.Modified());
    // Separators only left: cleared as well.
    DateEdit other(QDate(2024, 3, 15));
    other.model.SetCaret(0, 0, 2);
    other.model.Delete();
    EXPECT_EQ(other.model.Text(), "18.03.2024");  // digits left: zeroed, not cleared
}

struct StepCase {
    QDate from;
    TSpinDaysIncr increment;
    int direction;
    QDate to;
};

TEST(DateEditModelTest, SteppingByEveryIncrement) {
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
    edit.model.SetCaret(5, 3, 2);
    edit.model.Step(1);
    EXPECT_EQ(edit.model.SelStart(), 3);
    EXPECT_EQ(edit.model.SelLength(), 2);
    DateEdit last(QDate(9999, 12, 31));
    EXPECT_FALSE(last.model.Step(1));
    EXPECT_EQ(last.model.Date(), QDate(9999, 12, 31));
    DateEdit empty{QDate()};
    empty.model.Step(-1);
    EXPECT_EQ(empty.model.Date(), kToday);
}

TEST(DateEditModelTest, WritingDateValueParsesOrRaisesTheGermanError) {
    DateEdit edit(QDate(2024, 3, 15));
    edit.model.SetDateValue(QStringLiteral("1.4.2024"));
    EXPECT_EQ(edit.model.Date(), QDate(2024, 4, 1));
    edit.model.SetDateValue(QStringLiteral("7.5.24"));
    EXPECT_EQ(edit.model.Date(), QDate(2024, 5, 7));
    for (const QString& text : {QStringLiteral("31.02.2024"), QStringLiteral("abc"),
                                QStringLiteral("15.03.2024x"), QString()}) {
        try {
            edit.model.SetDateValue(text);
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const tavo::UserError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("''%1'' ist kein gültiges Datum").arg(text));
        }
    }
    EXPECT_EQ(edit.model.Date(), QDate(2024, 5, 7));
}

TEST(DateEditModelTest, PastedTextIsNormalisedOrTheOldDateComesBack) {
    DateEdit edit(QDate(2024, 3, 15));
    EXPECT_TRUE(edit.model.TakeEditedText(QStringLiteral("1.4.2024"), 8));
    EXPECT_EQ(edit.model.Text(), "01.04.2024");
    EXPECT_FALSE(edit.model.TakeEditedText(QStringLiteral("15.13.0020"), 10));
    EXPECT_EQ(edit.model.Text(), "01.04.2024");
    EXPECT_TRUE(edit.model.TakeEditedText(QStringLiteral(".."), 0));
    EXPECT_TRUE(edit.model.Text().isEmpty());
}

}  // namespace
