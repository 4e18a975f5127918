#pragma once

#include <string>
#include <string_view>

#include "xbase/Value.h"

namespace xbase::sql {

// The SQL literal of a text: enclosed in single quotes, every quote inside doubled. Every value
// that goes into a statement goes through here, so no value can change what the statement does.
std::string Literal(std::string_view text);
// A date as the literal 'DD.MM.YYYY' (an empty date as '').
std::string Literal(const Date& date);

}  // namespace xbase::sql
