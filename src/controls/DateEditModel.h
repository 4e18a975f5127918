#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "DateValue.h"
#include "EditTextModel.h"

namespace tavo {

// The rules of the date edit without a window: display format, typing over the text digit by
// digit, zeroing with Backspace and Delete, stepping, and the value with its time of day. The
// widget hands in its caret and selection before a key and takes text and caret back after it.
class DateEditModel : public EditTextModel {
public:
    enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

    // The short date format in force for the whole program ("dd.mm.yyyy" unless changed).
    static QString ShortDateFormat();
    static void SetShortDateFormat(const QString& format);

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

    // The value (date-time number). Writing clamps to the no-date value from below, ignores a
    // value that cannot be shown and raises the before-change callback when the date part
    // changes. Returns whether the value changed.
    double Value() const { return m_value; }
    bool SetValue(double value);
    QDate Date() const { return ValueToDate(m_value); }
    // The shown text. Writing parses it as a date; a text that is no date raises UserError.
    QString DateValue() const { return m_text; }
    void SetDateValue(const QString& text);
    bool IsEmpty() const { return !IsValidDateValue(m_value); }

    TSpinDaysIncr Increment() const { return m_increment; }
    void SetIncrement(TSpinDaysIncr increment) { m_increment = increment; }

    // Keys. Each returns whether the value changed (which sets the modified flag).
    bool TypeChar(QChar ch);  // a digit or a blank
    void SeparatorKey();      // caret to the start of the next date part
    bool Step(int direction) override;
    bool Backspace() override;
    bool Delete() override;
    bool TakeEditedText(const QString& text, int cursor) override;
    // Clears the date (no-date value, empty text).
    bool Clear();

    void SetTodayProvider(std::function<QDate()> today) { m_today = std::move(today); }
    QDate Today() const { return m_today ? m_today() : QDate::currentDate(); }
    std::function<void()> onBeforeChange;

    struct Normalised {
        QDate date;  // may lie below year 100 (two-digit years before the century is applied)
        bool jump = false;
    };
    // Reads a (typed-over) text into a date by the typing rules; `typed` is the character that
    // was typed at `caret` ('\0' for none). Without `zeroRule` a part that became zero takes
    // today's value.
    std::optional<Normalised> Normalise(const QString& text, int caret, QChar typed,
                                        bool zeroRule) const;

private:
    bool IsSeparatorAt(int pos) const;
    int NextPartStart(int pos) const;
    // Applies the century rule and the range check; returns whether the value changed.
    bool TakeDate(const QDate& date);
    bool ZeroDigits(int from, int to, int caret);
    // Whether Backspace or Delete would leave no digit: the text without the selection has none.
    bool ErasesAllDigits() const;

    QString m_format;
    bool m_century = true;
    QString m_displayFormat;
    QChar m_separator = u'.';
    DateOrder m_order = DateOrder::DayMonthYear;

    double m_value = kNoDateValue;
    TSpinDaysIncr m_increment = TSpinDaysIncr::iOneDay;
    std::function<QDate()> m_today;
};

}  // namespace tavo
