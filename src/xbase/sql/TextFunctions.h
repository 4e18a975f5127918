#pragma once

// Text functions of the SQL dialect on UTF-8 text.

#include <string>
#include <string_view>

namespace xbase::sql {

// Upper and lower case of UTF-8 text (simple case mapping per character).
void UpperUtf8(std::string_view in, std::string& out);
void LowerUtf8(std::string_view in, std::string& out);
// LIKE with % (any characters) and _ (one character); `escape` < 0 for none.
bool LikeMatch(std::string_view text, std::string_view pattern, int escape = -1);
// The text without blanks at its start.
std::string_view TrimLeftBlanks(std::string_view s);

}  // namespace xbase::sql
