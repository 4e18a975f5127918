#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "xbase/Value.h"

namespace tavo {

// The display formats of the printed reports, always German (thousands dot, decimal comma),
// whatever locale the machine runs with.

// A number by a display pattern of the reports: "#" and "0" digits, "," asks for thousands
// grouping, "." starts the decimals (their count is the number of digits after it); everything
// after the digits is a literal ("%", "-J"). Rounded halves away from zero.
//   "##,###,##0.00"  1234567.891 -> "1.234.567,89"
//   "##0.0"          12.25       -> "12,3"
//   "##0.00%"        12.5        -> "12,50%"
//   "#0%"            10          -> "10%"
//   "##0.0-J"        5           -> "5,0-J"
QString FormatPattern(double value, const QString& pattern);

// The amount pattern of the reports, "##,###,##0.00".
QString FormatMoney(double value);

// "DD.MM.YYYY"; empty for an empty or invalid date.
QString DateText(const QDate& date);
QString DateText(const xbase::Date& date);
// "d. mmmm yyyy" with the German month name: "31. Dezember 2016".
QString LongDateText(const QDate& date);
// The footer's system date and time "D. MMMM YYYY - hh:mm": "5. März 2024 - 09:07".
QString FooterDateTimeText(const QDateTime& time);

// Conversion between the engine's dates and Qt's.
QDate ToQDate(const xbase::Date& date);
xbase::Date ToXDate(const QDate& date);

}  // namespace tavo
