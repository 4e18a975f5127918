#include "Numeric.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace xbase {

std::string DecimalText(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    if (decimals < 0) decimals = 0;
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    if (res.ec != std::errc()) return {};
    std::string digits(buf, res.ptr);
    std::string intPart = digits;
    std::string frac;
    if (const auto dot = digits.find('.'); dot != std::string::npos) {
        intPart = digits.substr(0, dot);
        frac = digits.substr(dot + 1);
    }
    bool roundUp = false;
    if (static_cast<int>(frac.size()) > decimals) {
        roundUp = frac[decimals] >= '5';
        frac.resize(decimals);
    } else {
        frac.append(decimals - frac.size(), '0');
    }
    std::string all = intPart + frac;
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[i] == '9') {
                all[i] = '0';
            } else {
                ++all[i];
                break;
            }
        }
        if (i < 0) all.insert(all.begin(), '1');
    }
    std::string result = all.substr(0, all.size() - decimals);
    if (result.empty()) result = "0";
    if (decimals > 0) result += "." + all.substr(all.size() - decimals);
    const bool zero = result.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero) result.insert(result.begin(), '-');
    return result;
}

double RoundDecimal(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const std::string text = DecimalText(value, decimals);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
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
