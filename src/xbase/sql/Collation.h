#pragma once

#include <string>
#include <string_view>

namespace xbase::sql {

// The one order of text in SQL: the German collation (ICU "de"), in which umlauts sort with
// their base letter and lower case comes before upper case of the same word. Texts that the
// collation holds equal are ordered by their bytes, so that only the same bytes compare equal.
// Index keys are not ordered this way: they keep the byte order of the index format.

// -1, 0 or 1 for UTF-8 texts a and b.
int CompareGerman(std::string_view a, std::string_view b);

// Appends a key of UTF-8 text whose byte order is the order of CompareGerman.
void AppendGermanSortKey(std::string_view utf8, std::string& out);

}  // namespace xbase::sql
