// Incremental maintenance of a compound index tag: the cost of one Insert must stay nearly flat
// from 1,000 to 100,000 entries. Baselines in the same run: an in-memory std::multiset insert
// and one plain 512-byte pwrite (the least a change that reaches the disk costs).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "xbase/CdxIndex.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchFile(const char* name) {
    return fs::temp_directory_path() /
           (std::string("bench_cdx_") + name + "_" + std::to_string(::getpid()) + ".cdx");
}

std::string RandomKey(std::mt19937& rng) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string key(5, '0');
    for (char& c : key) c = static_cast<char>('0' + digit(rng));
    return key;
}

// A tag of `n` random 5-byte keys, written to disk.
std::unique_ptr<xbase::CdxFile> MakeTag(const fs::path& path, int64_t n, std::mt19937& rng) {
    std::vector<xbase::CdxEntry> entries;
    entries.reserve(static_cast<size_t>(n));
    for (int64_t r = 1; r <= n; ++r) entries.push_back({RandomKey(rng), static_cast<uint32_t>(r)});
    auto cdx = xbase::CdxFile::Create(path);
    cdx->CreateTag("INVENT_NR", "INVENT_NR", 5, std::move(entries));
    cdx->Flush();
    return cdx;
}

// Inserts random keys; after every batch the batch is removed again (untimed), so the tag stays
// near its size.
void BM_CdxInsert(benchmark::State& state, bool flushEach) {
    const int64_t n = state.range(0);
    std::mt19937 rng(12345);
    const fs::path path = BenchFile(flushEach ? "flush" : "insert");
    auto cdx = MakeTag(path, n, rng);
    xbase::CdxTag* tag = cdx->FindTag("INVENT_NR");
    const size_t batch = static_cast<size_t>(std::min<int64_t>(1000, n / 10));
    std::vector<std::pair<std::string, uint32_t>> added;
    uint32_t recno = static_cast<uint32_t>(n);
    for (auto _ : state) {
        std::string key = RandomKey(rng);
        tag->Insert(key, ++recno);
        if (flushEach) cdx->Flush();
        added.emplace_back(std::move(key), recno);
        if (added.size() == batch) {
            state.PauseTiming();
            for (const auto& [k, r] : added) tag->Remove(k, r);
            cdx->Flush();
            added.clear();
            state.ResumeTiming();
        }
    }
    cdx.reset();
    fs::remove(path);
    state.SetItemsProcessed(state.iterations());
}

void BM_CdxInsertCached(benchmark::State& state) {
    BM_CdxInsert(state, false);
}
void BM_CdxInsertAndFlush(benchmark::State& state) {
    BM_CdxInsert(state, true);
}

void BM_CdxSeek(benchmark::State& state) {
    std::mt19937 rng(777);
    const fs::path path = BenchFile("seek");
    auto cdx = MakeTag(path, state.range(0), rng);
    xbase::CdxTag* tag = cdx->FindTag("INVENT_NR");
    for (auto _ : state) {
        auto c = tag->Seek(RandomKey(rng));
        benchmark::DoNotOptimize(c->Valid());
    }
    cdx.reset();
    fs::remove(path);
    state.SetItemsProcessed(state.iterations());
}

// Baseline: the same inserts into an in-memory ordered container of the same size.
void BM_BaselineMultisetInsert(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::mt19937 rng(12345);
    std::multiset<std::pair<std::string, uint32_t>> set;
    for (int64_t r = 1; r <= n; ++r) set.emplace(RandomKey(rng), static_cast<uint32_t>(r));
    const size_t batch = static_cast<size_t>(std::min<int64_t>(1000, n / 10));
    std::vector<std::multiset<std::pair<std::string, uint32_t>>::iterator> added;
    uint32_t recno = static_cast<uint32_t>(n);
    for (auto _ : state) {
        added.push_back(set.emplace(RandomKey(rng), ++recno));
        if (added.size() == batch) {
            state.PauseTiming();
            for (auto it : added) set.erase(it);
            added.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Baseline: one 512-byte page written with pwrite at a random page of a file.
void BM_BaselinePwrite512(benchmark::State& state) {
    const fs::path path = BenchFile("pwrite");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::array<char, 512> page{};
    constexpr int kPages = 2048;
    for (int i = 0; i < kPages; ++i) {
        if (::pwrite(fd, page.data(), page.size(), static_cast<off_t>(i) * 512) != 512) {
            state.SkipWithError("pwrite failed");
        }
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pick(0, kPages - 1);
    for (auto _ : state) {
        page[0] = static_cast<char>(rng());
        benchmark::DoNotOptimize(
            ::pwrite(fd, page.data(), page.size(), static_cast<off_t>(pick(rng)) * 512));
    }
    ::close(fd);
    fs::remove(path);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_BaselineMultisetInsert)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CdxInsertCached)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BaselinePwrite512);
BENCHMARK(BM_CdxInsertAndFlush)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CdxSeek)->Arg(1000)->Arg(10000)->Arg(100000);

BENCHMARK_MAIN();
