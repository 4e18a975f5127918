#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "xbase/XbaseError.h"

namespace xbase::sql {

// A statement that cannot be parsed, does not fit the tables it names or fails in its
// arithmetic (a division by zero, a result beyond the range of numbers). The text names the
// position (1-based, in characters) and quotes the statement; Path() is the table file the
// statement works on (the directory of the connection when the statement did not parse).
class SqlError : public XbaseError {
public:
    SqlError(const std::string& message, std::string_view statement, size_t byteOffset);

    const std::string& Message() const { return m_message; }
    const std::string& Statement() const { return m_statement; }
    // 1-based character position within the statement.
    size_t Position() const { return m_position; }

    // The same error naming the file `path`.
    SqlError InFile(const std::string& path) const;

private:
    SqlError(const std::string& path, const std::string& message, const std::string& statement,
             size_t position);

    std::string m_message;
    std::string m_statement;
    size_t m_position;
};

// A statement stopped because its caller asked for it; it has written nothing.
class StatementCancelled : public XbaseError {
public:
    explicit StatementCancelled(const std::string& path)
        : XbaseError(path, "Die Anweisung wurde abgebrochen") {}
};

// Rethrows the exception being handled so that it names `path`, the table file a statement
// works on: a SqlError or StatementCancelled without a file gets it, and a ValueError (a value
// that does not fit its field) also quotes the statement. Any other exception goes on as it is.
[[noreturn]] void RethrowNamingTable(const std::string& path, std::string_view statement);

}  // namespace xbase::sql
