#pragma once

#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tavo {

// One value for SqlFormat.
class SqlArg {
public:
    SqlArg(const QString& text) : m_text(text.toStdString()) {}
    SqlArg(const char* text) : m_text(text) {}
    SqlArg(std::string_view text) : m_text(text) {}
    SqlArg(const std::string& text) : m_text(text) {}
    SqlArg(int number) : m_text(std::to_string(number)), m_isNumber(true) {}
    SqlArg(long long number) : m_text(std::to_string(number)), m_isNumber(true) {}

    const std::string& Text() const { return m_text; }
    bool IsNumber() const { return m_isNumber; }

private:
    std::string m_text;
    bool m_isNumber = false;
};

// Fills an SQL template of the program. The place holders are taken in order:
//   '%s'  a value: written as a literal (single quotes, inner quotes doubled), so no value can
//         change what the statement does;
//   "%s"  a table file name or path between double quotes (one with a double quote is refused);
//   %s    text of the statement itself: a field name, or a condition or SET list that was
//         itself built with SqlFormat (never a value);
//   %d    a whole number;  %% a percent sign.
// Throws std::invalid_argument when the arguments do not fit the template.
QString SqlFormat(std::string_view pattern, std::initializer_list<SqlArg> args);

// The WHERE part of a condition: trimmed; "WHERE " is put in front unless the condition is
// empty or already begins with the word WHERE (in any case).
QString WhereClause(const QString& condition);

// True for a field name: a letter or "_" followed by letters, digits and "_".
bool IsFieldName(std::string_view name);

}  // namespace tavo
