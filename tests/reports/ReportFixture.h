#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <memory>

#include "reports/AswController.h"
#include "reports/ReportFormat.h"
#include "reports/ReportParams.h"
#include "store/ClientYear.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "support/IsolatedRun.h"
#include "support/RecordingPrompt.h"
#include "xbase/DbfTable.h"

namespace reporttest {

// A prompt that records every message and answers questions from a queue (No when empty).
using FakePrompt = tavotest::RecordingPrompt<>;

// One asset record of a fixture; only the fields a test sets differ from empty. The fields
// stand in the order of the designated initialisers that name them ({.inv = "1", ...}).
struct FixtureAsset {
    QString inv{};
    QString name{};
    QString group = QStringLiteral("  1");
    QString kind = QStringLiteral("1");  // GRUPPEN_ZE
    QDate acquired{};
    double value = 0;    // ANSCH_WERT
    double opening = 0;  // BUCHW_ALT
    double amount = 0;   // AFA_BETRAG
    double closing = 0;  // BUCHW_NEU
    double planned = 0;  // AFA_FOLGE
    QString merker = QStringLiteral("L");
    QDate disposed{};     // ABG_DATUM
    double residual = 0;  // REST_ABSCH
    double life = 10;     // NUTZDAUER
    double rate = 10;     // AFA_PROZ
    QString art = QStringLiteral("L");
    int ifb = 0;  // IFB_PROZ
    bool fbig = false;
    QString supplier{};         // FIRMA
    QString address{};          // ANSCHRIFT
    double oldValue = 0;        // ANSCH_OLD
    int oldYear = 0;            // A_JAHR
    double restLife = 0;        // REST_ND
    double degressiveRate = 0;  // VORZ_PROZ
    double premature = 0;       // VORZ_ABSCH
};

// A data root with client 900 and its year tables, made with the store's layouts, and the
// locations of a program directory of this run (ORVO.INI lands there).
class ReportEnv : public tavotest::IsolatedRun {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(IsolatedRun::SetUp());
        root = MakeDir(QStringLiteral("data"));
    }

    QString ClientDir() const { return root + QStringLiteral("900/"); }
    QString AssetPath(int year) const { return ClientDir() + tavo::AssetTableName("900", year); }
    QString GroupPath(int year) const { return ClientDir() + tavo::GroupTableName("900", year); }

    // The tables of a year with the group "999" "Interim" and the groups given (number, name).
    void MakeYear(int year, const QList<QPair<QString, QString>>& groups = {}) {
        ASSERT_TRUE(
            tavo::CreateClientYear(root, QStringLiteral("900"), year, tavo::CurrencyOfYear(year)));
        auto table = xbase::DbfTable::Open(tavo::ToFsPath(GroupPath(year)));
        for (const auto& [number, name] : groups) {
            xbase::Record r = table->NewRecord();
            r.Set("GRUPPEN_NR", xbase::Value(number.toStdString()));
            r.Set("G_BE", xbase::Value(name.toStdString()));
            r.Set("G_Z", xbase::Value("1"));
            r.Set("G_CURR", xbase::Value(tavo::CurrencyOfYear(year).toStdString()));
            r.Set("G_WERT", xbase::Value(99.99));  // stale totals that opening must clear
            table->Append(r);
        }
    }

    void AddAssets(int year, const std::vector<FixtureAsset>& assets) {
        auto table = xbase::DbfTable::Open(tavo::ToFsPath(AssetPath(year)));
        for (const FixtureAsset& a : assets) {
            xbase::Record r = table->NewRecord();
            const auto text = [&r](const char* f, const QString& v) {
                r.Set(f, xbase::Value(v.toStdString()));
            };
            const auto num = [&r](const char* f, double v) { r.Set(f, xbase::Value(v)); };
            text("INVENT_NR", a.inv.rightJustified(5));
            text("BEZEICHNUN", a.name);
            text("GRUPPEN_NR", a.group);
            text("GRUPPEN_ZE", a.kind);
            text("FIRMA", a.supplier);
            text("ANSCHRIFT", a.address);
            if (a.acquired.isValid()) r.Set("ZUG_DATUM", xbase::Value(tavo::ToXDate(a.acquired)));
            if (a.acquired.isValid()) r.Set("INB_DATUM", xbase::Value(tavo::ToXDate(a.acquired)));
            if (a.disposed.isValid()) r.Set("ABG_DATUM", xbase::Value(tavo::ToXDate(a.disposed)));
            num("NUTZDAUER", a.life);
            num("REST_ND", a.restLife);
            num("AFA_PROZ", a.rate);
            num("ANSCH_WERT", a.value);
            num("ANSCH_OLD", a.oldValue);
            num("A_JAHR", a.oldYear);
            num("BUCHW_ALT", a.opening);
            num("AFA_BETRAG", a.amount);
            num("AFA_KUM", a.value - a.closing);
            num("BUCHW_NEU", a.closing);
            num("REST_ABSCH", a.residual);
            num("VORZ_ABSCH", a.premature);
            num("VORZ_PROZ", a.degressiveRate);
            num("AFA_FOLGE", a.planned);
            num("IFB_PROZ", a.ifb);
            text("CURRENCY", tavo::CurrencyOfYear(year));
            text("AFA_ART", a.art);
            text("MERKER", a.merker);
            r.Set("FBIG", xbase::Value(a.fbig));
            table->Append(r);
        }
    }

    // Two groups; in group 1 two equal records, an acquisition of the year and a disposal.
    void MakeSampleYear() {
        MakeYear(2016, {{"  1", "Maschinen"}, {"  2", "Fahrzeuge"}});
        const FixtureAsset same{.inv = "1",
                                .name = "Drehbank",
                                .acquired = QDate(2010, 5, 1),
                                .value = 1000,
                                .opening = 400,
                                .amount = 100,
                                .closing = 300,
                                .planned = 100};
        const FixtureAsset twin = same;  // the very same record again
        const FixtureAsset bought{.inv = "2",
                                  .name = "Fräse",
                                  .acquired = QDate(2016, 3, 10),
                                  .value = 2400,
                                  .amount = 240,
                                  .closing = 2160,
                                  .merker = "Z",
                                  .ifb = 10};
        const FixtureAsset gone{.inv = "3",
                                .name = "Altpresse",
                                .acquired = QDate(2016, 1, 1),
                                .value = 500,
                                .opening = 200,
                                .amount = 50,
                                .closing = 150,
                                .merker = "A",
                                .disposed = QDate(2016, 9, 30),
                                .residual = 150};
        const FixtureAsset car{.inv = "4",
                               .name = "Lieferwagen",
                               .group = "  2",
                               .acquired = QDate(2014, 2, 1),
                               .value = 30000,
                               .opening = 21000,
                               .amount = 3750,
                               .closing = 17250,
                               .planned = 3750,
                               .life = 8,
                               .rate = 12.5};
        AddAssets(2016, {same, twin, bought, gone, car});
    }

    // The context the main window gives the evaluation window for client 900 with main year
    // 2016 (assets and every command), among `clientCount` clients.
    tavo::AswContext SampleContext(int clientCount) const {
        tavo::AswContext context;
        context.clientNumber = "900";
        context.clientText = " [900] Muster Handels GmbH";
        context.clientCount = clientCount;
        context.dataRoot = root;
        context.clientDirectory = ClientDir();
        context.clientIniPath = ClientDir() + "DAT900.INI";
        context.client.FNR = "900";
        context.client.FIRMA = "Muster Handels GmbH";
        context.mainYear = 2016;
        context.mainHasAssets = true;
        context.acquisitionsCommand = true;
        context.registerAndAcquisitionsCommand = true;
        context.groupsCommand = true;
        return context;
    }

    // The parameters the evaluation window would give for client 900 and a calendar year.
    tavo::ReportParams Params(int year) const {
        tavo::ReportParams p;
        p.client.number = QStringLiteral("900");
        p.client.firma = QStringLiteral("Muster Handels GmbH");
        p.client.addressLines = {QStringLiteral("Hauptstraße 1"), QStringLiteral("1010 Wien")};
        p.client.fiAmt = QStringLiteral("Wien 1/23");
        p.client.fiNr = QStringLiteral("07");
        p.client.stnr = QStringLiteral("123/4567");
        p.client.ref = QStringLiteral("12");
        p.client.clientDirectory = ClientDir();
        p.clientText = QStringLiteral(" [900] Muster Handels GmbH");
        p.year = year;
        p.mainYear = year;
        p.yearStart = QDate(year, 1, 1);
        p.yearEnd = QDate(year, 12, 31);
        p.today = QDate(2030, 6, 1);
        p.entryLimit = p.yearEnd;
        p.now = QDateTime(QDate(2030, 6, 1), QTime(9, 7));
        p.assetTablePath = AssetPath(year);
        p.groupTablePath = GroupPath(year);
        return p;
    }

    QString root;
};

// The text of a PDF file as "pdftotext -layout" gives it; empty when the tool is missing.
inline QString PdfText(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool HasPdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

}  // namespace reporttest
