#pragma once

#include <map>
#include <string>
#include <string_view>

#include "xbase/FileNames.h"
#include "xbase/Value.h"

namespace xbase::sql {

struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return UpperAscii(a) < UpperAscii(b);
    }
};

// Values of the named parameters (:name) of a statement; names are matched without regard to
// case. A parameter is a value, never SQL text.
using Params = std::map<std::string, Value, NoCaseLess>;

}  // namespace xbase::sql
