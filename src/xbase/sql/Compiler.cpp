#include "xbase/sql/Compiler.h"

#include <cmath>

#include "xbase/sql/Nodes.h"
#include "xbase/sql/SqlError.h"

namespace xbase::sql {

Compiler::Compiler(std::string_view statement, const std::vector<ScopeTable>* tables,
                   const Params* params)
    : m_statement(statement), m_tables(tables), m_params(params) {}

Origin Compiler::At(size_t offset) const {
    return Origin{m_statement, offset};
}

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
    return MakeFieldNode(ref.table, f, t.codec);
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
    if (!node->IsConstant() || IsConstNode(*node)) return node;
    const RowContext none;
    const Cell c = node->Eval(none);
    return MakeConst(c);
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
            if (k == Kind::Text) return Fold(MakeToDate(std::move(node), At(offset)));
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
        b = Fold(MakeToDate(std::move(b), At(offset)));
        return {std::move(a), std::move(b)};
    }
    if (ka == Kind::Text && kb == Kind::Date) {
        a = Fold(MakeToDate(std::move(a), At(offset)));
        return {std::move(a), std::move(b)};
    }
    Fail(std::string(KindName(ka)) + " und " + KindName(kb) + " können nicht " + what + " werden",
         offset);
}

NodePtr Compiler::BuildCompare(const std::string& op, NodePtr a, NodePtr b, size_t offset) {
    auto [x, y] = Unify(std::move(a), std::move(b), offset, "verglichen");
    return Fold(MakeCompare(ToCompareOp(op), std::move(x), std::move(y)));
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
        if (op == "AND") return Fold(MakeAnd(std::move(a), std::move(b)));
        return Fold(MakeOr(std::move(a), std::move(b)));
    }
    NodePtr a = Build(*e.args[0], aggregated);
    NodePtr b = Build(*e.args[1], aggregated);
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=")
        return BuildCompare(op, std::move(a), std::move(b), e.offset);
    const Kind ka = a->Type();
    const Kind kb = b->Type();
    if (op == "||") {
        if ((ka == Kind::Text || ka == Kind::Null) && (kb == Kind::Text || kb == Kind::Null))
            return Fold(MakeConcat(std::move(a), std::move(b)));
        Fail("|| verbindet nur Texte", e.offset);
    }
    if (op == "+") {
        if (ka == Kind::Text || kb == Kind::Text) {
            if ((ka == Kind::Text || ka == Kind::Null) && (kb == Kind::Text || kb == Kind::Null))
                return Fold(MakeConcat(std::move(a), std::move(b)));
            Fail(
                std::string(KindName(ka)) + " und " + KindName(kb) + " können nicht addiert werden",
                e.offset);
        }
        if ((ka == Kind::Date && (kb == Kind::Number || kb == Kind::Null)) ||
            (kb == Kind::Date && (ka == Kind::Number || ka == Kind::Null)))
            return Fold(
                MakeDateArithmetic(Kind::Date, '+', std::move(a), std::move(b), At(e.offset)));
    }
    if (op == "-") {
        if (ka == Kind::Date && kb == Kind::Text) {
            b = Fold(MakeToDate(std::move(b), At(e.args[1]->offset)));
            return Fold(
                MakeDateArithmetic(Kind::Number, '-', std::move(a), std::move(b), At(e.offset)));
        }
        if (ka == Kind::Date && kb == Kind::Date)
            return Fold(
                MakeDateArithmetic(Kind::Number, '-', std::move(a), std::move(b), At(e.offset)));
        if (ka == Kind::Date && (kb == Kind::Number || kb == Kind::Null))
            return Fold(
                MakeDateArithmetic(Kind::Date, '-', std::move(a), std::move(b), At(e.offset)));
    }
    if ((ka == Kind::Number || ka == Kind::Null) && (kb == Kind::Number || kb == Kind::Null))
        return Fold(MakeArithmetic(op[0], std::move(a), std::move(b), At(e.offset)));
    Fail("Rechenart " + op + " passt nicht zu " + KindName(ka) + " und " + KindName(kb), e.offset);
}

NodePtr Compiler::BuildListTest(const Expr& e, bool aggregated) {
    std::vector<NodePtr> children;
    children.push_back(Build(*e.args[0], aggregated));
    for (size_t i = 1; i < e.args.size(); ++i) {
        NodePtr item = Build(*e.args[i], aggregated);
        // Unify each item with the tested value; a text item against a date becomes a date.
        const Kind kv = children[0]->Type();
        const Kind ki = item->Type();
        if (kv == Kind::Text && ki == Kind::Date) {
            children[0] = Fold(MakeToDate(std::move(children[0]), At(e.offset)));
        } else if (ki != kv && !(kv == Kind::Null || ki == Kind::Null)) {
            if (kv != Kind::Date || ki != Kind::Text)
                Fail(std::string(KindName(kv)) + " und " + KindName(ki) +
                         " können nicht verglichen werden",
                     e.args[i]->offset);
            item = Fold(MakeToDate(std::move(item), At(e.args[i]->offset)));
        }
        children.push_back(std::move(item));
    }
    if (e.kind == ExprKind::In) return Fold(MakeIn(e.negated, std::move(children)));
    return Fold(MakeBetween(e.negated, std::move(children)));
}

NodePtr Compiler::BuildAggregate(const Expr& e, bool aggregated) {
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
            if (k != Kind::Number && k != Kind::Null) Fail(e.op + " erwartet Zahlen", e.offset);
            aggregate.function = e.op == "SUM" ? AggregateFunction::Sum : AggregateFunction::Avg;
        } else if (e.op == "COUNT") {
            aggregate.function = AggregateFunction::Count;
        } else {
            aggregate.function = e.op == "MAX" ? AggregateFunction::Max : AggregateFunction::Min;
            type = k;
        }
    }
    m_aggregates.push_back(std::move(aggregate));
    return MakeAggregateRef(type, m_aggregates.size() - 1, At(e.offset));
}

NodePtr Compiler::BuildFunction(const Expr& e, bool aggregated) {
    NodePtr a = Build(*e.args[0], aggregated);
    if (e.kind == ExprKind::Extract) {
        if (a->Type() == Kind::Text) a = Fold(MakeToDate(std::move(a), At(e.offset)));
        if (a->Type() != Kind::Date && a->Type() != Kind::Null)
            Fail("EXTRACT erwartet ein Datum", e.offset);
        const int part = e.op == "YEAR" ? 0 : e.op == "MONTH" ? 1 : 2;
        return Fold(MakeExtract(part, std::move(a)));
    }
    if (a->Type() != Kind::Text && a->Type() != Kind::Null) Fail(e.op + " erwartet Text", e.offset);
    if (e.op == "UPPER" || e.op == "LOWER") return Fold(MakeCase(e.op == "UPPER", std::move(a)));
    const int sides = e.op == "LTRIM" ? 1 : e.op == "RTRIM" ? 2 : 3;
    return Fold(MakeTrim(sides, std::move(a)));
}

NodePtr Compiler::BuildUnary(const Expr& e, bool aggregated) {
    NodePtr a = Build(*e.args[0], aggregated);
    if (e.op == "NOT") {
        if (a->Type() != Kind::Bool && a->Type() != Kind::Null)
            Fail("NOT erwartet eine Bedingung", e.offset);
        return Fold(MakeNot(std::move(a)));
    }
    if (a->Type() != Kind::Number && a->Type() != Kind::Null)
        Fail("Vorzeichen vor " + std::string(KindName(a->Type())), e.offset);
    return Fold(MakeNegate(std::move(a)));
}

NodePtr Compiler::Build(const Expr& e, bool aggregated) {
    switch (e.kind) {
        case ExprKind::Literal:
            return MakeConst(FromValue(e.value));
        case ExprKind::Parameter: {
            if (!m_params) Fail("Parameter :" + e.name + " ohne Wert", e.offset);
            const auto it = m_params->find(e.name);
            if (it == m_params->end()) Fail("Parameter :" + e.name + " ohne Wert", e.offset);
            if (it->second.IsNumber() && !std::isfinite(it->second.Number()))
                Fail("Parameter :" + e.name + " ist keine endliche Zahl", e.offset);
            return MakeConst(FromValue(it->second));
        }
        case ExprKind::Column:
            return CompileField(ResolveField(e.qualifier, e.name, e.offset));
        case ExprKind::Unary:
            return BuildUnary(e, aggregated);
        case ExprKind::Binary:
            return BuildBinary(e, aggregated);
        case ExprKind::IsNull:
            return Fold(MakeIsNull(e.negated, Build(*e.args[0], aggregated)));
        case ExprKind::Like: {
            std::vector<NodePtr> children;
            for (const auto& arg : e.args) {
                NodePtr n = Build(*arg, aggregated);
                if (n->Type() != Kind::Text && n->Type() != Kind::Null)
                    Fail("LIKE vergleicht nur Texte", arg->offset);
                children.push_back(std::move(n));
            }
            return Fold(MakeLike(e.negated, std::move(children)));
        }
        case ExprKind::In:
        case ExprKind::Between:
            return BuildListTest(e, aggregated);
        case ExprKind::Function:
        case ExprKind::Extract:
            return BuildFunction(e, aggregated);
        case ExprKind::Aggregate:
            return BuildAggregate(e, aggregated);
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
