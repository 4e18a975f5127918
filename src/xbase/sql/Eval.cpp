#include "xbase/sql/Eval.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "xbase/Numeric.h"
#include "xbase/Trim.h"
#include "xbase/Utf8.h"
#include "xbase/sql/SqlError.h"

namespace xbase::sql {

namespace {

constexpr int kUnknown = 2;    // a NULL took part
constexpr int kUnordered = 3;  // different, but without order (an empty date and a date)

std::string_view TrimLeftBlanks(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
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
        case Kind::Text: {
            const std::string_view x = TrimRightBlanks(a.text);
            const std::string_view y = TrimRightBlanks(b.text);
            const int r = x.compare(y);
            return r < 0 ? -1 : r > 0 ? 1 : 0;
        }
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

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

Cell ApplyCompare(CompareOp op, int r) {
    if (r == kUnknown) return Cell();
    if (r == kUnordered) {
        if (op == CompareOp::Eq) return Cell::Bool(false);
        if (op == CompareOp::Ne) return Cell::Bool(true);
        return Cell();
    }
    switch (op) {
        case CompareOp::Eq:
            return Cell::Bool(r == 0);
        case CompareOp::Ne:
            return Cell::Bool(r != 0);
        case CompareOp::Lt:
            return Cell::Bool(r < 0);
        case CompareOp::Gt:
            return Cell::Bool(r > 0);
        case CompareOp::Le:
            return Cell::Bool(r <= 0);
        case CompareOp::Ge:
            return Cell::Bool(r >= 0);
    }
    return Cell();
}

// ---------------------------------------------------------------------------------------------
// Nodes

class ConstNode final : public Node {
public:
    explicit ConstNode(const Cell& c) : Node(c.kind), m_cell(c) {
        m_constant = true;
        if (c.kind == Kind::Text) {
            m_storage = std::string(c.text);
            m_cell.text = m_storage;
        }
    }
    Cell Eval(const RowContext&) override { return m_cell; }
    const Cell& Get() const { return m_cell; }

private:
    Cell m_cell;
    std::string m_storage;
};

class FieldNode : public Node {
public:
    FieldNode(Kind type, int table, const FieldDef& f)
        : Node(type), m_table(table), m_offset(f.offset), m_length(f.length) {}

protected:
    const char* Raw(const RowContext& row) const {
        const char* rec = row.records ? row.records[m_table] : nullptr;
        return rec ? rec + m_offset : nullptr;
    }
    int m_table;
    int m_offset;
    int m_length;
};

class TextFieldNode final : public FieldNode {
public:
    TextFieldNode(int table, const FieldDef& f, const CodePage* codec)
        : FieldNode(Kind::Text, table, f), m_codec(codec) {}
    Cell Eval(const RowContext& row) override {
        const char* p = Raw(row);
        if (!p) return Cell();
        const std::string_view text =
            TrimRightBlanks(std::string_view(p, static_cast<size_t>(m_length)));
        bool ascii = true;
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii || !m_codec) return Cell::Text(text);
        m_buffer.clear();
        m_codec->AppendUtf8(text, m_buffer);
        return Cell::Text(m_buffer);
    }

private:
    const CodePage* m_codec;
    std::string m_buffer;
};

// Parses the text of an N field quickly; falls back to the general parser for anything
// unusual. Blank gives NULL, and so does text that is not a number.
bool ParseNumber(const char* p, int length, double& out, bool& blank) {
    int i = 0;
    while (i < length && p[i] == ' ') ++i;
    if (i == length) {
        blank = true;
        return true;
    }
    blank = false;
    bool negative = false;
    if (p[i] == '-') {
        negative = true;
        ++i;
    } else if (p[i] == '+') {
        ++i;
    }
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; i < length; ++i) {
        const char c = p[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            ++digits;
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    for (; i < length; ++i) {
        if (p[i] != ' ' && p[i] != '\0') {
            bool isBlank = false;
            return ParseNumericField(std::string_view(p, static_cast<size_t>(length)), out,
                                     isBlank) &&
                   !isBlank;
        }
    }
    if (digits == 0 || digits > 15) {
        bool isBlank = false;
        return ParseNumericField(std::string_view(p, static_cast<size_t>(length)), out, isBlank) &&
               !isBlank;
    }
    static const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double v = static_cast<double>(mantissa);
    if (decimals > 0) v /= kPow10[decimals];
    out = negative ? -v : v;
    return true;
}

class NumberFieldNode final : public FieldNode {
public:
    NumberFieldNode(int table, const FieldDef& f) : FieldNode(Kind::Number, table, f) {}
    Cell Eval(const RowContext& row) override {
        const char* p = Raw(row);
        if (!p) return Cell();
        double v = 0;
        bool blank = false;
        if (!ParseNumber(p, m_length, v, blank) || blank) return Cell();
        return Cell::Number(v);
    }
};

int32_t DecodeDate(const char* p, bool& valid) {
    valid = true;
    bool blank = true;
    for (int i = 0; i < 8; ++i) {
        if (p[i] != ' ' && p[i] != '\0') blank = false;
    }
    if (blank) return 0;
    int32_t v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9') {
            valid = false;
            return 0;
        }
        v = v * 10 + (p[i] - '0');
    }
    const Date d = IntToDate(v);
    if (!d.IsValid()) valid = false;
    return v;
}

class DateFieldNode final : public FieldNode {
public:
    DateFieldNode(int table, const FieldDef& f) : FieldNode(Kind::Date, table, f) {}
    Cell Eval(const RowContext& row) override {
        const char* p = Raw(row);
        if (!p || m_length < 8) return Cell();
        bool valid = true;
        const int32_t v = DecodeDate(p, valid);
        if (!valid) return Cell();
        return Cell::DateValue(v);
    }
};

class BoolFieldNode final : public FieldNode {
public:
    BoolFieldNode(int table, const FieldDef& f) : FieldNode(Kind::Bool, table, f) {}
    Cell Eval(const RowContext& row) override {
        const char* p = Raw(row);
        if (!p) return Cell();
        switch (p[0]) {
            case 'T':
            case 't':
            case 'Y':
            case 'y':
                return Cell::Bool(true);
            case 'F':
            case 'f':
            case 'N':
            case 'n':
                return Cell::Bool(false);
            default:
                return Cell();
        }
    }
};

// Base of nodes with children; constant when all children are.
class CompositeNode : public Node {
public:
    CompositeNode(Kind type, std::vector<NodePtr> children)
        : Node(type), m_children(std::move(children)) {
        m_constant = true;
        for (const auto& c : m_children) m_constant = m_constant && c->IsConstant();
    }

protected:
    std::vector<NodePtr> m_children;
};

std::vector<NodePtr> Children(NodePtr a) {
    std::vector<NodePtr> v;
    v.push_back(std::move(a));
    return v;
}
std::vector<NodePtr> Children(NodePtr a, NodePtr b) {
    std::vector<NodePtr> v;
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return v;
}

class NotNode final : public CompositeNode {
public:
    explicit NotNode(NodePtr a) : CompositeNode(Kind::Bool, Children(std::move(a))) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        if (a.kind != Kind::Bool) return Cell();
        return Cell::Bool(!a.flag);
    }
};

class AndNode final : public CompositeNode {
public:
    AndNode(NodePtr a, NodePtr b)
        : CompositeNode(Kind::Bool, Children(std::move(a), std::move(b))) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        if (a.kind == Kind::Bool && !a.flag) return a;
        const Cell b = m_children[1]->Eval(row);
        if (b.kind == Kind::Bool && !b.flag) return b;
        if (a.kind == Kind::Null || b.kind == Kind::Null) return Cell();
        return Cell::Bool(true);
    }
};

class OrNode final : public CompositeNode {
public:
    OrNode(NodePtr a, NodePtr b)
        : CompositeNode(Kind::Bool, Children(std::move(a), std::move(b))) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        if (a.IsTrue()) return a;
        const Cell b = m_children[1]->Eval(row);
        if (b.IsTrue()) return b;
        if (a.kind == Kind::Null || b.kind == Kind::Null) return Cell();
        return Cell::Bool(false);
    }
};

class NegateNode final : public CompositeNode {
public:
    explicit NegateNode(NodePtr a) : CompositeNode(Kind::Number, Children(std::move(a))) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        if (a.kind != Kind::Number) return Cell();
        return Cell::Number(-a.number);
    }
};

class ArithmeticNode final : public CompositeNode {
public:
    ArithmeticNode(char op, NodePtr a, NodePtr b)
        : CompositeNode(Kind::Number, Children(std::move(a), std::move(b))), m_op(op) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        const Cell b = m_children[1]->Eval(row);
        if (a.kind != Kind::Number || b.kind != Kind::Number) return Cell();
        switch (m_op) {
            case '+':
                return Cell::Number(a.number + b.number);
            case '-':
                return Cell::Number(a.number - b.number);
            case '*':
                return Cell::Number(a.number * b.number);
            default:
                if (b.number == 0) return Cell();
                return Cell::Number(a.number / b.number);
        }
    }

private:
    char m_op;
};

// date ± days, date − date.
class DateArithmeticNode final : public CompositeNode {
public:
    DateArithmeticNode(Kind type, char op, NodePtr a, NodePtr b)
        : CompositeNode(type, Children(std::move(a), std::move(b))), m_op(op) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        const Cell b = m_children[1]->Eval(row);
        if (a.kind == Kind::Null || b.kind == Kind::Null) return Cell();
        if (a.kind == Kind::Date && b.kind == Kind::Date) {
            if (a.date == 0 || b.date == 0) return Cell();
            return Cell::Number(
                static_cast<double>(IntToDate(a.date).JulianDay() - IntToDate(b.date).JulianDay()));
        }
        const Cell& date = a.kind == Kind::Date ? a : b;
        const Cell& days = a.kind == Kind::Date ? b : a;
        if (date.date == 0) return Cell();
        const int64_t delta = static_cast<int64_t>(std::llround(days.number));
        const int64_t jd = IntToDate(date.date).JulianDay() + (m_op == '-' ? -delta : delta);
        const Date r = Date::FromJulianDay(jd);
        if (!r.IsValid()) return Cell();
        return Cell::DateValue(DateToInt(r));
    }

private:
    char m_op;
};

class ConcatNode final : public CompositeNode {
public:
    ConcatNode(NodePtr a, NodePtr b)
        : CompositeNode(Kind::Text, Children(std::move(a), std::move(b))) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        const Cell b = m_children[1]->Eval(row);
        if (a.kind != Kind::Text || b.kind != Kind::Text) return Cell();
        m_buffer.assign(a.text);
        m_buffer.append(b.text);
        return Cell::Text(m_buffer);
    }

private:
    std::string m_buffer;
};

class CompareNode final : public CompositeNode {
public:
    CompareNode(CompareOp op, NodePtr a, NodePtr b)
        : CompositeNode(Kind::Bool, Children(std::move(a), std::move(b))), m_op(op) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        const Cell b = m_children[1]->Eval(row);
        return ApplyCompare(m_op, CompareCells(a, b));
    }

private:
    CompareOp m_op;
};

class BetweenNode final : public CompositeNode {
public:
    BetweenNode(bool negated, std::vector<NodePtr> children)
        : CompositeNode(Kind::Bool, std::move(children)), m_negated(negated) {}
    Cell Eval(const RowContext& row) override {
        const Cell v = m_children[0]->Eval(row);
        const Cell lo = m_children[1]->Eval(row);
        const Cell ge = ApplyCompare(CompareOp::Ge, CompareCells(v, lo));
        const Cell hi = m_children[2]->Eval(row);
        const Cell le = ApplyCompare(CompareOp::Le, CompareCells(v, hi));
        Cell r;
        if ((ge.kind == Kind::Bool && !ge.flag) || (le.kind == Kind::Bool && !le.flag)) {
            r = Cell::Bool(false);
        } else if (ge.kind == Kind::Null || le.kind == Kind::Null) {
            return Cell();
        } else {
            r = Cell::Bool(true);
        }
        if (m_negated) r.flag = !r.flag;
        return r;
    }

private:
    bool m_negated;
};

class InNode final : public CompositeNode {
public:
    InNode(bool negated, std::vector<NodePtr> children)
        : CompositeNode(Kind::Bool, std::move(children)), m_negated(negated) {}
    Cell Eval(const RowContext& row) override {
        const Cell v = m_children[0]->Eval(row);
        if (v.kind == Kind::Null) return Cell();
        bool unknown = false;
        for (size_t i = 1; i < m_children.size(); ++i) {
            const int r = CompareCells(v, m_children[i]->Eval(row));
            if (r == 0) return Cell::Bool(!m_negated);
            if (r == kUnknown) unknown = true;
        }
        if (unknown) return Cell();
        return Cell::Bool(m_negated);
    }

private:
    bool m_negated;
};

class IsNullNode final : public CompositeNode {
public:
    IsNullNode(bool negated, NodePtr a)
        : CompositeNode(Kind::Bool, Children(std::move(a))), m_negated(negated) {}
    Cell Eval(const RowContext& row) override {
        const bool empty = m_children[0]->Eval(row).IsEmpty();
        return Cell::Bool(m_negated ? !empty : empty);
    }

private:
    bool m_negated;
};

class LikeNode final : public CompositeNode {
public:
    LikeNode(bool negated, std::vector<NodePtr> children)
        : CompositeNode(Kind::Bool, std::move(children)), m_negated(negated) {}
    Cell Eval(const RowContext& row) override {
        const Cell v = m_children[0]->Eval(row);
        const Cell p = m_children[1]->Eval(row);
        if (v.kind != Kind::Text || p.kind != Kind::Text) return Cell();
        int escape = -1;
        if (m_children.size() > 2) {
            const Cell e = m_children[2]->Eval(row);
            if (e.kind != Kind::Text) return Cell();
            if (!e.text.empty()) escape = static_cast<unsigned char>(e.text[0]);
        }
        const bool match = LikeMatch(TrimRightBlanks(v.text), p.text, escape);
        return Cell::Bool(m_negated ? !match : match);
    }

private:
    bool m_negated;
};

class CaseNode final : public CompositeNode {
public:
    CaseNode(bool upper, NodePtr a)
        : CompositeNode(Kind::Text, Children(std::move(a))), m_upper(upper) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        if (a.kind != Kind::Text) return a;
        m_buffer.clear();
        if (m_upper) {
            UpperUtf8(a.text, m_buffer);
        } else {
            LowerUtf8(a.text, m_buffer);
        }
        return Cell::Text(m_buffer);
    }

private:
    bool m_upper;
    std::string m_buffer;
};

class TrimNode final : public CompositeNode {
public:
    TrimNode(int sides, NodePtr a)
        : CompositeNode(Kind::Text, Children(std::move(a))), m_sides(sides) {}
    Cell Eval(const RowContext& row) override {
        Cell a = m_children[0]->Eval(row);
        if (a.kind != Kind::Text) return a;
        std::string_view t = a.text;
        if (m_sides & 2) t = TrimRightBlanks(t);
        if (m_sides & 1) t = TrimLeftBlanks(t);
        a.text = t;
        return a;
    }

private:
    int m_sides;  // 1 left, 2 right
};

class ExtractNode final : public CompositeNode {
public:
    ExtractNode(int part, NodePtr a)
        : CompositeNode(Kind::Number, Children(std::move(a))), m_part(part) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        if (a.kind != Kind::Date || a.date == 0) return Cell();
        switch (m_part) {
            case 0:
                return Cell::Number(a.date / 10000);
            case 1:
                return Cell::Number(a.date / 100 % 100);
            default:
                return Cell::Number(a.date % 100);
        }
    }

private:
    int m_part;  // 0 year, 1 month, 2 day
};

class ToDateNode final : public CompositeNode {
public:
    ToDateNode(NodePtr a, std::string_view statement, size_t offset)
        : CompositeNode(Kind::Date, Children(std::move(a))),
          m_statement(statement),
          m_offset(offset) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        if (a.kind != Kind::Text) return a.kind == Kind::Date ? a : Cell();
        int32_t v = 0;
        if (!ParseDateText(a.text, v))
            throw SqlError("'" + std::string(a.text) + "' ist kein Datum (TT.MM.JJJJ erwartet)",
                           m_statement, m_offset);
        return Cell::DateValue(v);
    }

private:
    std::string_view m_statement;
    size_t m_offset;
};

class AggregateNode final : public Node {
public:
    AggregateNode(Kind type, size_t slot) : Node(type), m_slot(slot) {}
    Cell Eval(const RowContext& row) override {
        if (!row.aggregates) return Cell();
        return row.aggregates->Final(m_slot);
    }

private:
    size_t m_slot;
};

CompareOp ToCompareOp(const std::string& op) {
    if (op == "=") return CompareOp::Eq;
    if (op == "<>") return CompareOp::Ne;
    if (op == "<") return CompareOp::Lt;
    if (op == ">") return CompareOp::Gt;
    if (op == "<=") return CompareOp::Le;
    return CompareOp::Ge;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Conversions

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

namespace {

// Changes the case of every code point of `in` (ASCII directly, the rest through ICU); bytes
// that are no valid UTF-8 are copied as they are.
void MapCaseUtf8(std::string_view in, std::string& out, bool upper) {
    out.reserve(out.size() + in.size());
    const char from = upper ? 'a' : 'A';
    const char to = upper ? 'A' : 'a';
    size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            out.push_back(c >= from && c <= from + 25 ? static_cast<char>(c - from + to) : c);
            ++i;
            continue;
        }
        uint32_t cp = 0;
        const size_t start = i;
        if (!NextCodePoint(in, i, cp)) {
            out.push_back(in[start]);
            i = start + 1;
            continue;
        }
        const auto u = static_cast<UChar32>(cp);
        AppendCodePoint(static_cast<uint32_t>(upper ? u_toupper(u) : u_tolower(u)), out);
    }
}

}  // namespace

void UpperUtf8(std::string_view in, std::string& out) {
    MapCaseUtf8(in, out, true);
}

void LowerUtf8(std::string_view in, std::string& out) {
    MapCaseUtf8(in, out, false);
}

bool LikeMatch(std::string_view s, std::string_view p, int escape) {
    size_t si = 0;
    size_t pi = 0;
    size_t starP = std::string_view::npos;
    size_t starS = 0;
    while (si < s.size()) {
        bool matched = false;
        if (pi < p.size()) {
            const char c = p[pi];
            if (escape >= 0 && static_cast<unsigned char>(c) == escape && pi + 1 < p.size()) {
                const size_t len = Utf8SequenceLength(p[pi + 1]);
                if (s.substr(si, len) == p.substr(pi + 1, len)) {
                    si += len;
                    pi += 1 + len;
                    matched = true;
                }
            } else if (c == '%') {
                starP = ++pi;
                starS = si;
                continue;
            } else if (c == '_') {
                si += Utf8SequenceLength(s[si]);
                ++pi;
                matched = true;
            } else {
                const size_t len = Utf8SequenceLength(c);
                if (s.substr(si, len) == p.substr(pi, len)) {
                    si += len;
                    pi += len;
                    matched = true;
                }
            }
        }
        if (matched) continue;
        if (starP == std::string_view::npos) return false;
        starS += Utf8SequenceLength(s[starS]);
        si = starS;
        pi = starP;
    }
    while (pi < p.size() && p[pi] == '%') ++pi;
    return pi == p.size();
}

// ---------------------------------------------------------------------------------------------
// Aggregates

AggregateValues::AggregateValues(const std::vector<AggregateSpec>* specs)
    : m_specs(specs), m_acc(specs->size()) {}

void AggregateValues::Add(const RowContext& row) {
    for (size_t i = 0; i < m_specs->size(); ++i) {
        const AggregateSpec& aggregate = (*m_specs)[i];
        Accumulator& acc = m_acc[i];
        if (aggregate.function == AggregateFunction::CountStar) {
            ++acc.count;
            continue;
        }
        const Cell v = aggregate.argument->Eval(row);
        if (v.kind == Kind::Null) continue;
        switch (aggregate.function) {
            case AggregateFunction::Sum:
            case AggregateFunction::Avg:
                if (v.kind == Kind::Number) {
                    const double t = acc.sum + v.number;
                    if (std::fabs(acc.sum) >= std::fabs(v.number)) {
                        acc.compensation += (acc.sum - t) + v.number;
                    } else {
                        acc.compensation += (v.number - t) + acc.sum;
                    }
                    acc.sum = t;
                    ++acc.count;
                }
                break;
            case AggregateFunction::Count:
                ++acc.count;
                break;
            case AggregateFunction::Min:
            case AggregateFunction::Max: {
                if (v.IsEmpty() && v.kind == Kind::Date) break;  // an empty date counts as NULL
                bool take = acc.count == 0;
                if (!take) {
                    Cell best = acc.best;
                    if (best.kind == Kind::Text) best.text = acc.bestText;
                    const int r = CompareCells(v, best);
                    take = aggregate.function == AggregateFunction::Max ? (r == 1) : (r == -1);
                }
                ++acc.count;
                if (take) {
                    acc.best = v;
                    if (v.kind == Kind::Text) {
                        acc.bestText.assign(v.text);
                        acc.best.text = acc.bestText;
                    }
                }
                break;
            }
            case AggregateFunction::CountStar:
                break;
        }
    }
}

Cell AggregateValues::Final(size_t slot) const {
    const Accumulator& acc = m_acc[slot];
    switch ((*m_specs)[slot].function) {
        case AggregateFunction::Sum:
            return Cell::Number(acc.sum + acc.compensation);
        case AggregateFunction::Avg:
            if (acc.count == 0) return Cell();
            return Cell::Number((acc.sum + acc.compensation) / static_cast<double>(acc.count));
        case AggregateFunction::Count:
        case AggregateFunction::CountStar:
            return Cell::Number(static_cast<double>(acc.count));
        case AggregateFunction::Min:
        case AggregateFunction::Max: {
            if (acc.count == 0) return Cell();
            Cell c = acc.best;
            if (c.kind == Kind::Text) c.text = acc.bestText;
            return c;
        }
    }
    return Cell();
}

// ---------------------------------------------------------------------------------------------
// Compiler

Compiler::Compiler(std::string_view statement, const std::vector<ScopeTable>* tables,
                   const Params* params)
    : m_statement(statement), m_tables(tables), m_params(params) {}

void Compiler::Fail(const std::string& message, size_t offset) const {
    throw SqlError(message, m_statement, offset);
}

int Compiler::FindTable(const std::string& qualifier) const {
    if (!m_tables) return -1;
    for (size_t i = 0; i < m_tables->size(); ++i) {
        if ((*m_tables)[i].alias == qualifier) return static_cast<int>(i);
    }
    for (size_t i = 0; i < m_tables->size(); ++i) {
        if ((*m_tables)[i].name == qualifier) return static_cast<int>(i);
    }
    return -1;
}

FieldRef Compiler::ResolveField(const std::string& qualifier, const std::string& name,
                                size_t offset) {
    const size_t count = m_tables ? m_tables->size() : 0;
    auto findIn = [&](size_t t) -> int {
        const auto& fields = (*m_tables)[t].fields;
        for (size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].name == name) return static_cast<int>(f);
        }
        return -1;
    };
    if (!qualifier.empty()) {
        const int t = FindTable(qualifier);
        if (t < 0) Fail("unbekannte Tabelle " + qualifier, offset);
        const int f = findIn(static_cast<size_t>(t));
        if (f < 0) Fail("unbekanntes Feld " + qualifier + "." + name, offset);
        m_tablesUsed |= 1u << t;
        return {t, f};
    }
    // Unqualified: the first table that has the field (the FROM table before joined ones).
    for (size_t t = 0; t < count; ++t) {
        const int f = findIn(t);
        if (f >= 0) {
            m_tablesUsed |= 1u << t;
            return {static_cast<int>(t), f};
        }
    }
    Fail("unbekanntes Feld " + name, offset);
}

NodePtr Compiler::CompileField(FieldRef ref) {
    const ScopeTable& t = (*m_tables)[static_cast<size_t>(ref.table)];
    const FieldDef& f = t.fields[static_cast<size_t>(ref.field)];
    m_tablesUsed |= 1u << ref.table;
    switch (f.type) {
        case 'N':
        case 'F':
            return std::make_unique<NumberFieldNode>(ref.table, f);
        case 'D':
            return std::make_unique<DateFieldNode>(ref.table, f);
        case 'L':
            return std::make_unique<BoolFieldNode>(ref.table, f);
        default:
            return std::make_unique<TextFieldNode>(ref.table, f, t.codec);
    }
}

NodePtr Compiler::Compile(const Expr& e) {
    return Build(e, false);
}

NodePtr Compiler::CompileAggregated(const Expr& e) {
    return Build(e, true);
}

NodePtr Compiler::CompileCondition(const Expr& e, bool aggregated) {
    NodePtr n = Build(e, aggregated);
    if (n->Type() != Kind::Bool && n->Type() != Kind::Null)
        Fail("Bedingung erwartet, gefunden: " + std::string(KindName(n->Type())), e.offset);
    return n;
}

NodePtr Compiler::Fold(NodePtr node) {
    if (!node->IsConstant() || dynamic_cast<ConstNode*>(node.get())) return node;
    const RowContext none;
    const Cell c = node->Eval(none);
    return std::make_unique<ConstNode>(c);
}

NodePtr Compiler::ForField(NodePtr node, const FieldDef& field, size_t offset) {
    const Kind k = node->Type();
    if (k == Kind::Null) return node;
    switch (field.type) {
        case 'C':
            if (k == Kind::Text) return node;
            break;
        case 'N':
        case 'F':
            if (k == Kind::Number) return node;
            break;
        case 'D':
            if (k == Kind::Date) return node;
            if (k == Kind::Text)
                return Fold(std::make_unique<ToDateNode>(std::move(node), m_statement, offset));
            break;
        case 'L':
            if (k == Kind::Bool) return node;
            break;
        default:
            Fail("Feld " + field.name + " kann nicht geschrieben werden", offset);
    }
    static const char* const kExpected[] = {"Text", "eine Zahl", "ein Datum",
                                            "einen Wahrheitswert"};
    const char* expected = field.type == 'C'   ? kExpected[0]
                           : field.type == 'D' ? kExpected[2]
                           : field.type == 'L' ? kExpected[3]
                                               : kExpected[1];
    Fail("Feld " + field.name + " erwartet " + expected + ", gefunden: " + KindName(k), offset);
}

std::pair<NodePtr, NodePtr> Compiler::Unify(NodePtr a, NodePtr b, size_t offset, const char* what) {
    const Kind ka = a->Type();
    const Kind kb = b->Type();
    if (ka == kb || ka == Kind::Null || kb == Kind::Null) return {std::move(a), std::move(b)};
    if (ka == Kind::Date && kb == Kind::Text) {
        b = Fold(std::make_unique<ToDateNode>(std::move(b), m_statement, offset));
        return {std::move(a), std::move(b)};
    }
    if (ka == Kind::Text && kb == Kind::Date) {
        a = Fold(std::make_unique<ToDateNode>(std::move(a), m_statement, offset));
        return {std::move(a), std::move(b)};
    }
    Fail(std::string(KindName(ka)) + " und " + KindName(kb) + " können nicht " + what + " werden",
         offset);
}

NodePtr Compiler::BuildCompare(const std::string& op, NodePtr a, NodePtr b, size_t offset) {
    auto [x, y] = Unify(std::move(a), std::move(b), offset, "verglichen");
    return Fold(std::make_unique<CompareNode>(ToCompareOp(op), std::move(x), std::move(y)));
}

NodePtr Compiler::BuildBinary(const Expr& e, bool aggregated) {
    const std::string& op = e.op;
    if (op == "AND" || op == "OR") {
        NodePtr a = Build(*e.args[0], aggregated);
        NodePtr b = Build(*e.args[1], aggregated);
        for (const Node* n : {a.get(), b.get()}) {
            if (n->Type() != Kind::Bool && n->Type() != Kind::Null)
                Fail(op + " verbindet Bedingungen, gefunden: " + KindName(n->Type()), e.offset);
        }
        if (op == "AND") return Fold(std::make_unique<AndNode>(std::move(a), std::move(b)));
        return Fold(std::make_unique<OrNode>(std::move(a), std::move(b)));
    }
    NodePtr a = Build(*e.args[0], aggregated);
    NodePtr b = Build(*e.args[1], aggregated);
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=")
        return BuildCompare(op, std::move(a), std::move(b), e.offset);
    const Kind ka = a->Type();
    const Kind kb = b->Type();
    if (op == "||") {
        if ((ka == Kind::Text || ka == Kind::Null) && (kb == Kind::Text || kb == Kind::Null))
            return Fold(std::make_unique<ConcatNode>(std::move(a), std::move(b)));
        Fail("|| verbindet nur Texte", e.offset);
    }
    if (op == "+") {
        if (ka == Kind::Text || kb == Kind::Text) {
            if ((ka == Kind::Text || ka == Kind::Null) && (kb == Kind::Text || kb == Kind::Null))
                return Fold(std::make_unique<ConcatNode>(std::move(a), std::move(b)));
            Fail(
                std::string(KindName(ka)) + " und " + KindName(kb) + " können nicht addiert werden",
                e.offset);
        }
        if ((ka == Kind::Date && (kb == Kind::Number || kb == Kind::Null)) ||
            (kb == Kind::Date && (ka == Kind::Number || ka == Kind::Null)))
            return Fold(
                std::make_unique<DateArithmeticNode>(Kind::Date, '+', std::move(a), std::move(b)));
    }
    if (op == "-") {
        if (ka == Kind::Date && kb == Kind::Text) {
            b = Fold(std::make_unique<ToDateNode>(std::move(b), m_statement, e.args[1]->offset));
            return Fold(std::make_unique<DateArithmeticNode>(Kind::Number, '-', std::move(a),
                                                             std::move(b)));
        }
        if (ka == Kind::Date && kb == Kind::Date)
            return Fold(std::make_unique<DateArithmeticNode>(Kind::Number, '-', std::move(a),
                                                             std::move(b)));
        if (ka == Kind::Date && (kb == Kind::Number || kb == Kind::Null))
            return Fold(
                std::make_unique<DateArithmeticNode>(Kind::Date, '-', std::move(a), std::move(b)));
    }
    if ((ka == Kind::Number || ka == Kind::Null) && (kb == Kind::Number || kb == Kind::Null))
        return Fold(std::make_unique<ArithmeticNode>(op[0], std::move(a), std::move(b)));
    Fail("Rechenart " + op + " passt nicht zu " + KindName(ka) + " und " + KindName(kb), e.offset);
}

NodePtr Compiler::Build(const Expr& e, bool aggregated) {
    switch (e.kind) {
        case ExprKind::Literal:
            return std::make_unique<ConstNode>(FromValue(e.value));
        case ExprKind::Parameter: {
            if (!m_params) Fail("Parameter :" + e.name + " ohne Wert", e.offset);
            const auto it = m_params->find(e.name);
            if (it == m_params->end()) Fail("Parameter :" + e.name + " ohne Wert", e.offset);
            return std::make_unique<ConstNode>(FromValue(it->second));
        }
        case ExprKind::Column:
            return CompileField(ResolveField(e.qualifier, e.name, e.offset));
        case ExprKind::Unary: {
            NodePtr a = Build(*e.args[0], aggregated);
            if (e.op == "NOT") {
                if (a->Type() != Kind::Bool && a->Type() != Kind::Null)
                    Fail("NOT erwartet eine Bedingung", e.offset);
                return Fold(std::make_unique<NotNode>(std::move(a)));
            }
            if (a->Type() != Kind::Number && a->Type() != Kind::Null)
                Fail("Vorzeichen vor " + std::string(KindName(a->Type())), e.offset);
            return Fold(std::make_unique<NegateNode>(std::move(a)));
        }
        case ExprKind::Binary:
            return BuildBinary(e, aggregated);
        case ExprKind::IsNull:
            return Fold(std::make_unique<IsNullNode>(e.negated, Build(*e.args[0], aggregated)));
        case ExprKind::Like: {
            std::vector<NodePtr> children;
            for (const auto& arg : e.args) {
                NodePtr n = Build(*arg, aggregated);
                if (n->Type() != Kind::Text && n->Type() != Kind::Null)
                    Fail("LIKE vergleicht nur Texte", arg->offset);
                children.push_back(std::move(n));
            }
            return Fold(std::make_unique<LikeNode>(e.negated, std::move(children)));
        }
        case ExprKind::In:
        case ExprKind::Between: {
            std::vector<NodePtr> children;
            children.push_back(Build(*e.args[0], aggregated));
            for (size_t i = 1; i < e.args.size(); ++i) {
                NodePtr item = Build(*e.args[i], aggregated);
                // Unify each item with the tested value; a text item against a date becomes
                // a date.
                const Kind kv = children[0]->Type();
                const Kind ki = item->Type();
                if (kv == Kind::Text && ki == Kind::Date) {
                    children[0] = Fold(std::make_unique<ToDateNode>(std::move(children[0]),
                                                                    m_statement, e.offset));
                } else if (ki != kv && !(kv == Kind::Null || ki == Kind::Null)) {
                    if (kv == Kind::Date && ki == Kind::Text) {
                        item = Fold(std::make_unique<ToDateNode>(std::move(item), m_statement,
                                                                 e.args[i]->offset));
                    } else {
                        Fail(std::string(KindName(kv)) + " und " + KindName(ki) +
                                 " können nicht verglichen werden",
                             e.args[i]->offset);
                    }
                }
                children.push_back(std::move(item));
            }
            if (e.kind == ExprKind::In)
                return Fold(std::make_unique<InNode>(e.negated, std::move(children)));
            return Fold(std::make_unique<BetweenNode>(e.negated, std::move(children)));
        }
        case ExprKind::Function: {
            NodePtr a = Build(*e.args[0], aggregated);
            if (a->Type() != Kind::Text && a->Type() != Kind::Null)
                Fail(e.op + " erwartet Text", e.offset);
            if (e.op == "UPPER" || e.op == "LOWER")
                return Fold(std::make_unique<CaseNode>(e.op == "UPPER", std::move(a)));
            const int sides = e.op == "LTRIM" ? 1 : e.op == "RTRIM" ? 2 : 3;
            return Fold(std::make_unique<TrimNode>(sides, std::move(a)));
        }
        case ExprKind::Extract: {
            NodePtr a = Build(*e.args[0], aggregated);
            if (a->Type() == Kind::Text)
                a = Fold(std::make_unique<ToDateNode>(std::move(a), m_statement, e.offset));
            if (a->Type() != Kind::Date && a->Type() != Kind::Null)
                Fail("EXTRACT erwartet ein Datum", e.offset);
            const int part = e.op == "YEAR" ? 0 : e.op == "MONTH" ? 1 : 2;
            return Fold(std::make_unique<ExtractNode>(part, std::move(a)));
        }
        case ExprKind::Aggregate: {
            if (!aggregated) Fail(e.op + " ist hier nicht erlaubt", e.offset);
            if (m_inAggregate) Fail("verschachtelte Summenfunktionen", e.offset);
            if (e.distinct) Fail(e.op + "(DISTINCT ...) wird nicht unterstützt", e.offset);
            AggregateSpec aggregate;
            Kind type = Kind::Number;
            if (e.star) {
                aggregate.function = AggregateFunction::CountStar;
            } else {
                m_inAggregate = true;
                aggregate.argument = Build(*e.args[0], false);
                m_inAggregate = false;
                const Kind k = aggregate.argument->Type();
                if (e.op == "SUM" || e.op == "AVG") {
                    if (k != Kind::Number && k != Kind::Null)
                        Fail(e.op + " erwartet Zahlen", e.offset);
                    aggregate.function =
                        e.op == "SUM" ? AggregateFunction::Sum : AggregateFunction::Avg;
                } else if (e.op == "COUNT") {
                    aggregate.function = AggregateFunction::Count;
                } else {
                    aggregate.function =
                        e.op == "MAX" ? AggregateFunction::Max : AggregateFunction::Min;
                    type = k;
                }
            }
            m_aggregates.push_back(std::move(aggregate));
            return std::make_unique<AggregateNode>(type, m_aggregates.size() - 1);
        }
    }
    Fail("Ausdruck wird nicht unterstützt", e.offset);
}

Value EvaluateConstant(std::string_view expression, const Params& params) {
    const ExprPtr e = ParseExpression(expression);
    Compiler compiler(expression, nullptr, &params);
    NodePtr n = compiler.Compile(*e);
    const RowContext none;
    return ToValue(n->Eval(none));
}

}  // namespace xbase::sql
