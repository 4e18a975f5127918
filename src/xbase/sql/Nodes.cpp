// The nodes of operators and functions.

#include <cmath>
#include <cstdint>
#include <string>

#include "xbase/Trim.h"
#include "xbase/sql/Aggregates.h"
#include "xbase/sql/Nodes.h"
#include "xbase/sql/SqlError.h"
#include "xbase/sql/TextFunctions.h"

namespace xbase::sql {

namespace {

const char* const kOverflow = "Rechenüberlauf: das Ergebnis ist zu groß";
const char* const kDateOutOfRange = "Datum außerhalb des Bereichs 01.01.0001 bis 31.12.9999";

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

// A division by zero and a result beyond the range of numbers stop the statement.
class ArithmeticNode final : public CompositeNode {
public:
    ArithmeticNode(char op, NodePtr a, NodePtr b, const Origin& origin)
        : CompositeNode(Kind::Number, Children(std::move(a), std::move(b))),
          m_op(op),
          m_origin(origin) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        const Cell b = m_children[1]->Eval(row);
        if (a.kind != Kind::Number || b.kind != Kind::Number) return Cell();
        double r = 0;
        switch (m_op) {
            case '+':
                r = a.number + b.number;
                break;
            case '-':
                r = a.number - b.number;
                break;
            case '*':
                r = a.number * b.number;
                break;
            default:
                if (b.number == 0) m_origin.Fail("Division durch Null");
                r = a.number / b.number;
                break;
        }
        if (!std::isfinite(r)) m_origin.Fail(kOverflow);
        return Cell::Number(r);
    }

private:
    char m_op;
    Origin m_origin;
};

// date ± days, date − date.
class DateArithmeticNode final : public CompositeNode {
public:
    DateArithmeticNode(Kind type, char op, NodePtr a, NodePtr b, const Origin& origin)
        : CompositeNode(type, Children(std::move(a), std::move(b))), m_op(op), m_origin(origin) {}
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
        // Ten thousand years of days at most, so that the sum stays in range.
        if (!(std::fabs(days.number) < 4e6)) m_origin.Fail(kDateOutOfRange);
        const int64_t delta = static_cast<int64_t>(std::llround(days.number));
        const int64_t jd = IntToDate(date.date).JulianDay() + (m_op == '-' ? -delta : delta);
        const Date r = Date::FromJulianDay(jd);
        if (!r.IsValid()) m_origin.Fail(kDateOutOfRange);
        return Cell::DateValue(DateToInt(r));
    }

private:
    char m_op;
    Origin m_origin;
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
        const bool equality = m_op == CompareOp::Eq || m_op == CompareOp::Ne;
        return ApplyCompare(m_op, equality ? MatchCells(a, b) : CompareCells(a, b));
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
            const int r = MatchCells(v, m_children[i]->Eval(row));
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
    ToDateNode(NodePtr a, const Origin& origin)
        : CompositeNode(Kind::Date, Children(std::move(a))), m_origin(origin) {}
    Cell Eval(const RowContext& row) override {
        const Cell a = m_children[0]->Eval(row);
        if (a.kind != Kind::Text) return a.kind == Kind::Date ? a : Cell();
        int32_t v = 0;
        if (!ParseDateText(a.text, v))
            m_origin.Fail("'" + std::string(a.text) + "' ist kein Datum (TT.MM.JJJJ erwartet)");
        return Cell::DateValue(v);
    }

private:
    Origin m_origin;
};

class AggregateNode final : public Node {
public:
    AggregateNode(Kind type, size_t slot, const Origin& origin)
        : Node(type), m_slot(slot), m_origin(origin) {}
    Cell Eval(const RowContext& row) override {
        if (!row.aggregates) return Cell();
        const Cell c = row.aggregates->Final(m_slot);
        if (c.kind == Kind::Number && !std::isfinite(c.number)) m_origin.Fail(kOverflow);
        return c;
    }

private:
    size_t m_slot;
    Origin m_origin;
};

}  // namespace

CompareOp ToCompareOp(std::string_view op) {
    if (op == "=") return CompareOp::Eq;
    if (op == "<>") return CompareOp::Ne;
    if (op == "<") return CompareOp::Lt;
    if (op == ">") return CompareOp::Gt;
    if (op == "<=") return CompareOp::Le;
    return CompareOp::Ge;
}
NodePtr MakeNot(NodePtr a) {
    return std::make_unique<NotNode>(std::move(a));
}

NodePtr MakeAnd(NodePtr a, NodePtr b) {
    return std::make_unique<AndNode>(std::move(a), std::move(b));
}

NodePtr MakeOr(NodePtr a, NodePtr b) {
    return std::make_unique<OrNode>(std::move(a), std::move(b));
}

NodePtr MakeNegate(NodePtr a) {
    return std::make_unique<NegateNode>(std::move(a));
}

NodePtr MakeArithmetic(char op, NodePtr a, NodePtr b, const Origin& origin) {
    return std::make_unique<ArithmeticNode>(op, std::move(a), std::move(b), origin);
}

NodePtr MakeDateArithmetic(Kind type, char op, NodePtr a, NodePtr b, const Origin& origin) {
    return std::make_unique<DateArithmeticNode>(type, op, std::move(a), std::move(b), origin);
}

NodePtr MakeConcat(NodePtr a, NodePtr b) {
    return std::make_unique<ConcatNode>(std::move(a), std::move(b));
}

NodePtr MakeCompare(CompareOp op, NodePtr a, NodePtr b) {
    return std::make_unique<CompareNode>(op, std::move(a), std::move(b));
}

NodePtr MakeBetween(bool negated, std::vector<NodePtr> children) {
    return std::make_unique<BetweenNode>(negated, std::move(children));
}

NodePtr MakeIn(bool negated, std::vector<NodePtr> children) {
    return std::make_unique<InNode>(negated, std::move(children));
}

NodePtr MakeIsNull(bool negated, NodePtr a) {
    return std::make_unique<IsNullNode>(negated, std::move(a));
}

NodePtr MakeLike(bool negated, std::vector<NodePtr> children) {
    return std::make_unique<LikeNode>(negated, std::move(children));
}

NodePtr MakeCase(bool upper, NodePtr a) {
    return std::make_unique<CaseNode>(upper, std::move(a));
}

NodePtr MakeTrim(int sides, NodePtr a) {
    return std::make_unique<TrimNode>(sides, std::move(a));
}

NodePtr MakeExtract(int part, NodePtr a) {
    return std::make_unique<ExtractNode>(part, std::move(a));
}

NodePtr MakeToDate(NodePtr a, const Origin& origin) {
    return std::make_unique<ToDateNode>(std::move(a), origin);
}

NodePtr MakeAggregateRef(Kind type, size_t slot, const Origin& origin) {
    return std::make_unique<AggregateNode>(type, slot, origin);
}

void Origin::Fail(const std::string& message) const {
    throw SqlError(message, statement, offset);
}

}  // namespace xbase::sql
