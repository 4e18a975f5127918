#include "NumericEditModel.h"

#include <algorithm>
#include <cmath>

#include "GermanFormat.h"
#include "store/Rounding.h"

namespace tavo {

namespace {

constexpr int kMaxMaxLength = 15;

// The number as digits with a decimal comma and an optional leading minus.
QString RawNumber(double value, int digits) {
    return GermanNumber(value, digits, false);
}

// A character of the raw text: a digit or the decimal comma.
bool IsRawChar(QChar ch) {
    return EditTextModel::IsDigit(ch) || ch == kDecimalSeparator;
}

}  // namespace

NumericEditModel::NumericEditModel() {
    SetValue(0);
}

QString NumericEditModel::FormatNumber(double value) const {
    return GermanNumber(value, m_digits, m_thousands);
}

int NumericEditModel::MinimumMaxLength() const {
    return (m_digits == 0 ? 1 : m_digits + 2) + (NegativeAllowed() ? 1 : 0);
}

void NumericEditModel::EnsureMaxLength() {
    m_maxLength = std::clamp(m_maxLength, MinimumMaxLength(), kMaxMaxLength);
}

void NumericEditModel::SetMaxLength(int length) {
    m_maxLength = length;
    EnsureMaxLength();
}

void NumericEditModel::WidenMaxLength() {
    const int longest = static_cast<int>(
        std::max(RawNumber(m_min, m_digits).size(), RawNumber(m_max, m_digits).size()));
    m_maxLength = std::max(m_maxLength, longest);
}

void NumericEditModel::UpdateHint() {
    if (!m_hint.isEmpty() && !m_hint.contains(QStringLiteral("Größ"))) return;
    m_hint = QStringLiteral(" Größtmöglicher Wert = ") +
             FormatNumber(m_max).rightJustified(10, u' ') + u' ';
}

void NumericEditModel::SetDigitsNo(int digits) {
    m_digits = std::clamp(digits, 0, 10);
    m_min = RoundTo(m_min, m_digits);
    m_max = RoundTo(m_max, m_digits);
    EnsureMaxLength();
    if (m_hint.contains(QStringLiteral("Größ"))) UpdateHint();
    SetValue(Value());
}

void NumericEditModel::SetMinValue(double value) {
    if (value > m_max) return;
    m_min = value;
    WidenMaxLength();
    EnsureMaxLength();
    SetValue(Value());
}

void NumericEditModel::SetMaxValue(double value) {
    if (value < m_min) return;
    m_max = value;
    WidenMaxLength();
    EnsureMaxLength();
    UpdateHint();
    SetValue(Value());
}

void NumericEditModel::SetThousSeparator(bool on) {
    m_thousands = on;
    SetValue(Value());
}

double NumericEditModel::Value() const {
    double value = 0;
    return ParseGermanNumber(m_text, value) ? value : m_min;
}

double NumericEditModel::Clamp(double value) {
    if (!HasRange()) return value;
    if (value < m_min) {
        if (m_focused && onBeyondMinValue) onBeyondMinValue();
        return m_min;
    }
    if (value > m_max) {
        if (m_focused && onBeyondMaxValue) onBeyondMaxValue();
        return m_max;
    }
    return value;
}

void NumericEditModel::SetValue(double value) {
    if (!std::isfinite(value)) value = 0;
    value = Clamp(value);
    QString raw = RawNumber(value, m_digits);
    const bool negative = raw.startsWith(u'-');
    if (negative) raw.remove(0, 1);
    const int cursor = m_cursor;
    const bool modified = m_modified;
    Apply(Format(raw, negative, 0, false));
    m_modified = modified;
    m_cursor = std::min(cursor, static_cast<int>(m_text.size()));
    m_selStart = m_cursor;
    m_selLength = 0;
}

void NumericEditModel::Enter() {
    m_focused = true;
    m_enterValue = Value();
}

QString NumericEditModel::RawOf(const QString& text) {
    QString raw;
    for (const QChar ch : text) {
        if (IsRawChar(ch)) raw += ch;
    }
    return raw;
}

int NumericEditModel::ToRaw(const QString& text, int pos) {
    int raw = 0;
    for (int i = 0; i < std::min(pos, static_cast<int>(text.size())); ++i) {
        if (IsRawChar(text[i])) ++raw;
    }
    return raw;
}

int NumericEditModel::FromRaw(const QString& text, int rawPos) {
    int pos = text.startsWith(u'-') ? 1 : 0;
    int count = 0;
    while (pos < text.size() && count < rawPos) {
        if (text[pos] != kThousandsSeparator) ++count;
        ++pos;
    }
    return pos;
}

NumericEditModel::Formatted NumericEditModel::Format(const QString& raw, bool negative,
                                                     int rawCaret, bool limitLength) {
    // Digits and the first decimal comma; at most DigitsNo digits behind it. The caret is
    // tracked as digits on its left and as its place relative to the decimal comma.
    QString intPart;
    QString frac;
    bool hasSep = false;
    bool caretInFrac = false;
    int digitsLeft = 0;
    int intRight = 0;
    int fracLeft = 0;
    for (int i = 0; i < raw.size(); ++i) {
        const QChar ch = raw[i];
        const bool beforeCaret = i < rawCaret;
        if (IsDigit(ch)) {
            if (hasSep) {
                if (frac.size() >= m_digits) continue;
                frac += ch;
                if (beforeCaret) ++fracLeft;
            } else {
                intPart += ch;
                if (!beforeCaret) ++intRight;
            }
            if (beforeCaret) ++digitsLeft;
        } else if (ch == kDecimalSeparator && !hasSep && m_digits > 0) {
            hasSep = true;
            if (beforeCaret) caretInFrac = true;
        }
    }

    // Longer than MaxLength: integer digits that do not fit pass into the fraction.
    bool pushed = false;
    const int signLength = negative ? 1 : 0;
    const int length =
        static_cast<int>(intPart.size() + (hasSep ? 1 + frac.size() : 0)) + signLength;
    if (limitLength && length > m_maxLength) {
        if (hasSep) {
            const QString all = intPart + frac;
            const int intCount = std::max(1, m_maxLength - m_digits - 1 - signLength);
            intPart = all.left(intCount);
            frac = all.mid(intCount);
            pushed = true;
        } else {
            intPart = intPart.left(std::max(1, m_maxLength - signLength));
        }
    }

    // Range.
    double value = 0;
    ParseGermanNumber(intPart + kDecimalSeparator + frac + u'0', value);
    if (negative) value = -value;
    if (HasRange() && (value < m_min || value > m_max)) {
        QString bound = RawNumber(Clamp(value), m_digits);
        negative = bound.startsWith(u'-');
        if (negative) bound.remove(0, 1);
        const qsizetype sep = bound.indexOf(kDecimalSeparator);
        intPart = sep < 0 ? bound : bound.left(sep);
        frac = sep < 0 ? QString() : bound.mid(sep + 1);
    }

    // Integer part without leading zeros, fraction of exactly DigitsNo digits.
    while (intPart.size() > 1 && intPart.startsWith(u'0')) intPart.remove(0, 1);
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    frac = frac.left(m_digits).leftJustified(m_digits, u'0');
    const bool zero =
        std::all_of(intPart.begin(), intPart.end(), [](QChar c) { return c == u'0'; }) &&
        std::all_of(frac.begin(), frac.end(), [](QChar c) { return c == u'0'; });
    if (zero) negative = false;

    Formatted out;
    out.negative = negative;
    out.text = (negative ? QStringLiteral("-") : QString()) +
               (m_thousands ? GroupThousands(intPart) : intPart) +
               (m_digits > 0 ? kDecimalSeparator + frac : QString());
    const int intLen = static_cast<int>(intPart.size());
    const int rawLen = intLen + (m_digits > 0 ? 1 + m_digits : 0);
    if (pushed) {
        // The caret stays behind the same digits; standing on the decimal comma it moves
        // behind it.
        out.rawCaret = digitsLeft < intLen ? digitsLeft : digitsLeft + 1;
    } else if (!caretInFrac) {
        out.rawCaret = std::max(0, intLen - intRight);
    } else {
        out.rawCaret = intLen + 1 + std::min(fracLeft, m_digits);
    }
    out.rawCaret = std::clamp(out.rawCaret, 0, rawLen);
    return out;
}

bool NumericEditModel::Apply(const Formatted& f) {
    const bool changed = f.text != m_text;
    m_text = f.text;
    m_negative = f.negative;
    m_intValue = static_cast<long long>(std::trunc(Value()));
    m_cursor = FromRaw(m_text, f.rawCaret);
    m_selStart = m_cursor;
    m_selLength = 0;
    if (changed) m_modified = true;
    return changed;
}

void NumericEditModel::DecimalKey() {
    if (m_digits <= 0) return;
    const qsizetype sep = m_text.indexOf(kDecimalSeparator);
    if (sep < 0) return;
    m_cursor = static_cast<int>(sep) + 1;
    m_selStart = m_cursor;
    m_selLength = 0;
}

int NumericEditModel::RemoveSelection(QString& raw, bool& negative) const {
    const int from = ToRaw(m_text, m_selStart);
    const int to = ToRaw(m_text, m_selStart + m_selLength);
    QString kept;
    for (int i = 0; i < raw.size(); ++i) {
        if (i < from || i >= to || raw[i] == kDecimalSeparator) kept += raw[i];
    }
    raw = kept;
    if (m_selStart == 0 && m_text.startsWith(u'-')) negative = false;
    return from;
}

bool NumericEditModel::TypeDigit(QChar digit) {
    if (!IsDigit(digit)) return false;
    QString raw = RawOf(m_text);
    bool negative = m_negative;
    int caret = ToRaw(m_text, m_cursor);
    if (m_selLength > 0) {
        caret = RemoveSelection(raw, negative);
    }
    const qsizetype sep = raw.indexOf(kDecimalSeparator);
    const int intLen = static_cast<int>(sep < 0 ? raw.size() : sep);
    if (raw.left(intLen) == QStringLiteral("0") && caret <= intLen) {
        raw.remove(0, 1);  // a lone leading zero is replaced
        caret = 0;
    }
    raw.insert(caret, digit);
    return Apply(Format(raw, negative, caret + 1, true));
}

bool NumericEditModel::SignKey(QChar sign) {
    if (!NegativeAllowed()) return false;
    bool negative = m_negative;
    if (sign == u'-') {
        if (Value() == 0) return false;
        negative = !negative;
    } else if (sign == u'+') {
        if (!negative) return false;
        negative = false;
    } else {
        return false;
    }
    return Apply(Format(RawOf(m_text), negative, ToRaw(m_text, m_cursor), false));
}

bool NumericEditModel::Backspace() {
    QString raw = RawOf(m_text);
    bool negative = m_negative;
    int caret = 0;
    if (m_selLength > 0) {
        caret = RemoveSelection(raw, negative);
    } else {
        int pos = m_cursor - 1;
        while (pos >= 0 &&
               (m_text[pos] == kThousandsSeparator || m_text[pos] == kDecimalSeparator)) {
            --pos;
        }
        if (pos < 0 || !IsDigit(m_text[pos])) {
            m_cursor = pos + 1;
            m_selStart = m_cursor;
            return false;
        }
        caret = ToRaw(m_text, pos);
        raw.remove(caret, 1);
    }
    return Apply(Format(raw, negative, caret, true));
}

bool NumericEditModel::Delete() {
    if (m_selLength > 0) return Backspace();
    int pos = m_cursor;
    while (pos < m_text.size() && !IsDigit(m_text[pos])) ++pos;
    if (pos >= m_text.size()) return false;
    QString raw = RawOf(m_text);
    const int caret = ToRaw(m_text, pos);
    raw.remove(caret, 1);
    return Apply(Format(raw, m_negative, caret, true));
}

bool NumericEditModel::Step(int direction) {
    const int cursor = m_cursor;
    const int selStart = m_selStart;
    const int selLength = m_selLength;
    const bool allSelected = selLength > 0 && selLength >= m_text.size();
    const QString before = m_text;
    SetValue(Value() + (direction < 0 ? -m_increment : m_increment));
    if (allSelected) {
        SetCaret(static_cast<int>(m_text.size()), 0, static_cast<int>(m_text.size()));
    } else {
        SetCaret(cursor, selStart, selLength);
    }
    const bool changed = before != m_text;
    if (changed) m_modified = true;
    return changed;
}

void NumericEditModel::Escape() {
    SetValue(m_enterValue);
    m_modified = false;
}

bool NumericEditModel::TakeEditedText(const QString& text, int cursor) {
    const bool negative = NegativeAllowed() && text.contains(u'-');
    return Apply(Format(RawOf(text), negative, ToRaw(text, cursor), true));
}

}  // namespace tavo
