#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "xbase/Value.h"

namespace xbase::sql {

enum class ExprKind {
    Literal,    // value
    Parameter,  // name
    Column,     // [qualifier.]name
    Unary,      // op "-" or "NOT", args[0]
    Binary,     // op + - * / || = <> < > <= >= AND OR, args[0..1]
    IsNull,     // args[0] IS [NOT] NULL
    Like,       // args[0] [NOT] LIKE args[1] [ESCAPE args[2]]
    In,         // args[0] [NOT] IN (args[1..])
    Between,    // args[0] [NOT] BETWEEN args[1] AND args[2]
    Function,   // op UPPER LOWER TRIM LTRIM RTRIM, args
    Aggregate,  // op SUM MIN MAX COUNT AVG, args[0] unless star
    Extract,    // op YEAR MONTH DAY, args[0]
};

struct Expr {
    ExprKind kind = ExprKind::Literal;
    size_t offset = 0;  // byte offset of the expression in the statement
    std::string op;     // upper case
    std::string name;
    std::string qualifier;
    Value value;
    bool negated = false;
    bool star = false;
    bool distinct = false;
    int height = 1;  // levels of the tree below and including this node
    std::vector<std::unique_ptr<Expr>> args;
};
using ExprPtr = std::unique_ptr<Expr>;

struct TableRef {
    std::string file;   // as written between the quotes (or a bare name)
    std::string alias;  // empty when none
    size_t offset = 0;
};

struct SelectItem {
    bool star = false;          // * or qualifier.*
    std::string starQualifier;  // for qualifier.*
    ExprPtr expr;
    std::string alias;  // AS name, empty when none
    size_t offset = 0;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

enum class JoinKind { Left, Inner };

struct Join {
    JoinKind kind = JoinKind::Left;
    TableRef table;
    ExprPtr on;
};

struct SelectStatement {
    bool distinct = false;
    std::vector<SelectItem> items;
    TableRef from;
    std::vector<Join> joins;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;
};

struct Assignment {
    std::string field;
    size_t offset = 0;
    ExprPtr value;
};

struct UpdateStatement {
    TableRef table;
    std::vector<Assignment> assignments;
    ExprPtr where;
};

struct DeleteStatement {
    TableRef table;
    ExprPtr where;
};

struct InsertStatement {
    TableRef table;
    std::vector<std::string> columns;  // empty: all fields in order
    std::vector<size_t> columnOffsets;
    std::vector<std::vector<ExprPtr>> rows;  // VALUES (...), (...)
    std::unique_ptr<SelectStatement> select;
};

struct ColumnDefinition {
    std::string name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
    size_t offset = 0;
};

struct CreateTableStatement {
    TableRef table;
    std::vector<ColumnDefinition> columns;
};

using Statement = std::variant<SelectStatement, UpdateStatement, DeleteStatement, InsertStatement,
                               CreateTableStatement>;

// Parses one statement (a trailing ";" is allowed). Throws SqlError naming the position.
Statement Parse(std::string_view statement);
// Parses a condition or other expression on its own (for filters).
ExprPtr ParseExpression(std::string_view expression);

}  // namespace xbase::sql
