#include "store/Rounding.h"

#include "xbase/Numeric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace tavo {

double RoundTo(double value, int decimals) { return xbase::RoundDecimal(value, decimals); }

QString FormatGermanNumber(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 15);
    if (!std::isfinite(value)) return QString::number(value);
    double rounded = RoundTo(value, decimals);
    const bool negative = rounded < 0;
    rounded = std::fabs(rounded);

    char text[400];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return QString::number(value);
    const std::string_view all(text, static_cast<size_t>(end - text));
    const size_t point = all.find('.');
    const std::string_view whole = all.substr(0, point);

    QString out;
    if (negative) out += QLatin1Char('-');
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) out += QLatin1Char('.');
        out += QLatin1Char(whole[i]);
    }
    if (point != std::string_view::npos) {
        out += QLatin1Char(',');
        out += QLatin1String(all.substr(point + 1));
    }
    return out;
}

}  // namespace tavo
