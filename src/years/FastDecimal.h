#pragma once

#include <string_view>

namespace tavo {

// Quick paths for the numbers of the year management, which reads and writes every amount of
// every record of a year. Each gives exactly what the engine's number fields and Round2 give,
// and leaves to them what it cannot settle at once (a value on a rounding tie, more than 15
// digits, text that is not a plain number): it then returns false, and the caller takes the
// general way.

// The number of an N field's text; blanks give 0.
bool ParseFixedNumber(std::string_view text, double& out);
// The value with `decimals` places, right-aligned in a field of `width` characters.
bool FormatFixedNumber(double value, int width, int decimals, char* field);
// Round2 (two places, halves away from zero on the decimal value).
double RoundCents(double value);

}  // namespace tavo
