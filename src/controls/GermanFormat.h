#pragma once

#include <QDate>
#include <QString>
#include <optional>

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

// An amount as a German user writes it, for instance pasted from elsewhere. The comma is the
// decimal separator and points group the integer part by three ("12.345.678,90"). Without a
// comma, a single point followed by one or two digits is a decimal point ("1234.56", "0.5"),
// while points that group by three are thousands dots ("1.234", "12.345.678"). Blanks are
// ignored; a minus may stand in front or behind ("1.234,56-"). Anything else is no amount.
struct GermanAmount {
    bool negative = false;
    QString integerDigits;   // without leading zeros; "0" for none
    QString fractionDigits;  // as written, trailing zeros included
};
std::optional<GermanAmount> ReadGermanAmount(const QString& text);

QString GermanWeekdayName(const QDate& date);        // "Montag" ... "Sonntag"
QString GermanShortWeekdayName(int sundayBasedDay);  // 0 "So", 1 "Mo" ... 6 "Sa"
QString GermanMonthName(int month);                  // "Januar" ... "Dezember"

}  // namespace tavo
