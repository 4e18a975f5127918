#include "xbase/sql/RecordFilter.h"

#include "xbase/FileNames.h"
#include "xbase/sql/Eval.h"
#include "xbase/sql/SqlError.h"

namespace xbase::sql {

namespace {

// The condition without a leading WHERE.
std::string_view WithoutWhere(std::string_view c) {
    size_t b = 0;
    while (b < c.size() && (c[b] == ' ' || c[b] == '\t' || c[b] == '\r' || c[b] == '\n')) ++b;
    c.remove_prefix(b);
    if (c.size() > 5 && EqualsNoCase(c.substr(0, 5), "WHERE") &&
        (c[5] == ' ' || c[5] == '(' || c[5] == '\t' || c[5] == '\r' || c[5] == '\n'))
        c.remove_prefix(5);
    return c;
}

}  // namespace

RecordFilter::RecordFilter(const DbfTable& table, std::string_view condition, const Params& params)
    : m_path(table.Path().string()),
      m_condition(std::make_unique<std::string>(WithoutWhere(condition))),
      m_scope(std::make_unique<std::vector<ScopeTable>>()) {
    ScopeTable t;
    t.name = UpperAscii(table.Path().stem().string());
    t.fields = table.Fields();
    t.codec = &table.Codec();
    m_scope->push_back(std::move(t));
    try {
        const ExprPtr e = ParseExpression(*m_condition);
        Compiler compiler(*m_condition, m_scope.get(), &params);
        m_node = compiler.CompileCondition(*e);
    } catch (const XbaseError&) {
        RethrowNamingTable(m_path, *m_condition);
    }
}

RecordFilter::~RecordFilter() = default;
RecordFilter::RecordFilter(RecordFilter&&) noexcept = default;
RecordFilter& RecordFilter::operator=(RecordFilter&&) noexcept = default;

bool RecordFilter::Matches(const char* recordBytes) {
    const char* records[1] = {recordBytes};
    try {
        return m_node->Eval(RowContext{records, nullptr}).IsTrue();
    } catch (const XbaseError&) {
        RethrowNamingTable(m_path, *m_condition);
    }
}

std::function<bool(const Record&)> MakeRecordPredicate(const DbfTable& table,
                                                       std::string_view condition,
                                                       const Params& params) {
    auto filter = std::make_shared<RecordFilter>(table, condition, params);
    return [filter](const Record& record) { return filter->Matches(record); };
}

}  // namespace xbase::sql
