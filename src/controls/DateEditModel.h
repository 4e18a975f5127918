#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "DateValue.h"
#include "EditTextModel.h"

namespace tavo {

// The rules of the date edit without a window: display format, typing over the text digit by
// digit, zeroing with Backspace and Delete, stepping, and the value with its time of day. The
// widget hands in its caret and selection before a key and takes text and caret back after it.
//
// Typing. A digit typed into a complete text overwrites the digit at the caret; the caret then
// moves on, over a separator. With the whole text selected (entering by Tab), into an empty
// text, or with the caret behind the end of the text, the digits start a new date that is
// written part by part ("1", "15.", "15.0", "15.03.2024"); a separator key ends a part early
// ("1." is day 01), and a separator typed where the caret has just moved on by itself is
// swallowed. A first digit that no day (4-9) or month (2-9) begins with stands for the part
// alone ("4" is day 04) and moves on; a second digit that makes an impossible day or month is
// refused. Nothing else is corrected while typing: the text may stand for no date for a moment
// (31.02.2024 while the month is being typed).
//
// Completing. Leaving the control, Enter, the +/- keys and the spin buttons complete the text
// (Complete): a missing part takes today's, a two-digit year is read in the window around the
// current year, and only now the day is cut to the length of its month. A year outside the
// program's years makes the text no date: the date error, and the text stays for correction.
class DateEditModel : public EditTextModel {
public:
    enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

    // The years a typed or pasted year may have by default: those the program's table names
    // can hold.
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2099;

    // The short date format in force for the whole program ("dd.mm.yyyy" unless changed).
    static QString ShortDateFormat();
    static void SetShortDateFormat(const QString& format);
    // The error for a text that is no date: "'31.02.2024' ist kein gültiges Datum".
    static QString DateError(const QString& text);

    DateEditModel();

    // Display format and its properties.
    void SetCentury(bool century);
    bool Century() const { return m_century; }
    // Re-reads the program's short date format (and keeps the value).
    void SetFormat(const QString& shortDateFormat);
    const QString& DisplayFormat() const { return m_displayFormat; }
    int MaxLength() const { return static_cast<int>(m_displayFormat.size()); }
    QChar Separator() const { return m_separator; }
    DateOrder Order() const { return m_order; }
    // A date written in the display format.
    QString FormatDate(const QDate& date) const;

    // The years a typed or pasted date may have; others are no date.
    void SetYearRange(int firstYear, int lastYear);
    int FirstYear() const { return m_firstYear; }
    int LastYear() const { return m_lastYear; }
    // The year of a two-digit year: the one in the window from 80 years before today's year to
    // 19 years after it (in 2026: 46 is 1946, 45 is 2045).
    int ExpandTwoDigitYear(int twoDigits) const;

    // The value (date-time number): the last complete date. While the user types, the text may
    // stand for no date yet; the value then stays until the text is complete or Complete()
    // takes it. Writing clamps to the no-date value from below, ignores a value that cannot be
    // shown and raises the before-change callback when the date part changes. Returns whether
    // the value changed.
    double Value() const { return m_value; }
    bool SetValue(double value);
    QDate Date() const { return ValueToDate(m_value); }
    // The shown text. Writing parses it as a date; a text that is no date raises UserError with
    // DateError(text).
    QString DateValue() const { return m_text; }
    void SetDateValue(const QString& text);
    bool IsEmpty() const { return !IsValidDateValue(m_value); }
    // Whether the text shows typed input that is not the value yet.
    bool IsPending() const { return m_text != FormatDate(Date()); }

    TSpinDaysIncr Increment() const { return m_increment; }
    void SetIncrement(TSpinDaysIncr increment) { m_increment = increment; }

    // Keys. Each returns whether the text or the value changed (which sets the modified flag).
    bool TypeChar(QChar ch);  // a digit or a blank (today's value for the part)
    bool SeparatorKey();      // caret to the start of the next date part
    bool Step(int direction) override;
    bool Backspace() override;
    bool Delete() override;
    bool Paste(const QString& text) override;
    bool TakeEditedText(const QString& text, int cursor) override;
    bool Complete(QString* error = nullptr) override;
    // Clears the date (no-date value, empty text).
    bool Clear();

    void SetTodayProvider(std::function<QDate()> today) { m_today = std::move(today); }
    QDate Today() const { return m_today ? m_today() : QDate::currentDate(); }
    std::function<void()> onBeforeChange;

private:
    enum class PartKind { Day, Month, Year };
    struct Part {
        PartKind kind = PartKind::Day;
        int start = 0;
        int width = 0;
    };
    struct Digits {
        QString day;
        QString month;
        QString year;
    };

    bool IsDigitPosition(int pos) const;
    bool IsSeparatorAt(int pos) const;
    // The part a caret position belongs to (its end included); -1 between parts.
    int PartAt(int pos) const;
    // Appends the separators that stand in the display format up to `pos`.
    void AppendSeparators(QString& text, int pos) const;
    QString TodaysPart(const Part& part) const;
    // The digits of each part of a text laid out by the display format (a partly typed text
    // has fewer).
    Digits DigitsOf(const QString& text) const;
    // The date of a complete text, exactly as it stands; nothing when it is no date.
    std::optional<QDate> ExactDate(const QString& text) const;
    // The date that digits stand for: a missing or zero day, month or year is today's, a year
    // of one or two digits is read in the window; with `cutDay` a day beyond the month's end is
    // cut to it, otherwise it makes no date.
    std::optional<QDate> DateOf(const Digits& digits, bool cutDay) const;
    // Digits read from a text someone wrote: "15.03.2024", "15.3.24", "15032024", "2024-03-15".
    std::optional<Digits> ReadDateText(const QString& text) const;

    // Writes a typed digit or blank into `part` at `pos`; returns the caret after it, or nothing
    // when the digit makes no day or month.
    std::optional<int> WriteChar(QString& text, const Part& part, int pos, QChar ch) const;
    // Shows `text` with the caret after a key; a complete date becomes the value.
    bool ApplyTyped(const QString& text, int caret);
    bool ZeroDigits(int from, int to, int caret);
    // Whether Backspace or Delete would leave no digit: the text without the selection has none.
    bool ErasesAllDigits() const;
    bool SelectionHoldsAllDigits() const;
    // The typing state ends when the caret moved since the last typed key.
    void FollowCaret();
    void EndEntry();

    QString m_format;
    bool m_century = true;
    QString m_displayFormat;
    QChar m_separator = u'.';
    DateOrder m_order = DateOrder::DayMonthYear;
    std::array<Part, 3> m_parts;
    int m_firstYear = kFirstYear;
    int m_lastYear = kLastYear;

    double m_value = kNoDateValue;
    TSpinDaysIncr m_increment = TSpinDaysIncr::iOneDay;
    std::function<QDate()> m_today;

    // Typing state: the caret after the last typed key, the digits typed into its part since
    // it entered that part, and whether it moved on to the next part by itself.
    int m_entryCaret = -1;
    int m_typedInPart = 0;
    bool m_justMovedOn = false;
};

}  // namespace tavo
