#pragma once

#include <string_view>

namespace xbase {

// Text of a field is padded to its width with blanks (some writers use NUL bytes): the text
// without that padding at its end.
inline std::string_view TrimRightBlanks(std::string_view s) {
    size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\0')) --end;
    return s.substr(0, end);
}

}  // namespace xbase
