#include "xbase/sql/Lexer.h"

#include <charconv>

#include "xbase/FileNames.h"
#include "xbase/Utf8.h"
#include "xbase/sql/SqlError.h"

namespace xbase::sql {

namespace {

bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentPart(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Each Lex... reads the token that starts at s[i] into `t` and returns where it ends.

size_t LexIdentifier(std::string_view s, size_t i, Token& t) {
    size_t j = i + 1;
    while (j < s.size() && IsIdentPart(s[j])) ++j;
    t.type = TokenType::Identifier;
    t.text = std::string(s.substr(i, j - i));
    return j;
}

size_t LexNumber(std::string_view s, size_t i, Token& t) {
    const size_t n = s.size();
    size_t j = i;
    while (j < n && IsDigit(s[j])) ++j;
    if (j < n && s[j] == '.') {
        ++j;
        while (j < n && IsDigit(s[j])) ++j;
    }
    if (j < n && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < n && IsDigit(s[k])) {
            while (k < n && IsDigit(s[k])) ++k;
            j = k;
        }
    }
    if (j < n && IsIdentStart(s[j])) throw SqlError("ungültige Zahl", s, i);
    t.type = TokenType::Number;
    t.text = std::string(s.substr(i, j - i));
    const auto res = std::from_chars(t.text.data(), t.text.data() + t.text.size(), t.number);
    if (res.ec != std::errc()) throw SqlError("ungültige Zahl", s, i);
    return j;
}

// A text in single quotes or a name in double quotes; a doubled quote stands for itself.
size_t LexQuoted(std::string_view s, size_t i, Token& t) {
    const size_t n = s.size();
    const char quote = s[i];
    size_t j = i + 1;
    std::string text;
    bool closed = false;
    while (j < n) {
        if (s[j] == quote) {
            if (j + 1 < n && s[j + 1] == quote) {
                text.push_back(quote);
                j += 2;
                continue;
            }
            closed = true;
            ++j;
            break;
        }
        text.push_back(s[j]);
        ++j;
    }
    if (!closed)
        throw SqlError(quote == '\'' ? "Text ohne schließendes Hochkomma"
                                     : "Name ohne schließendes Anführungszeichen",
                       s, i);
    t.type = quote == '\'' ? TokenType::String : TokenType::QuotedName;
    t.text = std::move(text);
    return j;
}

size_t LexParameter(std::string_view s, size_t i, Token& t) {
    size_t j = i + 2;
    while (j < s.size() && IsIdentPart(s[j])) ++j;
    t.type = TokenType::Parameter;
    t.text = std::string(s.substr(i + 1, j - i - 1));
    return j;
}

size_t LexSymbol(std::string_view s, size_t i, Token& t) {
    static const char* const kTwo[] = {"<>", "!=", "<=", ">=", "||"};
    const char c = s[i];
    t.type = TokenType::Symbol;
    if (i + 1 < s.size()) {
        for (const char* sym : kTwo) {
            if (s[i] == sym[0] && s[i + 1] == sym[1]) {
                t.text.assign(sym, 2);
                return i + 2;
            }
        }
    }
    if (std::string_view("(),.*+-/=<>;").find(c) != std::string_view::npos) {
        t.text = std::string(1, c);
        return i + 1;
    }
    // Quote the whole character, also one of several bytes.
    throw SqlError("unerwartetes Zeichen '" + std::string(s.substr(i, Utf8SequenceLength(c))) + "'",
                   s, i);
}

}  // namespace

bool Token::Is(std::string_view keyword) const {
    return type == TokenType::Identifier && EqualsNoCase(text, keyword);
}

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> tokens;
    size_t i = 0;
    const size_t n = s.size();
    while (true) {
        while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
        Token t;
        t.offset = i;
        if (i >= n) {
            t.type = TokenType::End;
            tokens.push_back(std::move(t));
            return tokens;
        }
        const char c = s[i];
        if (IsIdentStart(c))
            i = LexIdentifier(s, i, t);
        else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(s[i + 1])))
            i = LexNumber(s, i, t);
        else if (c == '\'' || c == '"')
            i = LexQuoted(s, i, t);
        else if (c == ':' && i + 1 < n && IsIdentStart(s[i + 1]))
            i = LexParameter(s, i, t);
        else
            i = LexSymbol(s, i, t);
        tokens.push_back(std::move(t));
    }
}

}  // namespace xbase::sql
