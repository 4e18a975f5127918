#include "years/FastDecimal.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "store/Rounding.h"

namespace tavo {

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Integers of up to 15 digits are exact in a double, and so is every product below.
constexpr double kLimit = 1e15;
// Away from a tie by this much, every rounding of the decimal value gives the nearest integer.
constexpr double kClearOfTie = 0.49;

}  // namespace

bool ParseFixedNumber(std::string_view text, double& out) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    out = 0;
    if (b == e) return true;
    bool negative = false;
    if (text[b] == '-' || text[b] == '+') {
        negative = text[b] == '-';
        ++b;
    }
    int64_t units = 0;
    int digits = 0;
    int fraction = -1;  // digits after the point; -1 before it
    for (size_t i = b; i < e; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            units = units * 10 + (c - '0');
            if (++digits > 15) return false;
            if (fraction >= 0) ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    // Both are exact: the quotient is the double nearest to the decimal, as a parser gives it.
    const double value = static_cast<double>(units) / kPow10[fraction < 0 ? 0 : fraction];
    out = negative ? -value : value;
    return true;
}

bool FormatFixedNumber(double value, int width, int decimals, char* field) {
    if (!std::isfinite(value) || decimals < 0 || decimals > 6 || width <= 0 || width > 40)
        return false;
    const double scaled = value * kPow10[decimals];
    if (std::fabs(scaled) >= kLimit) return false;
    const double nearest = std::nearbyint(scaled);
    if (std::fabs(scaled - nearest) > kClearOfTie) return false;
    const auto units = static_cast<int64_t>(std::fabs(nearest));
    char text[48];
    int n = 0;
    int64_t rest = units;
    for (int i = 0; i < decimals; ++i) {
        text[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    if (decimals > 0) text[n++] = '.';
    do {
        text[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (nearest < 0 && units != 0) text[n++] = '-';
    if (n > width) return false;
    std::memset(field, ' ', static_cast<size_t>(width - n));
    for (int i = 0; i < n; ++i) field[width - 1 - i] = text[i];
    return true;
}

double RoundCents(double value) {
    const double scaled = value * 100;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= kLimit) return Round2(value);
    const double nearest = std::nearbyint(scaled);
    if (std::fabs(scaled - nearest) > kClearOfTie) return Round2(value);
    return nearest == 0 ? 0.0 : nearest / 100;
}

}  // namespace tavo
