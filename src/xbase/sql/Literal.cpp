#include "xbase/sql/Literal.h"

namespace xbase::sql {

std::string Literal(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (const char c : text) {
        if (c == '\'') out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

std::string Literal(const Date& date) {
    return Literal(date.ToGerman());
}

}  // namespace xbase::sql
