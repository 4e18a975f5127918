#pragma once

// Turns expression trees of a statement into nodes for the tables the statement names.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/CodePage.h"
#include "xbase/DbfTable.h"
#include "xbase/sql/Aggregates.h"
#include "xbase/sql/Ast.h"
#include "xbase/sql/Node.h"
#include "xbase/sql/Params.h"

namespace xbase::sql {

struct Origin;

// A table as the expressions of a statement see it.
struct ScopeTable {
    std::string alias;  // upper case, may be empty
    std::string name;   // file name without extension, upper case
    std::vector<FieldDef> fields;
    const CodePage* codec = nullptr;
};

// Where a column reference points.
struct FieldRef {
    int table = -1;
    int field = -1;
};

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
    NodePtr BuildUnary(const Expr& e, bool aggregated);
    NodePtr BuildListTest(const Expr& e, bool aggregated);
    NodePtr BuildFunction(const Expr& e, bool aggregated);
    NodePtr BuildAggregate(const Expr& e, bool aggregated);
    NodePtr Fold(NodePtr node);
    Origin At(size_t offset) const;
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

}  // namespace xbase::sql
