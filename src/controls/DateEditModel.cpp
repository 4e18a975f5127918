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

}  // namespace

QString DateEditModel::ShortDateFormat() {
    return ProgramShortDateFormat();
}

void DateEditModel::SetShortDateFormat(const QString& format) {
    ProgramShortDateFormat() = format;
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
    const QString upper = shortDateFormat.toUpper();
    QString display;
    for (int i = 0; i < upper.size();) {
        const QChar ch = upper[i];
        int run = 1;
        while (i + run < upper.size() && upper[i + run] == ch) ++run;
        if (ch == u'Y') {
            display += m_century ? QStringLiteral("YYYY") : QStringLiteral("YY");
        } else if ((ch == u'M' || ch == u'D') && run == 1) {
            display += QString(2, ch);
        } else {
            display += upper.mid(i, run);
        }
        i += run;
    }
    m_displayFormat = display;
    m_separator = u'.';
    for (const QChar ch : display) {
        if (!IsDateLetter(ch)) {
            m_separator = ch;
            break;
        }
    }
    m_order = DateOrder::MonthDayYear;
    for (const QChar ch : display) {
        if (ch == u'D') {
            m_order = DateOrder::DayMonthYear;
            break;
        }
        if (ch == u'Y') {
            m_order = DateOrder::YearMonthDay;
            break;
        }
        if (ch == u'M') break;
    }
    m_text = FormatDate(Date());
    m_cursor = std::min(m_cursor, static_cast<int>(m_text.size()));
    m_selLength = 0;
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
    return changed;
}

void DateEditModel::SetDateValue(const QString& text) {
    const QString trimmed = text.trimmed();
    QList<int> numbers;
    QString digits;
    bool ok = !trimmed.isEmpty();
    QList<int> widths;
    for (int i = 0; i <= trimmed.size() && ok; ++i) {
        if (i < trimmed.size() && IsDigit(trimmed[i])) {
            digits += trimmed[i];
            continue;
        }
        if (i < trimmed.size() && trimmed[i] != m_separator) ok = false;
        if (digits.isEmpty() || digits.size() > 4) {
            ok = false;
            break;
        }
        numbers.append(digits.toInt());
        widths.append(static_cast<int>(digits.size()));
        digits.clear();
    }
    QDate date;
    if (ok && (numbers.size() == 3 || numbers.size() == 2)) {
        const QDate today = Today();
        int day = 0, month = 0, year = today.year();
        int yearWidth = 4;
        switch (m_order) {
            case DateOrder::DayMonthYear:
                day = numbers[0];
                month = numbers[1];
                if (numbers.size() == 3) {
                    year = numbers[2];
                    yearWidth = widths[2];
                }
                break;
            case DateOrder::MonthDayYear:
                month = numbers[0];
                day = numbers[1];
                if (numbers.size() == 3) {
                    year = numbers[2];
                    yearWidth = widths[2];
                }
                break;
            case DateOrder::YearMonthDay:
                if (numbers.size() == 3) {
                    year = numbers[0];
                    yearWidth = widths[0];
                    month = numbers[1];
                    day = numbers[2];
                } else {
                    month = numbers[0];
                    day = numbers[1];
                }
                break;
        }
        if (yearWidth <= 2) year += today.year() / 100 * 100;
        date = QDate(year, month, day);
    }
    if (!IsDateInRange(date)) {
        throw UserError(QStringLiteral("''%1'' ist kein gültiges Datum").arg(text));
    }
    SetValue(WithDate(m_value, date));
}

bool DateEditModel::IsSeparatorAt(int pos) const {
    return pos >= 0 && pos < m_text.size() && !IsDigit(m_text[pos]);
}

int DateEditModel::NextPartStart(int pos) const {
    for (int i = std::max(pos, 0); i < m_text.size(); ++i) {
        if (!IsDigit(m_text[i])) return i + 1;
    }
    return pos;
}

void DateEditModel::SeparatorKey() {
    m_cursor = NextPartStart(m_cursor);
    m_selStart = m_cursor;
    m_selLength = 0;
}

std::optional<DateEditModel::Normalised> DateEditModel::Normalise(const QString& text, int caret,
                                                                  QChar typed,
                                                                  bool zeroRule) const {
    int start[3] = {0, 0, 0};
    int end[3] = {0, 0, 0};
    int number[3] = {1, 1, 1};
    bool missing[3] = {true, true, true};
    const int n = static_cast<int>(text.size());
    int p = 0;
    for (int i = 0; i < 3; ++i) {
        start[i] = p;
        int value = 0;
        int digits = 0;
        while (p < n && IsDigit(text[p]) && value < 1000) {
            value = value * 10 + (text[p].unicode() - u'0');
            ++p;
            ++digits;
        }
        end[i] = p;
        missing[i] = digits == 0 || value == 0;
        number[i] = missing[i] ? 1 : value;
        if (p < n && !IsDigit(text[p])) ++p;
    }
    int caretPart = -1;
    for (int i = 0; i < 3 && caretPart < 0; ++i) {
        if (caret >= start[i] && caret < end[i]) caretPart = i;
    }
    if (caretPart < 0) {
        caretPart = 0;
        for (int i = 0; i < 3; ++i) {
            if (caret >= start[i]) caretPart = i;
        }
    }

    int dayIdx = 0, monthIdx = 1, yearIdx = 2;
    if (m_order == DateOrder::MonthDayYear) {
        monthIdx = 0, dayIdx = 1, yearIdx = 2;
    } else if (m_order == DateOrder::YearMonthDay) {
        yearIdx = 0, monthIdx = 1, dayIdx = 2;
    }
    int day = number[dayIdx];
    int month = number[monthIdx];
    int year = number[yearIdx];
    bool dayMissing = missing[dayIdx] || day >= 100;
    bool monthMissing = missing[monthIdx] || month >= 100;
    bool yearMissing = missing[yearIdx] || year > 9999;

    if (zeroRule && typed == u'0') {
        if (caret == start[dayIdx] && dayMissing) {
            day = 1;
            dayMissing = false;
        } else if (caret == start[monthIdx] && monthMissing) {
            month = 1;
            monthMissing = false;
        }
    }

    Normalised result;
    const QDate today = Today();
    if (typed == u' ') {
        result.jump = true;
        if (caretPart == dayIdx) dayMissing = true;
        if (caretPart == monthIdx) monthMissing = true;
        if (caretPart == yearIdx) yearMissing = true;
    }
    if (dayMissing) day = today.day();
    if (monthMissing) month = today.month();
    if (yearMissing) year = today.year();

    if (caretPart == dayIdx) {
        if (day >= 40) {
            day /= 10;
            result.jump = true;
        } else if (day >= 32) {
            day = 31;
        }
        if (month >= 13) month = 12;
        while (day > DaysInMonth(year, month)) month = month == 12 ? 1 : month + 1;
    } else if (caretPart == monthIdx) {
        if (month >= 20) {
            month /= 10;
            result.jump = true;
        } else if (month >= 13) {
            month = 10;
        }
        day = std::min(day, DaysInMonth(year, month));
    } else {
        if (month >= 1 && month <= 12) day = std::min(day, DaysInMonth(year, month));
    }
    result.date = QDate(year, month, day);
    if (!result.date.isValid()) return std::nullopt;
    return result;
}

bool DateEditModel::TakeDate(const QDate& typed) {
    QDate date = typed;
    if (!m_century && date.year() < 100) {
        const QDate current = IsValidDateValue(m_value) ? Date() : Today();
        const int year = current.year() / 100 * 100 + date.year();
        date = QDate(year, date.month(), std::min(date.day(), DaysInMonth(year, date.month())));
    }
    if (!IsDateInRange(date)) return false;
    SetValue(WithDate(m_value, date));
    return true;
}

bool DateEditModel::TypeChar(QChar ch) {
    if (!IsDigit(ch) && ch != u' ') return false;
    QString text = m_text;
    int caret = m_cursor;
    int selStart = m_selStart;
    int selLength = m_selLength;
    if (text.isEmpty()) {
        text = FormatDate(Today());
        caret = 0;
        selLength = 0;
    } else if (selLength == 0 && IsSeparatorAt(caret)) {
        ++caret;
    }
    if (selLength > 0) {
        text.remove(selStart, selLength);
        caret = selStart;
    } else if (caret < text.size()) {
        text.remove(caret, 1);
    }
    caret = std::min(caret, static_cast<int>(text.size()));
    text.insert(caret, ch == u' ' ? QChar(u'0') : ch);

    const auto normalised = Normalise(text, caret, ch, true);
    if (!normalised) return false;
    const double old = m_value;
    if (!TakeDate(normalised->date)) return false;

    bool jump = normalised->jump;
    int next = caret + 1;
    if (next < m_text.size() && IsSeparatorAt(next)) {
        ++next;
        jump = false;
    }
    m_cursor = std::min(next, static_cast<int>(m_text.size()));
    m_selStart = m_cursor;
    m_selLength = 0;
    if (jump) SeparatorKey();
    const bool changed = m_value != old;
    if (changed) m_modified = true;
    return changed;
}

bool DateEditModel::Step(int direction) {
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
    const auto normalised = Normalise(text, caret, u'0', false);
    if (!normalised) return false;
    const double old = m_value;
    if (!TakeDate(normalised->date)) return false;
    m_cursor = std::min(caret, static_cast<int>(m_text.size()));
    m_selStart = m_cursor;
    m_selLength = 0;
    const bool changed = m_value != old;
    if (changed) m_modified = true;
    return changed;
}

bool DateEditModel::ErasesAllDigits() const {
    QString rest = m_text;
    if (m_selLength > 0) rest.remove(m_selStart, m_selLength);
    return std::none_of(rest.begin(), rest.end(), IsDigit);
}

bool DateEditModel::Backspace() {
    if (ErasesAllDigits()) return Clear();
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

bool DateEditModel::TakeEditedText(const QString& text, int cursor) {
    if (std::none_of(text.begin(), text.end(), IsDigit)) return Clear();
    const double old = m_value;
    const auto normalised = Normalise(text, cursor, QChar(), true);
    if (!normalised || !TakeDate(normalised->date)) {
        m_text = FormatDate(Date());
        SetCaret(cursor);
        return false;
    }
    SetCaret(cursor);
    const bool changed = m_value != old;
    if (changed) m_modified = true;
    return changed;
}

}  // namespace tavo
