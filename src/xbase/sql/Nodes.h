#pragma once

// The kinds of nodes a compiled expression is made of. The compiler builds them through these
// functions; their classes are private to FieldNodes.cpp and Nodes.cpp.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/CodePage.h"
#include "xbase/DbfTable.h"
#include "xbase/sql/Node.h"

namespace xbase::sql {

// Where a node stands in its statement, for the errors it raises while it is evaluated.
struct Origin {
    std::string_view statement;
    size_t offset = 0;
    [[noreturn]] void Fail(const std::string& message) const;
};

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };
// "=", "<>", "<", ">", "<=" or ">=".
CompareOp ToCompareOp(std::string_view op);

// A constant; a text is copied into the node.
NodePtr MakeConst(const Cell& c);
bool IsConstNode(const Node& n);
// The node that reads one field of table `table` of the row.
NodePtr MakeFieldNode(int table, const FieldDef& field, const CodePage* codec);

NodePtr MakeNot(NodePtr a);
NodePtr MakeAnd(NodePtr a, NodePtr b);
NodePtr MakeOr(NodePtr a, NodePtr b);
NodePtr MakeNegate(NodePtr a);
// + - * / of numbers; a division by zero or a result beyond the range of numbers fails.
NodePtr MakeArithmetic(char op, NodePtr a, NodePtr b, const Origin& origin);
// date ± days (type Date), date − date (type Number); a date beyond 9999 fails.
NodePtr MakeDateArithmetic(Kind type, char op, NodePtr a, NodePtr b, const Origin& origin);
NodePtr MakeConcat(NodePtr a, NodePtr b);
NodePtr MakeCompare(CompareOp op, NodePtr a, NodePtr b);
// children: the tested value, then the bounds or the list items.
NodePtr MakeBetween(bool negated, std::vector<NodePtr> children);
NodePtr MakeIn(bool negated, std::vector<NodePtr> children);
NodePtr MakeIsNull(bool negated, NodePtr a);
// children: the text, the pattern and the escape character if any.
NodePtr MakeLike(bool negated, std::vector<NodePtr> children);
NodePtr MakeCase(bool upper, NodePtr a);
// sides: 1 left, 2 right, 3 both.
NodePtr MakeTrim(int sides, NodePtr a);
// part: 0 year, 1 month, 2 day.
NodePtr MakeExtract(int part, NodePtr a);
// A text read as a date; a text that is none fails.
NodePtr MakeToDate(NodePtr a, const Origin& origin);
// The final value of aggregate `slot` of the current group; a sum beyond the range fails.
NodePtr MakeAggregateRef(Kind type, size_t slot, const Origin& origin);

}  // namespace xbase::sql
