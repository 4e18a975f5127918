#pragma once

// A compiled expression: a tree of nodes checked against the fields of the tables of a
// statement once, then evaluated on the raw bytes of records without building Values.

#include <memory>

#include "xbase/sql/Cell.h"

namespace xbase::sql {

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

}  // namespace xbase::sql
