/*
 * Turns numbers and dates into German report text. Both number functions end in GermanNumber, and
 * the xbase overload of DateText converts to QDate first, so the same validity check decides
 * between text and an empty string.
 */
#include "reports/ReportFormat.h"

#include <cmath>

#include "controls/GermanFormat.h"
#include "store/Rounding.h"

namespace tavo {

QString FormatPattern(double value, const QString& pattern) {
    int end = 0;
    while (end < pattern.size() && QStringLiteral("#0,.").contains(pattern[end])) ++end;
    const QString digits = pattern.left(end);
    const QString suffix = pattern.mid(end);
    const qsizetype point = digits.indexOf(u'.');
    // "##0.00%" splits into digits "##0.00" and suffix "%"; the point at index 3 of 6 characters
    // gives 6 - 3 - 1 = 2 decimals.
    const int decimals = point < 0 ? 0 : static_cast<int>(digits.size() - point - 1);
    const bool grouped = digits.contains(u',');
    // NaN and infinity have no digits to show, so just the literal part is printed.
    if (!std::isfinite(value)) return suffix;
    return GermanNumber(value, decimals, grouped) + suffix;
}

QString FormatMoney(double value) {
    return GermanNumber(value, 2, true);
}

QString DateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString DateText(const xbase::Date& date) {
    return DateText(ToQDate(date));
}

QString LongDateText(const QDate& date) {
    if (!date.isValid()) return {};
    return QStringLiteral("%1. %2 %3")
        .arg(date.day())
        .arg(GermanMonthName(date.month()))
        .arg(date.year());
}

QString FooterDateTimeText(const QDateTime& time) {
    return LongDateText(time.date()) + QStringLiteral(" - ") +
           time.time().toString(QStringLiteral("hh:mm"));
}

QDate ToQDate(const xbase::Date& date) {
    // Checked before the conversion so that a null date becomes an invalid QDate, which prints as
    // empty.
    if (date.IsNull() || !date.IsValid()) return {};
    return QDate(date.year, date.month, date.day);
}

xbase::Date ToXDate(const QDate& date) {
    if (!date.isValid()) return {};
    return xbase::Date{date.year(), date.month(), date.day()};
}

}  // namespace tavo
