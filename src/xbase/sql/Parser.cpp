#include <cmath>
#include <initializer_list>

#include "xbase/FileNames.h"
#include "xbase/sql/Ast.h"
#include "xbase/sql/Lexer.h"
#include "xbase/sql/SqlError.h"

namespace xbase::sql {

namespace {

// Words that end a table reference or a select item instead of being read as its alias.
const char* const kReserved[] = {
    "SELECT", "FROM",  "WHERE",   "GROUP",  "ORDER", "BY",    "HAVING",  "LEFT",
    "RIGHT",  "INNER", "OUTER",   "JOIN",   "ON",    "AS",    "AND",     "OR",
    "NOT",    "IS",    "NULL",    "LIKE",   "IN",    "SET",   "VALUES",  "ASC",
    "DESC",   "UNION", "BETWEEN", "ESCAPE", "FULL",  "CROSS", "DISTINCT"};

class Parser {
public:
    explicit Parser(std::string_view statement)
        : m_statement(statement), m_tokens(Tokenize(statement)) {}

    Statement ParseStatement() {
        Statement result = [&]() -> Statement {
            if (Peek().Is("SELECT")) return ParseSelect();
            if (Peek().Is("UPDATE")) return ParseUpdate();
            if (Peek().Is("DELETE")) return ParseDelete();
            if (Peek().Is("INSERT")) return ParseInsert();
            if (Peek().Is("CREATE")) return ParseCreate();
            Fail("SELECT, UPDATE, DELETE, INSERT oder CREATE TABLE erwartet");
        }();
        ExpectEnd();
        return result;
    }

    ExprPtr ParseStandaloneExpression() {
        ExprPtr e = ParseExpr();
        ExpectEnd();
        return e;
    }

private:
    const Token& Peek(size_t ahead = 0) const {
        const size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
        return m_tokens[i];
    }
    const Token& Next() {
        const Token& t = m_tokens[m_pos];
        if (m_pos + 1 < m_tokens.size()) ++m_pos;
        return t;
    }
    bool Accept(std::string_view keyword) {
        if (!Peek().Is(keyword)) return false;
        Next();
        return true;
    }
    bool AcceptSymbol(std::string_view symbol) {
        if (!Peek().IsSymbol(symbol)) return false;
        Next();
        return true;
    }
    [[noreturn]] void Fail(const std::string& what) const { Fail(what, Peek()); }
    [[noreturn]] void Fail(const std::string& what, const Token& at) const {
        std::string found;
        switch (at.type) {
            case TokenType::End:
                found = "Ende der Anweisung";
                break;
            case TokenType::String:
                found = "'" + at.text + "'";
                break;
            case TokenType::QuotedName:
                found = "\"" + at.text + "\"";
                break;
            case TokenType::Parameter:
                found = ":" + at.text;
                break;
            default:
                found = at.text;
        }
        throw SqlError(what + ", gefunden: " + found, m_statement, at.offset);
    }
    void Expect(std::string_view keyword) {
        if (!Accept(keyword)) Fail(std::string(keyword) + " erwartet");
    }
    void ExpectSymbol(std::string_view symbol) {
        if (!AcceptSymbol(symbol)) Fail("\"" + std::string(symbol) + "\" erwartet");
    }
    void ExpectEnd() {
        AcceptSymbol(";");
        if (Peek().type != TokenType::End) Fail("Ende der Anweisung erwartet");
    }
    static bool IsReserved(const Token& t) {
        if (t.type != TokenType::Identifier) return false;
        for (const char* word : kReserved) {
            if (t.Is(word)) return true;
        }
        return false;
    }
    std::string ExpectName(const char* what) {
        const Token& t = Peek();
        if ((t.type == TokenType::Identifier && !IsReserved(t)) ||
            t.type == TokenType::QuotedName) {
            Next();
            return UpperAscii(t.text);
        }
        Fail(std::string(what) + " erwartet");
    }

    TableRef ParseTableRef(bool allowAlias) {
        TableRef ref;
        const Token& t = Peek();
        ref.offset = t.offset;
        if (t.type == TokenType::QuotedName || t.type == TokenType::String ||
            (t.type == TokenType::Identifier && !IsReserved(t))) {
            ref.file = t.text;
            Next();
        } else {
            Fail("Tabellenname erwartet");
        }
        if (!allowAlias) return ref;
        if (Accept("AS")) {
            ref.alias = ExpectName("Tabellenalias");
        } else if (Peek().type == TokenType::Identifier && !IsReserved(Peek())) {
            ref.alias = UpperAscii(Next().text);
        }
        return ref;
    }

    SelectStatement ParseSelect() {
        Expect("SELECT");
        SelectStatement s;
        if (Accept("DISTINCT")) {
            s.distinct = true;
        } else {
            Accept("ALL");
        }
        do {
            s.items.push_back(ParseSelectItem());
        } while (AcceptSymbol(","));
        Expect("FROM");
        s.from = ParseTableRef(true);
        while (true) {
            Join join;
            if (Peek().Is("LEFT")) {
                Next();
                Accept("OUTER");
                Expect("JOIN");
                join.kind = JoinKind::Left;
            } else if (Peek().Is("INNER")) {
                Next();
                Expect("JOIN");
                join.kind = JoinKind::Inner;
            } else if (Peek().Is("JOIN")) {
                Next();
                join.kind = JoinKind::Inner;
            } else if (Peek().Is("RIGHT") || Peek().Is("FULL") || Peek().Is("CROSS")) {
                Fail("nur LEFT OUTER JOIN und INNER JOIN werden unterstützt");
            } else {
                break;
            }
            join.table = ParseTableRef(true);
            Expect("ON");
            join.on = ParseExpr();
            s.joins.push_back(std::move(join));
        }
        if (Accept("WHERE")) s.where = ParseExpr();
        if (Accept("GROUP")) {
            Expect("BY");
            do {
                s.groupBy.push_back(ParseExpr());
            } while (AcceptSymbol(","));
        }
        if (Accept("HAVING")) s.having = ParseExpr();
        if (Accept("ORDER")) {
            Expect("BY");
            do {
                OrderItem item;
                item.expr = ParseExpr();
                if (Accept("DESC")) {
                    item.descending = true;
                } else {
                    Accept("ASC");
                }
                s.orderBy.push_back(std::move(item));
            } while (AcceptSymbol(","));
        }
        return s;
    }

    SelectItem ParseSelectItem() {
        SelectItem item;
        item.offset = Peek().offset;
        if (AcceptSymbol("*")) {
            item.star = true;
            return item;
        }
        if ((Peek().type == TokenType::Identifier || Peek().type == TokenType::QuotedName) &&
            Peek(1).IsSymbol(".") && Peek(2).IsSymbol("*")) {
            item.star = true;
            item.starQualifier = UpperAscii(Next().text);
            Next();
            Next();
            return item;
        }
        item.expr = ParseExpr();
        if (Accept("AS")) {
            item.alias = ExpectName("Spaltenname");
        } else if (Peek().type == TokenType::Identifier && !IsReserved(Peek())) {
            item.alias = UpperAscii(Next().text);
        }
        return item;
    }

    UpdateStatement ParseUpdate() {
        Expect("UPDATE");
        UpdateStatement s;
        s.table = ParseTableRef(true);
        Expect("SET");
        do {
            Assignment a;
            a.offset = Peek().offset;
            a.field = ExpectName("Feldname");
            if (AcceptSymbol(".")) a.field = ExpectName("Feldname");
            ExpectSymbol("=");
            a.value = ParseExpr();
            s.assignments.push_back(std::move(a));
        } while (AcceptSymbol(","));
        if (Accept("WHERE")) s.where = ParseExpr();
        return s;
    }

    DeleteStatement ParseDelete() {
        Expect("DELETE");
        Expect("FROM");
        DeleteStatement s;
        s.table = ParseTableRef(true);
        if (Accept("WHERE")) s.where = ParseExpr();
        return s;
    }

    InsertStatement ParseInsert() {
        Expect("INSERT");
        Expect("INTO");
        InsertStatement s;
        s.table = ParseTableRef(false);
        if (Peek().IsSymbol("(") && !Peek(1).Is("SELECT")) {
            Next();
            do {
                s.columnOffsets.push_back(Peek().offset);
                s.columns.push_back(ExpectName("Feldname"));
            } while (AcceptSymbol(","));
            ExpectSymbol(")");
        }
        if (Accept("VALUES")) {
            do {
                ExpectSymbol("(");
                std::vector<ExprPtr> row;
                do {
                    row.push_back(ParseExpr());
                } while (AcceptSymbol(","));
                ExpectSymbol(")");
                s.rows.push_back(std::move(row));
            } while (AcceptSymbol(","));
        } else if (Peek().Is("SELECT")) {
            s.select = std::make_unique<SelectStatement>(ParseSelect());
        } else if (Peek().IsSymbol("(") && Peek(1).Is("SELECT")) {
            Next();
            s.select = std::make_unique<SelectStatement>(ParseSelect());
            ExpectSymbol(")");
        } else {
            Fail("VALUES oder SELECT erwartet");
        }
        return s;
    }

    CreateTableStatement ParseCreate() {
        Expect("CREATE");
        Expect("TABLE");
        CreateTableStatement s;
        s.table = ParseTableRef(false);
        ExpectSymbol("(");
        do {
            ColumnDefinition c;
            c.offset = Peek().offset;
            c.name = ExpectName("Feldname");
            const Token typeToken = Peek();
            if (typeToken.type != TokenType::Identifier) Fail("Feldtyp erwartet");
            Next();
            const std::string type = UpperAscii(typeToken.text);
            auto size = [&](bool withScale) {
                ExpectSymbol("(");
                c.length = ParseSize();
                if (withScale && AcceptSymbol(",")) c.decimals = ParseSize();
                ExpectSymbol(")");
            };
            if (type == "CHAR" || type == "CHARACTER" || type == "VARCHAR") {
                c.type = 'C';
                size(false);
                if (c.length < 1 || c.length > 254)
                    throw SqlError("Textfeld " + c.name + ": Länge 1 bis 254 erwartet", m_statement,
                                   typeToken.offset);
            } else if (type == "NUMERIC" || type == "DECIMAL" || type == "NUMBER") {
                c.type = 'N';
                size(true);
                if (c.length < 1 || c.length > 20 || c.decimals < 0 ||
                    (c.decimals > 0 && c.decimals >= c.length))
                    throw SqlError("Zahlenfeld " + c.name + ": ungültige Länge oder Dezimalstellen",
                                   m_statement, typeToken.offset);
            } else if (type == "DATE") {
                c.type = 'D';
                c.length = 8;
            } else if (type == "LOGICAL" || type == "BOOLEAN" || type == "BOOL") {
                c.type = 'L';
                c.length = 1;
            } else {
                Fail("Feldtyp char, numeric, date oder logical erwartet", typeToken);
            }
            s.columns.push_back(std::move(c));
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
        return s;
    }

    int ParseSize() {
        const Token& t = Peek();
        // The range first: a number beyond int must not be converted to one.
        if (t.type != TokenType::Number || !(t.number >= 0 && t.number <= 65535) ||
            t.number != std::floor(t.number))
            Fail("ganze Zahl erwartet");
        Next();
        return static_cast<int>(t.number);
    }

    // Expressions, lowest precedence first. Nesting is limited, so that no statement can
    // exhaust the stack.
    struct DepthGuard {
        Parser& parser;
        explicit DepthGuard(Parser& p) : parser(p) {
            if (++parser.m_depth > kMaxDepth) parser.Fail("Ausdruck zu tief verschachtelt");
        }
        ~DepthGuard() { --parser.m_depth; }
    };
    static constexpr int kMaxDepth = 200;

    ExprPtr ParseExpr() {
        DepthGuard guard(*this);
        return ParseOr();
    }

    // Sets the height of a node made of parsed parts; a tree too high to evaluate without
    // deep recursion is refused.
    ExprPtr Seal(ExprPtr e) {
        int height = 0;
        for (const auto& a : e->args) height = std::max(height, a->height);
        e->height = height + 1;
        if (e->height > kMaxHeight)
            throw SqlError("Ausdruck zu lang oder zu tief verschachtelt", m_statement, e->offset);
        return e;
    }
    static constexpr int kMaxHeight = 1000;

    ExprPtr MakeBinary(std::string op, ExprPtr a, ExprPtr b, size_t offset) {
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Binary;
        e->op = std::move(op);
        e->offset = offset;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return Seal(std::move(e));
    }

    ExprPtr ParseOr() {
        ExprPtr left = ParseAnd();
        while (Peek().Is("OR")) {
            const size_t at = Next().offset;
            left = MakeBinary("OR", std::move(left), ParseAnd(), at);
        }
        return left;
    }

    ExprPtr ParseAnd() {
        ExprPtr left = ParseNot();
        while (Peek().Is("AND")) {
            const size_t at = Next().offset;
            left = MakeBinary("AND", std::move(left), ParseNot(), at);
        }
        return left;
    }

    ExprPtr ParseNot() {
        DepthGuard guard(*this);
        if (Peek().Is("NOT")) {
            auto e = std::make_unique<Expr>();
            e->kind = ExprKind::Unary;
            e->op = "NOT";
            e->offset = Next().offset;
            e->args.push_back(ParseNot());
            return Seal(std::move(e));
        }
        return ParsePredicate();
    }

    ExprPtr ParsePredicate() {
        ExprPtr left = ParseAdditive();
        const Token& t = Peek();
        if (t.type == TokenType::Symbol) return ParseComparison(std::move(left));
        if (t.Is("IS")) return ParseIsNull(std::move(left));
        bool negated = false;
        if (t.Is("NOT") && (Peek(1).Is("LIKE") || Peek(1).Is("IN") || Peek(1).Is("BETWEEN"))) {
            Next();
            negated = true;
        }
        if (Peek().Is("LIKE")) return ParseLike(std::move(left), negated);
        if (Peek().Is("IN")) return ParseIn(std::move(left), negated);
        if (Peek().Is("BETWEEN")) return ParseBetween(std::move(left), negated);
        return left;
    }

    ExprPtr ParseComparison(ExprPtr left) {
        static const char* const kOps[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        for (const char* op : kOps) {
            if (Peek().text == op) {
                const size_t at = Next().offset;
                std::string name = op;
                if (name == "!=") name = "<>";
                return MakeBinary(name, std::move(left), ParseAdditive(), at);
            }
        }
        return left;
    }

    // A predicate of `kind` on `left`, at the keyword that names it (which it consumes).
    std::unique_ptr<Expr> StartPredicate(ExprKind kind, ExprPtr left, bool negated) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->offset = Next().offset;
        e->negated = negated;
        e->args.push_back(std::move(left));
        return e;
    }

    ExprPtr ParseIsNull(ExprPtr left) {
        auto e = StartPredicate(ExprKind::IsNull, std::move(left), false);
        e->negated = Accept("NOT");
        Expect("NULL");
        return Seal(std::move(e));
    }

    ExprPtr ParseLike(ExprPtr left, bool negated) {
        auto e = StartPredicate(ExprKind::Like, std::move(left), negated);
        e->args.push_back(ParseAdditive());
        if (Accept("ESCAPE")) e->args.push_back(ParseAdditive());
        return Seal(std::move(e));
    }

    ExprPtr ParseIn(ExprPtr left, bool negated) {
        auto e = StartPredicate(ExprKind::In, std::move(left), negated);
        ExpectSymbol("(");
        do {
            e->args.push_back(ParseExpr());
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
        return Seal(std::move(e));
    }

    ExprPtr ParseBetween(ExprPtr left, bool negated) {
        auto e = StartPredicate(ExprKind::Between, std::move(left), negated);
        e->args.push_back(ParseAdditive());
        Expect("AND");
        e->args.push_back(ParseAdditive());
        return Seal(std::move(e));
    }

    ExprPtr ParseAdditive() {
        ExprPtr left = ParseMultiplicative();
        while (Peek().IsSymbol("+") || Peek().IsSymbol("-") || Peek().IsSymbol("||")) {
            const Token& t = Next();
            left = MakeBinary(t.text, std::move(left), ParseMultiplicative(), t.offset);
        }
        return left;
    }

    ExprPtr ParseMultiplicative() {
        ExprPtr left = ParseUnary();
        while (Peek().IsSymbol("*") || Peek().IsSymbol("/")) {
            const Token& t = Next();
            left = MakeBinary(t.text, std::move(left), ParseUnary(), t.offset);
        }
        return left;
    }

    ExprPtr ParseUnary() {
        DepthGuard guard(*this);
        if (Peek().IsSymbol("-") || Peek().IsSymbol("+")) {
            const Token& t = Next();
            ExprPtr operand = ParseUnary();
            if (t.text == "+") return operand;
            if (operand->kind == ExprKind::Literal && operand->value.IsNumber()) {
                operand->value = Value(-operand->value.Number());
                operand->offset = t.offset;
                return operand;
            }
            auto e = std::make_unique<Expr>();
            e->kind = ExprKind::Unary;
            e->op = "-";
            e->offset = t.offset;
            e->args.push_back(std::move(operand));
            return Seal(std::move(e));
        }
        return ParsePrimary();
    }

    ExprPtr ParsePrimary() {
        const Token t = Peek();
        auto e = std::make_unique<Expr>();
        e->offset = t.offset;
        switch (t.type) {
            case TokenType::Number:
                Next();
                e->kind = ExprKind::Literal;
                e->value = Value(t.number);
                return e;
            case TokenType::String:
                Next();
                e->kind = ExprKind::Literal;
                e->value = Value(t.text);
                return e;
            case TokenType::Parameter:
                Next();
                e->kind = ExprKind::Parameter;
                e->name = t.text;
                return e;
            case TokenType::Symbol:
                if (t.text == "(") {
                    Next();
                    ExprPtr inner = ParseExpr();
                    ExpectSymbol(")");
                    return inner;
                }
                Fail("Ausdruck erwartet");
            case TokenType::QuotedName:
                Next();
                return ParseColumnRest(std::move(e), t.text);
            case TokenType::End:
                Fail("Ausdruck erwartet");
            case TokenType::Identifier:
                break;
        }
        return ParseIdentifierPrimary(std::move(e), t);
    }

    // Identifier: keyword literal, function, aggregate or column.
    ExprPtr ParseIdentifierPrimary(std::unique_ptr<Expr> e, const Token& t) {
        if (t.Is("NULL")) {
            Next();
            e->kind = ExprKind::Literal;
            return e;
        }
        if (t.Is("TRUE") || t.Is("FALSE")) {
            Next();
            e->kind = ExprKind::Literal;
            e->value = Value(t.Is("TRUE"));
            return e;
        }
        if (Peek(1).IsSymbol("(")) return ParseCall(std::move(e), t);
        if (IsReserved(t)) Fail("Ausdruck erwartet");
        Next();
        return ParseColumnRest(std::move(e), t.text);
    }

    // A function or aggregate call; `t` is its name, followed by "(".
    ExprPtr ParseCall(std::unique_ptr<Expr> e, const Token& t) {
        const std::string name = UpperAscii(t.text);
        if (name == "EXTRACT") return ParseExtract(std::move(e));
        if (name == "SUM" || name == "MIN" || name == "MAX" || name == "COUNT" || name == "AVG")
            return ParseAggregate(std::move(e), name);
        if (name == "UPPER" || name == "LOWER" || name == "TRIM" || name == "LTRIM" ||
            name == "RTRIM" || name == "UCASE" || name == "LCASE")
            return ParseTextFunction(std::move(e), name);
        Fail("unbekannte Funktion " + name, t);
    }

    ExprPtr ParseExtract(std::unique_ptr<Expr> e) {
        Next();
        Next();
        const Token& part = Peek();
        if (!(part.Is("YEAR") || part.Is("MONTH") || part.Is("DAY")))
            Fail("YEAR, MONTH oder DAY erwartet");
        e->kind = ExprKind::Extract;
        e->op = UpperAscii(Next().text);
        Expect("FROM");
        e->args.push_back(ParseExpr());
        ExpectSymbol(")");
        return Seal(std::move(e));
    }

    ExprPtr ParseAggregate(std::unique_ptr<Expr> e, const std::string& name) {
        Next();
        Next();
        e->kind = ExprKind::Aggregate;
        e->op = name;
        if (name == "COUNT" && AcceptSymbol("*")) {
            e->star = true;
        } else {
            if (Accept("DISTINCT")) {
                e->distinct = true;
            } else {
                Accept("ALL");
            }
            e->args.push_back(ParseExpr());
        }
        ExpectSymbol(")");
        return Seal(std::move(e));
    }

    ExprPtr ParseTextFunction(std::unique_ptr<Expr> e, const std::string& name) {
        Next();
        Next();
        e->kind = ExprKind::Function;
        e->op = name == "UCASE" ? "UPPER" : name == "LCASE" ? "LOWER" : name;
        e->args.push_back(ParseExpr());
        ExpectSymbol(")");
        return Seal(std::move(e));
    }

    ExprPtr ParseColumnRest(ExprPtr e, const std::string& first) {
        e->kind = ExprKind::Column;
        if (AcceptSymbol(".")) {
            e->qualifier = UpperAscii(first);
            e->name = ExpectName("Feldname");
        } else {
            e->name = UpperAscii(first);
        }
        return e;
    }

    std::string_view m_statement;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;
};

}  // namespace

Statement Parse(std::string_view statement) {
    return Parser(statement).ParseStatement();
}

ExprPtr ParseExpression(std::string_view expression) {
    return Parser(expression).ParseStandaloneExpression();
}

}  // namespace xbase::sql
