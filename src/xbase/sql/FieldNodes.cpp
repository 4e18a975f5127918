// The nodes that read fields from the raw bytes of a record, and constants.

#include <cstdint>
#include <string>

#include "xbase/Numeric.h"
#include "xbase/Trim.h"
#include "xbase/sql/Nodes.h"

namespace xbase::sql {

namespace {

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

}  // namespace

NodePtr MakeConst(const Cell& c) {
    return std::make_unique<ConstNode>(c);
}

bool IsConstNode(const Node& n) {
    return dynamic_cast<const ConstNode*>(&n) != nullptr;
}

NodePtr MakeFieldNode(int table, const FieldDef& f, const CodePage* codec) {
    switch (f.type) {
        case 'N':
        case 'F':
            return std::make_unique<NumberFieldNode>(table, f);
        case 'D':
            return std::make_unique<DateFieldNode>(table, f);
        case 'L':
            return std::make_unique<BoolFieldNode>(table, f);
        default:
            return std::make_unique<TextFieldNode>(table, f, codec);
    }
}

}  // namespace xbase::sql
