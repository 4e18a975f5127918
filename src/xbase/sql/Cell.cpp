#include "xbase/sql/Cell.h"

#include <charconv>

#include "xbase/Trim.h"
#include "xbase/sql/Collation.h"
#include "xbase/sql/TextFunctions.h"

namespace xbase::sql {

int32_t DateToInt(const Date& d) {
    if (d.IsNull()) return 0;
    return d.year * 10000 + d.month * 100 + d.day;
}

Date IntToDate(int32_t v) {
    if (v == 0) return Date{};
    return Date{v / 10000, v / 100 % 100, v % 100};
}

Value ToValue(const Cell& c) {
    switch (c.kind) {
        case Kind::Null:
            return Value();
        case Kind::Number:
            return Value(c.number);
        case Kind::Text:
            return Value(std::string(c.text));
        case Kind::Date:
            return c.date == 0 ? Value() : Value(IntToDate(c.date));
        case Kind::Bool:
            return Value(c.flag);
    }
    return Value();
}

Cell FromValue(const Value& v) {
    switch (v.GetType()) {
        case Value::Type::Null:
            return Cell();
        case Value::Type::Text:
            return Cell::Text(v.Text());
        case Value::Type::Number:
            return Cell::Number(v.Number());
        case Value::Type::Date:
            return Cell::DateValue(DateToInt(v.AsDate()));
        case Value::Type::Bool:
            return Cell::Bool(v.Bool());
    }
    return Cell();
}

Value::Type ToValueType(Kind k) {
    switch (k) {
        case Kind::Null:
            return Value::Type::Null;
        case Kind::Number:
            return Value::Type::Number;
        case Kind::Text:
            return Value::Type::Text;
        case Kind::Date:
            return Value::Type::Date;
        case Kind::Bool:
            return Value::Type::Bool;
    }
    return Value::Type::Null;
}

bool ParseDateText(std::string_view text, int32_t& out) {
    text = TrimLeftBlanks(TrimRightBlanks(text));
    if (text.empty()) {
        out = 0;
        return true;
    }
    Date d;
    if (Date::FromGerman(text, d)) {
        out = DateToInt(d);
        return true;
    }
    // ISO form YYYY-MM-DD
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        auto num = [&](size_t pos, size_t len, int& v) {
            const auto r = std::from_chars(text.data() + pos, text.data() + pos + len, v);
            return r.ec == std::errc() && r.ptr == text.data() + pos + len;
        };
        if (num(0, 4, d.year) && num(5, 2, d.month) && num(8, 2, d.day) && d.IsValid()) {
            out = DateToInt(d);
            return true;
        }
    }
    return false;
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Null:
            return "NULL";
        case Kind::Number:
            return "Zahl";
        case Kind::Text:
            return "Text";
        case Kind::Date:
            return "Datum";
        case Kind::Bool:
            return "Wahrheitswert";
    }
    return "?";
}

int CompareCells(const Cell& a, const Cell& b) {
    if (a.kind == Kind::Null || b.kind == Kind::Null) return kUnknown;
    switch (a.kind) {
        case Kind::Number:
            return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        case Kind::Text:
            return CompareGerman(TrimRightBlanks(a.text), TrimRightBlanks(b.text));
        case Kind::Date:
            if (a.date == 0 || b.date == 0) return a.date == b.date ? 0 : kUnordered;
            return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
        case Kind::Bool:
            return a.flag == b.flag ? 0 : (a.flag ? 1 : -1);
        case Kind::Null:
            break;
    }
    return kUnknown;
}

int MatchCells(const Cell& a, const Cell& b) {
    if (a.kind == Kind::Text && b.kind == Kind::Text)
        return TrimRightBlanks(a.text) == TrimRightBlanks(b.text) ? 0 : 1;
    const int r = CompareCells(a, b);
    return r == -1 ? 1 : r;
}

}  // namespace xbase::sql
