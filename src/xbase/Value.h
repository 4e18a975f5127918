#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace xbase {

// A calendar date (proleptic Gregorian). A default-constructed date is empty.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    bool IsNull() const { return year == 0 && month == 0 && day == 0; }
    bool IsValid() const;
    // Days since 0001-01-01 style ordinal (Julian day number); only for valid dates.
    int64_t JulianDay() const;
    static Date FromJulianDay(int64_t jd);
    // "YYYYMMDD" as stored in a D field; blanks (or empty) give an empty date. Returns false
    // when the text is neither.
    static bool FromDbf(std::string_view text, Date& out);
    std::string ToDbf() const;       // "YYYYMMDD" or 8 blanks
    std::string ToGerman() const;    // "DD.MM.YYYY" or empty
    static bool FromGerman(std::string_view text, Date& out);  // "D.M.YYYY" / "DD.MM.YYYY"
    static Date Today();

    auto operator<=>(const Date&) const = default;
};

// A typed field value. Text is UTF-8.
class Value {
public:
    enum class Type { Null, Text, Number, Date, Bool };

    Value() = default;
    Value(std::string text) : m_v(std::move(text)) {}
    Value(const char* text) : m_v(std::string(text)) {}
    Value(std::string_view text) : m_v(std::string(text)) {}
    Value(double number) : m_v(number) {}
    Value(int number) : m_v(static_cast<double>(number)) {}
    Value(int64_t number) : m_v(static_cast<double>(number)) {}
    Value(Date date) : m_v(date) {}
    Value(bool flag) : m_v(flag) {}

    Type GetType() const { return static_cast<Type>(m_v.index()); }
    bool IsNull() const { return m_v.index() == 0; }
    bool IsText() const { return m_v.index() == 1; }
    bool IsNumber() const { return m_v.index() == 2; }
    bool IsDate() const { return m_v.index() == 3; }
    bool IsBool() const { return m_v.index() == 4; }

    const std::string& Text() const { return std::get<std::string>(m_v); }
    double Number() const { return std::get<double>(m_v); }
    const xbase::Date& AsDate() const { return std::get<xbase::Date>(m_v); }
    bool Bool() const { return std::get<bool>(m_v); }

    // Display form: text as is, numbers with up to 10 significant decimals, dates DD.MM.YYYY,
    // booleans "T"/"F", null empty.
    std::string ToString() const;

    bool operator==(const Value& other) const = default;

private:
    std::variant<std::monostate, std::string, double, xbase::Date, bool> m_v;
};

}  // namespace xbase
