// Feeds arbitrary text to the SQL parser. Malformed statements must give an SqlError (or
// another XbaseError), never a crash, a hang or undefined behaviour.
#include <cstdint>
#include <string_view>

#include "xbase/XbaseError.h"
#include "xbase/sql/Ast.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)xbase::sql::Parse(text);
    } catch (const xbase::XbaseError&) {
    }
    try {
        (void)xbase::sql::ParseExpression(text);
    } catch (const xbase::XbaseError&) {
    }
    return 0;
}
