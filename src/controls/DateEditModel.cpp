#include "DateEditModel.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "store/UserError.h"

namespace tavo {

namespace {

QString& ProgramShortDateFormat() {
    static QString format = QStringLiteral("dd.mm.yyyy");
    return format;
}

bool IsDateLetter(QChar ch) {
    return ch == u'D' || ch == u'M' || ch == u'Y';
}

QString Padded(int number, int width) {
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

bool HasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), EditTextModel::IsDigit);
}

// A character that may stand between the parts of a date someone wrote.
bool IsDateSeparator(QChar ch, QChar displaySeparator) {
    return ch == displaySeparator || ch == u'.' || ch == u'/' || ch == u'-';
}

// Writes `ch` at `pos`, appending when `pos` is the end of the text.
void Put(QString& text, int pos, QChar ch) {
    if (pos < text.size()) {
        text[pos] = ch;
    } else {
        text.append(ch);
    }
}

QString DisplayFormatOf(const QString& shortDateFormat, bool century) {
    const QString upper = shortDateFormat.toUpper();
    QString display;
    for (int i = 0; i < upper.size();) {
        const QChar ch = upper[i];
        int run = 1;
        while (i + run < upper.size() && upper[i + run] == ch) ++run;
        if (ch == u'Y') {
            display += century ? QStringLiteral("YYYY") : QStringLiteral("YY");
        } else if ((ch == u'M' || ch == u'D') && run == 1) {
            display += QString(2, ch);
        } else {
            display += upper.mid(i, run);
        }
        i += run;
    }
    return display;
}

}  // namespace

QString DateEditModel::ShortDateFormat() {
    return ProgramShortDateFormat();
}

void DateEditModel::SetShortDateFormat(const QString& format) {
    ProgramShortDateFormat() = format;
}

QString DateEditModel::DateError(const QString& text) {
    return QStringLiteral("'%1' ist kein gültiges Datum").arg(text);
}

DateEditModel::DateEditModel() {
    SetFormat(ShortDateFormat());
}

void DateEditModel::SetCentury(bool century) {
    if (m_century == century) return;
    m_century = century;
    SetFormat(m_format);
}

void DateEditModel::SetFormat(const QString& shortDateFormat) {
    m_format = shortDateFormat;
    QString display = DisplayFormatOf(shortDateFormat, m_century);
    // The parts: one run each of D, M and Y, two digits wide (the year four with the century).
    int found = 0;
    bool seen[3] = {false, false, false};
    for (int i = 0; i < display.size() && found <= 3;) {
        const QChar ch = display[i];
        int run = 1;
        while (i + run < display.size() && display[i + run] == ch) ++run;
        if (IsDateLetter(ch)) {
            const PartKind kind = ch == u'D'   ? PartKind::Day
                                  : ch == u'M' ? PartKind::Month
                                               : PartKind::Year;
            const int index = static_cast<int>(kind);
            if (found < 3 && !seen[index] && run == (kind == PartKind::Year && m_century ? 4 : 2)) {
                m_parts[found] = Part{kind, i, run};
                seen[index] = true;
            }
            ++found;
        }
        i += run;
    }
    if (found != 3 || !seen[0] || !seen[1] || !seen[2]) {
        display = DisplayFormatOf(QStringLiteral("dd.mm.yyyy"), m_century);
        m_parts = {Part{PartKind::Day, 0, 2}, Part{PartKind::Month, 3, 2},
                   Part{PartKind::Year, 6, m_century ? 4 : 2}};
    }
    m_displayFormat = display;
    m_separator = u'.';
    for (const QChar ch : display) {
        if (!IsDateLetter(ch)) {
            m_separator = ch;
            break;
        }
    }
    m_order = m_parts[0].kind == PartKind::Day    ? DateOrder::DayMonthYear
              : m_parts[0].kind == PartKind::Year ? DateOrder::YearMonthDay
                                                  : DateOrder::MonthDayYear;
    m_text = FormatDate(Date());
    m_cursor = std::min(m_cursor, static_cast<int>(m_text.size()));
    m_selLength = 0;
    EndEntry();
}

QString DateEditModel::FormatDate(const QDate& date) const {
    if (!date.isValid()) return {};
    QString out;
    const QString& f = m_displayFormat;
    for (int i = 0; i < f.size();) {
        const QChar ch = f[i];
        int run = 1;
        while (i + run < f.size() && f[i + run] == ch) ++run;
        if (ch == u'D') {
            out += Padded(date.day(), 2);
        } else if (ch == u'M') {
            out += Padded(date.month(), 2);
        } else if (ch == u'Y') {
            out += run >= 4 ? Padded(date.year(), 4) : Padded(date.year() % 100, 2);
        } else {
            out += f.mid(i, run);
        }
        i += run;
    }
    return out;
}

void DateEditModel::SetYearRange(int firstYear, int lastYear) {
    m_firstYear = std::clamp(firstYear, 100, 9999);
    m_lastYear = std::clamp(lastYear, m_firstYear, 9999);
}

int DateEditModel::ExpandTwoDigitYear(int twoDigits) const {
    const int current = Today().year();
    int year = current / 100 * 100 + twoDigits % 100;
    if (year > current + 19) year -= 100;
    if (year < current - 80) year += 100;
    return year;
}

bool DateEditModel::SetValue(double value) {
    if (std::isnan(value)) return false;
    if (value < kNoDateValue) value = kNoDateValue;
    if (std::trunc(value) > kMaxDateValue) return false;  // cannot be shown as a date
    if (!IsValidDateValue(value)) value = kNoDateValue;
    if (std::trunc(value) != std::trunc(m_value) && onBeforeChange) onBeforeChange();
    const bool changed = value != m_value;
    m_value = value;
    m_text = FormatDate(Date());
    m_cursor = std::min(m_cursor, static_cast<int>(m_text.size()));
    if (m_selStart + m_selLength > m_text.size()) m_selLength = 0;
    EndEntry();
    return changed;
}

void DateEditModel::SetDateValue(const QString& text) {
    const auto digits = ReadDateText(text);
    const auto date = digits ? DateOf(*digits, false) : std::nullopt;
    if (!date) throw UserError(DateError(text));
    SetValue(WithDate(m_value, *date));
}

// ---------------------------------------------------------------------------------------------
// Reading texts

bool DateEditModel::IsDigitPosition(int pos) const {
    return pos >= 0 && pos < m_displayFormat.size() && IsDateLetter(m_displayFormat[pos]);
}

bool DateEditModel::IsSeparatorAt(int pos) const {
    return pos >= 0 && pos < m_text.size() && !IsDigit(m_text[pos]);
}

int DateEditModel::PartAt(int pos) const {
    for (int k = 0; k < 3; ++k) {
        if (pos >= m_parts[k].start && pos <= m_parts[k].start + m_parts[k].width) return k;
    }
    return -1;
}

void DateEditModel::AppendSeparators(QString& text, int pos) const {
    while (text.size() < pos && !IsDigitPosition(static_cast<int>(text.size()))) {
        text.append(m_displayFormat[text.size()]);
    }
}

QString DateEditModel::TodaysPart(const Part& part) const {
    const QDate today = Today();
    switch (part.kind) {
        case PartKind::Day:
            return Padded(today.day(), 2);
        case PartKind::Month:
            return Padded(today.month(), 2);
        case PartKind::Year:
            break;
    }
    return part.width == 4 ? Padded(today.year(), 4) : Padded(today.year() % 100, 2);
}

DateEditModel::Digits DateEditModel::DigitsOf(const QString& text) const {
    Digits digits;
    for (const Part& part : m_parts) {
        QString run;
        for (int i = part.start; i < part.start + part.width && i < text.size(); ++i) {
            if (!IsDigit(text[i])) break;
            run += text[i];
        }
        (part.kind == PartKind::Day     ? digits.day
         : part.kind == PartKind::Month ? digits.month
                                        : digits.year) = run;
    }
    return digits;
}

std::optional<QDate> DateEditModel::ExactDate(const QString& text) const {
    if (text.size() != MaxLength()) return std::nullopt;
    const Digits digits = DigitsOf(text);
    for (const Part& part : m_parts) {
        const QString& run = part.kind == PartKind::Day     ? digits.day
                             : part.kind == PartKind::Month ? digits.month
                                                            : digits.year;
        if (run.size() != part.width || run.toInt() == 0) return std::nullopt;
    }
    return DateOf(digits, false);
}

std::optional<QDate> DateEditModel::DateOf(const Digits& digits, bool cutDay) const {
    const QDate today = Today();
    int day = digits.day.isEmpty() ? 0 : digits.day.toInt();
    int month = digits.month.isEmpty() ? 0 : digits.month.toInt();
    const int typedYear = digits.year.isEmpty() ? 0 : digits.year.toInt();
    int year = 0;
    if (digits.year.isEmpty() || (typedYear == 0 && digits.year.size() > 2)) {
        year = today.year();
    } else if (digits.year.size() <= 2) {
        year = ExpandTwoDigitYear(typedYear);
    } else {
        year = typedYear;
    }
    if (day == 0) day = today.day();
    if (month == 0) month = today.month();
    if (year < m_firstYear || year > m_lastYear || month > 12 || day > 31) return std::nullopt;
    if (day > DaysInMonth(year, month)) {
        if (!cutDay) return std::nullopt;
        day = DaysInMonth(year, month);
    }
    const QDate date(year, month, day);
    if (!IsDateInRange(date)) return std::nullopt;
    return date;
}

std::optional<DateEditModel::Digits> DateEditModel::ReadDateText(const QString& text) const {
    const QString trimmed = text.trimmed();
    QStringList groups;
    QString run;
    for (const QChar ch : trimmed) {
        if (IsDigit(ch)) {
            run += ch;
        } else if (IsDateSeparator(ch, m_separator) && !run.isEmpty()) {
            groups.append(run);
            run.clear();
        } else {
            return std::nullopt;
        }
    }
    if (!run.isEmpty()) groups.append(run);
    if (groups.size() == 1) {
        // Digits alone: the parts one after another, the year with four or two digits.
        const QString all = groups.first();
        if (all.size() != 8 && all.size() != 6) return std::nullopt;
        const int yearWidth = all.size() == 8 ? 4 : 2;
        groups.clear();
        int pos = 0;
        for (const Part& part : m_parts) {
            const int width = part.kind == PartKind::Year ? yearWidth : 2;
            groups.append(all.mid(pos, width));
            pos += width;
        }
    }
    if (groups.size() < 2 || groups.size() > 3) return std::nullopt;
    Digits digits;
    const bool iso = groups.size() == 3 && groups[0].size() == 4;
    if (iso || (m_order == DateOrder::YearMonthDay && groups.size() == 3)) {
        digits = Digits{groups[2], groups[1], groups[0]};
    } else if (m_order == DateOrder::DayMonthYear) {
        digits = Digits{groups[0], groups[1], groups.value(2)};
    } else {
        digits = Digits{groups[1], groups[0], groups.value(2)};
    }
    if (digits.day.size() > 2 || digits.month.size() > 2 || digits.year.size() > 4) {
        return std::nullopt;
    }
    return digits;
}

// ---------------------------------------------------------------------------------------------
// Keys

void DateEditModel::EndEntry() {
    m_entryCaret = -1;
    m_typedInPart = 0;
    m_justMovedOn = false;
}

void DateEditModel::FollowCaret() {
    if (m_selLength > 0 || m_cursor != m_entryCaret) EndEntry();
}

bool DateEditModel::SelectionHoldsAllDigits() const {
    if (m_selLength <= 0) return false;
    QString rest = m_text;
    rest.remove(m_selStart, m_selLength);
    return !HasDigit(rest);
}

bool DateEditModel::ApplyTyped(const QString& text, int caret) {
    const double old = m_value;
    const QString oldText = m_text;
    m_text = text;
    if (const auto date = ExactDate(text)) SetValue(WithDate(m_value, *date));
    m_cursor = std::clamp(caret, 0, static_cast<int>(m_text.size()));
    m_selStart = m_cursor;
    m_selLength = 0;
    const bool changed = m_text != oldText || m_value != old;
    if (changed) m_modified = true;
    return changed;
}

std::optional<int> DateEditModel::WriteChar(QString& text, const Part& part, int pos,
                                            QChar ch) const {
    const int end = part.start + part.width;
    if (ch == u' ') {
        // Today's value for the whole part, and on to the next one.
        text = text.left(part.start) + TodaysPart(part) + text.mid(end);
        return end;
    }
    if (part.kind == PartKind::Year) {
        Put(text, pos, ch);
        return pos + 1;
    }
    const int highest = part.kind == PartKind::Day ? 31 : 12;
    const int digit = ch.digitValue();
    if (pos != part.start) {
        const int number = text[part.start].digitValue() * 10 + digit;
        if (number == 0 || number > highest) return std::nullopt;
        Put(text, pos, ch);
        return pos + 1;
    }
    Put(text, pos, ch);
    if (digit > highest / 10) {
        // No day begins with 4-9, no month with 2-9: the digit is the whole part.
        text[pos] = u'0';
        Put(text, pos + 1, ch);
        return end;
    }
    if (pos + 1 < text.size() && IsDigit(text[pos + 1])) {
        // The old second digit gives way to the typed first one: 35 -> 31, 13 -> 10, 00 -> 01.
        const int number = digit * 10 + text[pos + 1].digitValue();
        if (number > highest) text[pos + 1] = part.kind == PartKind::Day ? u'1' : u'0';
        if (number == 0) text[pos + 1] = u'1';
    }
    return pos + 1;
}

bool DateEditModel::TypeChar(QChar ch) {
    m_refused = false;
    if (!IsDigit(ch) && ch != u' ') return false;
    FollowCaret();
    const int length = MaxLength();
    QString text = m_text;
    int pos = m_selLength > 0 ? m_selStart : m_cursor;
    if (text.isEmpty() || SelectionHoldsAllDigits() || (m_selLength == 0 && pos >= length)) {
        text.clear();  // a new date
        pos = 0;
        EndEntry();
    }
    pos = std::min(pos, static_cast<int>(text.size()));
    if (pos < length && !IsDigitPosition(pos)) {
        ++pos;  // the caret on a separator first moves past it
        m_typedInPart = 0;
    }
    AppendSeparators(text, pos);
    const int k = PartAt(pos);
    if (k < 0) return false;
    const Part& part = m_parts[k];
    const int end = part.start + part.width;

    const auto written = WriteChar(text, part, pos, ch);
    if (!written) {
        m_refused = true;  // no such day or month
        return false;
    }
    int caret = *written;
    if (caret >= end) {
        m_typedInPart = 0;
        if (k < 2) {
            caret = m_parts[k + 1].start;
            AppendSeparators(text, caret);
        }
        m_justMovedOn = k < 2;
    } else {
        ++m_typedInPart;
        m_justMovedOn = false;
    }
    const int typed = m_typedInPart;
    const bool movedOn = m_justMovedOn;
    const bool changed = ApplyTyped(text, caret);
    m_entryCaret = m_cursor;
    m_typedInPart = typed;
    m_justMovedOn = movedOn;
    return changed;
}

bool DateEditModel::SeparatorKey() {
    m_refused = false;
    FollowCaret();
    if (m_justMovedOn) {
        // The caret moved on by itself after the last digit: this separator is that move.
        m_justMovedOn = false;
        return false;
    }
    const int typed = m_typedInPart;
    EndEntry();
    const int k = PartAt(m_cursor);
    m_selStart = m_cursor;
    m_selLength = 0;
    if (k < 0 || k == 2) return false;
    const Part& part = m_parts[k];
    QString text = m_text;
    QString digits;
    for (int i = part.start; i < part.start + part.width && i < text.size(); ++i) {
        digits += text[i];
    }
    if (!HasDigit(digits)) return false;
    if (typed > 0 && typed < part.width && m_cursor - typed >= part.start) {
        // Fewer digits typed than the part holds: they are the part ("1." is day 01).
        digits = text.mid(m_cursor - typed, typed);
    }
    digits = digits.rightJustified(part.width, u'0');
    text = text.left(part.start) + digits + text.mid(part.start + part.width);
    const int next = m_parts[k + 1].start;
    AppendSeparators(text, next);
    const bool changed = ApplyTyped(text, next);
    m_entryCaret = m_cursor;
    return changed;
}

bool DateEditModel::Complete(QString* error) {
    EndEntry();
    if (!IsPending()) return true;
    if (!HasDigit(m_text)) return Clear();
    const auto date = DateOf(DigitsOf(m_text), true);
    if (!date) {
        if (error) *error = DateError(m_text);
        return false;
    }
    const int cursor = m_cursor;
    const double old = m_value;
    SetValue(WithDate(m_value, *date));
    SetCaret(cursor);
    if (m_value != old) m_modified = true;
    return true;
}

bool DateEditModel::Step(int direction) {
    m_refused = false;
    if (IsPending() && !Complete()) {
        m_refused = true;
        return false;
    }
    const QDate current = Date();
    const QDate next = current.isValid() ? StepDate(current, m_increment, direction) : Today();
    if (!next.isValid()) return false;
    const int selStart = m_selStart;
    const int selLength = m_selLength;
    const int cursor = m_cursor;
    const bool changed = SetValue(WithDate(m_value, next));
    SetCaret(cursor, selStart, selLength);
    if (changed) m_modified = true;
    return changed;
}

bool DateEditModel::Clear() {
    SetValue(kNoDateValue);
    m_text.clear();
    m_cursor = 0;
    m_selStart = 0;
    m_selLength = 0;
    m_modified = true;
    return true;  // a cleared date always counts as a change
}

bool DateEditModel::ZeroDigits(int from, int to, int caret) {
    QString text = m_text;
    for (int i = std::max(from, 0); i < std::min(to, static_cast<int>(text.size())); ++i) {
        if (IsDigit(text[i])) text[i] = u'0';
    }
    if (text.size() == MaxLength()) {
        // A part that became zero takes today's value.
        for (const Part& part : m_parts) {
            const QString digits = text.mid(part.start, part.width);
            if (digits.toInt() == 0) {
                text = text.left(part.start) + TodaysPart(part) + text.mid(part.start + part.width);
            }
        }
    }
    return ApplyTyped(text, caret);
}

bool DateEditModel::ErasesAllDigits() const {
    QString rest = m_text;
    if (m_selLength > 0) rest.remove(m_selStart, m_selLength);
    return !HasDigit(rest);
}

bool DateEditModel::Backspace() {
    m_refused = false;
    const bool entering = m_selLength == 0 && m_cursor == m_entryCaret;
    EndEntry();
    if (ErasesAllDigits()) return Clear();
    if (m_text.size() < MaxLength() && m_selLength == 0 && m_cursor >= m_text.size()) {
        // A date being written: its last character goes.
        QString text = m_text;
        text.chop(1);
        if (!HasDigit(text)) return Clear();
        const bool changed = ApplyTyped(text, static_cast<int>(text.size()));
        if (entering) {
            m_entryCaret = m_cursor;
            const int k = PartAt(m_cursor);
            m_typedInPart = k < 0 ? 0 : m_cursor - m_parts[k].start;
        }
        return changed;
    }
    if (m_selLength > 0) return ZeroDigits(m_selStart, m_selStart + m_selLength, m_selStart);
    if (m_cursor == 0) return false;
    if (IsSeparatorAt(m_cursor - 1)) {
        --m_cursor;
        m_selStart = m_cursor;
        return false;
    }
    return ZeroDigits(m_cursor - 1, m_cursor, m_cursor - 1);
}

bool DateEditModel::Delete() {
    m_refused = false;
    EndEntry();
    if (ErasesAllDigits()) return Clear();
    if (m_selLength > 0) return ZeroDigits(m_selStart, m_selStart + m_selLength, m_selStart);
    if (m_cursor >= m_text.size()) return false;
    if (IsSeparatorAt(m_cursor)) {
        ++m_cursor;
        m_selStart = m_cursor;
        return false;
    }
    return ZeroDigits(m_cursor, m_cursor + 1, m_cursor);
}

bool DateEditModel::Paste(const QString& text) {
    m_refused = false;
    EndEntry();
    const auto digits = ReadDateText(text);
    const auto date = digits ? DateOf(*digits, false) : std::nullopt;
    if (!date) {
        m_refused = true;
        return false;
    }
    const QString oldText = m_text;
    const bool changed = SetValue(WithDate(m_value, *date)) || m_text != oldText;
    SetCaret(static_cast<int>(m_text.size()));
    if (changed) m_modified = true;
    return changed;
}

bool DateEditModel::TakeEditedText(const QString& text, int cursor) {
    m_refused = false;
    EndEntry();
    const bool blank = std::all_of(text.begin(), text.end(), [this](QChar ch) {
        return ch.isSpace() || IsDateSeparator(ch, m_separator);
    });
    if (blank) return Clear();
    const auto digits = ReadDateText(text);
    const auto date = digits ? DateOf(*digits, false) : std::nullopt;
    if (!date) {
        m_refused = true;
        m_text = FormatDate(Date());  // the old value is shown again
        SetCaret(cursor);
        return false;
    }
    const bool changed = SetValue(WithDate(m_value, *date));
    SetCaret(cursor);
    if (changed) m_modified = true;
    return changed;
}

}  // namespace tavo
