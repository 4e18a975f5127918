// The journal of the acquisition window on a year of 100,000 assets: opening the window (the
// entry controller with its tables, totals and groups, the journal and its footer shown) and
// scrolling to the last row, beside the baseline `tavo-db dump` of the same table to
// /dev/null, measured in the same run. The ratio journal / dump shows whether the journal
// reads only what it shows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTableView>

#include "engine/ValuationSettings.h"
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

// A year of kAssets assets in 40 groups; every fifth one an acquisition of the year, every
// seventh one disposed of.
EntryContext MakeYear() {
    static EntryContext context;
    if (!context.assetTablePath.isEmpty()) return context;
    const QString root = BenchDir() + QStringLiteral("data/");
    CreateClientYear(root, QStringLiteral("900"), kYear, QStringLiteral("EUR"));
    const QString dir = root + QStringLiteral("900/");
    {
        auto groups = xbase::DbfTable::Open(ToFsPath(dir + GroupTableName("900", kYear)));
        for (int g = 1; g <= 40; ++g) {
            xbase::Record r = groups->NewRecord();
            r.Set("GRUPPEN_NR", xbase::Value(QStringLiteral("%1").arg(g, 3).toStdString()));
            r.Set("G_BE", xbase::Value(QStringLiteral("Gruppe %1").arg(g).toStdString()));
            r.Set("G_Z", xbase::Value("1"));
            groups->Append(r);
        }
        auto assets = xbase::DbfTable::Open(ToFsPath(dir + AssetTableName("900", kYear)));
        for (int i = 0; i < kAssets; ++i) {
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
    context.assetTablePath = dir + AssetTableName("900", kYear);
    context.groupTablePath = dir + GroupTableName("900", kYear);
    context.calendar = ComputeYearCalendar(kYear, 12, 0, false, xbase::Date{2026, 6, 1});
    context.currencyText = QStringLiteral("EUR");
    return context;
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetRegistryFile(QString());
    QDir(BenchDir()).removeRecursively();
    return 0;
}
