/*
 * Builds the exception for a failing SQL statement and adds the table path once it is known. A new
 * SqlError starts with an empty path, which marks the file as not yet named; RethrowNamingTable
 * fills it in through InFile and leaves a path already set alone.
 */
#include "xbase/sql/SqlError.h"

namespace xbase::sql {

namespace {

// Counts the bytes before the offset that are not UTF-8 continuation bytes (10xxxxxx), then adds
// 1. In "äb" offset 2 follows the two bytes of ä, so one character is counted and b is at position
// 2.
size_t CharacterPosition(std::string_view text, size_t byteOffset) {
    if (byteOffset > text.size()) byteOffset = text.size();
    size_t chars = 0;
    for (size_t i = 0; i < byteOffset; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++chars;
    }
    return chars + 1;
}

std::string Compose(const std::string& message, std::string_view statement, size_t position) {
    return "SQL-Fehler an Position " + std::to_string(position) + ": " + message + "\n" +
           std::string(statement);
}

}  // namespace

SqlError::SqlError(const std::string& message, std::string_view statement, size_t byteOffset)
    : SqlError(std::string(), message, std::string(statement),
               CharacterPosition(statement, byteOffset)) {}

SqlError::SqlError(const std::string& path, const std::string& message,
                   const std::string& statement, size_t position)
    : XbaseError(path, Compose(message, statement, position)),
      m_message(message),
      m_statement(statement),
      m_position(position) {}

SqlError SqlError::InFile(const std::string& path) const {
    return SqlError(path, m_message, m_statement, m_position);
}

void RethrowNamingTable(const std::string& path, std::string_view statement) {
    try {
        // Needs an exception in flight: a bare throw without one ends the program.
        throw;
    } catch (const SqlError& e) {
        if (e.Path().empty()) throw e.InFile(path);
        throw;
    } catch (const StatementCancelled& e) {
        if (e.Path().empty()) throw StatementCancelled(path);
        throw;
    } catch (const ValueError& e) {
        std::string what = e.what();
        const std::string prefix = e.Path() + ": ";
        // Cuts the leading path from the text, since the path is passed on separately.
        if (!e.Path().empty() && what.compare(0, prefix.size(), prefix) == 0)
            what.erase(0, prefix.size());
        throw ValueError(e.Path().empty() ? path : e.Path(), what + "\n" + std::string(statement));
    }
}

}  // namespace xbase::sql
