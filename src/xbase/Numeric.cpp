#include "Numeric.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>

namespace xbase {

namespace {

constexpr int kSignificantDigits = 15;

}  // namespace

double RoundDecimal(double value, int decimals) {
    if (!std::isfinite(value) || value == 0.0) return value;
    decimals = std::clamp(decimals, 0, 15);
    // The magnitude as 15 significant digits (every digit a double holds reliably) and a
    // decimal exponent: d.dddddddddddddde+x. Noise of a calculation beyond them is ignored, and
    // 1.005, whose double lies a hair below, is read as the half it was meant to be.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(value),
                                         std::chars_format::scientific, kSignificantDigits - 1);
    if (ec != std::errc()) return value;
    const std::string_view all(text, static_cast<size_t>(end - text));
    const size_t ePos = all.find('e');
    std::string digits;
    digits.reserve(kSignificantDigits);
    for (char c : all.substr(0, ePos)) {
        if (c != '.') digits += c;
    }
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

std::string DecimalText(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    decimals = std::clamp(decimals, 0, 15);
    const double rounded = RoundDecimal(value, decimals);
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(rounded),
                                   std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return {};
    std::string text(buf, res.ptr);
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    if (rounded < 0 && !zero) text.insert(text.begin(), '-');
    return text;
}

bool ParseNumericField(std::string_view text, double& out, bool& blank) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\0')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
    blank = b == e;
    out = 0;
    if (blank) return true;
    bool negative = false;
    if (text[b] == '+' || text[b] == '-') {
        negative = text[b] == '-';
        ++b;
        while (b < e && text[b] == ' ') ++b;  // "-  12" as some writers put it
    }
    if (b == e) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    // Only plain digits and one point: no exponents, no "inf"/"nan".
    bool digit = false;
    int points = 0;
    for (const char* p = first; p != last; ++p) {
        if (*p >= '0' && *p <= '9') {
            digit = true;
        } else if (*p == '.') {
            ++points;
        } else {
            return false;
        }
    }
    if (!digit || points > 1) return false;
    double v = 0;
    const auto res = std::from_chars(first, last, v, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != last) return false;
    out = negative ? -v : v;
    return true;
}

}  // namespace xbase
