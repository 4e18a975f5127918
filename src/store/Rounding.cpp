#include "store/Rounding.h"

#include "xbase/Numeric.h"

#include <string>

namespace tavo {

double RoundTo(double value, int decimals) {
    return xbase::RoundDecimal(value, decimals);
}

QString GroupedDigits(std::string_view digits) {
    QString out;
    out.reserve(static_cast<qsizetype>(digits.size() + digits.size() / 3));
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char('.');
        out += QLatin1Char(digits[i]);
    }
    return out;
}

QString FormatGermanNumber(double value, int decimals) {
    const std::string text = xbase::DecimalText(value, decimals);  // "-1234.56"
    if (text.empty()) return QString::number(value);               // NaN, infinities
    std::string_view number(text);
    const bool negative = number.front() == '-';
    if (negative) number.remove_prefix(1);
    const size_t point = number.find('.');

    QString out = negative ? QStringLiteral("-") : QString();
    out += GroupedDigits(number.substr(0, point));
    if (point != std::string_view::npos) {
        const std::string_view fraction = number.substr(point + 1);
        out += QLatin1Char(',');
        out += QLatin1String(fraction.data(), static_cast<qsizetype>(fraction.size()));
    }
    return out;
}

}  // namespace tavo
