// The reports written to PDF from small fixtures and read back with pdftotext -layout.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <initializer_list>

#include "ReportFixture.h"
#include "reports/ReportPdf.h"
#include "reports/TPAfaVor.h"
#include "reports/TPListZug.h"
#include "store/UserError.h"

using namespace tavo;
using reporttest::FixtureAsset;

namespace {

// Writes a form's report as a PDF into the client directory and turns it back into text, so the
// tests check what stands on the finished pages. Each test fills the tables first, then builds the
// form from its parameters and hands it to PdfPages.
class ReportPdf : public reporttest::ReportEnv {
protected:
    // Writes the form's report and returns its pages as pdftotext gives them.
    QStringList PdfPages(TrbReportForm& form, const QString& name) {
        const QString path = ClientDir() + name;
        WriteReportPdf(form.GetReport(), path, form.GetReport().documentName);
        KeepSample(path);
        // pdftotext ends every page with a form feed, so splitting leaves a blank piece after the
        // last page. Two pages come as "A\fB\f" and split into three pieces; dropping the last
        // makes size() the page count that the tests compare.
        QStringList pages = reporttest::PdfText(path).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }
    // TAVO_REPORT_SAMPLES=dir keeps the written files for a look at them.
    static void KeepSample(const QString& path) {
        const QString dir = qEnvironmentVariable("TAVO_REPORT_SAMPLES");
        if (dir.isEmpty()) return;
        const QString target = dir + QLatin1Char('/') + QFileInfo(path).fileName();
        // QFile::copy does not overwrite, so a sample from an earlier run has to go first. The
        // results are ignored: a failed copy loses the sample but does not fail the test.
        QFile::remove(target);
        QFile::copy(path, target);
    }
    void SetUp() override {
        ReportEnv::SetUp();
        // GTEST_SKIP returns from SetUp and the test body is then not run, so a machine without
        // the tool reports skipped tests instead of failures.
        if (!reporttest::HasPdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    }
};

// Each of `parts` stands in `text`; a missing one is named.
void ExpectContains(const QString& text, std::initializer_list<const char*> parts) {
    // EXPECT instead of ASSERT lets one run name all missing parts. The literals hold umlauts,
    // hence the explicit UTF-8 conversion.
    for (const char* part : parts) EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
}

// Collapses runs of blanks so that checks do not depend on the column spacing.
QString Squeezed(const QString& text) {
    // Only blanks and tabs are collapsed. Line breaks stay, so an expected part with several
    // columns has to stand on one line of the page.
    QString s = text;
    return s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

}  // namespace

TEST_F(ReportPdf, RegisterWithGroupTotalsGrandTotalsAndPageLabels) {
    MakeSampleYear();
    ReportParams p = Params(2016);
    p.summary = false;
    // Numbering starts at 5, so the two pages must be labelled 5 and 6.
    p.firstPage = 5;
    TPListZug form(p);
    const QStringList pages = PdfPages(form, "AfA-List-900-2016.PDF");
    ASSERT_EQ(pages.size(), 2);  // each group on its own page
    const QString first = Squeezed(pages[0]);
    ExpectContains(
        first, {"Muster Handels GmbH", "Hauptstraße 1", "Anlagenverzeichnis zum 31. Dezember 2016",
                "Finanzamt Wien 1/23", "07 123/4567", "Seite : 5",
                "Summe : Maschinen 4.900,00 1.000,00 490,00 2.760,00", "Restbuchwerte 150,00",
                "ABGANG", "Restbuchwert 30.09.2016 150,00"});
    EXPECT_EQ(first.count("Drehbank"), 2);  // two equal records, two lines
    // A literal time can be expected because the report prints this fixed moment and not the time
    // of the test run.
    EXPECT_TRUE(first.contains(QString::fromUtf8("1. Juni 2030 - 09:07")));
    const QString second = Squeezed(pages[1]);
    // The grand totals add up the two groups: 4,900 + 30,000 = 34,900 for the acquisition values,
    // 1,000 + 21,000 = 22,000 for the old book values, 490 + 3,750 = 4,240 for the depreciation
    // and 2,760 + 17,250 = 20,010 for the new book values.
    ExpectContains(
        second, {"Seite : 6", "Summe : Fahrzeuge 30.000,00 21.000,00 3.750,00 17.250,00",
                 "GESAMTSUMMEN", "[ Anschaffungswert ] 34.900,00", "[ Buchwert alt ] 22.000,00",
                 "[ AfA-Betrag ] 4.240,00", "[ Buchwert neu ] 20.010,00", "RESTBUCHWERTE 150,00"});
}

TEST_F(ReportPdf, SummaryPageAcquisitionsAndNoDateWhenSwitchedOff) {
    MakeSampleYear();
    ReportParams p = Params(2016);
    p.standardChoice = 2;
    // Both groups now share one page, which is why the register takes only the first of the three
    // pages.
    p.eachGroupNewPage = false;
    p.print.systemDate = false;
    p.withPageNumbers = false;
    TPListZug form(p);
    const QStringList pages = PdfPages(form, "AfA-ListZug-900-2016.PDF");
    ASSERT_EQ(pages.size(), 3);  // register, summary, acquisitions
    // "2030 -" occurs in the footer's date and time, so its absence shows that the footer date is
    // gone while the 2016 dates in the headings may stay.
    EXPECT_FALSE(pages.join("").contains("2030 -"));
    EXPECT_FALSE(pages.join("").contains("Seite"));
    // With the summary switched on, the grand totals stand on the summary page and must not be
    // repeated on the register.
    EXPECT_FALSE(Squeezed(pages[0]).contains("GESAMTSUMMEN"));
    const QString summary = Squeezed(pages[1]);
    // The Maschinen row can be checked by hand: old book value 1,000 + additions 2,400 -
    // depreciation 490 - residual value of the disposal 150 = 2,760.
    ExpectContains(summary,
                   {"Zusammenstellung", "1 Maschinen 4.900,00 2.400,00 1.000,00 490,00 2.760,00",
                    "[ Zugänge ] 2.400,00", "[ Buchwert neu ] 20.010,00"});
    const QString zug = Squeezed(pages[2]);
    ExpectContains(
        zug, {"1. Januar 2016 bis 31. Dezember 2016", "Freibetrag für investierte",
              "1-00002 Fräse 10.03.2016 2.400,00", "SUMMEN", "[ Anschaffungswert ] 2.900,00"});
}

TEST_F(ReportPdf, AcquisitionsWithInvestmentAllowanceBefore2007) {
    MakeYear(2005, {{"  1", "Maschinen"}});
    // Depreciation and allowance are both 10 % of 12,345.67 but are rounded differently: the row
    // must show the stored 1.234,57 to the cent and the allowance as 1.235,00 in whole units.
    FixtureAsset a{.inv = "12",
                   .name = "Fräse",
                   .acquired = QDate(2005, 3, 10),
                   .value = 12345.67,
                   .amount = 1234.57,
                   .merker = "Z",
                   .ifb = 10};
    AddAssets(2005, {a});
    ReportParams p = Params(2005);
    p.standardChoice = 1;
    p.withoutLowValue = true;
    TPListZug form(p);
    // The pages are joined because it does not matter here on which page a part stands.
    const QString text = Squeezed(PdfPages(form, "AfA-Zug-900-2005.PDF").join("\n"));
    ExpectContains(text, {"Anlagenzugänge 1. Januar 2005 bis 31. Dezember 2005",
                          "ohne Geringwertige Wirtschaftsgüter", "Investitionsfreibetrag",
                          "1-00012 Fräse 10.03.2005 12.345,67 10,0 1.234,57 10% 1.235,00",
                          "[ Investitionsfreibetrag ] 1.235,00"});
}

TEST_F(ReportPdf, CoverSheetWithLetterhead) {
    MakeSampleYear();
    // The letterhead has to lie in the client directory before the form is built. Its name ends in
    // the client number 900, which also appears in the names of the PDFs.
    QFile rtf(ClientDir() + "ORVO900.RTF");
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    // \'df is a character code of exactly two hex digits, so it gives "ß" and the following "e"
    // already belongs to the word: "Ringstraße".
    rtf.write(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Steuerberatung Beispiel KG\\par "
        "Ringstra\\'dfe 9, 1010 Wien\\par}");
    rtf.close();
    ReportParams p = Params(2020);
    // Only the tables of 2016 exist, so the paths point to them, while the year 2020 selects the
    // wording with "Finanzamt Österreich" and "Dienststelle".
    p.assetTablePath = AssetPath(2016);
    p.groupTablePath = GroupPath(2016);
    p.coverSheet = true;
    TPListZug form(p);
    const QStringList pages = PdfPages(form, "cover.PDF");
    // Only the cover is checked, so the number of register pages behind it is left open. At least
    // one must follow.
    ASSERT_GE(pages.size(), 2);
    const QString cover = Squeezed(pages[0]);
    ExpectContains(cover, {"Anlagenverzeichnis 2020", "Finanzamt Österreich",
                           "Dienststelle Wien 1/23", "Ringstraße 9, 1010 Wien"});
    EXPECT_FALSE(cover.contains("Seite"));
}

TEST_F(ReportPdf, ForecastInLandscapeWithProjection) {
    MakeYear(2004, {{"  1", "Maschinen"}, {"  2", "Fahrzeuge"}});
    // The planned 300 a year do not divide the book value of 1,000 evenly: 700, 400 and 100 remain
    // after three years, and the fourth may take only the remaining 100, so the value ends at 0
    // and never below.
    FixtureAsset a{.inv = "1",
                   .name = "Drehbank",
                   .acquired = QDate(2001, 4, 1),
                   .value = 3000,
                   .amount = 300,
                   .closing = 1000,
                   .planned = 300};
    FixtureAsset car{.inv = "2",
                     .name = "Lieferwagen",
                     .group = "  2",
                     .value = 2000000,
                     .amount = 123456.78,
                     .closing = 1234567.89,
                     .planned = 123456.78};
    AddAssets(2004, {a, car});
    ReportParams p = Params(2004);
    p.summary = false;
    p.print.pageSet = 1;
    TPAfaVor form(p);
    const QStringList pages = PdfPages(form, "AfA-Vorschau-900-2004.PDF");
    ASSERT_EQ(pages.size(), 2);
    const QString first = Squeezed(pages[0]);
    ExpectContains(first,
                   {"Abschreibungsvorschau 2004 bis 2008", "Seite 1 von 2", "Referat 12",
                    "Finanzamt Österreich", "AfA 2004 Buchwert AfA 2005 Buchwert", "31.12.2005",
                    "1.000,00 300,00 700,00 300,00 400,00 300,00 100,00 100,00 0,00",
                    "Abschreibungsart : linear", "alle Werte in EURO"});
    // Seven-digit amounts must still be separated by blanks. 1,234,567.89 - 123,456.78 =
    // 1,111,111.11, and the next year leaves 987,654.33. The grand total is 3,000 + 2,000,000 =
    // 2,003,000.
    const QString second = Squeezed(pages[1]);
    ExpectContains(second,
                   {"Seite 2 von 2", "1.234.567,89 123.456,78 1.111.111,11 123.456,78 987.654,33",
                    "GESAMTSUMMEN", "2.003.000,00"});
}

TEST_F(ReportPdf, AFileThatCannotBeWrittenIsReported) {
    MakeSampleYear();
    TPListZug form(Params(2016));
    // The folders do not exist, so the file cannot be opened for writing. The failure must reach
    // the caller as a UserError and not end in a silently missing PDF.
    EXPECT_THROW(WriteReportPdf(form.GetReport(), root + "fehlt/nicht/da.PDF", "x"), UserError);
}
