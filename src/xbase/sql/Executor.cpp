// Execution of parsed statements on DBF tables.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "xbase/DbfTable.h"
#include "xbase/EngineSettings.h"
#include "xbase/FileLock.h"
#include "xbase/FileNames.h"
#include "xbase/Trim.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/Ast.h"
#include "xbase/sql/Collation.h"
#include "xbase/sql/Connection.h"
#include "xbase/sql/Eval.h"
#include "xbase/sql/SqlError.h"
#include "xbase/sql/StatementGuard.h"

namespace xbase::sql {

namespace fs = std::filesystem;

namespace {

// Records are read in blocks of about this size and filtered in place.
constexpr size_t kBlockBytes = 128 * 1024;

// Calls f(recno, bytes) for every record that is not deleted, in physical order. Records
// appended while the scan runs are not visited.
template <class F>
void ScanRecords(DbfTable& table, F&& f) {
    table.ScanRaw(
        [&](uint32_t recno, const char* rec) {
            if (*rec != '*') f(recno, rec);
        },
        kBlockBytes);
}

ScopeTable MakeScope(DbfTable& table, const std::string& alias) {
    ScopeTable s;
    s.alias = UpperAscii(alias);
    s.name = UpperAscii(table.Path().stem().string());
    s.fields = table.Fields();
    s.codec = &table.Codec();
    return s;
}

// Key bytes of a value for grouping and hash joins: equal keys exactly when the values compare
// equal. Returns false for NULL, which never matches.
bool AppendKey(const Cell& c, std::string& out) {
    out.push_back(static_cast<char>(c.kind));
    switch (c.kind) {
        case Kind::Null:
            return false;
        case Kind::Number: {
            const double v = c.number == 0 ? 0.0 : c.number;  // -0 equals 0
            char b[sizeof v];
            std::memcpy(b, &v, sizeof v);
            out.append(b, sizeof v);
            return true;
        }
        case Kind::Text: {
            const std::string_view t = TrimRightBlanks(c.text);
            const uint32_t n = static_cast<uint32_t>(t.size());
            char b[sizeof n];
            std::memcpy(b, &n, sizeof n);
            out.append(b, sizeof n);
            out.append(t);
            return true;
        }
        case Kind::Date: {
            char b[sizeof c.date];
            std::memcpy(b, &c.date, sizeof c.date);
            out.append(b, sizeof c.date);
            return true;
        }
        case Kind::Bool:
            out.push_back(c.flag ? 1 : 0);
            return true;
    }
    return false;
}

struct SortKey {
    Kind kind = Kind::Null;  // Null sorts first
    double number = 0;
    std::string text;  // collation key
};

// 50000000 as "50.000.000".
std::string GroupedNumber(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
        out.push_back(digits[i]);
    }
    return out;
}

SortKey MakeSortKey(const Cell& c) {
    SortKey k;
    switch (c.kind) {
        case Kind::Null:
            break;
        case Kind::Number:
            k.kind = Kind::Number;
            k.number = c.number;
            break;
        case Kind::Date:
            if (c.date != 0) {
                k.kind = Kind::Number;
                k.number = c.date;
            }
            break;
        case Kind::Bool:
            k.kind = Kind::Number;
            k.number = c.flag ? 1 : 0;
            break;
        case Kind::Text: {
            k.kind = Kind::Text;
            const std::string_view t = TrimRightBlanks(c.text);
            AppendGermanSortKey(t, k.text);
            break;
        }
    }
    return k;
}

int CompareSortKeys(const SortKey& a, const SortKey& b) {
    if (a.kind != b.kind) {
        if (a.kind == Kind::Null) return -1;
        if (b.kind == Kind::Null) return 1;
        return a.kind < b.kind ? -1 : 1;
    }
    if (a.kind == Kind::Number) return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    if (a.kind == Kind::Text) {
        const int r = a.text.compare(b.text);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    return 0;
}

size_t HashValue(const Value& v) {
    switch (v.GetType()) {
        case Value::Type::Null:
            return 0x9e3779b9u;
        case Value::Type::Text:
            return std::hash<std::string>()(v.Text());
        case Value::Type::Number: {
            const double d = v.Number() == 0 ? 0.0 : v.Number();
            return std::hash<double>()(d);
        }
        case Value::Type::Date:
            return std::hash<int64_t>()(v.AsDate().year * 10000 + v.AsDate().month * 100 +
                                        v.AsDate().day);
        case Value::Type::Bool:
            return v.Bool() ? 1 : 2;
    }
    return 0;
}

bool SameValue(const Value& a, const Value& b) {
    if (a.IsNumber() && b.IsNumber()) return a.Number() == b.Number();
    return a == b;
}

std::unique_ptr<DbfTable> OpenExisting(const fs::path& path, OpenMode mode, bool withIndex) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw XbaseError(path.string(), "Tabelle nicht vorhanden");
    OpenOptions options;
    options.mode = mode;
    options.openIndex = withIndex;
    return DbfTable::Open(path, options);
}

// A joined table: its records are held in memory; an equality condition is looked up through
// a hash of the key.
struct JoinPlan {
    JoinKind kind = JoinKind::Left;
    std::unique_ptr<DbfTable> table;
    std::vector<char> data;
    std::vector<const char*> rows;
    NodePtr on;
    NodePtr leftKey;
    NodePtr rightKey;
    bool checkOn = false;  // the key is one of several conditions of ON
    std::unordered_multimap<std::string, size_t> index;
    std::string keyBuffer;
};

struct OutputItem {
    const Expr* expr = nullptr;  // null for fields of a *
    FieldRef field;
    NodePtr node;
    ResultColumn column;
};

struct OrderKey {
    NodePtr node;
    bool descending = false;
};

struct Group {
    std::vector<std::string> records;
    std::vector<const char*> pointers;
    AggregateValues values;
    explicit Group(const std::vector<AggregateSpec>* specs) : values(specs) {}
};

class SelectRunner {
public:
    SelectRunner(const Connection& connection, std::string_view statement,
                 const SelectStatement& select, const Params& params)
        : m_connection(connection),
          m_statement(statement),
          m_select(select),
          m_compiler(statement, &m_scopes, &params),
          m_guard(connection) {
        Prepare();
    }

    const std::vector<OutputItem>& Items() const { return m_items; }
    DbfTable& FromTable() { return *m_from; }

    // A scan of one table that hands out records unchanged: no join, grouping, DISTINCT or
    // ORDER BY, and the columns are all fields of the table in their order.
    bool IsWholeRecordScan() const {
        if (!m_joins.empty() || m_aggregated || m_select.distinct || !m_order.empty()) return false;
        const auto& fields = m_scopes[0].fields;
        if (m_items.size() != fields.size()) return false;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].expr != nullptr || m_items[i].field.table != 0 ||
                m_items[i].field.field != static_cast<int>(i))
                return false;
        }
        return true;
    }

    // Calls f(bytes) for every record of a whole-record scan that passes the condition.
    void ScanMatching(const std::function<void(const char*)>& f) {
        const char* records[1] = {nullptr};
        RowContext ctx{records, nullptr};
        ScanRecords(*m_from, [&](uint32_t, const char* rec) {
            records[0] = rec;
            if (m_where && !m_where->Eval(ctx).IsTrue()) return;
            f(rec);
        });
    }

    Result Run() {
        Execute(false);
        return BuildResult();
    }

    uint64_t Count() {
        if (m_select.distinct) return Run().RowCount();
        Execute(true);
        return m_count;
    }

private:
    void Prepare() {
        m_from =
            OpenExisting(m_connection.TablePath(m_select.from.file), OpenMode::ReadOnly, false);
        m_scopes.push_back(MakeScope(*m_from, m_select.from.alias));
        for (const Join& j : m_select.joins) {
            auto plan = std::make_unique<JoinPlan>();
            plan->kind = j.kind;
            plan->table =
                OpenExisting(m_connection.TablePath(j.table.file), OpenMode::ReadOnly, false);
            m_scopes.push_back(MakeScope(*plan->table, j.table.alias));
            m_joins.push_back(std::move(plan));
        }
        if (m_scopes.size() > 32) m_compiler.Fail("zu viele Tabellen", m_select.from.offset);
        for (size_t i = 0; i < m_joins.size(); ++i) PrepareJoin(i);

        if (m_select.where) {
            m_compiler.ResetTablesUsed();
            m_where = m_compiler.CompileCondition(*m_select.where);
            m_whereEarly = (m_compiler.TablesUsed() & ~1u) == 0;
        }
        PrepareItems();
        for (const auto& g : m_select.groupBy) m_groupBy.push_back(m_compiler.Compile(*g));
        if (m_select.having) m_having = m_compiler.CompileCondition(*m_select.having, true);
        PrepareOrder();
        m_aggregated = !m_groupBy.empty() || !m_compiler.Aggregates().empty() || m_having;
    }

    void PrepareJoin(size_t i) {
        JoinPlan& plan = *m_joins[i];
        const int level = static_cast<int>(i) + 1;
        const Join& join = m_select.joins[i];
        // Only the tables up to this one are visible in its ON condition.
        m_compiler.ResetTablesUsed();
        plan.on = m_compiler.CompileCondition(*join.on);
        if (m_compiler.TablesUsed() >> (level + 1))
            m_compiler.Fail("ON bezieht sich auf eine später verbundene Tabelle", join.on->offset);
        // Records of the joined table.
        const size_t length = static_cast<size_t>(plan.table->RecordLength());
        std::vector<size_t> offsets;
        ScanRecords(*plan.table, [&](uint32_t, const char* rec) {
            m_guard.Row();
            offsets.push_back(plan.data.size());
            plan.data.insert(plan.data.end(), rec, rec + length);
        });
        for (size_t o : offsets) plan.rows.push_back(plan.data.data() + o);
        // An equality between this table and the ones before, alone or among conditions joined
        // by AND, is looked up by hash; the whole condition is then checked on the rows found.
        std::vector<const Expr*> terms;
        CollectTerms(*join.on, terms);
        for (const Expr* term : terms) {
            if (!TryHashKey(plan, level, *term)) continue;
            plan.checkOn = terms.size() > 1;
            break;
        }
        if (!plan.leftKey) return;
        std::vector<const char*> records(m_scopes.size(), nullptr);
        RowContext ctx{records.data(), nullptr};
        std::string key;
        for (size_t r = 0; r < plan.rows.size(); ++r) {
            records[static_cast<size_t>(level)] = plan.rows[r];
            key.clear();
            if (AppendKey(plan.rightKey->Eval(ctx), key)) plan.index.emplace(key, r);
        }
    }

    // The conditions that `e` joins by AND.
    static void CollectTerms(const Expr& e, std::vector<const Expr*>& terms) {
        if (e.kind == ExprKind::Binary && e.op == "AND") {
            CollectTerms(*e.args[0], terms);
            CollectTerms(*e.args[1], terms);
        } else {
            terms.push_back(&e);
        }
    }

    // Takes `term` as the hash key of the join at `level` when it is an equality between a value
    // of that table and one of the tables before.
    bool TryHashKey(JoinPlan& plan, int level, const Expr& term) {
        if (term.kind != ExprKind::Binary || term.op != "=") return false;
        m_compiler.ResetTablesUsed();
        NodePtr a = m_compiler.Compile(*term.args[0]);
        const uint32_t ta = m_compiler.TablesUsed();
        m_compiler.ResetTablesUsed();
        NodePtr b = m_compiler.Compile(*term.args[1]);
        const uint32_t tb = m_compiler.TablesUsed();
        const uint32_t self = 1u << level;
        const uint32_t before = self - 1;
        if (a->Type() != b->Type() || a->Type() == Kind::Null) return false;
        if (ta == self && tb != 0 && (tb & ~before) == 0)
            std::swap(a, b);
        else if (!(tb == self && ta != 0 && (ta & ~before) == 0))
            return false;
        plan.leftKey = std::move(a);
        plan.rightKey = std::move(b);
        return true;
    }

    void AddItem(OutputItem item, std::string name) {
        item.column.name = std::move(name);
        m_items.push_back(std::move(item));
    }

    void PrepareItems() {
        size_t position = 0;
        for (const SelectItem& si : m_select.items) {
            ++position;
            if (si.star) {
                bool any = false;
                for (size_t t = 0; t < m_scopes.size(); ++t) {
                    if (!si.starQualifier.empty() &&
                        m_compiler.FindTable(si.starQualifier) != static_cast<int>(t))
                        continue;
                    any = true;
                    const auto& fields = m_scopes[t].fields;
                    for (size_t f = 0; f < fields.size(); ++f) {
                        OutputItem item;
                        item.field = {static_cast<int>(t), static_cast<int>(f)};
                        item.node = m_compiler.CompileField(item.field);
                        item.column.type = ToValueType(item.node->Type());
                        item.column.length = fields[f].length;
                        item.column.decimals = fields[f].decimals;
                        AddItem(std::move(item), fields[f].name);
                    }
                }
                if (!any) m_compiler.Fail("unbekannte Tabelle " + si.starQualifier, si.offset);
                continue;
            }
            OutputItem item;
            item.expr = si.expr.get();
            item.node = m_compiler.CompileAggregated(*si.expr);
            item.column.type = ToValueType(item.node->Type());
            std::string name = si.alias;
            if (si.expr->kind == ExprKind::Column) {
                const FieldRef ref =
                    m_compiler.ResolveField(si.expr->qualifier, si.expr->name, si.expr->offset);
                const FieldDef& f =
                    m_scopes[static_cast<size_t>(ref.table)].fields[static_cast<size_t>(ref.field)];
                item.column.length = f.length;
                item.column.decimals = f.decimals;
                if (name.empty()) name = f.name;
            }
            if (name.empty()) {
                name = si.expr->kind == ExprKind::Aggregate ? si.expr->op
                                                            : "EXPR_" + std::to_string(position);
            }
            AddItem(std::move(item), std::move(name));
        }
        // Names stay unique: a repeated name gets _1, _2, ...
        for (size_t i = 0; i < m_items.size(); ++i) {
            int suffix = 0;
            const std::string base = m_items[i].column.name;
            auto taken = [&](const std::string& n) {
                for (size_t j = 0; j < i; ++j) {
                    if (m_items[j].column.name == n) return true;
                }
                return false;
            };
            while (taken(m_items[i].column.name))
                m_items[i].column.name = base + "_" + std::to_string(++suffix);
        }
    }

    void PrepareOrder() {
        for (const OrderItem& oi : m_select.orderBy) {
            OrderKey key;
            key.descending = oi.descending;
            const Expr& e = *oi.expr;
            const OutputItem* target = nullptr;
            if (e.kind == ExprKind::Column && e.qualifier.empty()) {
                for (size_t i = 0; i < m_select.items.size(); ++i) {
                    if (!m_select.items[i].alias.empty() && m_select.items[i].alias == e.name) {
                        for (const OutputItem& item : m_items) {
                            if (item.expr == m_select.items[i].expr.get()) target = &item;
                        }
                    }
                }
            } else if (e.kind == ExprKind::Literal && e.value.IsNumber()) {
                const double k = e.value.Number();
                if (k != std::floor(k) || k < 1 || k > static_cast<double>(m_items.size()))
                    m_compiler.Fail("ORDER BY: keine Spalte " + e.value.ToString(), e.offset);
                target = &m_items[static_cast<size_t>(k) - 1];
            }
            if (target) {
                key.node = target->expr ? m_compiler.CompileAggregated(*target->expr)
                                        : m_compiler.CompileField(target->field);
            } else {
                key.node = m_compiler.CompileAggregated(e);
            }
            m_order.push_back(std::move(key));
        }
    }

    void Execute(bool countOnly) {
        m_countOnly = countOnly;
        m_count = 0;
        std::vector<const char*> records(m_scopes.size(), nullptr);
        RowContext ctx{records.data(), nullptr};
        ScanRecords(*m_from, [&](uint32_t, const char* rec) {
            m_guard.Row();
            records[0] = rec;
            if (m_where && m_whereEarly && !m_where->Eval(ctx).IsTrue()) return;
            Visit(0, records, ctx);
        });
        if (m_aggregated) {
            if (m_groupBy.empty() && m_groups.empty()) NewGroup(ctx, true);
            for (const size_t i : GroupOrder()) {
                Group& g = m_groups[i];
                RowContext gctx{g.pointers.data(), &g.values};
                if (m_having && !m_having->Eval(gctx).IsTrue()) continue;
                Emit(gctx);
            }
        }
    }

    void Visit(size_t level, std::vector<const char*>& records, const RowContext& ctx) {
        if (level == m_joins.size()) {
            if (m_where && !m_whereEarly && !m_where->Eval(ctx).IsTrue()) return;
            // The values of a joined row that is kept count as work of the join.
            if (!m_joins.empty() && !m_aggregated && !m_countOnly)
                CountJoinWork(level - 1, m_items.size());
            if (m_aggregated) {
                Accumulate(ctx);
            } else {
                Emit(ctx);
            }
            return;
        }
        JoinPlan& plan = *m_joins[level];
        const size_t slot = level + 1;
        bool matched = false;
        if (plan.leftKey) {
            plan.keyBuffer.clear();
            if (AppendKey(plan.leftKey->Eval(ctx), plan.keyBuffer)) {
                const auto range = plan.index.equal_range(plan.keyBuffer);
                // Collect first: deeper levels reuse the key buffer.
                std::vector<size_t> hits;
                for (auto it = range.first; it != range.second; ++it) hits.push_back(it->second);
                std::sort(hits.begin(), hits.end());
                for (size_t r : hits) {
                    CountJoinWork(level, 1);
                    records[slot] = plan.rows[r];
                    if (plan.checkOn && !plan.on->Eval(ctx).IsTrue()) continue;
                    matched = true;
                    Visit(level + 1, records, ctx);
                }
            }
        } else {
            for (const char* row : plan.rows) {
                CountJoinWork(level, 1);
                records[slot] = row;
                if (!plan.on->Eval(ctx).IsTrue()) continue;
                matched = true;
                Visit(level + 1, records, ctx);
            }
        }
        records[slot] = nullptr;
        if (!matched && plan.kind == JoinKind::Left) Visit(level + 1, records, ctx);
    }

    void CountJoinWork(size_t level, uint64_t units) {
        m_guard.Row();
        if (m_guard.JoinWork(units)) return;
        m_compiler.Fail("Verknüpfung zu groß: mehr als " + GroupedNumber(m_guard.JoinLimit()) +
                            " Zeilenpaare und Werte; die ON-Bedingung schränkt die Zeilen nicht "
                            "genug ein",
                        m_select.joins[level].table.offset);
    }

    // Groups come out in the order of their GROUP BY values.
    std::vector<size_t> GroupOrder() {
        std::vector<size_t> order(m_groups.size());
        std::iota(order.begin(), order.end(), size_t{0});
        if (m_groupBy.empty()) return order;
        const size_t nk = m_groupBy.size();
        std::vector<SortKey> keys;
        keys.reserve(m_groups.size() * nk);
        for (const Group& g : m_groups) {
            const RowContext gctx{g.pointers.data(), nullptr};
            for (const auto& node : m_groupBy) keys.push_back(MakeSortKey(node->Eval(gctx)));
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            for (size_t k = 0; k < nk; ++k) {
                const int r = CompareSortKeys(keys[a * nk + k], keys[b * nk + k]);
                if (r != 0) return r < 0;
            }
            return false;
        });
        return order;
    }

    Group& NewGroup(const RowContext& ctx, bool empty) {
        Group& g = m_groups.emplace_back(&m_compiler.Aggregates());
        g.records.resize(m_scopes.size());
        g.pointers.assign(m_scopes.size(), nullptr);
        if (!empty) {
            for (size_t t = 0; t < m_scopes.size(); ++t) {
                if (!ctx.records[t]) continue;
                const size_t length = static_cast<size_t>(
                    t == 0 ? m_from->RecordLength() : m_joins[t - 1]->table->RecordLength());
                g.records[t].assign(ctx.records[t], length);
                g.pointers[t] = g.records[t].data();
            }
        }
        return g;
    }

    void Accumulate(const RowContext& ctx) {
        Group* group = nullptr;
        if (m_groupBy.empty()) {
            group = m_groups.empty() ? &NewGroup(ctx, false) : &m_groups.front();
        } else {
            m_groupKey.clear();
            for (const auto& g : m_groupBy) AppendKey(g->Eval(ctx), m_groupKey);
            const auto it = m_groupIndex.find(m_groupKey);
            if (it != m_groupIndex.end()) {
                group = &m_groups[it->second];
            } else {
                m_groupIndex.emplace(m_groupKey, m_groups.size());
                group = &NewGroup(ctx, false);
            }
        }
        group->values.Add(ctx);
    }

    void Emit(const RowContext& ctx) {
        ++m_count;
        if (m_countOnly) return;
        if (m_out.columns.empty()) {
            for (const OutputItem& item : m_items) m_out.columns.push_back(item.column);
        }
        const std::span<Value> row = m_out.AppendRow();
        for (size_t i = 0; i < m_items.size(); ++i) row[i] = ToValue(m_items[i].node->Eval(ctx));
        for (OrderKey& key : m_order) m_keys.push_back(MakeSortKey(key.node->Eval(ctx)));
    }

    Result BuildResult() {
        if (m_out.columns.empty()) {
            for (const OutputItem& item : m_items) m_out.columns.push_back(item.column);
        }
        if (!m_select.distinct && m_order.empty()) return std::move(m_out);
        const size_t width = m_items.size();
        const size_t rows = m_out.RowCount();
        std::vector<size_t> order;
        order.reserve(rows);
        if (m_select.distinct) {
            auto hash = [&](size_t r) {
                size_t h = 0;
                for (const Value& v : m_out.Row(r)) h = h * 1000003u ^ HashValue(v);
                return h;
            };
            auto equal = [&](size_t a, size_t b) {
                const auto x = m_out.Row(a);
                const auto y = m_out.Row(b);
                for (size_t c = 0; c < width; ++c) {
                    if (!SameValue(x[c], y[c])) return false;
                }
                return true;
            };
            std::unordered_set<size_t, decltype(hash), decltype(equal)> seen(rows, hash, equal);
            for (size_t r = 0; r < rows; ++r) {
                if (seen.insert(r).second) order.push_back(r);
            }
        } else {
            for (size_t r = 0; r < rows; ++r) order.push_back(r);
        }
        if (!m_order.empty()) {
            const size_t nk = m_order.size();
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                for (size_t k = 0; k < nk; ++k) {
                    int r = CompareSortKeys(m_keys[a * nk + k], m_keys[b * nk + k]);
                    if (m_order[k].descending) r = -r;
                    if (r != 0) return r < 0;
                }
                return false;
            });
        }
        Result result;
        result.columns = m_out.columns;
        for (size_t r : order) {
            const std::span<Value> dst = result.AppendRow();
            const std::span<const Value> src = m_out.Row(r);
            // The staging rows are ours and not used again: their values are moved.
            for (size_t c = 0; c < width; ++c) dst[c] = std::move(const_cast<Value&>(src[c]));
        }
        return result;
    }

    const Connection& m_connection;
    std::string_view m_statement;
    const SelectStatement& m_select;
    std::vector<ScopeTable> m_scopes;
    Compiler m_compiler;
    StatementGuard m_guard;
    std::unique_ptr<DbfTable> m_from;
    std::vector<std::unique_ptr<JoinPlan>> m_joins;
    NodePtr m_where;
    bool m_whereEarly = true;
    std::vector<OutputItem> m_items;
    std::vector<NodePtr> m_groupBy;
    NodePtr m_having;
    std::vector<OrderKey> m_order;
    bool m_aggregated = false;

    bool m_countOnly = false;
    uint64_t m_count = 0;
    Result m_out;
    std::vector<SortKey> m_keys;
    std::deque<Group> m_groups;
    std::unordered_map<std::string, size_t> m_groupIndex;
    std::string m_groupKey;
};

// ---------------------------------------------------------------------------------------------
// Data statements

// Converts a value for a field: text into a date field is read as DD.MM.YYYY.
Value ForFieldValue(Value v, const FieldDef& field, std::string_view statement, size_t offset) {
    if (field.type == 'D' && v.IsText()) {
        int32_t d = 0;
        if (!ParseDateText(v.Text(), d))
            throw SqlError("'" + v.Text() + "' ist kein Datum (TT.MM.JJJJ erwartet)", statement,
                           offset);
        return d == 0 ? Value() : Value(IntToDate(d));
    }
    return v;
}

// The records an UPDATE or DELETE changes: its table, opened for writing, and its condition.
class TargetRows {
public:
    TargetRows(const Connection& connection, std::string_view statement, const TableRef& table,
               const Expr* where, const Params& params)
        : m_table(OpenExisting(connection.TablePath(table.file), OpenMode::Shared, true)),
          m_scopes{MakeScope(*m_table, table.alias)},
          m_compiler(statement, &m_scopes, &params),
          m_guard(connection) {
        if (where) m_where = m_compiler.CompileCondition(*where);
    }

    DbfTable& Table() { return *m_table; }
    Compiler& GetCompiler() { return m_compiler; }

    // In one statement of the table: finds the records that meet the condition, lets
    // change(current bytes, record) turn each into the record it becomes, and writes them all
    // or, when a value does not fit or a write fails, none. The statement holds the record
    // locks of its records; a record that a user edits is waited for (up to the lock wait),
    // then the statement starts again. Returns the number of records changed.
    template <class Change>
    int64_t Apply(Change&& change) {
        const auto wait = CurrentEngineSettings().lockWait;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const uint32_t busy = TryApply(change);
            if (busy == 0) return m_count;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !m_table->LockRecord(busy, left))
                throw LockError(m_table->Path().string(),
                                "Datensatz " + std::to_string(busy) +
                                    " wird von einem anderen Benutzer bearbeitet; nach " +
                                    FileLock::WaitText(wait) + " Wartezeit abgebrochen");
            m_table->UnlockRecord(busy);
        }
    }

private:
    // 0 when done; else a record another user holds (and nothing was written).
    template <class Change>
    uint32_t TryApply(Change& change) {
        DbfTable& table = *m_table;
        DbfTable::Statement writing = table.BeginStatement();
        const char* records[1] = {nullptr};
        RowContext ctx{records, nullptr};
        Record record = table.NewRecord();
        const size_t length = static_cast<size_t>(table.RecordLength());
        std::vector<uint32_t> hits;
        // A cancel stops the scan before the commit: nothing is written then.
        ScanRecords(table, [&](uint32_t recno, const char* rec) {
            m_guard.Row();
            records[0] = rec;
            if (m_where && !m_where->Eval(ctx).IsTrue()) return;
            record.Bytes().assign(rec, length);
            change(ctx, record);
            table.Replace(recno, rec, record);
            hits.push_back(recno);
        });
        const uint32_t busy = table.LockRecords(hits, std::chrono::milliseconds(0));
        if (busy != 0) return busy;
        try {
            writing.Commit();
        } catch (...) {
            table.UnlockRecords(hits);
            throw;
        }
        table.UnlockRecords(hits);
        m_count = static_cast<int64_t>(hits.size());
        return 0;
    }

    std::unique_ptr<DbfTable> m_table;
    std::vector<ScopeTable> m_scopes;
    Compiler m_compiler;
    StatementGuard m_guard;
    NodePtr m_where;
    int64_t m_count = 0;
};

int64_t RunUpdate(const Connection& connection, std::string_view statement,
                  const UpdateStatement& s, const Params& params) {
    TargetRows target(connection, statement, s.table, s.where.get(), params);
    Compiler& compiler = target.GetCompiler();
    const DbfTable& table = target.Table();
    struct Set {
        int field;
        NodePtr node;
    };
    std::vector<Set> sets;
    for (const Assignment& a : s.assignments) {
        const int field = table.FieldIndex(a.field);
        if (field < 0) compiler.Fail("unbekanntes Feld " + a.field, a.offset);
        for (const Set& other : sets) {
            if (other.field == field) compiler.Fail("Feld " + a.field + " doppelt", a.offset);
        }
        NodePtr node =
            compiler.ForField(compiler.Compile(*a.value),
                              table.Fields()[static_cast<size_t>(field)], a.value->offset);
        sets.push_back({field, std::move(node)});
    }
    // Every value is computed from the record as it was.
    return target.Apply([&](const RowContext& ctx, Record& record) {
        for (Set& set : sets) record.Set(set.field, ToValue(set.node->Eval(ctx)));
    });
}

int64_t RunDelete(const Connection& connection, std::string_view statement,
                  const DeleteStatement& s, const Params& params) {
    TargetRows target(connection, statement, s.table, s.where.get(), params);
    return target.Apply([](const RowContext&, Record& record) { record.Bytes()[0] = '*'; });
}

bool SameLayout(const DbfTable& a, const DbfTable& b) {
    if (a.RecordLength() != b.RecordLength() || a.FieldCount() != b.FieldCount() ||
        a.Codec().Number() != b.Codec().Number())
        return false;
    for (int i = 0; i < a.FieldCount(); ++i) {
        const FieldDef& x = a.Fields()[static_cast<size_t>(i)];
        const FieldDef& y = b.Fields()[static_cast<size_t>(i)];
        if (x.type != y.type || x.length != y.length || x.decimals != y.decimals ||
            x.offset != y.offset)
            return false;
    }
    return true;
}

bool Compatible(Value::Type type, char field) {
    switch (type) {
        case Value::Type::Null:
            return true;
        case Value::Type::Text:
            return field == 'C' || field == 'D';
        case Value::Type::Number:
            return field == 'N' || field == 'F';
        case Value::Type::Date:
            return field == 'D';
        case Value::Type::Bool:
            return field == 'L';
    }
    return false;
}

// The fields an INSERT fills, in the order of its values: all of them when it names none.
std::vector<int> InsertColumns(const DbfTable& table, const InsertStatement& s,
                               Compiler& compiler) {
    std::vector<int> columns;
    if (s.columns.empty()) {
        for (int i = 0; i < table.FieldCount(); ++i) columns.push_back(i);
        return columns;
    }
    for (size_t i = 0; i < s.columns.size(); ++i) {
        const int field = table.FieldIndex(s.columns[i]);
        if (field < 0) compiler.Fail("unbekanntes Feld " + s.columns[i], s.columnOffsets[i]);
        if (std::find(columns.begin(), columns.end(), field) != columns.end())
            compiler.Fail("Feld " + s.columns[i] + " doppelt", s.columnOffsets[i]);
        columns.push_back(field);
    }
    return columns;
}

// The records of INSERT ... VALUES.
std::vector<Record> ValueRecords(const DbfTable& table, const InsertStatement& s,
                                 const std::vector<int>& columns, Compiler& compiler) {
    const auto& fields = table.Fields();
    std::vector<Record> records;
    const RowContext empty;
    for (const auto& row : s.rows) {
        if (row.size() != columns.size())
            compiler.Fail("Anzahl der Werte (" + std::to_string(row.size()) +
                              ") passt nicht zur Anzahl der Felder (" +
                              std::to_string(columns.size()) + ")",
                          row.front()->offset);
        Record record = table.NewRecord();
        for (size_t i = 0; i < row.size(); ++i) {
            const FieldDef& f = fields[static_cast<size_t>(columns[i])];
            NodePtr node = compiler.ForField(compiler.Compile(*row[i]), f, row[i]->offset);
            record.Set(columns[i], ToValue(node->Eval(empty)));
        }
        records.push_back(std::move(record));
    }
    return records;
}

void CheckSelectColumns(SelectRunner& runner, const DbfTable& table, const InsertStatement& s,
                        const std::vector<int>& columns, Compiler& compiler) {
    const auto& fields = table.Fields();
    const auto& items = runner.Items();
    if (items.size() != columns.size())
        compiler.Fail("Anzahl der Spalten (" + std::to_string(items.size()) +
                          ") passt nicht zur Anzahl der Felder (" + std::to_string(columns.size()) +
                          ")",
                      s.select->items.front().offset);
    for (size_t i = 0; i < items.size(); ++i) {
        const FieldDef& f = fields[static_cast<size_t>(columns[i])];
        if (!Compatible(items[i].column.type, f.type))
            compiler.Fail("Spalte " + items[i].column.name + " passt nicht zu Feld " + f.name,
                          s.select->items.front().offset);
    }
}

// Appends the selected records byte for byte (tables of one layout), in one statement.
int64_t CopyWholeRecords(SelectRunner& runner, DbfTable& table) {
    DbfTable::Statement writing = table.BeginStatement();
    int64_t count = 0;
    const size_t length = static_cast<size_t>(table.RecordLength());
    constexpr uint32_t kBatch = 4096;
    std::string batch;
    batch.reserve(kBatch * length);
    uint32_t inBatch = 0;
    auto flush = [&] {
        if (inBatch == 0) return;
        table.AppendRaw(batch.data(), inBatch);
        batch.clear();
        inBatch = 0;
    };
    runner.ScanMatching([&](const char* rec) {
        batch.append(rec, length);
        batch[batch.size() - length] = ' ';
        ++count;
        if (++inBatch == kBatch) flush();
    });
    flush();
    writing.Commit();
    return count;
}

// The records of INSERT ... SELECT in the general case.
std::vector<Record> SelectedRecords(SelectRunner& runner, const DbfTable& table,
                                    const std::vector<int>& columns, std::string_view statement,
                                    size_t offset) {
    const auto& fields = table.Fields();
    std::vector<Record> records;
    const Result rows = runner.Run();
    for (size_t r = 0; r < rows.RowCount(); ++r) {
        Record record = table.NewRecord();
        for (size_t i = 0; i < columns.size(); ++i) {
            const FieldDef& f = fields[static_cast<size_t>(columns[i])];
            record.Set(columns[i], ForFieldValue(rows.At(r, i), f, statement, offset));
        }
        records.push_back(std::move(record));
    }
    return records;
}

int64_t RunInsert(const Connection& connection, std::string_view statement,
                  const InsertStatement& s, const Params& params) {
    auto table = OpenExisting(connection.TablePath(s.table.file), OpenMode::Shared, true);
    std::vector<ScopeTable> none;
    Compiler compiler(statement, &none, &params);
    const std::vector<int> columns = InsertColumns(*table, s, compiler);
    std::vector<Record> records;
    if (!s.select) {
        records = ValueRecords(*table, s, columns, compiler);
    } else {
        SelectRunner runner(connection, statement, *s.select, params);
        CheckSelectColumns(runner, *table, s, columns, compiler);
        // The common case, a copy of whole records between tables of one layout, copies the
        // record bytes as they are.
        if (s.columns.empty() && runner.IsWholeRecordScan() &&
            SameLayout(runner.FromTable(), *table))
            return CopyWholeRecords(runner, *table);
        records =
            SelectedRecords(runner, *table, columns, statement, s.select->items.front().offset);
    }
    // Every record is built before the statement writes the first.
    DbfTable::Statement writing = table->BeginStatement();
    for (const Record& record : records) table->Append(record);
    writing.Commit();
    return static_cast<int64_t>(records.size());
}

void RunCreate(const Connection& connection, std::string_view statement,
               const CreateTableStatement& s) {
    fs::path path(s.table.file);
    if (path.is_relative()) path = connection.Directory() / path;
    if (FindNoCase(path.parent_path(), path.filename().string()))
        throw XbaseError(path.string(), "Tabelle existiert bereits");
    std::vector<FieldDef> fields;
    for (const ColumnDefinition& c : s.columns) {
        for (const FieldDef& f : fields) {
            if (f.name == c.name)
                throw SqlError("Feld " + c.name + " doppelt", statement, c.offset);
        }
        if (c.name.size() > 10)
            throw SqlError("Feldname " + c.name + " ist länger als 10 Zeichen", statement,
                           c.offset);
        switch (c.type) {
            case 'C':
                fields.push_back(FieldDef::Char(c.name, c.length));
                break;
            case 'N':
                fields.push_back(FieldDef::Numeric(c.name, c.length, c.decimals));
                break;
            case 'D':
                fields.push_back(FieldDef::DateField(c.name));
                break;
            default:
                fields.push_back(FieldDef::Logical(c.name));
                break;
        }
    }
    DbfTable::Create(path, std::move(fields));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int Result::ColumnIndex(std::string_view name) const {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (EqualsNoCase(columns[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// Chunks of finished results, kept for the next ones (up to about 40 MB).
class ChunkPool {
public:
    static ChunkPool& Instance() {
        static ChunkPool pool;
        return pool;
    }
    Value* Take() {
        void* memory = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_free.empty()) {
                memory = m_free.back();
                m_free.pop_back();
            }
        }
        if (!memory) memory = ::operator new(sizeof(Value) * Result::kChunkValues);
        Value* chunk = static_cast<Value*>(memory);
        std::uninitialized_value_construct_n(chunk, Result::kChunkValues);
        return chunk;
    }
    void Give(Value* chunk) {
        std::destroy_n(chunk, Result::kChunkValues);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_free.size() < kKeep) {
                m_free.push_back(chunk);
                return;
            }
        }
        ::operator delete(chunk);
    }

private:
    ChunkPool() = default;
    ~ChunkPool() {
        for (void* p : m_free) ::operator delete(p);
    }
    static constexpr size_t kKeep = 256;
    std::mutex m_mutex;
    std::vector<void*> m_free;
};

}  // namespace

void Result::ChunkRelease::operator()(Value* chunk) const {
    ChunkPool::Instance().Give(chunk);
}

std::span<Value> Result::AppendRow() {
    const size_t width = columns.size();
    if (m_rows == 0)
        m_rowsPerChunk = std::max<size_t>(1, kChunkValues / std::max<size_t>(1, width));
    if (m_rows % m_rowsPerChunk == 0) {
        if (width > kChunkValues)
            throw XbaseError(std::string(), "zu viele Spalten: " + std::to_string(width));
        m_chunks.emplace_back(ChunkPool::Instance().Take());
    }
    Value* row = m_chunks.back().get() + (m_rows % m_rowsPerChunk) * width;
    ++m_rows;
    return {row, width};
}

const Value& Result::At(size_t row, std::string_view column) const {
    const int i = ColumnIndex(column);
    if (i < 0) throw XbaseError(std::string(), "Ergebnis ohne Spalte " + std::string(column));
    return At(row, static_cast<size_t>(i));
}

Connection::Connection(fs::path directory) : m_directory(std::move(directory)) {}

fs::path Connection::TablePath(std::string_view name) const {
    fs::path p{std::string(name)};
    if (p.is_relative()) p = m_directory / p;
    std::error_code ec;
    fs::path resolved = ResolveNoCase(p);
    if (fs::exists(resolved, ec)) return resolved;
    if (!p.has_extension()) {
        fs::path withExtension = p;
        withExtension += ".DBF";
        resolved = ResolveNoCase(withExtension);
        if (fs::exists(resolved, ec)) return resolved;
    }
    return p;
}

namespace {

// The table a statement works on: the FROM table of a SELECT, else the table it writes.
const std::string& MainTable(const Statement& statement) {
    return std::visit(
        [](const auto& s) -> const std::string& {
            if constexpr (std::is_same_v<std::decay_t<decltype(s)>, SelectStatement>) {
                return s.from.file;
            } else {
                return s.table.file;
            }
        },
        statement);
}

Result Run(const Connection& connection, std::string_view statement, const Statement& parsed,
           const Params& params) {
    Result result;
    if (const auto* select = std::get_if<SelectStatement>(&parsed)) {
        SelectRunner runner(connection, statement, *select, params);
        return runner.Run();
    }
    if (const auto* update = std::get_if<UpdateStatement>(&parsed)) {
        result.rowsAffected = RunUpdate(connection, statement, *update, params);
    } else if (const auto* del = std::get_if<DeleteStatement>(&parsed)) {
        result.rowsAffected = RunDelete(connection, statement, *del, params);
    } else if (const auto* insert = std::get_if<InsertStatement>(&parsed)) {
        result.rowsAffected = RunInsert(connection, statement, *insert, params);
    } else if (const auto* create = std::get_if<CreateTableStatement>(&parsed)) {
        RunCreate(connection, statement, *create);
        result.rowsAffected = 0;
    }
    return result;
}

}  // namespace

Result Connection::Execute(std::string_view statement, const Params& params) {
    std::string file = m_directory.string();  // until the statement names its table
    try {
        const Statement parsed = Parse(statement);
        file = TablePath(MainTable(parsed)).string();
        return Run(*this, statement, parsed, params);
    } catch (const XbaseError&) {
        RethrowNamingTable(file, statement);
    }
}

uint64_t Connection::CountRows(std::string_view statement, const Params& params) {
    std::string file = m_directory.string();
    try {
        const Statement parsed = Parse(statement);
        const auto* select = std::get_if<SelectStatement>(&parsed);
        if (!select) throw SqlError("SELECT erwartet", statement, 0);
        file = TablePath(select->from.file).string();
        SelectRunner runner(*this, statement, *select, params);
        return runner.Count();
    } catch (const XbaseError&) {
        RethrowNamingTable(file, statement);
    }
}

}  // namespace xbase::sql
