// The reports written to PDF from small fixtures and read back with pdftotext -layout.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "ReportFixture.h"
#include "reports/ReportPdf.h"
#include "reports/TPAfaVor.h"
#include "reports/TPListZug.h"
#include "store/UserError.h"

using namespace tavo;
using reporttest::FixtureAsset;

namespace {

class ReportPdf : public reporttest::ReportEnv {
protected:
    // Writes the form's report and returns its pages as pdftotext gives them.
    QStringList PdfPages(TrbReportForm& form, const QString& name) {
        const QString path = ClientDir() + name;
        WriteReportPdf(form.GetReport(), path, form.GetReport().documentName);
        KeepSample(path);
        QStringList pages = reporttest::PdfText(path).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }
    // TAVO_REPORT_SAMPLES=dir keeps the written files for a look at them.
    static void KeepSample(const QString& path) {
        const QString dir = qEnvironmentVariable("TAVO_REPORT_SAMPLES");
        if (dir.isEmpty()) return;
        const QString target = dir + QLatin1Char('/') + QFileInfo(path).fileName();
        QFile::remove(target);
        QFile::copy(path, target);
    }
    void SetUp() override {
        ReportEnv::SetUp();
        if (!reporttest::HasPdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    }
};

// Collapses runs of blanks so that checks do not depend on the column spacing.
QString Squeezed(const QString& text) {
    QString s = text;
    return s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

}  // namespace

TEST_F(ReportPdf, RegisterWithGroupTotalsGrandTotalsAndPageLabels) {
    MakeSampleYear();
    ReportParams p = Params(2016);
    p.summary = false;
    p.firstPage = 5;
    TPListZug form(p);
    const QStringList pages = PdfPages(form, "AfA-List-900-2016.PDF");
    ASSERT_EQ(pages.size(), 2);  // each group on its own page
    const QString first = Squeezed(pages[0]);
    EXPECT_TRUE(first.contains("Muster Handels GmbH"));
    EXPECT_TRUE(first.contains(QString::fromUtf8("Hauptstraße 1")));
    EXPECT_TRUE(first.contains("Anlagenverzeichnis zum 31. Dezember 2016"));
    EXPECT_TRUE(first.contains("Finanzamt Wien 1/23"));
    EXPECT_TRUE(first.contains("07 123/4567"));
    EXPECT_TRUE(first.contains("Seite : 5"));
    EXPECT_TRUE(first.contains("Summe : Maschinen 4.900,00 1.000,00 490,00 2.760,00"));
    EXPECT_TRUE(first.contains("Restbuchwerte 150,00"));
    EXPECT_TRUE(first.contains("ABGANG"));
    EXPECT_TRUE(first.contains("Restbuchwert 30.09.2016 150,00"));
    EXPECT_EQ(first.count("Drehbank"), 2);  // two equal records, two lines
    EXPECT_TRUE(first.contains(QString::fromUtf8("1. Juni 2030 - 09:07")));
    const QString second = Squeezed(pages[1]);
    EXPECT_TRUE(second.contains("Seite : 6"));
    EXPECT_TRUE(second.contains("Summe : Fahrzeuge 30.000,00 21.000,00 3.750,00 17.250,00"));
    EXPECT_TRUE(second.contains("GESAMTSUMMEN"));
    EXPECT_TRUE(second.contains("[ Anschaffungswert ] 34.900,00"));
    EXPECT_TRUE(second.contains("[ Buchwert alt ] 22.000,00"));
    EXPECT_TRUE(second.contains("[ AfA-Betrag ] 4.240,00"));
    EXPECT_TRUE(second.contains("[ Buchwert neu ] 20.010,00"));
    EXPECT_TRUE(second.contains("RESTBUCHWERTE 150,00"));
}

TEST_F(ReportPdf, SummaryPageAcquisitionsAndNoDateWhenSwitchedOff) {
    MakeSampleYear();
    ReportParams p = Params(2016);
    p.standardChoice = 2;
    p.eachGroupNewPage = false;
    p.print.systemDate = false;
    p.withPageNumbers = false;
    TPListZug form(p);
    const QStringList pages = PdfPages(form, "AfA-ListZug-900-2016.PDF");
    ASSERT_EQ(pages.size(), 3);  // register, summary, acquisitions
    EXPECT_FALSE(pages.join("").contains("2030 -"));
    EXPECT_FALSE(pages.join("").contains("Seite"));
    EXPECT_FALSE(Squeezed(pages[0]).contains("GESAMTSUMMEN"));
    const QString summary = Squeezed(pages[1]);
    EXPECT_TRUE(summary.contains("Zusammenstellung"));
    EXPECT_TRUE(summary.contains("1 Maschinen 4.900,00 2.400,00 1.000,00 490,00 2.760,00"));
    EXPECT_TRUE(summary.contains("[ Zugänge ] 2.400,00"));
    EXPECT_TRUE(summary.contains("[ Buchwert neu ] 20.010,00"));
    const QString zug = Squeezed(pages[2]);
    EXPECT_TRUE(zug.contains("1. Januar 2016 bis 31. Dezember 2016"));
    EXPECT_TRUE(zug.contains("Freibetrag für investierte"));
    EXPECT_TRUE(zug.contains("1-00002 Fräse 10.03.2016 2.400,00"));
    EXPECT_TRUE(zug.contains("SUMMEN"));
    EXPECT_TRUE(zug.contains("[ Anschaffungswert ] 2.900,00"));
}

TEST_F(ReportPdf, AcquisitionsWithInvestmentAllowanceBefore2007) {
    MakeYear(2005, {{"  1", "Maschinen"}});
    FixtureAsset a;
    a.inv = "12";
    a.name = "Fräse";
    a.acquired = QDate(2005, 3, 10);
    a.value = 12345.67;
    a.amount = 1234.57;
    a.ifb = 10;
    a.merker = "Z";
    AddAssets(2005, {a});
    ReportParams p = Params(2005);
    p.standardChoice = 1;
    p.withoutLowValue = true;
    TPListZug form(p);
    const QString text = Squeezed(PdfPages(form, "AfA-Zug-900-2005.PDF").join("\n"));
    EXPECT_TRUE(text.contains("Anlagenzugänge 1. Januar 2005 bis 31. Dezember 2005"));
    EXPECT_TRUE(text.contains("ohne Geringwertige Wirtschaftsgüter"));
    EXPECT_TRUE(text.contains("Investitionsfreibetrag"));
    EXPECT_TRUE(text.contains("1-00012 Fräse 10.03.2005 12.345,67 10,0 1.234,57 10% 1.235,00"));
    EXPECT_TRUE(text.contains("[ Investitionsfreibetrag ] 1.235,00"));
}

TEST_F(ReportPdf, CoverSheetWithLetterhead) {
    MakeSampleYear();
    QFile rtf(ClientDir() + "ORVO900.RTF");
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Steuerberatung Beispiel KG\\par "
        "Ringstra\\'dfe 9, 1010 Wien\\par}");
    rtf.close();
    ReportParams p = Params(2020);
    p.assetTablePath = AssetPath(2016);
    p.groupTablePath = GroupPath(2016);
    p.coverSheet = true;
    TPListZug form(p);
    const QStringList pages = PdfPages(form, "cover.PDF");
    ASSERT_GE(pages.size(), 2);
    const QString cover = Squeezed(pages[0]);
    EXPECT_TRUE(cover.contains("Anlagenverzeichnis 2020"));
    EXPECT_TRUE(cover.contains("Finanzamt Österreich"));
    EXPECT_TRUE(cover.contains("Dienststelle Wien 1/23"));
    EXPECT_TRUE(cover.contains("Ringstraße 9, 1010 Wien"));
    EXPECT_FALSE(cover.contains("Seite"));
}

TEST_F(ReportPdf, ForecastInLandscapeWithProjection) {
    MakeYear(2004, {{"  1", "Maschinen"}, {"  2", "Fahrzeuge"}});
    FixtureAsset a;
    a.inv = "1";
    a.name = "Drehbank";
    a.acquired = QDate(2001, 4, 1);
    a.value = 3000;
    a.amount = 300;
    a.closing = 1000;
    a.planned = 300;
    FixtureAsset car;
    car.inv = "2";
    car.group = "  2";
    car.name = "Lieferwagen";
    car.value = 2000000;
    car.amount = 123456.78;
    car.closing = 1234567.89;
    car.planned = 123456.78;
    AddAssets(2004, {a, car});
    ReportParams p = Params(2004);
    p.summary = false;
    p.print.pageSet = 1;
    TPAfaVor form(p);
    const QStringList pages = PdfPages(form, "AfA-Vorschau-900-2004.PDF");
    ASSERT_EQ(pages.size(), 2);
    const QString first = Squeezed(pages[0]);
    EXPECT_TRUE(first.contains("Abschreibungsvorschau 2004 bis 2008"));
    EXPECT_TRUE(first.contains("Seite 1 von 2"));
    EXPECT_TRUE(first.contains("Referat 12"));
    EXPECT_TRUE(first.contains("Finanzamt Österreich"));
    EXPECT_TRUE(first.contains("AfA 2004 Buchwert AfA 2005 Buchwert"));
    EXPECT_TRUE(first.contains("31.12.2005"));
    EXPECT_TRUE(first.contains("1.000,00 300,00 700,00 300,00 400,00 300,00 100,00 100,00 0,00"));
    EXPECT_TRUE(first.contains("Abschreibungsart : linear"));
    EXPECT_TRUE(first.contains("alle Werte in EURO"));
    const QString second = Squeezed(pages[1]);
    EXPECT_TRUE(second.contains("Seite 2 von 2"));
    EXPECT_TRUE(second.contains("1.234.567,89 123.456,78 1.111.111,11 123.456,78 987.654,33"));
    EXPECT_TRUE(second.contains("GESAMTSUMMEN"));
    EXPECT_TRUE(second.contains("2.003.000,00"));
}

TEST_F(ReportPdf, AFileThatCannotBeWrittenIsReported) {
    MakeSampleYear();
    TPListZug form(Params(2016));
    EXPECT_THROW(WriteReportPdf(form.GetReport(), root + "fehlt/nicht/da.PDF", "x"), UserError);
}
