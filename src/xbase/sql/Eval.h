#pragma once

// Compiled expressions: an expression tree is checked against the fields of the tables of a
// statement once, and then evaluated on the raw bytes of records without building Values.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/CodePage.h"
#include "xbase/DbfTable.h"
#include "xbase/Value.h"
#include "xbase/sql/Ast.h"
#include "xbase/sql/Params.h"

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

class AggregateValues;

// The row an expression is evaluated on: the raw record of every table of the statement
// (nullptr for the missing side of an outer join) and, for grouped queries, the aggregates of
// the current group.
struct RowContext {
    const char* const* records = nullptr;
    const AggregateValues* aggregates = nullptr;
};

class Node {
public:
    explicit Node(Kind type) : m_type(type) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Kind Type() const { return m_type; }
    // True when the node depends on no field, aggregate or row.
    bool IsConstant() const { return m_constant; }
    virtual Cell Eval(const RowContext& row) = 0;

protected:
    Kind m_type;
    bool m_constant = false;
};
using NodePtr = std::unique_ptr<Node>;

// A table as the expressions of a statement see it.
struct ScopeTable {
    std::string alias;  // upper case, may be empty
    std::string name;   // file name without extension, upper case
    std::vector<FieldDef> fields;
    const CodePage* codec = nullptr;
};

enum class AggregateFunction { Sum, Min, Max, Count, CountStar, Avg };

struct AggregateSpec {
    AggregateFunction function = AggregateFunction::Count;
    NodePtr argument;  // null for COUNT(*)
};

// Running aggregates of one group.
class AggregateValues {
public:
    explicit AggregateValues(const std::vector<AggregateSpec>* specs);
    void Add(const RowContext& row);
    Cell Final(size_t slot) const;

private:
    struct Accumulator {
        double sum = 0;
        double compensation = 0;  // Neumaier summation: amounts add up to the exact cents
        int64_t count = 0;
        Cell best;
        std::string bestText;
    };
    const std::vector<AggregateSpec>* m_specs;
    std::vector<Accumulator> m_acc;
};

// Where a column reference points.
struct FieldRef {
    int table = -1;
    int field = -1;
};

// Turns expression trees into nodes for the tables of one statement.
class Compiler {
public:
    Compiler(std::string_view statement, const std::vector<ScopeTable>* tables,
             const Params* params);

    // An expression without aggregates.
    NodePtr Compile(const Expr& e);
    // An expression that may hold aggregates; they are added to Aggregates().
    NodePtr CompileAggregated(const Expr& e);
    // A condition: the result must be a truth value.
    NodePtr CompileCondition(const Expr& e, bool aggregated = false);
    // Converts a node for storing into a field of the given type (text to date) or fails.
    NodePtr ForField(NodePtr node, const FieldDef& field, size_t offset);

    std::vector<AggregateSpec>& Aggregates() { return m_aggregates; }
    // Bit i is set when table i was referenced since the last reset.
    uint32_t TablesUsed() const { return m_tablesUsed; }
    void ResetTablesUsed() { m_tablesUsed = 0; }

    FieldRef ResolveField(const std::string& qualifier, const std::string& name, size_t offset);
    // The node that reads one field.
    NodePtr CompileField(FieldRef ref);
    // The table with this alias or name; -1 when none.
    int FindTable(const std::string& qualifier) const;
    [[noreturn]] void Fail(const std::string& message, size_t offset) const;

private:
    NodePtr Build(const Expr& e, bool aggregated);
    NodePtr BuildBinary(const Expr& e, bool aggregated);
    NodePtr BuildCompare(const std::string& op, NodePtr a, NodePtr b, size_t offset);
    NodePtr Fold(NodePtr node);
    std::pair<NodePtr, NodePtr> Unify(NodePtr a, NodePtr b, size_t offset, const char* what);

    std::string_view m_statement;
    const std::vector<ScopeTable>* m_tables;
    const Params* m_params;
    std::vector<AggregateSpec> m_aggregates;
    uint32_t m_tablesUsed = 0;
    bool m_inAggregate = false;
};

// Evaluates an expression that refers to no field (for tests and VALUES lists).
Value EvaluateConstant(std::string_view expression, const Params& params = {});

// Upper and lower case of UTF-8 text (simple case mapping per character).
void UpperUtf8(std::string_view in, std::string& out);
void LowerUtf8(std::string_view in, std::string& out);
// LIKE with % (any characters) and _ (one character); `escape` < 0 for none.
bool LikeMatch(std::string_view text, std::string_view pattern, int escape = -1);
// Parses 'DD.MM.YYYY', 'D.M.YYYY', 'YYYY-MM-DD' or '' (empty date); false otherwise.
bool ParseDateText(std::string_view text, int32_t& out);

}  // namespace xbase::sql
