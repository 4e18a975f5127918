#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xbase::sql {

enum class TokenType {
    End,         // end of the statement
    Identifier,  // name or keyword, as written
    QuotedName,  // "name" (a table file name or a field name)
    String,      // 'text' with the doubled quotes undone
    Number,      // 12, 12.5, .5, 1e3
    Parameter,   // :name (text holds the name without the colon)
    Symbol,      // ( ) , . * + - / = <> != < > <= >= || ;
};

struct Token {
    TokenType type = TokenType::End;
    std::string text;
    double number = 0;
    size_t offset = 0;  // byte offset in the statement

    // Case-insensitive keyword test for identifiers.
    bool Is(std::string_view keyword) const;
    bool IsSymbol(std::string_view symbol) const {
        return type == TokenType::Symbol && text == symbol;
    }
};

// Splits a statement into tokens; the last token is End. Throws SqlError for a character that
// starts no token and for unterminated quotes.
std::vector<Token> Tokenize(std::string_view statement);

}  // namespace xbase::sql
