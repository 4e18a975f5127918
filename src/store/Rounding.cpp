#include "store/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace tavo {

namespace {

constexpr int kSignificantDigits = 15;

}  // namespace

double RoundTo(double value, int decimals) {
    if (!std::isfinite(value) || value == 0.0) return value;
    decimals = std::clamp(decimals, 0, 15);

    // The magnitude as 15 significant digits and a decimal exponent: d.dddddddddddddde±x.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(value),
                                         std::chars_format::scientific, kSignificantDigits - 1);
    if (ec != std::errc()) return value;
    const std::string_view all(text, static_cast<size_t>(end - text));
    const size_t ePos = all.find('e');
    std::string digits;
    digits.reserve(kSignificantDigits);
    for (char c : all.substr(0, ePos))
        if (c != '.') digits += c;
    int exponent = 0;
    std::string_view expText = all.substr(ePos + 1);
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    // Digits whose place value is at least 10^-decimals.
    const int keep = exponent + 1 + decimals;
    if (keep >= kSignificantDigits) return value;  // nothing below the last kept place
    if (keep < 0) return 0.0;                      // less than half a unit of the last place

    int64_t kept = 0;
    for (int i = 0; i < keep; ++i) kept = kept * 10 + (digits[static_cast<size_t>(i)] - '0');
    if (digits[static_cast<size_t>(keep)] >= '5') ++kept;
    if (kept == 0) return 0.0;

    const std::string scaled = std::to_string(kept) + "e-" + std::to_string(decimals);
    double result = 0.0;
    std::from_chars(scaled.data(), scaled.data() + scaled.size(), result);
    return value < 0 ? -result : result;
}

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
