#pragma once

#include <string>
#include <string_view>

namespace xbase::sql {

// Appends the sort key of UTF-8 text under the German collation (ICU "de"): umlauts sort with
// their base letter, lower case before upper case of the same word. Keys compare as bytes.
void AppendGermanSortKey(std::string_view utf8, std::string& out);

}  // namespace xbase::sql
