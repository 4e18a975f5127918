// The report data computed from small year tables: lines, totals, group totals written to the
// group table, acquisitions and the forecast projection.

#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "reports/AfaVorData.h"
#include "reports/GroupTotals.h"
#include "reports/ListZugData.h"
#include "store/Rounding.h"

using namespace tavo;
using reporttest::FixtureAsset;

namespace {

using ReportData = reporttest::ReportEnv;

}  // namespace

// Equal records are not merged: the sample year holds the same lathe twice, and both copies appear
// as lines and count in the sums. Five records give five lines, four of them in group 1; its 4900
// and the 30000 of group 2 make the total of 34900.
TEST_F(ReportData, EveryAssetRecordIsItsOwnLine) {
    MakeSampleYear();
    const RegisterData data = BuildRegisterData(Params(2016));
    ASSERT_EQ(data.lines.size(), 5u);
    EXPECT_EQ(data.lines[0].asset.BEZEICHNUN, "Drehbank");
    EXPECT_EQ(data.lines[1].asset.BEZEICHNUN, "Drehbank");
    // Group 1: 1000 + 1000 + 2400 + 500.
    ASSERT_EQ(data.groups.size(), 2u);
    EXPECT_DOUBLE_EQ(data.groups[0].sums.ANSCH_WERT, 4900);
    EXPECT_EQ(data.groups[0].count, 4u);
    EXPECT_DOUBLE_EQ(data.total.ANSCH_WERT, 34900);
}

TEST_F(ReportData, RegisterTotalsAndTheDisposedAsset) {
    MakeSampleYear();
    const RegisterData data = BuildRegisterData(Params(2016));
    const RegisterGroup& g = data.groups[0];
    EXPECT_EQ(g.G_BE, "Maschinen");
    EXPECT_DOUBLE_EQ(g.sums.BUCHW_ALT, 1000);       // 400 + 400 + 0 + 200
    EXPECT_DOUBLE_EQ(g.sums.AFA_BETRAG, 490);       // 100 + 100 + 240 + 50
    // 300 + 300 + 2160 for the assets still held. The disposed one has a stored closing value of
    // 150, which shows up as REST_ABSCH in the next line instead.
    EXPECT_DOUBLE_EQ(g.sums.CALC_BUCHW_NEU, 2760);  // the disposed asset counts 0
    EXPECT_DOUBLE_EQ(g.sums.REST_ABSCH, 150);
    // The disposed asset was also acquired in 2016, for 500, but carries 'A' and is not counted
    // here.
    EXPECT_DOUBLE_EQ(g.acquisitions, 2400);  // MERKER 'Z' only
    EXPECT_DOUBLE_EQ(data.total.CALC_BUCHW_NEU, 2760 + 17250);

    const RegisterLine& gone = data.lines[3];
    EXPECT_TRUE(gone.Disposed());
    EXPECT_EQ(gone.ClosingValueText(), "ABGANG");
    EXPECT_DOUBLE_EQ(gone.CalcBuchwNeu(), 0);
    // Acquired on the first day of the year: the opening value shows; a day later: none.
    EXPECT_EQ(gone.OpeningValueText(QDate(2016, 1, 1)), "200,00");
    EXPECT_EQ(data.lines[2].OpeningValueText(QDate(2016, 1, 1)), "");
}

// The group totals take a way through the table: BuildRegisterData writes them into the group
// records, and the summary holds what stands there. The fixture puts 99.99 into G_WERT of groups 1
// and 2, so the expected sums also show that old totals are replaced.
TEST_F(ReportData, GroupTotalsAreWrittenAndTheSummaryReadsThem) {
    MakeSampleYear();
    const ReportParams p = Params(2016);
    ClearRegisterTotals(p);
    const RegisterData data = BuildRegisterData(p);
    ASSERT_EQ(data.summary.size(), 2u);  // group 999 has no value and is left out
    // Trimmed because the number is stored padded on the left, as "  1".
    EXPECT_EQ(data.summary[0].GRUPPEN_NR.trimmed(), "1");
    EXPECT_DOUBLE_EQ(data.summary[0].G_WERT, 4900);
    EXPECT_DOUBLE_EQ(data.summary[0].G_WERT_NEU, 2400);
    EXPECT_DOUBLE_EQ(data.summary[0].G_BUCH_NEU, 2760);
    EXPECT_DOUBLE_EQ(data.summary[0].G_REST, 150);
    EXPECT_DOUBLE_EQ(data.summaryTotal.G_WERT, 34900);
    EXPECT_DOUBLE_EQ(data.summaryTotal.G_AFA, 490 + 3750);
    // The values stay in the group table after the report.
    const xbase::sql::Result rows =
        ReadGroupTable(p.groupTablePath, {"GRUPPEN_NR", "G_WERT", "G_AFA", "G_BUCH_ALT"}, false);
    ASSERT_EQ(rows.RowCount(), 3u);
    // Rows and columns count from 0, and the columns follow the list of fields above: row 1 is
    // group 2, column 1 G_WERT, column 2 G_AFA.
    EXPECT_DOUBLE_EQ(CellNumber(rows, 1, 1), 30000);
    EXPECT_DOUBLE_EQ(CellNumber(rows, 1, 2), 3750);
    EXPECT_DOUBLE_EQ(CellNumber(rows, 2, 1), 0);  // 999
    // Counts the records of the group table, including 999, which has no assets and is missing
    // from the summary.
    EXPECT_EQ(data.groupRecords, 3);
    EXPECT_TRUE(data.GroupBands());
}

// The asset's group 4 has no record in the group table. It still forms a group with its line, but
// there is no record to take a name from or to write totals to, so the summary stays empty.
TEST_F(ReportData, AGroupWithoutRecordPrintsWithoutNameAndWritesNothing) {
    MakeYear(2016, {{"  1", "Maschinen"}});
    FixtureAsset stray{
        .inv = "7", .name = "Ohne Gruppe", .group = "  4", .value = 100, .closing = 100};
    AddAssets(2016, {stray});
    // Without this call the 99.99 from the fixture would remain in group 1, which has no assets,
    // and the summary would have a value to show.
    ClearRegisterTotals(Params(2016));  // as the form does when it opens the group table
    const RegisterData data = BuildRegisterData(Params(2016));
    ASSERT_EQ(data.groups.size(), 1u);
    EXPECT_EQ(data.groups[0].G_BE, "");
    EXPECT_FALSE(data.groups[0].totalsWritten);
    EXPECT_TRUE(data.summary.empty());
}

TEST_F(ReportData, ATableWithOneGroupRecordHasNoGroupBandsButStillItsSummary) {
    MakeYear(2016);  // only "999"
    FixtureAsset a{.inv = "1", .name = "Regal", .group = "999", .value = 800, .closing = 700};
    AddAssets(2016, {a});
    const RegisterData data = BuildRegisterData(Params(2016));
    // The single record 999 gives no group bands, whereas the three records of the sample year do.
    EXPECT_FALSE(data.GroupBands());
    ASSERT_EQ(data.summary.size(), 1u);
    EXPECT_DOUBLE_EQ(data.summary[0].G_WERT, 800);
}

// Fills a line by hand, without tables, and changes one field after the other. Kind "D" takes its
// rate from VORZ_PROZ (30), kind "X" goes back to AFA_PROZ (10) and adds the remaining life to its
// text, and "L" has no text in the register.
TEST_F(ReportData, DetailTextsOfTheRegister) {
    RegisterLine line;
    line.asset.AFA_ART = "D";
    line.asset.AFA_PROZ = 10;
    line.asset.VORZ_PROZ = 30;
    EXPECT_DOUBLE_EQ(line.RateValue(), 30);
    EXPECT_EQ(line.KindText(), "degressiv");
    line.asset.AFA_ART = "X";
    line.asset.REST_ND = 5;
    EXPECT_DOUBLE_EQ(line.RateValue(), 10);
    EXPECT_EQ(line.KindText(), "linear nach degressiv [5 J.]");
    line.asset.AFA_ART = "L";
    EXPECT_EQ(line.KindText(), "");
    line.asset.ANSCH_OLD = 1200;
    line.asset.A_JAHR = 2015;
    EXPECT_EQ(line.EarlierValueLabel(), "Anschaffungswert bis 2015");
    // A value of 0 suppresses the label even though A_JAHR still holds 2015.
    line.asset.ANSCH_OLD = 0;
    EXPECT_EQ(line.EarlierValueLabel(), "");
}

// Four assets, of which two remain: one was acquired the day before the year begins, another the
// day after the entry limit. The date of acquisition decides here and not MERKER, which is "L" for
// all four, unlike the acquisitions sum of the register, which goes by 'Z'.
TEST_F(ReportData, AcquisitionsOfTheYearWithAllowance) {
    MakeYear(2016, {{"  1", "Maschinen"}});
    FixtureAsset a{.inv = "12",
                   .name = "Fräse",
                   .acquired = QDate(2016, 3, 10),
                   .value = 12345.67,
                   .ifb = 10,
                   .supplier = "Werkzeug AG",
                   .address = "Industriestraße 5, 4020 Linz"};
    FixtureAsset gwg{.inv = "13",
                     .name = "Bohrer",
                     .group = "999",
                     .kind = "5",
                     .acquired = QDate(2016, 2, 1),
                     .value = 300,
                     .supplier = "Baumarkt"};
    FixtureAsset old{.inv = "14", .name = "Alt", .acquired = QDate(2015, 12, 31), .value = 999};
    // After the entry limit.
    FixtureAsset late{.inv = "15", .name = "Zukunft", .acquired = QDate(2016, 11, 2), .value = 50};
    AddAssets(2016, {a, gwg, old, late});
    ReportParams p = Params(2016);
    p.entryLimit = QDate(2016, 11, 1);
    AcquisitionData data = BuildAcquisitionData(p);
    ASSERT_EQ(data.lines.size(), 2u);
    // Group 999 is left out of the inventory text, while group 1 is put in front of the number
    // with a hyphen. Both numbers are padded with zeros to five digits.
    EXPECT_EQ(data.lines[0].inventoryText, "00013");  // group 999, by acquisition date first
    // No address was given for this asset, so there is one line and no blank second one.
    EXPECT_EQ(data.lines[0].SupplierLines(), QStringList{"Baumarkt"});
    EXPECT_EQ(data.lines[1].inventoryText, "1-00012");
    EXPECT_EQ(data.lines[1].SupplierLines(),
              (QStringList{"Werkzeug AG", QString::fromUtf8("Industriestraße 5, 4020 Linz")}));
    // 10 % of 12345.67 is 1234.567, which is rounded to a whole amount, not to cents.
    EXPECT_DOUBLE_EQ(data.lines[1].ifbAmount, 1235.00);
    // Rounded before the comparison because a sum of binary fractions may differ from 12645.67 in
    // its last digits.
    EXPECT_DOUBLE_EQ(Round2(data.ANSCH_WERT), 12645.67);
    EXPECT_DOUBLE_EQ(data.ifb, 1235.00);

    p.withoutLowValue = true;  // "ohne GWG" leaves out group kind 5
    data = BuildAcquisitionData(p);
    ASSERT_EQ(data.lines.size(), 1u);
    EXPECT_EQ(data.lines[0].asset.BEZEICHNUN, QString::fromUtf8("Fräse"));
}

// Each following year takes off the planned amount until the book value is used up. In "plain"
// 1000 falls to 700, 400 and 100, and the last year gets just the remaining 100 instead of 300.
// Negative values run towards 0 in the same way. A disposed asset projects zeros in spite of its
// closing value, and with nothing planned the book value stays as it is.
TEST(ForecastProjection, CasesOfTheLinearContinuation) {
    struct Case {
        const char* name;
        double value, closing, planned;
        bool disposed;
        std::array<double, 4> d, b;
    };
    const Case cases[] = {
        {"plain", 1000, 1000.00, 300.00, false, {300, 300, 300, 100}, {700, 400, 100, 0}},
        {"negative", -500, -300.00, -100.00, false, {-100, -100, -100, 0}, {-200, -100, 0, 0}},
        {"disposed", 1000, 600, 300, true, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"nothing planned", 1000, 600, 0, false, {0, 0, 0, 0}, {600, 600, 600, 600}},
        {"large",
         2000000,
         1234567.89,
         123456.78,
         false,
         {123456.78, 123456.78, 123456.78, 123456.78},
         {1111111.11, 987654.33, 864197.55, 740740.77}},
    };
    for (const Case& c : cases) {
        const Projection p = ProjectAsset(c.value, c.closing, c.planned, c.disposed);
        for (size_t k = 0; k < 4; ++k) {
            // Index 0 is reported as D2 and B2, since the first column belongs to the year of the
            // report itself.
            EXPECT_DOUBLE_EQ(p.depreciation[k], c.d[k]) << c.name << " D" << k + 2;
            EXPECT_DOUBLE_EQ(p.bookValue[k], c.b[k]) << c.name << " B" << k + 2;
        }
    }
}

TEST(ForecastHeads, YearsAndClosingMonth) {
    EXPECT_EQ(ForecastYearHeads(2016),
              (QStringList{"AfA 2016", "AfA 2017", "AfA 2018", "AfA 2019", "AfA 2020"}));
    // Closing month 6, year 2010: the following years end on 30 June 2011 ... 2014.
    EXPECT_EQ(ForecastDateHeads(2010, QDate(2010, 6, 30), 6),
              (QStringList{"30.06.2010", "30.06.2011", "30.06.2012", "30.06.2013", "30.06.2014"}));
}

TEST_F(ReportData, ForecastSumsLeaveTheDisposedOutOfTheGrandBookValue) {
    MakeYear(2016, {{"  1", "Maschinen"}, {"  2", "Fahrzeuge"}});
    FixtureAsset a{.inv = "1",
                   .name = "Drehbank",
                   .value = 3000,
                   .amount = 300,
                   .closing = 1000,
                   .planned = 300};
    // A copy of the first asset, so it keeps a planned amount of 300; the projected sums below
    // show that a disposed asset adds nothing to them.
    FixtureAsset gone = a;
    gone.inv = "2";
    gone.name = "Altpresse";
    gone.merker = "A";
    gone.closing = 500;
    gone.disposed = QDate(2016, 5, 31);
    FixtureAsset car{.inv = "3",
                     .name = "Lieferwagen",
                     .group = "  2",
                     .value = 30000,
                     .amount = 3750,
                     .closing = 17250,
                     .planned = 3750};
    AddAssets(2016, {a, gone, car});
    ReportParams p = Params(2016);
    const ForecastData data = BuildForecastData(p);
    ASSERT_EQ(data.groups.size(), 2u);
    EXPECT_DOUBLE_EQ(data.groups[0].sums.BUCHW_NEU, 1500);  // the group counts the disposal
    EXPECT_DOUBLE_EQ(data.total.BUCHW_NEU, 1000 + 17250);   // the grand total does not
    EXPECT_DOUBLE_EQ(data.groups[0].sums.projected.depreciation[0], 300);
    // Closing value less one planned amount each: 1000 - 300 and 17250 - 3750.
    EXPECT_DOUBLE_EQ(data.total.projected.bookValue[0], 700 + 13500);
    // After four years the lathe is used up, and the van has 17250 - 4 * 3750 = 2250 left.
    EXPECT_DOUBLE_EQ(data.total.projected.bookValue[3], 0 + 2250);
    ASSERT_EQ(data.summary.size(), 2u);
    // In the summary index 0 is the year of the report, so index 1 matches bookValue[0] of the
    // projection.
    EXPECT_DOUBLE_EQ(data.summary[1].G_BUCH[1], 13500);
    // The amounts of the year itself include the disposed asset's 300, unlike the projected ones.
    EXPECT_DOUBLE_EQ(data.summaryTotal.G_AFA[0], 300 + 300 + 3750);
    EXPECT_EQ(data.lines[1].ClosingValueText(), "ABGANG");
    // The forecast writes out the kind "L", for which the register's line gives an empty text.
    EXPECT_EQ(data.lines[0].KindText(), "Abschreibungsart : linear");
}
