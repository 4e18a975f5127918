#pragma once

#include <string>
#include <string_view>

namespace xbase {

// The decimal text of `value` rounded to `decimals` places, halves away from zero on the
// shortest decimal form of the double (so 1.005 gives "1.01" although its double lies a hair
// below). Negative zero gives "0.00". Empty for NaN and infinities.
std::string DecimalText(double value, int decimals);
// The same rounding as a number.
double RoundDecimal(double value, int decimals);
// Parses the text of an N field: blanks around, optional sign, digits with an optional point.
// All blanks give `blank` = true. Returns false for anything else.
bool ParseNumericField(std::string_view text, double& out, bool& blank);

}  // namespace xbase
