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
    if (!HasRange()) {
        m_hint.clear();  // no maximum, no hint of one
        return;
    }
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
    if (!ParseGermanNumber(m_text, value)) return m_min;
    return value == 0 ? 0.0 : value;  // "-0,00" is zero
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
    m_signPending = false;
    Apply(Format(raw, negative, 0));
    m_modified = modified;
    m_cursor = std::min(cursor, static_cast<int>(m_text.size()));
    m_selStart = m_cursor;
    m_selLength = 0;
}

void NumericEditModel::Enter() {
    m_focused = true;
    m_enterValue = Value();
}

void NumericEditModel::Leave() {
    Complete();
    m_focused = false;
}

bool NumericEditModel::Complete(QString* /*error*/) {
    if (!m_signPending) return true;
    m_signPending = false;
    const int cursor = m_cursor;
    Apply(Format(RawOf(m_text), m_negative, ToRaw(m_text, cursor)));
    return true;
}

int NumericEditModel::CountedLength(const QString& text) {
    return static_cast<int>(text.size() - text.count(kThousandsSeparator));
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

namespace {

// The typed text split at the decimal comma, with the caret as digits on its left and its
// place relative to the comma.
struct RawParts {
    QString intPart;
    QString frac;
    bool caretInFrac = false;
    int intRight = 0;
    int fracLeft = 0;
};

// Digits and the first decimal comma; at most `digits` digits behind it.
RawParts SplitRaw(const QString& raw, int rawCaret, int digits) {
    RawParts parts;
    bool hasSep = false;
    for (int i = 0; i < raw.size(); ++i) {
        const QChar ch = raw[i];
        const bool beforeCaret = i < rawCaret;
        if (EditTextModel::IsDigit(ch)) {
            if (hasSep) {
                if (parts.frac.size() >= digits) continue;
                parts.frac += ch;
                if (beforeCaret) ++parts.fracLeft;
            } else {
                parts.intPart += ch;
                if (!beforeCaret) ++parts.intRight;
            }
        } else if (ch == kDecimalSeparator && !hasSep && digits > 0) {
            hasSep = true;
            if (beforeCaret) parts.caretInFrac = true;
        }
    }
    return parts;
}

// Integer part without leading zeros, fraction of exactly `digits` digits; true when the
// number is zero.
bool NormaliseParts(RawParts& parts, int digits) {
    QString& intPart = parts.intPart;
    while (intPart.size() > 1 && intPart.startsWith(u'0')) intPart.remove(0, 1);
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    parts.frac = parts.frac.left(digits).leftJustified(digits, u'0');
    const auto isZero = [](QChar c) { return c == u'0'; };
    return std::all_of(intPart.begin(), intPart.end(), isZero) &&
           std::all_of(parts.frac.begin(), parts.frac.end(), isZero);
}

}  // namespace

NumericEditModel::Formatted NumericEditModel::Format(const QString& raw, bool negative,
                                                     int rawCaret) {
    RawParts parts = SplitRaw(raw, rawCaret, m_digits);

    // Range.
    double value = 0;
    ParseGermanNumber(parts.intPart + kDecimalSeparator + parts.frac + u'0', value);
    if (negative) value = -value;
    if (HasRange() && (value < m_min || value > m_max)) {
        QString bound = RawNumber(Clamp(value), m_digits);
        negative = bound.startsWith(u'-');
        if (negative) bound.remove(0, 1);
        const qsizetype sep = bound.indexOf(kDecimalSeparator);
        parts.intPart = sep < 0 ? bound : bound.left(sep);
        parts.frac = sep < 0 ? QString() : bound.mid(sep + 1);
    }

    const bool zero = NormaliseParts(parts, m_digits);
    if (zero && !m_signPending) negative = false;

    Formatted out;
    out.negative = negative;
    out.text = (negative ? QStringLiteral("-") : QString()) +
               (m_thousands ? GroupThousands(parts.intPart) : parts.intPart) +
               (m_digits > 0 ? kDecimalSeparator + parts.frac : QString());
    const int intLen = static_cast<int>(parts.intPart.size());
    const int rawLen = intLen + (m_digits > 0 ? 1 + m_digits : 0);
    if (!parts.caretInFrac) {
        out.rawCaret = std::max(0, intLen - parts.intRight);
    } else {
        out.rawCaret = intLen + 1 + std::min(parts.fracLeft, m_digits);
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

bool NumericEditModel::SelectionHoldsAll() const {
    if (m_selLength <= 0) return false;
    QString rest = m_text;
    rest.remove(m_selStart, m_selLength);
    return std::none_of(rest.begin(), rest.end(), IsDigit);
}

bool NumericEditModel::SignJustTyped() const {
    return m_signCursor >= 0 && m_cursor == m_signCursor && SelStart() == m_signSelStart &&
           m_selLength == m_signSelLength;
}

bool NumericEditModel::DecimalKey() {
    m_refused = false;
    if (m_digits <= 0) return false;
    if (SelectionHoldsAll()) {
        // A new number that begins with its fraction: ",5" is 0,50.
        const bool negative = SignJustTyped() && m_negative;
        m_signPending = negative;
        m_signCursor = -1;
        const bool changed = Apply(Format(QString(kDecimalSeparator), negative, 1));
        m_cursor = static_cast<int>(m_text.indexOf(kDecimalSeparator)) + 1;
        m_selStart = m_cursor;
        return changed;
    }
    m_signCursor = -1;
    const qsizetype sep = m_text.indexOf(kDecimalSeparator);
    if (sep < 0) return false;
    m_cursor = static_cast<int>(sep) + 1;
    m_selStart = m_cursor;
    m_selLength = 0;
    return false;
}

int NumericEditModel::RemoveSelection(QString& raw, bool& negative) const {
    const int from = ToRaw(m_text, m_selStart);
    const int to = ToRaw(m_text, m_selStart + m_selLength);
    QString kept;
    for (int i = 0; i < raw.size(); ++i) {
        if (i < from || i >= to || raw[i] == kDecimalSeparator) kept += raw[i];
    }
    raw = kept;
    // A selection from the start takes the sign with it, unless the sign was just typed.
    if (m_selStart == 0 && m_text.startsWith(u'-') && !SignJustTyped()) negative = false;
    return from;
}

bool NumericEditModel::TypeDigit(QChar digit) {
    m_refused = false;
    if (!IsDigit(digit)) return false;
    QString raw = RawOf(m_text);
    bool negative = m_negative;
    int caret = ToRaw(m_text, m_cursor);
    if (m_selLength > 0) caret = RemoveSelection(raw, negative);
    m_signCursor = -1;
    const qsizetype sep = raw.indexOf(kDecimalSeparator);
    if (sep >= 0 && caret > sep && caret - sep - 1 >= m_digits) {
        m_refused = true;  // behind the last decimal
        return false;
    }
    const int intLen = static_cast<int>(sep < 0 ? raw.size() : sep);
    if (raw.left(intLen) == QStringLiteral("0") && caret <= intLen) {
        raw.remove(0, 1);  // a lone leading zero is replaced
        caret = 0;
    }
    raw.insert(caret, digit);
    const bool pending = m_signPending;
    m_signPending = negative;  // a minus keeps waiting while the digits still make zero
    const Formatted f = Format(raw, negative, caret + 1);
    const int length = CountedLength(f.text);
    if (length > m_maxLength && length > CountedLength(m_text)) {
        m_signPending = pending;
        m_refused = true;  // no room for another digit
        return false;
    }
    double value = 0;
    m_signPending = f.negative && ParseGermanNumber(f.text, value) && value == 0;
    return Apply(f);
}

bool NumericEditModel::SignKey(QChar sign) {
    m_refused = false;
    if (!NegativeAllowed()) return false;
    const bool all = SelectionHoldsAll();
    bool negative = m_negative;
    if (sign == u'-') {
        negative = !m_negative;
        m_signPending = negative && Value() == 0;  // "-0,00" waits for its digits
    } else if (sign == u'+') {
        if (!m_negative) return false;
        negative = false;
        m_signPending = false;
    } else {
        return false;
    }
    const int selStart = m_selStart;
    const int selLength = m_selLength;
    const bool changed = Apply(Format(RawOf(m_text), negative, ToRaw(m_text, m_cursor)));
    if (all) {
        // The whole text stays selected, with its new sign: the digits typed next replace it.
        const int length = static_cast<int>(m_text.size());
        SetCaret(length, 0, length);
    } else if (m_signPending) {
        // "-0,00": the digits typed next replace the zero in front of the decimal comma.
        const qsizetype sep = m_text.indexOf(kDecimalSeparator);
        SetCaret(static_cast<int>(sep < 0 ? m_text.size() : sep));
    } else if (selLength > 0) {
        SetCaret(m_cursor, selStart, selLength);
    }
    m_signCursor = m_cursor;
    m_signSelStart = SelStart();
    m_signSelLength = m_selLength;
    return changed;
}

bool NumericEditModel::Backspace() {
    m_refused = false;
    m_signCursor = -1;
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
    m_signPending = false;
    return Apply(Format(raw, negative, caret));
}

bool NumericEditModel::Delete() {
    m_refused = false;
    m_signCursor = -1;
    if (m_selLength > 0) return Backspace();
    int pos = m_cursor;
    while (pos < m_text.size() && !IsDigit(m_text[pos])) ++pos;
    if (pos >= m_text.size()) return false;
    QString raw = RawOf(m_text);
    const int caret = ToRaw(m_text, pos);
    raw.remove(caret, 1);
    m_signPending = false;
    return Apply(Format(raw, m_negative, caret));
}

bool NumericEditModel::Step(int direction) {
    m_refused = false;
    m_signCursor = -1;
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

bool NumericEditModel::Paste(const QString& text) {
    m_refused = false;
    m_signCursor = -1;
    const auto amount = ReadGermanAmount(text);
    if (!amount) {
        m_refused = true;  // no amount
        return false;
    }
    QString fraction = amount->fractionDigits;
    while (fraction.size() > m_digits && fraction.endsWith(u'0')) fraction.chop(1);
    const QString digits = amount->integerDigits + fraction;
    const bool zero = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
    const bool negative = amount->negative && !zero;
    const int length = (negative ? 1 : 0) + static_cast<int>(amount->integerDigits.size()) +
                       (m_digits > 0 ? 1 + m_digits : 0);
    if (fraction.size() > m_digits || length > m_maxLength || (negative && !NegativeAllowed())) {
        m_refused = true;  // an amount this field cannot hold as it stands
        return false;
    }
    m_signPending = false;
    const QString raw = amount->integerDigits + kDecimalSeparator + fraction;
    return Apply(Format(raw, negative, static_cast<int>(raw.size())));
}

bool NumericEditModel::TakeEditedText(const QString& text, int cursor) {
    const QString old = m_text;
    if (Paste(text)) {
        SetCaret(cursor);
        return true;
    }
    m_text = old;  // the old text is shown again
    SetCaret(cursor);
    return false;
}

}  // namespace tavo
