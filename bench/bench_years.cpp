// The year management on a client year of 100,000 assets, each beside its baseline in the
// same run:
//   - the year transfer into the following year vs. copying the asset table file (as a plain
//     copy, and put on the disk as the transfer puts its new tables);
//   - the reorganisation of one year vs. `tavo-db reindex` of the same asset table (the
//     command-line tool, started as a process), with a table that is normalised already (as
//     every later reorganisation finds it) and with one whose every record needs a change.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/AssetRecord.h"
#include "store/FileUtil.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "xbase/DbfTable.h"
#include "xbase/EngineSettings.h"
#include "xbase/sql/Connection.h"
#include "years/AssetFields.h"
#include "years/Reorganisation.h"
#include "years/YearPrompt.h"
#include "years/YearStore.h"
#include "years/YearTransfer.h"

// POSIX leaves the declaration of environ to the program; it is passed on so that the spawned tool
// inherits the environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kAssets = 100000;

// Keeps every degressive asset degressive, asked once; no message reaches anybody.
class KeepAllPrompt : public tavo::YearPrompt {
public:
    // All answers return at once, so no measured time is spent waiting for input. A plain question
    // gets a no, the one with an "all" choice a yes for all.
    bool AskYesNo(const QString&, const QString&) override { return false; }
    tavo::YesNoAll AskYesNoAll(const QString&, const QString&) override {
        return tavo::YesNoAll::YesToAll;
    }
    void ShowError(const QString&) override {}
    void ShowInfo(const QString&) override {}
    void ShowWarning(const QString&) override {}
};

struct Client {
    fs::path root;
    tavo::ClientPaths paths;
    fs::path unnormalised;  // a copy of the asset table with every key left-aligned
};

// An asset of the mixture a client's register holds: mostly linear assets, some disposals,
// degressive, switched and kind-6 assets.
tavo::AssetRecord MakeAsset(int i, std::mt19937& rng, bool leftAligned) {
    tavo::AssetRecord a;
    // Numbers stay within five digits and wrap: i = 0 gives 1, i = 99998 gives 99999 and i = 99999
    // gives 1 again, so in 100,000 assets one number occurs twice.
    const QString number = QString::number(i % 99999 + 1);
    // Asset 7 is stored as "7" when left-aligned and as "    7" otherwise. Together with the group
    // number this is the sole difference between the two tables.
    a.INVENT_NR = leftAligned ? number : number.rightJustified(5);
    a.BEZEICHNUN = QStringLiteral("Anlagegut %1").arg(i);
    // Group numbers run from 1 to 20, the groups TheClient() creates, where they are right-aligned
    // to three characters as well.
    a.GRUPPEN_NR =
        leftAligned ? QString::number(i % 20 + 1) : QString::number(i % 20 + 1).rightJustified(3);
    a.GRUPPEN_ZE = QStringLiteral("1");
    a.FIRMA = QStringLiteral("Lieferant %1").arg(i % 300);
    // Years run from 2015 to 2024, and day 15 exists in every month. Operands in braces are
    // evaluated left to right, so the year takes the first draw and the month the second.
    a.ZUG_DATUM = {2015 + static_cast<int>(rng() % 10), 1 + static_cast<int>(rng() % 12), 15};
    a.INB_DATUM = a.ZUG_DATUM;
    a.NUTZDAUER = 3 + static_cast<int>(rng() % 12);
    a.AFA_PROZ = 100.0 / a.NUTZDAUER;
    a.REST_ND = 1 + static_cast<int>(rng() % 10);
    a.ANSCH_WERT = 1000 + static_cast<int>(rng() % 100000);
    // Cuts the yearly amount to two decimals: 1000 over 3 years is 333.333..., times 100 and
    // truncated 33333, and so 333.33.
    a.AFA_FOLGE =
        static_cast<double>(static_cast<long long>(a.ANSCH_WERT / a.NUTZDAUER * 100)) / 100;
    a.BUCHW_ALT = a.ANSCH_WERT * 0.6;
    // NUTZDAUER is at least 3, so AFA_FOLGE is at most a third of ANSCH_WERT and stays below the
    // 60 percent in BUCHW_ALT. With 1000 and 3 years, 600 less 333.33 leaves 266.67.
    a.AFA_BETRAG = std::min(a.AFA_FOLGE, a.BUCHW_ALT);
    a.BUCHW_NEU = a.BUCHW_ALT - a.AFA_BETRAG;
    a.CURRENCY = QStringLiteral("EUR");
    a.AFA_ART = QStringLiteral("L");
    a.MERKER = QStringLiteral("L");
    // Of every 20 assets two get MERKER "A", two AFA_ART "D", one "X" and one GRUPPEN_ZE "6"; the
    // other 14 keep the values above. The group number also depends on i % 20, so each variant
    // sits in groups of its own, the "A" assets in groups 1 and 2.
    switch (i % 20) {
        case 0:
        case 1:
            a.MERKER = QStringLiteral("A");
            a.ABG_DATUM = {2025, 6, 30};
            break;
        case 2:
        case 3:
            a.AFA_ART = QStringLiteral("D");
            a.VORZ_PROZ = 30;
            break;
        case 4:
            a.AFA_ART = QStringLiteral("X");
            break;
        case 5:
            a.GRUPPEN_ZE = QStringLiteral("6");
            break;
        default:
            break;
    }
    return a;
}

void WriteAssets(const fs::path& path, bool leftAligned) {
    xbase::DbfTable::Create(path, tavo::LayoutFields(tavo::kAssetTableCreate));
    auto t = xbase::DbfTable::Open(path, {xbase::OpenMode::Exclusive, false});
    const tavo::AssetFields f(*t);
    // The seed is fixed and MakeAsset draws the same numbers for either alignment, so both tables
    // hold the same assets in the same order.
    std::mt19937 rng(42);
    const size_t length = static_cast<size_t>(t->RecordLength());
    std::string block;
    for (int i = 0; i < kAssets; ++i) {
        xbase::Record r = t->NewRecord();
        f.Write(r.Bytes().data(), MakeAsset(i, rng, leftAligned));
        block += r.Bytes();
        // Records are gathered and appended in blocks of 4096. For 100,000 assets that makes 24
        // full blocks, 98,304 records, and the remaining 1,696 are written after the loop.
        if (block.size() >= 4096 * length) {
            t->AppendRaw(block.data(), static_cast<uint32_t>(block.size() / length));
            block.clear();
        }
    }
    if (!block.empty()) t->AppendRaw(block.data(), static_cast<uint32_t>(block.size() / length));
}

// Built on the first call and shared by all benchmarks, which work on the same files: what one
// changes in the client's directory, the next one finds.
const Client& TheClient() {
    static const Client client = [] {
        Client c;
        c.root = fs::temp_directory_path() / ("tavo-bench-years-" + std::to_string(getpid()));
        fs::create_directories(c.root / "900");
        // Paths are formed by plain concatenation, so the root needs its trailing slash.
        c.paths.dataRoot = tavo::FromFsPath(c.root) + QLatin1Char('/');
        c.paths.clientNumber = QStringLiteral("900");
        const QString master = c.paths.dataRoot + QLatin1String(tavo::kClientMasterFileName);
        tavo::CreateTableIfMissing(master, tavo::kClientMasterCreate, false);
        xbase::sql::Connection(c.root).Execute(
            "INSERT INTO \"EAFSTAXY.DBF\" (fnr, firma, bilan_mon, last_year) "
            "VALUES ('900', 'Muster GmbH', '12', '2025')");
        for (int year : {2024, 2025}) {
            const QString groups =
                c.paths.Dir() + tavo::GroupTableName(QStringLiteral("900"), year);
            tavo::CreateTableIfMissing(groups, tavo::kGroupTableCreate, false);
            for (int g = 1; g <= 20; ++g) {
                xbase::sql::Connection(c.root / "900")
                    .Execute("INSERT INTO \"" + tavo::FileNameOf(groups).toStdString() +
                             "\" (gruppen_nr, g_be, g_z, g_curr) VALUES ('" +
                             QString::number(g).rightJustified(3).toStdString() +
                             "', 'Gruppe', '1', 'EUR')");
            }
            // The index is rebuilt once all 20 groups are in the table.
            tavo::RebuildIndexOfFile(groups);
        }
        const fs::path assets = tavo::ToFsPath(c.paths.Dir() + tavo::AssetTableName("900", 2025));
        WriteAssets(assets, false);
        tavo::RebuildIndexOfFile(tavo::FromFsPath(assets));
        // This copy lies outside the client's directory and gets no index; ReorganiseBench copies
        // it over the asset table.
        c.unnormalised = c.root / "UNNORMAL.DBF";
        WriteAssets(c.unnormalised, true);
        return c;
    }();
    return client;
}

// ---- the year transfer ------------------------------------------------------------------------

void BM_CopyAssetTableBaseline(benchmark::State& state) {
    const Client& c = TheClient();
    const fs::path from = tavo::ToFsPath(c.paths.AssetTablePath(2025));
    const fs::path to = c.root / "COPY.DBF";
    for (auto _ : state) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(from)));
}
BENCHMARK(BM_CopyAssetTableBaseline)->Unit(benchmark::kMillisecond);

// The same copy put on the disk (fsync), as the transfer does with the tables it builds.
void BM_CopyAssetTableDurableBaseline(benchmark::State& state) {
    const Client& c = TheClient();
    const fs::path from = tavo::ToFsPath(c.paths.AssetTablePath(2025));
    const fs::path to = c.root / "COPY.DBF";
    for (auto _ : state) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        // fsync needs a descriptor and copy_file leaves none, so the copy is opened again. Opening
        // and closing it count towards the measured time.
        const int fd = ::open(to.c_str(), O_RDWR);
        ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(from)));
}
BENCHMARK(BM_CopyAssetTableDurableBaseline)->Unit(benchmark::kMillisecond);

// Argument: the journal synced to the disk (1, the default) or not (0).
xbase::EngineSettings WithSync(const benchmark::State& state) {
    // Starts from the settings in force, so the two variants differ in syncJournal alone. The
    // caller has to hold the result in a ScopedEngineSettings for the whole loop.
    xbase::EngineSettings settings = xbase::CurrentEngineSettings();
    settings.syncJournal = state.range(0) != 0;
    return settings;
}

void BM_YearTransfer(benchmark::State& state) {
    const Client& c = TheClient();
    const xbase::ScopedEngineSettings sync(WithSync(state));
    tavo::DiskYearStore store;
    KeepAllPrompt prompt;
    tavo::SilentProgress progress;
    tavo::TransferRequest request;
    request.client = c.paths;
    request.clientName = QStringLiteral("Muster GmbH");
    request.year = 2025;
    request.maxYear = 2026;
    request.bilanMon = QStringLiteral("12");
    request.yearCurrency = QStringLiteral("EUR");
    for (auto _ : state) {
        // Each iteration builds a new transfer from the same request. Nothing is cleared in
        // between, so a later one runs with whatever the previous one left in the client's
        // directory.
        tavo::YearTransfer transfer(request, store);
        transfer.Run(prompt, progress);
    }
    state.counters["records"] = kAssets;
}
BENCHMARK(BM_YearTransfer)->ArgName("sync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// ---- the reorganisation of one year --------------------------------------------------------

void BM_ReindexToolBaseline(benchmark::State& state) {
    const Client& c = TheClient();
    const std::string table = tavo::ToFsPath(c.paths.AssetTablePath(2025)).string();
    std::string tool = TAVO_DB_TOOL;
    std::string command = "reindex";
    std::string field = "INVENT_NR";
    // argv points into the strings above, which therefore have to outlive the loop. The null
    // pointer at the end is how posix_spawn finds the end of the list.
    char* argv[] = {tool.data(), command.data(), const_cast<char*>(table.c_str()), field.data(),
                    nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Sends the tool's standard output to /dev/null, so that it does not mix with the benchmark
    // report; its error output stays visible.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        // The conditions run in order: start the tool, wait for it, then require a normal exit
        // with status 0. The work happens in a child process, so it shows in the real time and
        // hardly in the CPU time.
        if (posix_spawn(&pid, tool.c_str(), &quiet, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tavo-db reindex failed");
            // SkipWithError marks the run as failed but does not leave the loop, so the break is
            // needed.
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}
BENCHMARK(BM_ReindexToolBaseline)->Unit(benchmark::kMillisecond);

void ReorganiseBench(benchmark::State& state, bool unnormalised) {
    const Client& c = TheClient();
    const xbase::ScopedEngineSettings sync(WithSync(state));
    tavo::DiskYearStore store;
    KeepAllPrompt prompt;
    tavo::SilentProgress progress;
    const fs::path table = tavo::ToFsPath(c.paths.AssetTablePath(2025));
    for (auto _ : state) {
        if (unnormalised) {
            state.PauseTiming();
            // The reorganisation normalises the table, so the left-aligned version is put back
            // before each run; otherwise the second iteration would find nothing left to change.
            // The copying is not timed.
            fs::copy_file(c.unnormalised, table, fs::copy_options::overwrite_existing);
            state.ResumeTiming();
        }
        tavo::Reorganisation reorganisation(store, prompt, progress);
        // Temporary files go below the client's root, which main removes at the end.
        reorganisation.SetTempDirectory(tavo::FromFsPath(c.root) + QLatin1Char('/'));
        reorganisation.ReorganiseClient(c.paths, false, 2025, 2026);
    }
    state.counters["records"] = kAssets;
}

void BM_ReorganiseYearNormalised(benchmark::State& state) {
    ReorganiseBench(state, false);
}
BENCHMARK(BM_ReorganiseYearNormalised)
    ->ArgName("sync")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// By default benchmarks run in the order they are registered. This one follows
// BM_ReorganiseYearNormalised, so the left-aligned table it copies in does not reach that
// measurement.
void BM_ReorganiseYearEveryRecordChanged(benchmark::State& state) {
    ReorganiseBench(state, true);
}
BENCHMARK(BM_ReorganiseYearEveryRecordChanged)
    ->ArgName("sync")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The path is put together again instead of calling TheClient(), which would build the whole
    // client just to delete it if no benchmark had used it. The name has to match the one given
    // there.
    fs::remove_all(fs::temp_directory_path() / ("tavo-bench-years-" + std::to_string(getpid())),
                   ec);
    return 0;
}
