#pragma once

#include <QString>
#include <string_view>

namespace tavo {

// Rounds to `decimals` places (0 to 15), halves away from zero, on the decimal value of the
// number: the double is first read as a decimal with 15 significant digits (every digit a
// double holds reliably), so an amount such as 1.005, whose double lies a hair below the half
// cent, still rounds to 1.01, and the noise of a calculation beyond the 15th digit is ignored.
// NaN and infinities are returned unchanged.
double RoundTo(double value, int decimals);

// The rounding of every amount, rate and useful life that is shown or stored with two decimals.
inline double Round2(double value) {
    return RoundTo(value, 2);
}

// German number text of the amounts in messages and lists: rounded as above, thousands
// grouped with a dot, decimal comma, a minus sign in front ("-1.234,56"). Negative zero and
// values that round to zero are written without a sign.
QString FormatGermanNumber(double value, int decimals = 2);

// A run of decimal digits grouped by three from the right with a dot: "1234567" -> "1.234.567".
QString GroupedDigits(std::string_view digits);

}  // namespace tavo
