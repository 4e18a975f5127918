// The asset register of 10,000 assets (about 250 pages), each beside its baseline in the same
// run:
//   - written to PDF through the report framework (query, group totals, layout, painting)
//     vs. the same rows as an HTML table printed by QTextDocument::print to a QPdfWriter;
//   - the time until the preview window shows its first page vs. a QPrintPreviewWidget that
//     prints the same HTML table through QTextDocument.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

#include "reports/ReportFormat.h"
#include "reports/ReportPdf.h"
#include "reports/TPListZug.h"
#include "reports/ui/TFmPreview.h"
#include "shell/ui/MessageBoxPrompt.h"
#include "store/ClientYear.h"
#include "store/FileUtil.h"
#include "store/TableNames.h"
#include "xbase/DbfTable.h"

using namespace tavo;

namespace {

constexpr int kAssets = 10000;
constexpr int kGroups = 40;
constexpr int kYear = 2016;

QString BenchDir() {
    static const QString dir = [] {
        const QString d =
            QDir::tempPath() + QStringLiteral("/tavo-bench-reports-%1/").arg(getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

// A client year with kGroups groups and kAssets assets; every third asset was disposed of
// and prints a second line.
ReportParams MakeYear() {
    static ReportParams params;
    if (!params.assetTablePath.isEmpty()) return params;
    const QString root = BenchDir();
    CreateClientYear(root, QStringLiteral("900"), kYear, QStringLiteral("EUR"));
    const QString dir = root + QStringLiteral("900/");
    {
        auto groups = xbase::DbfTable::Open(ToFsPath(dir + GroupTableName("900", kYear)));
        for (int g = 1; g <= kGroups; ++g) {
            xbase::Record r = groups->NewRecord();
            r.Set("GRUPPEN_NR", xbase::Value(QStringLiteral("%1").arg(g, 3).toStdString()));
            r.Set("G_BE", xbase::Value(QStringLiteral("Gruppe %1").arg(g).toStdString()));
            groups->Append(r);
        }
        auto assets = xbase::DbfTable::Open(ToFsPath(dir + AssetTableName("900", kYear)));
        for (int i = 0; i < kAssets; ++i) {
            xbase::Record r = assets->NewRecord();
            const double value = 1000 + (i * 7919) % 90000 + 0.37;
            r.Set("INVENT_NR", xbase::Value(QStringLiteral("%1").arg(i + 1, 5).toStdString()));
            r.Set("BEZEICHNUN",
                  xbase::Value(QStringLiteral("Anlagegut Nummer %1").arg(i + 1).toStdString()));
            r.Set("GRUPPEN_NR",
                  xbase::Value(QStringLiteral("%1").arg(i % kGroups + 1, 3).toStdString()));
            r.Set("ZUG_DATUM", xbase::Value(xbase::Date{2010 + i % 7, 1 + i % 12, 1 + i % 28}));
            r.Set("NUTZDAUER", xbase::Value(10.0));
            r.Set("AFA_PROZ", xbase::Value(10.0));
            r.Set("ANSCH_WERT", xbase::Value(value));
            r.Set("BUCHW_ALT", xbase::Value(value * 0.6));
            r.Set("AFA_BETRAG", xbase::Value(value * 0.1));
            r.Set("BUCHW_NEU", xbase::Value(value * 0.5));
            r.Set("AFA_ART", xbase::Value("L"));
            r.Set("MERKER", xbase::Value(i % 3 == 0 ? "A" : "L"));
            if (i % 3 == 0) {
                r.Set("ABG_DATUM", xbase::Value(xbase::Date{kYear, 6, 30}));
                r.Set("REST_ABSCH", xbase::Value(value * 0.5));
            }
            assets->Append(r);
        }
    }
    params.client.number = QStringLiteral("900");
    params.client.firma = QStringLiteral("Muster Handels GmbH");
    params.client.addressLines = {QStringLiteral("Hauptstraße 1"), QStringLiteral("1010 Wien")};
    params.client.fiAmt = QStringLiteral("Wien 1/23");
    params.client.clientDirectory = dir;
    params.year = kYear;
    params.mainYear = kYear;
    params.yearStart = QDate(kYear, 1, 1);
    params.yearEnd = QDate(kYear, 12, 31);
    params.entryLimit = params.yearEnd;
    params.today = QDate::currentDate();
    params.now = QDateTime::currentDateTime();
    params.assetTablePath = dir + AssetTableName("900", kYear);
    params.groupTablePath = dir + GroupTableName("900", kYear);
    params.summary = false;
    return params;
}

// The register's rows as one HTML table (the same texts the framework prints).
QString RegisterHtml() {
    static QString html;
    if (!html.isEmpty()) return html;
    const RegisterData data = BuildRegisterData(MakeYear());
    html.reserve(static_cast<qsizetype>(data.lines.size()) * 400);
    html += QStringLiteral(
        "<html><body style='font-family:\"DejaVu Sans Condensed\"; font-size:7pt'>"
        "<h2>Anlagenverzeichnis zum 31. Dezember 2016</h2><table width='100%' cellspacing='0'>"
        "<thead><tr><th>InvNr</th><th>Anlagegut</th><th>Zug.Datum</th><th>Anschaffungswert</th>"
        "<th>ND</th><th>Buchwert</th><th>%</th><th>Betrag</th><th>Buchwert</th></tr></thead>");
    for (const RegisterLine& line : data.lines) {
        const AssetRecord& a = line.asset;
        html +=
            QStringLiteral(
                "<tr><td>%1</td><td>%2</td><td>%3</td><td align='right'>%4</td>"
                "<td align='right'>%5</td><td align='right'>%6</td><td align='right'>%7</td>"
                "<td align='right'>%8</td><td align='right'>%9</td></tr>")
                .arg(a.INVENT_NR, a.BEZEICHNUN, DateText(a.ZUG_DATUM), FormatMoney(a.ANSCH_WERT),
                     FormatPattern(a.NUTZDAUER, "##0.0"), line.OpeningValueText(QDate(kYear, 1, 1)),
                     FormatPattern(line.RateValue(), "##0.00%"), FormatMoney(a.AFA_BETRAG),
                     line.ClosingValueText());
        if (line.Disposed())
            html += QStringLiteral(
                        "<tr><td></td><td>Restbuchwert</td><td>%1</td><td></td><td></td><td></td>"
                        "<td></td><td></td><td align='right'>%2</td></tr>")
                        .arg(DateText(a.ABG_DATUM), FormatMoney(a.REST_ABSCH));
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

void BM_RegisterPdf_Framework(benchmark::State& state) {
    const ReportParams params = MakeYear();
    const QString path = BenchDir() + QStringLiteral("framework.PDF");
    int pages = 0;
    for (auto _ : state) {
        TPListZug form(params);
        WriteReportPdf(form.GetReport(), path, QStringLiteral("Anlagenverzeichnis"));
        pages = form.GetReport().PageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RegisterPdf_Framework)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RegisterPdf_TextDocumentBaseline(benchmark::State& state) {
    const QString html = RegisterHtml();
    const QString path = BenchDir() + QStringLiteral("textdocument.pdf");
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        doc.print(&writer);
    }
}
// The baselines take about a minute each: one run is enough for the ratio.
BENCHMARK(BM_RegisterPdf_TextDocumentBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstPreviewPage_Framework(benchmark::State& state) {
    const ReportParams params = MakeYear();
    MessageBoxPrompt prompt;
    for (auto _ : state) {
        TPListZug form(params);
        PreviewOptions options;
        TFmPreview preview(form.GetReport(), options, prompt);
        preview.show();
        preview.PreviewWidget()->updatePreview();
        QApplication::processEvents();
        benchmark::DoNotOptimize(preview.PreviewWidget()->pageCount());
    }
}
BENCHMARK(BM_FirstPreviewPage_Framework)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstPreviewPage_TextDocumentBaseline(benchmark::State& state) {
    const QString html = RegisterHtml();
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                         [&doc](QPrinter* p) { doc.print(p); });
        preview.show();
        preview.updatePreview();
        QApplication::processEvents();
        benchmark::DoNotOptimize(preview.pageCount());
    }
}
BENCHMARK(BM_FirstPreviewPage_TextDocumentBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(BenchDir()).removeRecursively();
    return 0;
}
