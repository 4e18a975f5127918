#include "Value.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace xbase {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

bool Date::IsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

int64_t Date::JulianDay() const {
    // Fliegel & Van Flandern, proleptic Gregorian calendar.
    const int64_t a = (14 - month) / 12;
    const int64_t y = year + 4800 - a;
    const int64_t m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

Date Date::FromJulianDay(int64_t jd) {
    const int64_t a = jd + 32044;
    const int64_t b = (4 * a + 3) / 146097;
    const int64_t c = a - 146097 * b / 4;
    const int64_t d = (4 * c + 3) / 1461;
    const int64_t e = c - 1461 * d / 4;
    const int64_t m = (5 * e + 2) / 153;
    Date r;
    r.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    r.month = static_cast<int>(m + 3 - 12 * (m / 10));
    r.year = static_cast<int>(100 * b + d - 4800 + m / 10);
    return r;
}

bool Date::FromDbf(std::string_view text, Date& out) {
    out = Date{};
    if (text.find_first_not_of(' ') == std::string_view::npos) return true;
    if (text.size() != 8) return false;
    Date d;
    if (!ParseInt(text.substr(0, 4), d.year) || !ParseInt(text.substr(4, 2), d.month) ||
        !ParseInt(text.substr(6, 2), d.day) || !d.IsValid())
        return false;
    out = d;
    return true;
}

std::string Date::ToDbf() const {
    if (IsNull()) return std::string(8, ' ');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    return buf;
}

std::string Date::ToGerman() const {
    if (IsNull()) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
    return buf;
}

bool Date::FromGerman(std::string_view text, Date& out) {
    const auto p1 = text.find('.');
    if (p1 == std::string_view::npos) return false;
    const auto p2 = text.find('.', p1 + 1);
    if (p2 == std::string_view::npos) return false;
    Date d;
    if (!ParseInt(text.substr(0, p1), d.day) || !ParseInt(text.substr(p1 + 1, p2 - p1 - 1), d.month) ||
        text.size() - p2 - 1 != 4 || !ParseInt(text.substr(p2 + 1), d.year) || !d.IsValid())
        return false;
    out = d;
    return true;
}

Date Date::Today() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string Value::ToString() const {
    switch (GetType()) {
        case Type::Null:
            return {};
        case Type::Text:
            return Text();
        case Type::Number: {
            // The shortest text that reads back as the same double: no digit lost.
            char buf[400];
            const auto res = std::to_chars(buf, buf + sizeof buf, Number());
            if (res.ec != std::errc()) return {};
            return std::string(buf, res.ptr);
        }
        case Type::Date:
            return AsDate().ToGerman();
        case Type::Bool:
            return Bool() ? "T" : "F";
    }
    return {};
}

}  // namespace xbase
