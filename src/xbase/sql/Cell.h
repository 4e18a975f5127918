#pragma once

// Values during the evaluation of compiled expressions.

#include <cstdint>
#include <string_view>

#include "xbase/Value.h"

namespace xbase::sql {

enum class Kind : uint8_t { Null, Number, Text, Date, Bool };

// A value during evaluation. Text points into a record, a constant or a node's buffer and is
// valid until the node that produced it is evaluated again. Dates are YYYYMMDD numbers; 0 is
// the empty date.
struct Cell {
    Kind kind = Kind::Null;
    bool flag = false;
    int32_t date = 0;
    double number = 0;
    std::string_view text;

    static Cell Number(double v) {
        Cell c;
        c.kind = Kind::Number;
        c.number = v;
        return c;
    }
    static Cell Text(std::string_view v) {
        Cell c;
        c.kind = Kind::Text;
        c.text = v;
        return c;
    }
    static Cell DateValue(int32_t v) {
        Cell c;
        c.kind = Kind::Date;
        c.date = v;
        return c;
    }
    static Cell Bool(bool v) {
        Cell c;
        c.kind = Kind::Bool;
        c.flag = v;
        return c;
    }
    bool IsNull() const { return kind == Kind::Null; }
    // Null, an empty text or an empty date.
    bool IsEmpty() const {
        return kind == Kind::Null || (kind == Kind::Text && text.empty()) ||
               (kind == Kind::Date && date == 0);
    }
    bool IsTrue() const { return kind == Kind::Bool && flag; }
};

int32_t DateToInt(const Date& d);
Date IntToDate(int32_t v);
Value ToValue(const Cell& c);
// The cell of a value; text points into `v`.
Cell FromValue(const Value& v);
Value::Type ToValueType(Kind k);
// The German name of a kind for messages ("Zahl", "Text", ...).
const char* KindName(Kind k);

// Results of CompareCells besides -1, 0 and 1.
constexpr int kUnknown = 2;    // a NULL took part
constexpr int kUnordered = 3;  // different, but without order (an empty date and a date)
// Compares two cells of the same kind: text without its trailing blanks, in the German order
// of Collation.h (only the same text is equal).
int CompareCells(const Cell& a, const Cell& b);
// The same for = and <> alone: 0 when equal, 1 (or kUnordered) when not, kUnknown for NULL.
int MatchCells(const Cell& a, const Cell& b);

// Parses 'DD.MM.YYYY', 'D.M.YYYY', 'YYYY-MM-DD' or '' (empty date); false otherwise.
bool ParseDateText(std::string_view text, int32_t& out);

}  // namespace xbase::sql
