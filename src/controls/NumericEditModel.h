#pragma once

#include <QString>
#include <functional>

#include "EditTextModel.h"

namespace tavo {

// The rules of the numeric edit without a window: formatting with fixed decimals and thousands
// dots, the range with its events, the maximum length, the hint of the largest value, and the
// keys with the caret. The widget hands in its caret and selection before a key and takes text
// and caret back after it.
//
// What the user types is the value: digits replace a selection (the whole text after entering
// by Tab); "-" on zero shows "-0,00" and waits for the digits, "-" on the whole selected text
// turns its sign and keeps it selected, so "-750" typed over 500,00 gives -750,00; the decimal
// key on the whole selected text starts at 0 (",5" gives 0,50). A digit that would make the
// text longer than MaxLength is refused, never pushed into the fraction; a pasted amount is
// read as a German user writes it and refused when it cannot be read or does not fit.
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
    // focused. Leaving completes the text.
    void Enter();
    void Leave();
    bool Focused() const { return m_focused; }

    // Keys; each returns whether the text changed (which sets the modified flag).
    bool DecimalKey();
    bool TypeDigit(QChar digit);
    bool SignKey(QChar sign);  // '-' turns the sign, '+' makes positive
    bool Backspace() override;
    bool Delete() override;
    bool Step(int direction) override;  // Value +/- Increment, the selection stays
    void Escape();                      // back to the value on entering, not modified
    bool Paste(const QString& text) override;
    bool TakeEditedText(const QString& text, int cursor) override;
    // A minus still waiting for its digits ("-0,00") goes.
    bool Complete(QString* error = nullptr) override;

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
    Formatted Format(const QString& raw, bool negative, int rawCaret);
    // The length of a formatted text as MaxLength counts it: without thousands dots.
    static int CountedLength(const QString& text);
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
    bool SelectionHoldsAll() const;
    // Whether the caret and selection are still those the sign key left.
    bool SignJustTyped() const;

    int m_digits = 2;
    double m_min = 0;
    double m_max = 0;
    double m_increment = 0;
    bool m_thousands = true;
    int m_maxLength = 10;
    QString m_hint;

    bool m_negative = false;
    // "-" typed on zero: the text shows "-0,00" until digits follow.
    bool m_signPending = false;
    // Caret and selection after the sign key; -1 when another key came since.
    int m_signCursor = -1;
    int m_signSelStart = -1;
    int m_signSelLength = -1;
    long long m_intValue = 0;
    double m_enterValue = 0;
    bool m_focused = false;
};

}  // namespace tavo
