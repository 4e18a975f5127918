#pragma once

#include <QDate>
#include <QString>

namespace tavo {

// German number and calendar texts by fixed rules (thousands dot, decimal comma), independent
// of the locale the machine runs with.
inline constexpr QChar kDecimalSeparator = u',';
inline constexpr QChar kThousandsSeparator = u'.';

// Digits grouped by three from the right with the thousands dot ("1234567" -> "1.234.567").
QString GroupThousands(const QString& digits);
// FormatGermanNumber (store/Rounding.h), without the thousands dots unless `grouped`; empty for
// NaN and infinities.
QString GermanNumber(double value, int decimals, bool grouped = true);
// Parses "-1.234,56" (thousands dots optional); false for anything else.
bool ParseGermanNumber(const QString& text, double& value);

QString GermanWeekdayName(const QDate& date);        // "Montag" ... "Sonntag"
QString GermanShortWeekdayName(int sundayBasedDay);  // 0 "So", 1 "Mo" ... 6 "Sa"
QString GermanMonthName(int month);                  // "Januar" ... "Dezember"

}  // namespace tavo
