#pragma once

#include <QString>
#include <functional>

#include "EditTextModel.h"

namespace tavo {

// The rules of the numeric edit without a window: formatting with fixed decimals and thousands
// dots, the range with its events, the maximum length, the hint of the largest value, and the
// keys with the caret. The widget hands in its caret and selection before a key and takes text
// and caret back after it.
class NumericEditModel : public EditTextModel {
public:
    NumericEditModel();

    // Properties.
    int DigitsNo() const { return m_digits; }
    void SetDigitsNo(int digits);  // 0..10; rounds the bounds to the new decimals
    double MinValue() const { return m_min; }
    double MaxValue() const { return m_max; }
    void SetMinValue(double value);  // refused when above MaxValue
    void SetMaxValue(double value);  // refused when below MinValue
    bool HasRange() const { return !(m_min == 0 && m_max == 0); }
    bool NegativeAllowed() const { return !HasRange() || m_min < 0; }
    double Increment() const { return m_increment; }
    void SetIncrement(double increment) { m_increment = increment; }
    bool ThousSeparator() const { return m_thousands; }
    void SetThousSeparator(bool on);
    // Maximum length of the text without thousands dots, counting a minus sign.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    int MinimumMaxLength() const;
    const QString& Hint() const { return m_hint; }
    void SetHint(const QString& hint) { m_hint = hint; }

    // The value parsed from the shown text (MinValue when the text cannot be parsed).
    double Value() const;
    // Clamps to the range (raising the range events while focused), rounds to DigitsNo and
    // shows the number. A value set from outside is shown in full even when its text is longer
    // than MaxLength; only typing is held to that length.
    void SetValue(double value);
    long long IntValue() const { return m_intValue; }
    bool IsNegative() const { return m_negative; }

    // Focus: entering remembers the value for Esc; the range events are raised only while
    // focused.
    void Enter();
    void Leave() { m_focused = false; }
    bool Focused() const { return m_focused; }

    // Keys; each returns whether the text changed (which sets the modified flag).
    void DecimalKey();
    bool TypeDigit(QChar digit);
    bool SignKey(QChar sign);  // '-' toggles, '+' makes positive
    bool Backspace() override;
    bool Delete() override;
    bool Step(int direction) override;  // Value +/- Increment, the selection stays
    void Escape();                      // back to the value on entering, not modified
    bool TakeEditedText(const QString& text, int cursor) override;

    std::function<void()> onBeyondMinValue;
    std::function<void()> onBeyondMaxValue;

    // The text of a number by the formatting rule (no length limit, no range).
    QString FormatNumber(double value) const;

private:
    struct Formatted {
        QString text;
        bool negative = false;
        int rawCaret = 0;  // caret position in the text without sign and thousands dots
    };
    // Formats a raw text (digits, decimal comma) with the caret in it.
    Formatted Format(const QString& raw, bool negative, int rawCaret, bool limitLength);
    // Applies a formatted result: text, sign, value, caret.
    bool Apply(const Formatted& f);
    double Clamp(double value);
    void UpdateHint();
    void WidenMaxLength();
    void EnsureMaxLength();
    int SignLength() const { return m_negative ? 1 : 0; }
    // Caret position in the shown text <-> in the text without sign and thousands dots.
    static int ToRaw(const QString& text, int pos);
    static int FromRaw(const QString& text, int rawPos);
    // Text without sign and thousands dots.
    static QString RawOf(const QString& text);
    // Removes the selected digits from `raw` (the decimal comma stays); a selection from the
    // start takes the minus sign with it. Returns the caret in the raw text.
    int RemoveSelection(QString& raw, bool& negative) const;

    int m_digits = 2;
    double m_min = 0;
    double m_max = 0;
    double m_increment = 0;
    bool m_thousands = true;
    int m_maxLength = 10;
    QString m_hint;

    bool m_negative = false;
    long long m_intValue = 0;
    double m_enterValue = 0;
    bool m_focused = false;
};

}  // namespace tavo
