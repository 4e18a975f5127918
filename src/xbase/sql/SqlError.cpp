#include "xbase/sql/SqlError.h"

namespace xbase::sql {

namespace {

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
    : XbaseError(std::string(),
                 Compose(message, statement, CharacterPosition(statement, byteOffset))),
      m_message(message),
      m_statement(statement),
      m_position(CharacterPosition(statement, byteOffset)) {}

}  // namespace xbase::sql
