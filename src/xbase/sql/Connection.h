#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Value.h"
#include "xbase/sql/Params.h"

namespace xbase::sql {

struct ResultColumn {
    std::string name;  // upper case: the field name or the AS name
    Value::Type type = Value::Type::Null;
    int length = 0;  // width and decimals of the field a column shows; 0 for computed columns
    int decimals = 0;
};

// What a statement gives back: the rows of a SELECT, or the number of rows a data statement
// touched. Cells follow the engine's conventions: text without trailing blanks, an empty date
// or numeric field and a missing outer-join row as a null Value.
class Result {
public:
    std::vector<ResultColumn> columns;
    int64_t rowsAffected = -1;  // UPDATE, DELETE, INSERT: rows touched; CREATE TABLE: 0

    size_t ColumnCount() const { return columns.size(); }
    size_t RowCount() const { return m_rows; }
    const Value& At(size_t row, size_t column) const { return Row(row)[column]; }
    std::span<const Value> Row(size_t row) const {
        const size_t width = columns.size();
        return {m_chunks[row / m_rowsPerChunk].get() + (row % m_rowsPerChunk) * width, width};
    }
    // Case-insensitive; -1 when there is no such column.
    int ColumnIndex(std::string_view name) const;
    // Throws XbaseError when there is no such column.
    const Value& At(size_t row, std::string_view column) const;

    // Adds a row of null values (the columns must be set) and returns it for filling.
    std::span<Value> AppendRow();

    // Values per chunk of rows.
    static constexpr size_t kChunkValues = 4096;

private:
    // Returns a chunk to the pool of chunks for later results.
    struct ChunkRelease {
        void operator()(Value* chunk) const;
    };
    // Rows are kept in chunks, so that a growing result is never moved; chunks of finished
    // results are used again, so that big results do not fault in fresh memory every time.
    std::vector<std::unique_ptr<Value, ChunkRelease>> m_chunks;
    size_t m_rowsPerChunk = 1;
    size_t m_rows = 0;
};

// Runs SQL statements on the DBF tables of one directory. Table names in statements are file
// names (found without regard to case, ".DBF" added when missing) or full paths. Each statement
// opens the tables it names and closes them before it returns; writes go through the table
// engine, so the index of a table stays current and other processes see the changes at once.
class Connection {
public:
    explicit Connection(std::filesystem::path directory);

    const std::filesystem::path& Directory() const { return m_directory; }

    // Runs one statement: SELECT, UPDATE, DELETE, INSERT or CREATE TABLE. Throws SqlError for a
    // statement that cannot be parsed or does not fit its tables, XbaseError for a missing
    // table and the engine's errors (ValueError for a value that does not fit its field).
    Result Execute(std::string_view statement, const Params& params = {});
    // The number of rows a SELECT gives, without building them.
    uint64_t CountRows(std::string_view statement, const Params& params = {});

    // The file a table name of a statement stands for (it may not exist).
    std::filesystem::path TablePath(std::string_view name) const;

    // Asked while a statement reads its tables, every few hundred rows and row combinations of
    // a join; when it answers true, the statement stops with StatementCancelled before it has
    // written anything. Long operations poll their cancel button through it.
    void SetCancelCheck(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    const std::function<bool()>& CancelCheck() const { return m_cancelled; }

    // A join whose ON condition does not tie the tables to each other grows with the product of
    // their sizes. A SELECT stops with a SqlError once its joins have tried more row
    // combinations, plus the values of the joined rows they keep, than this limit; 0 for none.
    static constexpr uint64_t kDefaultJoinLimit = 50'000'000;
    void SetJoinLimit(uint64_t limit) { m_joinLimit = limit; }
    uint64_t JoinLimit() const { return m_joinLimit; }

private:
    std::filesystem::path m_directory;
    std::function<bool()> m_cancelled;
    uint64_t m_joinLimit = kDefaultJoinLimit;
};

}  // namespace xbase::sql
