#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "xbase/XbaseError.h"

namespace xbase::sql {

// A statement that cannot be parsed or does not fit the tables it names. The text names the
// position (1-based, in characters) and quotes the statement.
class SqlError : public XbaseError {
public:
    SqlError(const std::string& message, std::string_view statement, size_t byteOffset);

    const std::string& Message() const { return m_message; }
    const std::string& Statement() const { return m_statement; }
    // 1-based character position within the statement.
    size_t Position() const { return m_position; }

private:
    std::string m_message;
    std::string m_statement;
    size_t m_position;
};

}  // namespace xbase::sql
