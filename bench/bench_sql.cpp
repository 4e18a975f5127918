// The SQL executor against SQLite on the same data, in the same run:
//   - SELECT SUM(afa_betrag) ... WHERE (merker <> 'A') over 1,000,000 asset records;
//   - SELECT * ... WHERE (EXTRACT(YEAR FROM zug_datum) = 2024) over the same table, every
//     column of every row read;
//   - SELECT COUNT(*), MAX(bezeichnun) ... WHERE (firma < 'N'): text compared in order;
//   - INSERT INTO ... SELECT * ... WHERE (merker <> 'A') of 100,000 records, against copying
//     the file (and SQLite's INSERT ... SELECT for comparison).
// The asset table (33 fields, record length 321) is built once in a temporary directory, the
// same rows in an SQLite database file beside it. At the end the ratios are printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "AssetLayout.h"
#include "RatioReporter.h"
#include "xbase/DbfTable.h"
#include "xbase/sql/Connection.h"

namespace fs = std::filesystem;
using namespace xbase;

namespace {

// TAVO_BENCH_RECORDS overrides the table size for quick runs.
const int kRecords = [] {
    const char* env = std::getenv("TAVO_BENCH_RECORDS");
    // The parsed count is lifted to at least 1: "5000" gives 5000, while "0", a negative number or
    // text without leading digits (atoi returns 0) gives 1, so the tables are not empty.
    return env ? std::max(1, std::atoi(env)) : 1000000;
}();
// The copy source is capped by the main table: 100,000 records by default, but 5,000 when kRecords
// is 5,000, because its records are the first ones of the big table.
const int kCopyRecords = std::min(100000, kRecords);

// Creates an empty asset table in the benchmark directory.
void CreateAssetTable(const fs::path& path) {
    DbfTable::Create(path, bench::AssetFields());
}

fs::path BenchDir() {
    // The static initialiser runs once, so all callers get the same directory. The process id in
    // its name keeps parallel runs apart.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tavo-bench-sql-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

struct Data {
    fs::path dbf;         // 1,000,000 records
    fs::path copySource;  // 100,000 records
    fs::path sqlite;
};

// Results of exec, prepare and step all pass through here, so SQLITE_DONE and SQLITE_ROW count as
// success beside SQLITE_OK. The message is read from the connection, so db has to be the one the
// failed call ran on.
void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// SQLite has no date type; its strftime in kYearSqlite parses text of this form. 5 March 2024
// becomes "2024-03-05", ten characters and a terminator, which fits the buffer.
std::string IsoDate(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// Generates each asset once and writes it to the DBF table, the SQLite table and, for the first
// kCopyRecords assets, the copy source, so that all engines work on the same rows.
void FillTables(const Data& data) {
    CreateAssetTable(data.dbf);
    CreateAssetTable(data.copySource);
    auto big = DbfTable::Open(data.dbf, {OpenMode::Exclusive, false, nullptr});
    auto small = DbfTable::Open(data.copySource, {OpenMode::Exclusive, false, nullptr});

    sqlite3* lite = nullptr;
    Check(sqlite3_open(data.sqlite.c_str(), &lite), lite, "open");
    std::string create = "CREATE TABLE assets (";
    std::string insert = "INSERT INTO assets VALUES (";
    // Columns and placeholders come from the same field list, so field f is column f and parameter
    // f + 1. Both strings stay open here; the closing bracket is added when they are executed or
    // prepared.
    for (int f = 0; f < big->FieldCount(); ++f) {
        const FieldDef& def = big->Fields()[static_cast<size_t>(f)];
        // Dates fall under TEXT as well, matching the ISO strings bound further down.
        const char* type = def.type == 'N' ? "REAL" : def.type == 'L' ? "INTEGER" : "TEXT";
        create += std::string(f ? ", " : "") + def.name + " " + type;
        insert += f ? ", ?" : "?";
    }
    Check(sqlite3_exec(lite, (create + ")").c_str(), nullptr, nullptr, nullptr), lite, "create");
    // One transaction spans all inserts; without it SQLite would commit each row on its own, and
    // building the table would take far longer.
    Check(sqlite3_exec(lite, "BEGIN", nullptr, nullptr, nullptr), lite, "begin");
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(lite, (insert + ")").c_str(), -1, &stmt, nullptr), lite, "prepare");

    std::mt19937 rng(20240101);
    // This one record is reused for all assets. The inner loop sets every field, null values
    // included, so nothing of the previous asset remains.
    Record record = big->NewRecord();
    // The records go in as statements of 10,000 records each.
    std::optional<DbfTable::Statement> bigWriting, smallWriting;
    for (int i = 0; i < kRecords; ++i) {
        // At i = 0 both optionals are empty and nothing is committed. With 25,000 records, commits
        // happen at 10,000 and 20,000, and the last 5,000 are committed after the loop. The commit
        // has to come before emplace, which destroys the statement held so far.
        if (i % 10000 == 0) {
            if (bigWriting) bigWriting->Commit();
            if (smallWriting) smallWriting->Commit();
            bigWriting.emplace(big->BeginStatement());
            smallWriting.emplace(small->BeginStatement());
        }
        const std::vector<Value> values = bench::AssetValues(bench::MakeAsset(i, rng));
        // A statement that has been stepped must be reset before it accepts new bindings. The
        // reset keeps the old bindings, which is why each branch below binds something, null
        // included.
        sqlite3_reset(stmt);
        for (int f = 0; f < big->FieldCount(); ++f) {
            const Value& v = values[static_cast<size_t>(f)];
            record.Set(f, v);
            if (v.IsText()) {
                sqlite3_bind_text(stmt, f + 1, v.Text().c_str(), -1, SQLITE_TRANSIENT);
            } else if (v.IsDate()) {
                // The ISO string is a temporary that is gone after this call, so SQLITE_TRANSIENT
                // is needed to make SQLite take its own copy.
                sqlite3_bind_text(stmt, f + 1, IsoDate(v.AsDate()).c_str(), -1, SQLITE_TRANSIENT);
            } else if (v.IsNumber()) {
                sqlite3_bind_double(stmt, f + 1, v.Number());
            } else if (v.IsBool()) {
                sqlite3_bind_int(stmt, f + 1, v.Bool() ? 1 : 0);
            } else {
                sqlite3_bind_null(stmt, f + 1);
            }
        }
        big->Append(record);
        // SQLite's copy_source selects rowid 1 to kCopyRecords. Rowids in a new table count up
        // from 1 in insertion order, so these are the same assets as here.
        if (i < kCopyRecords) small->Append(record);
        Check(sqlite3_step(stmt), lite, "insert");
    }
    if (bigWriting) bigWriting->Commit();
    if (smallWriting) smallWriting->Commit();
    // The statement has to be finalized before the connection is closed; sqlite3_close refuses
    // while a prepared statement is left.
    sqlite3_finalize(stmt);
    Check(sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr), lite, "commit");
    // The copy source for SQLite's INSERT ... SELECT.
    Check(sqlite3_exec(lite,
                       ("CREATE TABLE copy_source AS SELECT * FROM assets WHERE rowid <= " +
                        std::to_string(kCopyRecords))
                           .c_str(),
                       nullptr, nullptr, nullptr),
          lite, "copy source");
    sqlite3_close(lite);
}

// The first caller builds the tables and later callers share them. The benchmarks call this before
// their timing loop, so the build is not part of a measurement.
const Data& TheData() {
    static const Data data = [] {
        Data d;
        // The queries below name this file literally, so a new name here has to be carried into
        // kSumDbf, kYearDbf and kTextOrderDbf. The copy source's name is taken from the path
        // instead.
        d.dbf = BenchDir() / "F900Y24U.DBF";
        d.copySource = BenchDir() / "F900Y23U.DBF";
        d.sqlite = BenchDir() / "assets.sqlite";
        std::cerr << "Building " << kRecords << " asset records in " << BenchDir() << " ...\n";
        FillTables(d);
        return d;
    }();
    return data;
}

sqlite3* OpenSqlite() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        // TheData() runs first, so the database is filled before it is opened; sqlite3_open would
        // otherwise create an empty one.
        Check(sqlite3_open(TheData().sqlite.c_str(), &d), d, "open");
        return d;
    }();
    return db;
}

// Steps through a statement reading every column of every row; returns the row count.
int64_t RunSqlite(sqlite3* db, const char* sqlText, double* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    // Preparing is part of the measured time, as the DBF side also hands its SQL text to Execute
    // in each iteration.
    Check(sqlite3_prepare_v2(db, sqlText, -1, &stmt, nullptr), db, sqlText);
    int64_t rows = 0;
    size_t bytes = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        const int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_TEXT:
                    bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, c));
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                    break;
                case SQLITE_FLOAT:
                case SQLITE_INTEGER: {
                    const double v = sqlite3_column_double(stmt, c);
                    // Takes column 0 of the latest row, which for the one-row aggregate queries is
                    // the result. A NULL there leaves the caller's value unchanged.
                    if (firstValue && c == 0) *firstValue = v;
                    benchmark::DoNotOptimize(v);
                    break;
                }
                default:
                    break;
            }
        }
    }
    // The loop ends on the first code other than SQLITE_ROW; this tells a normal end, SQLITE_DONE,
    // from an error.
    Check(rc, db, sqlText);
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// Reads every cell of a result as the program would show it.
size_t TouchResult(const sql::Result& r) {
    // The total has no meaning of its own; it depends on the cells so that reading them cannot be
    // optimised away. A row with "ABC", 5 and a date on the 15th adds 3 + 1 + 15 = 19.
    size_t bytes = 0;
    for (size_t row = 0; row < r.RowCount(); ++row) {
        for (const Value& v : r.Row(row)) {
            if (v.IsText()) bytes += v.Text().size();
            if (v.IsNumber()) bytes += v.Number() > 0 ? 1 : 0;
            if (v.IsDate()) bytes += static_cast<size_t>(v.AsDate().day);
        }
    }
    return bytes;
}

const char* const kSumDbf =
    "SELECT SUM(afa_betrag) AS AFA_BETR FROM \"F900Y24U.DBF\" WHERE (merker <> 'A')";
const char* const kSumSqlite =
    "SELECT SUM(afa_betrag) AS AFA_BETR FROM assets WHERE (merker <> 'A')";
const char* const kYearDbf =
    "SELECT * FROM \"F900Y24U.DBF\" WHERE (EXTRACT(YEAR FROM zug_datum) = 2024)";
// strftime returns text, so the year is compared with the string '2024', whereas EXTRACT is
// compared with a number.
const char* const kYearSqlite = "SELECT * FROM assets WHERE (strftime('%Y', zug_datum) = '2024')";

void BM_Dbf_SumNotDisposed(benchmark::State& state) {
    const Data& data = TheData();
    sql::Connection db(data.dbf.parent_path());
    double sum = 0;
    for (auto _ : state) {
        const sql::Result r = db.Execute(kSumDbf);
        sum = r.At(0, 0).Number();
        benchmark::DoNotOptimize(r.RowCount());
    }
    state.counters["sum"] = sum;
}
BENCHMARK(BM_Dbf_SumNotDisposed)->Unit(benchmark::kMillisecond);

void BM_Sqlite_SumNotDisposed(benchmark::State& state) {
    sqlite3* db = OpenSqlite();
    double sum = 0;
    for (auto _ : state) RunSqlite(db, kSumSqlite, &sum);
    state.counters["sum"] = sum;
}
BENCHMARK(BM_Sqlite_SumNotDisposed)->Unit(benchmark::kMillisecond);

void BM_Dbf_SelectYear2024(benchmark::State& state) {
    const Data& data = TheData();
    sql::Connection db(data.dbf.parent_path());
    size_t rows = 0;
    for (auto _ : state) {
        const sql::Result r = db.Execute(kYearDbf);
        rows = r.RowCount();
        // Reading the cells belongs to the timed part, because RunSqlite also fetches every column
        // while it steps.
        benchmark::DoNotOptimize(TouchResult(r));
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Dbf_SelectYear2024)->Unit(benchmark::kMillisecond);

void BM_Sqlite_SelectYear2024(benchmark::State& state) {
    sqlite3* db = OpenSqlite();
    int64_t rows = 0;
    for (auto _ : state) rows = RunSqlite(db, kYearSqlite);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Sqlite_SelectYear2024)->Unit(benchmark::kMillisecond);

// Text in order: the executor compares in German order (plain ASCII texts without the
// collator), SQLite compares bytes. FIRMA holds umlauts in half of the rows, BEZEICHNUN none.
const char* const kTextOrderDbf =
    "SELECT COUNT(*) AS n, MAX(bezeichnun) AS mx FROM \"F900Y24U.DBF\" WHERE (firma < 'N')";
const char* const kTextOrderSqlite =
    "SELECT COUNT(*) AS n, MAX(bezeichnun) AS mx FROM assets WHERE (firma < 'N')";

void BM_Dbf_TextOrder(benchmark::State& state) {
    const Data& data = TheData();
    sql::Connection db(data.dbf.parent_path());
    double rows = 0;
    for (auto _ : state) {
        const sql::Result r = db.Execute(kTextOrderDbf);
        rows = r.At(0, 0).Number();
        benchmark::DoNotOptimize(r.RowCount());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Dbf_TextOrder)->Unit(benchmark::kMillisecond);

void BM_Sqlite_TextOrder(benchmark::State& state) {
    sqlite3* db = OpenSqlite();
    double rows = 0;
    // The count arrives through firstValue as column 0; the return value would be 1, the number of
    // result rows.
    for (auto _ : state) RunSqlite(db, kTextOrderSqlite, &rows);
    // This counter can differ from the DBF one: in byte order a name starting with an umlaut sorts
    // after 'N', in German order before it if the base letter does.
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Sqlite_TextOrder)->Unit(benchmark::kMillisecond);

void BM_Dbf_InsertSelectNotDisposed(benchmark::State& state) {
    const Data& data = TheData();
    sql::Connection db(BenchDir());
    const fs::path target = BenchDir() / "F900Y24X.DBF";
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The target is removed and created anew with the clock stopped, so each iteration inserts
        // into an empty table. In the first one there is no file yet, which fs::remove accepts
        // without an error. The file name is repeated in the SQL text below.
        fs::remove(target);
        CreateAssetTable(target);
        state.ResumeTiming();
        rows = db.Execute("INSERT INTO \"F900Y24X.DBF\" SELECT * FROM \"" +
                          data.copySource.filename().string() + "\" WHERE (merker <> 'A')")
                   .rowsAffected;
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Dbf_InsertSelectNotDisposed)->Unit(benchmark::kMillisecond);

// Copies the whole file, including the records the INSERT filters out. Overwriting has to be
// allowed, since the target exists from the second iteration on.
void BM_CopyFileBaseline(benchmark::State& state) {
    const Data& data = TheData();
    const fs::path target = BenchDir() / "COPY.DBF";
    for (auto _ : state)
        fs::copy_file(data.copySource, target, fs::copy_options::overwrite_existing);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(fs::file_size(data.copySource)));
}
BENCHMARK(BM_CopyFileBaseline)->Unit(benchmark::kMillisecond);

void BM_Sqlite_InsertSelectNotDisposed(benchmark::State& state) {
    sqlite3* db = OpenSqlite();
    for (auto _ : state) {
        state.PauseTiming();
        // CREATE TABLE ... AS with WHERE 0 yields the columns without rows. Dropping the old table
        // first lets this repeat in each iteration, outside the timed part.
        Check(sqlite3_exec(db, "DROP TABLE IF EXISTS copy_target", nullptr, nullptr, nullptr), db,
              "drop");
        Check(sqlite3_exec(db, "CREATE TABLE copy_target AS SELECT * FROM copy_source WHERE 0",
                           nullptr, nullptr, nullptr),
              db, "create");
        state.ResumeTiming();
        Check(sqlite3_exec(
                  db, "INSERT INTO copy_target SELECT * FROM copy_source WHERE (merker <> 'A')",
                  nullptr, nullptr, nullptr),
              db, "insert");
    }
    // sqlite3_changes reports the most recent INSERT, UPDATE or DELETE on the connection, so it
    // must be read before another one runs there.
    state.counters["rows"] = static_cast<double>(sqlite3_changes(db));
}
BENCHMARK(BM_Sqlite_InsertSelectNotDisposed)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavobench::RatioReporter reporter(42, true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintHeading("Time ratios (below 1: the DBF executor is faster)");
    // The names have to match the registered benchmark functions. The DBF path comes first and
    // what it is measured against second, which is why a ratio below 1 favours the DBF executor.
    reporter.PrintRatio("SUM(afa_betrag) WHERE merker <> 'A'", "BM_Dbf_SumNotDisposed",
                        "BM_Sqlite_SumNotDisposed");
    reporter.PrintRatio("SELECT * WHERE year of zug_datum = 2024", "BM_Dbf_SelectYear2024",
                        "BM_Sqlite_SelectYear2024");
    reporter.PrintRatio("COUNT, MAX(text) WHERE firma < 'N'", "BM_Dbf_TextOrder",
                        "BM_Sqlite_TextOrder");
    reporter.PrintRatio("INSERT ... SELECT vs. copying the file", "BM_Dbf_InsertSelectNotDisposed",
                        "BM_CopyFileBaseline");
    reporter.PrintRatio("INSERT ... SELECT vs. SQLite", "BM_Dbf_InsertSelectNotDisposed",
                        "BM_Sqlite_InsertSelectNotDisposed");
    benchmark::Shutdown();
    std::error_code ec;
    // Setting TAVO_BENCH_KEEP to anything, even an empty value, keeps the files. The error code
    // overload stops a failed removal from throwing at the end of the run.
    if (!std::getenv("TAVO_BENCH_KEEP")) fs::remove_all(BenchDir(), ec);
    return 0;
}
