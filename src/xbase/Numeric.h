#pragma once

#include <string>
#include <string_view>

namespace xbase {

// Rounds to `decimals` places (0 to 15), halves away from zero, on the decimal value of the
// number: the double is read as a decimal of 15 significant digits first, so 1.005 (whose
// double lies a hair below) gives 1.01 and the noise of a calculation beyond the 15th digit is
// ignored. NaN and infinities are returned unchanged. The one rounding of stored amounts.
double RoundDecimal(double value, int decimals);
// The text of RoundDecimal(value, decimals) with exactly `decimals` places and a point, as an N
// field holds it. Negative zero gives "0.00". Empty for NaN and infinities.
std::string DecimalText(double value, int decimals);
// Parses the text of an N field: blanks around, optional sign, digits with an optional point.
// All blanks give `blank` = true. Returns false for anything else.
bool ParseNumericField(std::string_view text, double& out, bool& blank);

}  // namespace xbase
