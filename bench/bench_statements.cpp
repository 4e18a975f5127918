// What whole statements cost. Each path runs beside the same path with the journal and the
// record locks switched off (the engine as it wrote before), in the same run, once with the
// journal synced to disk and once without:
//   - appending one record to an indexed asset table of 10,000 records, in shared mode;
//   - an UPDATE of every record of an indexed asset table of 100,000 records;
//   - summing AFA_BETRAG over 100,000 records of a shared table (read lock, journal check)
//     against the same scan of a table open exclusively (no locks at all).
// At the end the ratios to the baselines are printed; the budget is 1.5 for appends and updates
// without sync, and no measurable difference for the scan.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "AssetLayout.h"
#include "RatioReporter.h"
#include "xbase/DbfTable.h"
#include "xbase/EngineSettings.h"
#include "xbase/sql/Connection.h"

namespace fs = std::filesystem;
using namespace xbase;

namespace {

enum Mode { kBaseline = 0, kJournal = 1, kJournalSynced = 2 };

EngineSettings SettingsFor(int mode) {
    EngineSettings s;
    s.journal = mode != kBaseline;
    s.recordLocks = mode != kBaseline;
    s.syncJournal = mode == kJournalSynced;
    return s;
}

const char* ModeName(int mode) {
    return mode == kBaseline ? "ohne Journal" : mode == kJournal ? "Journal" : "Journal+Sync";
}

fs::path BenchDir() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("tavo-bench-statements-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Builds (once per size and index flag) a table of `n` asset records.
fs::path MakeTable(int n, bool indexed) {
    static std::map<std::pair<int, bool>, fs::path> made;
    auto& path = made[{n, indexed}];
    if (!path.empty()) return path;
    ScopedEngineSettings fast(SettingsFor(kBaseline));
    path = BenchDir() / ("S" + std::to_string(n) + (indexed ? "I" : "") + ".DBF");
    DbfTable::Create(path, bench::AssetFields());
    auto t = DbfTable::Open(path, {OpenMode::Exclusive});
    std::mt19937 rng(42);
    DbfTable::Statement all = t->BeginStatement();
    for (int i = 0; i < n; ++i) t->Append(bench::AssetRecord(*t, i, rng));
    all.Commit();
    if (indexed) t->CreateTag("INVENT_NR", "INVENT_NR");
    return path;
}

// A copy of a table (and its index) to change.
fs::path Copy(const fs::path& src, const std::string& name) {
    const fs::path dst = BenchDir() / (name + ".DBF");
    fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
    const fs::path cdx = fs::path(src).replace_extension(".CDX");
    if (fs::exists(cdx))
        fs::copy_file(cdx, fs::path(dst).replace_extension(".CDX"),
                      fs::copy_options::overwrite_existing);
    return dst;
}

void BM_AppendWithIndex(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const fs::path path = Copy(MakeTable(10000, true), "APPEND");
    ScopedEngineSettings settings(SettingsFor(mode));
    auto t = DbfTable::Open(path, {OpenMode::Shared});
    std::mt19937 rng(7);
    int i = 10000;
    for (auto _ : state) {
        t->Append(bench::AssetRecord(*t, static_cast<int>(rng() % 100000) + i++, rng));
    }
    state.SetLabel(ModeName(mode));
}
BENCHMARK(BM_AppendWithIndex)
    ->Arg(kBaseline)
    ->Arg(kJournal)
    ->Arg(kJournalSynced)
    ->Unit(benchmark::kMicrosecond);

void BM_Update100000(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const fs::path path = Copy(MakeTable(100000, true), "UPDATE");
    ScopedEngineSettings settings(SettingsFor(mode));
    sql::Connection connection(BenchDir());
    for (auto _ : state) {
        const auto result =
            connection.Execute("UPDATE \"UPDATE.DBF\" SET AFA_BETRAG = AFA_BETRAG + 1");
        benchmark::DoNotOptimize(result.rowsAffected);
    }
    state.SetLabel(ModeName(mode));
}
BENCHMARK(BM_Update100000)
    ->Arg(kBaseline)
    ->Arg(kJournal)
    ->Arg(kJournalSynced)
    ->Unit(benchmark::kMillisecond);

void BM_Scan100000(benchmark::State& state) {
    const bool shared = state.range(0) != 0;
    const fs::path path = MakeTable(100000, false);
    for (auto _ : state) {
        auto t = DbfTable::Open(path, {shared ? OpenMode::Shared : OpenMode::Exclusive, false});
        const int field = t->FieldIndex("AFA_BETRAG");
        double sum = 0;
        t->ScanRaw([&](uint32_t, const char* rec) {
            double v;
            if (rec[0] != '*' && t->DecodeNumber(rec, field, v)) sum += v;
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(shared ? "geteilt" : "exklusiv");
}
BENCHMARK(BM_Scan100000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavobench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintHeading("Time ratios to the baseline (budget 1.5 without sync)");
    reporter.PrintRatio("append with index, journal", "BM_AppendWithIndex/1",
                        "BM_AppendWithIndex/0");
    reporter.PrintRatio("append with index, journal synced", "BM_AppendWithIndex/2",
                        "BM_AppendWithIndex/0");
    reporter.PrintRatio("UPDATE of 100,000 rows, journal", "BM_Update100000/1",
                        "BM_Update100000/0");
    reporter.PrintRatio("UPDATE of 100,000 rows, journal synced", "BM_Update100000/2",
                        "BM_Update100000/0");
    reporter.PrintRatio("scan of 100,000 records, shared", "BM_Scan100000/1", "BM_Scan100000/0");
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(BenchDir(), ec);
    return 0;
}
