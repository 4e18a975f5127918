#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/DbfTable.h"
#include "xbase/sql/Params.h"

namespace xbase::sql {

class Node;
struct ScopeTable;

// A condition of the program's SQL ("(GRUPPEN_NR = ' 12')", "G_WERT <> 0", with or without a
// leading WHERE) compiled once for the records of one table, with the same rules as a WHERE
// clause of a statement. Throws SqlError naming the table file when the condition does not
// parse or fit the table, or when its arithmetic fails on a record.
class RecordFilter {
public:
    RecordFilter(const DbfTable& table, std::string_view condition, const Params& params = {});
    ~RecordFilter();
    RecordFilter(RecordFilter&&) noexcept;
    RecordFilter& operator=(RecordFilter&&) noexcept;

    // True when the record meets the condition (deletion is not looked at).
    bool Matches(const char* recordBytes);
    bool Matches(const Record& record) { return Matches(record.Bytes().data()); }

private:
    std::string m_path;  // the table file, named by errors
    std::unique_ptr<std::string> m_condition;
    std::unique_ptr<std::vector<ScopeTable>> m_scope;
    std::unique_ptr<Node> m_node;
};

// The filter as a predicate for datasets.
std::function<bool(const Record&)> MakeRecordPredicate(const DbfTable& table,
                                                       std::string_view condition,
                                                       const Params& params = {});

}  // namespace xbase::sql
