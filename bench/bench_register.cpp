// The asset register on large years, each beside a baseline measured in the same run:
//   - the journal of the acquisition window on a year of 100,000 assets: opening the window
//     (the entry controller with its tables, totals and groups, the journal and its footer
//     shown) and scrolling to the last row, beside `tavo-db dump` of the same table to
//     /dev/null. The ratio journal / dump shows whether the journal reads only what it shows.
//   - one posting of an acquisition (OK in the entry: the record, the group counts, the
//     footer sums, the journal and the next inventory number) on a year of 10,000 and of
//     100,000 assets, beside one DbfTable::Append of the same record to the same table, with
//     the engine's journal synced to disk and without. The ratio posting / append shows what
//     the register adds to the write itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTableView>

#include "RatioReporter.h"
#include "engine/ValuationSettings.h"
#include "register/EntryController.h"
#include "register/EntryTypes.h"
#include "register/ui/TFmNeuz.h"
#include "shell/Registry.h"
#include "shell/ShellLocations.h"
#include "store/ClientYear.h"
#include "store/FileUtil.h"
#include "store/TableNames.h"
#include "store/UserPrompt.h"
#include "ui_TFmNeuz.h"
#include "xbase/DbfTable.h"
#include "xbase/EngineSettings.h"

using namespace tavo;

namespace {

constexpr int kAssets = 100000;
constexpr int kYear = 2023;

class SilentPrompt : public UserPrompt {
public:
    bool AskYesNo(const QString&, const QString&) override { return false; }
    void ShowError(const QString&) override {}
    void ShowInfo(const QString&) override {}
    void ShowWarning(const QString&) override {}
};

QString BenchDir() {
    static const QString dir = [] {
        const QString d =
            QDir::tempPath() + QStringLiteral("/tavo-bench-register-%1/").arg(getpid());
        QDir().mkpath(d + QStringLiteral("prog"));
        SetRegistryFile(d + QStringLiteral("registry.ini"));
        InitLocations(d + QStringLiteral("prog/"), d + QStringLiteral("user/"));
        return d;
    }();
    return dir;
}

// A year of `count` assets of client `client` in 40 groups; every fifth one an acquisition of
// the year, every seventh one disposed of. Written without syncing (the setup is not measured).
EntryContext MakeYear(const QString& client, int count) {
    static std::map<QString, EntryContext> made;
    EntryContext& context = made[client];
    if (!context.assetTablePath.isEmpty()) return context;
    xbase::EngineSettings fast;
    fast.syncJournal = false;
    const xbase::ScopedEngineSettings setup(fast);
    const QString root = BenchDir() + QStringLiteral("data/");
    CreateClientYear(root, client, kYear, QStringLiteral("EUR"));
    const QString dir = root + client + QLatin1Char('/');
    {
        auto groups = xbase::DbfTable::Open(ToFsPath(dir + GroupTableName(client, kYear)));
        for (int g = 1; g <= 40; ++g) {
            xbase::Record r = groups->NewRecord();
            r.Set("GRUPPEN_NR", xbase::Value(QStringLiteral("%1").arg(g, 3).toStdString()));
            r.Set("G_BE", xbase::Value(QStringLiteral("Gruppe %1").arg(g).toStdString()));
            r.Set("G_Z", xbase::Value("1"));
            groups->Append(r);
        }
        auto assets = xbase::DbfTable::Open(ToFsPath(dir + AssetTableName(client, kYear)));
        for (int i = 0; i < count; ++i) {
            xbase::Record r = assets->NewRecord();
            const double value = 1000 + (i * 7919) % 90000 + 0.37;
            const bool acquired = i % 5 == 0;
            r.Set("INVENT_NR", xbase::Value(QStringLiteral("%1").arg(i / 40 + 1, 5).toStdString()));
            r.Set("BEZEICHNUN",
                  xbase::Value(QStringLiteral("Anlagegut Nummer %1").arg(i + 1).toStdString()));
            r.Set("GRUPPEN_NR",
                  xbase::Value(QStringLiteral("%1").arg(i % 40 + 1, 3).toStdString()));
            r.Set("GRUPPEN_ZE", xbase::Value("1"));
            r.Set("FIRMA", xbase::Value(QStringLiteral("Lieferant %1").arg(i % 97).toStdString()));
            r.Set("ZUG_DATUM", xbase::Value(xbase::Date{acquired ? kYear : 2015 + i % 8, 1 + i % 12,
                                                        1 + i % 28}));
            r.Set("NUTZDAUER", xbase::Value(10.0));
            r.Set("AFA_PROZ", xbase::Value(10.0));
            r.Set("ANSCH_WERT", xbase::Value(value));
            r.Set("BUCHW_ALT", xbase::Value(acquired ? 0.0 : value * 0.6));
            r.Set("AFA_BETRAG", xbase::Value(value * 0.1));
            r.Set("BUCHW_NEU", xbase::Value(value * 0.5));
            r.Set("AFA_FOLGE", xbase::Value(value * 0.1));
            r.Set("AFA_ART", xbase::Value("L"));
            r.Set("CURRENCY", xbase::Value("EUR"));
            if (i % 7 == 0) {
                r.Set("MERKER", xbase::Value("A"));
                r.Set("ABG_DATUM", xbase::Value(xbase::Date{kYear, 6, 30}));
                r.Set("REST_ABSCH", xbase::Value(value * 0.5));
            } else {
                r.Set("MERKER", xbase::Value(acquired ? "Z" : "L"));
            }
            assets->Append(r);
        }
    }
    context.window = EntryWindow::Linear;
    context.assetTablePath = dir + AssetTableName(client, kYear);
    context.groupTablePath = dir + GroupTableName(client, kYear);
    context.calendar = ComputeYearCalendar(kYear, 12, 0, false, xbase::Date{2026, 6, 1});
    context.currencyText = QStringLiteral("EUR");
    return context;
}

EntryContext MakeYear() {
    return MakeYear(QStringLiteral("900"), kAssets);
}

void BM_JournalOpenAndScrollToEnd(benchmark::State& state) {
    const EntryContext context = MakeYear();
    ValuationSettings settings;
    SilentPrompt prompt;
    int rows = 0;
    for (auto _ : state) {
        TFmNeuz window(context, settings, prompt);
        window.resize(1280, 800);
        window.show();
        QTableView* grid = window.Form().grdNeu;
        grid->scrollToBottom();
        QApplication::processEvents();
        benchmark::DoNotOptimize(grid->viewport()->grab());
        rows = grid->model()->rowCount();
        window.hide();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_JournalOpenAndScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DumpBaseline(benchmark::State& state) {
    const EntryContext context = MakeYear();
    for (auto _ : state) {
        QProcess tool;
        tool.setStandardOutputFile(QProcess::nullDevice());
        tool.start(QStringLiteral(TAVO_DB_TOOL), {QStringLiteral("dump"), context.assetTablePath});
        tool.waitForFinished(-1);
        if (tool.exitCode() != 0) state.SkipWithError("tavo-db dump failed");
    }
}
BENCHMARK(BM_DumpBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);

// The year of a posting benchmark: client 901 holds 10,000 assets, client 902 100,000.
EntryContext PostingYear(int assets) {
    return assets == 10000 ? MakeYear(QStringLiteral("901"), 10000)
                           : MakeYear(QStringLiteral("902"), 100000);
}

xbase::EngineSettings Synced(bool sync) {
    xbase::EngineSettings s;
    s.syncJournal = sync;
    return s;
}

// Arguments: the assets of the year, and 1 to sync the engine's journal.
void BM_PostAcquisition(benchmark::State& state) {
    const EntryContext context = PostingYear(static_cast<int>(state.range(0)));
    const xbase::ScopedEngineSettings engine(Synced(state.range(1) != 0));
    SilentPrompt prompt;
    EntryController controller(context, prompt);
    controller.Open();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        controller.SetFieldValue(EntryField::Description, QStringLiteral("Gebucht %1").arg(++n));
        controller.SetFieldValue(EntryField::AcquisitionDate, QDate(kYear, 3, 15));
        controller.SetFieldValue(EntryField::AcquisitionValue, 1234.56);
        controller.SetFieldValue(EntryField::Life, 5.0);
        state.ResumeTiming();
        controller.Post();
    }
    controller.Close();
}

// The baseline: the last record of the table (a posted one once a posting ran) appended as it is.
void BM_AppendBaseline(benchmark::State& state) {
    const EntryContext context = PostingYear(static_cast<int>(state.range(0)));
    const xbase::ScopedEngineSettings engine(Synced(state.range(1) != 0));
    auto table = xbase::DbfTable::Open(ToFsPath(context.assetTablePath));
    const xbase::Record record = table->Read(table->RecordCount());
    for (auto _ : state) table->Append(record);
}

void PostingArgs(benchmark::internal::Benchmark* b) {
    for (int assets : {10000, 100000})
        for (int sync : {0, 1}) b->Args({assets, sync});
    b->Unit(benchmark::kMillisecond)->Iterations(20);
}
BENCHMARK(BM_AppendBaseline)->Apply(PostingArgs);
BENCHMARK(BM_PostAcquisition)->Apply(PostingArgs);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    tavobench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintHeading("Time ratios to the baseline");
    reporter.PrintRatio("journal open and scroll / dump",
                        "BM_JournalOpenAndScrollToEnd/iterations:5",
                        "BM_DumpBaseline/iterations:5");
    for (const char* assets : {"10000", "100000"}) {
        for (const char* sync : {"0", "1"}) {
            const std::string args = std::string(assets) + "/" + sync + "/iterations:20";
            const std::string what = std::string("posting / append, ") + assets + " assets" +
                                     (*sync == '1' ? ", synced" : "");
            reporter.PrintRatio(what.c_str(), "BM_PostAcquisition/" + args,
                                "BM_AppendBaseline/" + args);
        }
    }
    benchmark::Shutdown();
    SetRegistryFile(QString());
    QDir(BenchDir()).removeRecursively();
    return 0;
}
