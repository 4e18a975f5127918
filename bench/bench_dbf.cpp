// Table scans and appends of the DBF engine, each beside its baseline in the same run:
//   - summing AFA_BETRAG over a 100,000-record asset table vs. read() of the same file;
//   - appending with a maintained CDX tag at 1,000 / 10,000 / 100,000 records vs. appending
//     without an index (the cost per append must stay flat as the table grows); each append is
//     a statement with its journal, not synced to disk (bench_statements measures the journal
//     and syncing).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>

#include "AssetLayout.h"
#include "xbase/DbfTable.h"
#include "xbase/EngineSettings.h"

namespace fs = std::filesystem;
using namespace xbase;

namespace {

fs::path BenchDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tavo-bench-dbf-" + std::to_string(getpid()));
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
    path = BenchDir() / ("A" + std::to_string(n) + (indexed ? "I" : "") + ".DBF");
    DbfTable::Create(path, bench::AssetFields());
    auto t = DbfTable::Open(path, {OpenMode::Exclusive});
    std::mt19937 rng(42);
    DbfTable::Statement all = t->BeginStatement();
    for (int i = 0; i < n; ++i) t->Append(bench::AssetRecord(*t, i, rng));
    all.Commit();
    if (indexed) t->CreateTag("INVENT_NR", "INVENT_NR");
    return path;
}

void BM_ReadFileBaseline(benchmark::State& state) {
    const fs::path path = MakeTable(100000, false);
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        size_t total = 0;
        ssize_t n;
        while ((n = ::read(fd, buf.data(), buf.size())) > 0) total += static_cast<size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_ReadFileBaseline)->Unit(benchmark::kMillisecond);

void BM_ScanSumAfaBetrag(benchmark::State& state) {
    const fs::path path = MakeTable(100000, false);
    for (auto _ : state) {
        auto t = DbfTable::Open(path, {OpenMode::ReadOnly, false});
        const int field = t->FieldIndex("AFA_BETRAG");
        double sum = 0;
        t->ScanRaw([&](uint32_t, const char* rec) {
            double v;
            if (rec[0] != '*' && t->DecodeNumber(rec, field, v)) sum += v;
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_ScanSumAfaBetrag)->Unit(benchmark::kMillisecond);

void AppendBench(benchmark::State& state, bool indexed) {
    const int n = static_cast<int>(state.range(0));
    // Work on a copy so that every run starts at the same size.
    const fs::path src = MakeTable(n, indexed);
    const fs::path dst = BenchDir() / "APPEND.DBF";
    fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
    if (indexed) {
        fs::copy_file(fs::path(src).replace_extension(".CDX"),
                      fs::path(dst).replace_extension(".CDX"),
                      fs::copy_options::overwrite_existing);
    }
    EngineSettings unsynced = CurrentEngineSettings();
    unsynced.syncJournal = false;
    ScopedEngineSettings settings(unsynced);
    auto t = DbfTable::Open(dst, {OpenMode::Shared});
    std::mt19937 rng(7);
    int i = n;
    for (auto _ : state) {
        t->Append(bench::AssetRecord(*t, static_cast<int>(rng() % 100000) + i++, rng));
    }
    state.counters["records"] = static_cast<double>(n);
}

void BM_AppendWithoutIndex(benchmark::State& state) {
    AppendBench(state, false);
}
void BM_AppendWithIndex(benchmark::State& state) {
    AppendBench(state, true);
}
BENCHMARK(BM_AppendWithoutIndex)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendWithIndex)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(BenchDir(), ec);
    return 0;
}
