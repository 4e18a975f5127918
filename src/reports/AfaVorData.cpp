/*
 * Builds the forecast from a query that joins each asset to its group record. Each row becomes a
 * line with its four-year projection, and the sorted lines are then summed into groups and a grand
 * total. For the summary, the group sums go out to the group table and come back as rows. That
 * table is therefore shared state: its totals are cleared first and written before they are read.
 */
#include "reports/AfaVorData.h"

#include "reports/AssetRows.h"
#include "reports/GroupTotals.h"
#include "reports/ReportFormat.h"
#include "reports/ReportTexts.h"
#include "store/FileUtil.h"
#include "store/Rounding.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"

namespace tavo {

namespace {

// Every asset record is its own line (no DISTINCT).
constexpr const char* kForecastQuery =
    "SELECT u.invent_nr, u.bezeichnun, u.gruppen_nr, u.inb_datum, u.zug_datum, u.abg_datum, "
    "u.nutzdauer, u.afa_proz, u.ansch_wert, u.buchw_alt, u.afa_betrag, u.afa_kum, "
    "u.rest_absch, u.afa_art, u.afa_folge, u.buchw_neu, u.ifb_proz, u.merker, p.g_be "
    "FROM \"%s\" u LEFT OUTER JOIN \"%s\" p ON (u.gruppen_nr = p.gruppen_nr) "
    "ORDER BY u.gruppen_nr, u.invent_nr";

void AddTo(ForecastSums& sums, const ForecastLine& line, bool skipDisposedBookValue) {
    sums.ANSCH_WERT += line.asset.ANSCH_WERT;
    sums.AFA_BETRAG += line.asset.AFA_BETRAG;
    // Group sums pass false and the report total passes true. A group with a book value of 500 in
    // use and 200 marked 'A' shows 700, while the report total takes in 500.
    if (!(skipDisposedBookValue && line.Disposed())) sums.BUCHW_NEU += line.asset.BUCHW_NEU;
    sums.REST_ABSCH += line.asset.REST_ABSCH;
    for (size_t k = 0; k < 4; ++k) {
        sums.projected.depreciation[k] += line.projection.depreciation[k];
        sums.projected.bookValue[k] += line.projection.bookValue[k];
    }
}

}  // namespace

// With acquisition value 1000, closing value 250 and planned amount 100, the amounts are 100, 100,
// 50, 0 and the book values 150, 50, 0, 0. With all three negated, max gives the same series with
// negative signs, so the value stops at zero from either side.
Projection ProjectAsset(double acquisitionValue, double closingValue, double plannedAmount,
                        bool disposed) {
    Projection p;
    if (disposed) return p;
    double book = closingValue;
    for (size_t k = 0; k < 4; ++k) {
        const double amount =
            acquisitionValue > 0 ? std::min(book, plannedAmount) : std::max(book, plannedAmount);
        // The rounded value is the next year's limit, so binary remainders of a cent do not build
        // up into an extra amount.
        book = Round2(book - amount);
        p.depreciation[k] = amount;
        p.bookValue[k] = book;
    }
    return p;
}

QString ForecastLine::KindText() const {
    if (asset.AFA_ART == QLatin1String("L")) return QStringLiteral("Abschreibungsart : linear");
    return asset.AFA_ART;
}

// Goes by the disposal date, whereas the projection and the report total go by the 'A' mark in
// MERKER.
QString ForecastLine::ClosingValueText() const {
    return HasDisposalDate() ? QStringLiteral("ABGANG") : FormatMoney(asset.BUCHW_NEU);
}

QStringList ForecastYearHeads(int year) {
    QStringList heads;
    for (int k = 0; k < 5; ++k) heads << QStringLiteral("AfA %1").arg(year + k);
    return heads;
}

QStringList ForecastDateHeads(int year, const QDate& entryLimit, int closingMonth) {
    // The first head is the entry limit as given, so the loop starts at 1 and the five dates line
    // up with the five year heads.
    QStringList heads{DateText(entryLimit)};
    for (int k = 1; k < 5; ++k) heads << DateText(ClosingDay(year + k, closingMonth));
    return heads;
}

QStringList ForecastTotalFields() {
    QStringList fields{QStringLiteral("G_WERT"), QStringLiteral("G_BUCH_ALT"),
                       QStringLiteral("G_BUCH_NEU"), QStringLiteral("G_AFA"),
                       QStringLiteral("G_REST")};
    for (int k = 1; k <= 5; ++k)
        fields << QStringLiteral("G_AFA_%1").arg(k) << QStringLiteral("G_BUCH_%1").arg(k);
    return fields;
}

namespace {

// Every asset of the forecast query with its projection over the following years.
void ReadForecastLines(const ReportParams& params, ForecastData& data) {
    // The query names both tables by file name alone, and the one connection is opened from the
    // asset table's path, so it has to reach the group table too.
    const QString assetFile = FileNameOf(ResolvePath(params.assetTablePath));
    const QString groupFile = FileNameOf(ResolvePath(params.groupTablePath));
    xbase::sql::Connection connection = OpenConnection(ResolvePath(params.assetTablePath));
    // The outer join keeps an asset whose group number has no group record; its G_BE is then
    // empty. A group number recorded twice would repeat its assets and count them twice in the
    // sums.
    const xbase::sql::Result result =
        connection.Execute(SqlFormat(kForecastQuery, {assetFile, groupFile}).toStdString());
    const AssetRowReader reader(result);
    data.lines.reserve(result.RowCount());
    for (size_t row = 0; row < result.RowCount(); ++row) {
        ForecastLine line;
        line.asset = reader.Read(row);
        line.G_BE = reader.Text(row, "G_BE");
        // Disposed() reads MERKER from the asset, so the record has to be filled before this call.
        line.projection = ProjectAsset(line.asset.ANSCH_WERT, line.asset.BUCHW_NEU,
                                       line.asset.AFA_FOLGE, line.Disposed());
        data.lines.push_back(std::move(line));
    }
}

// The lines come sorted by group: one group per run of equal group numbers, with its sums.
void GroupForecastLines(ForecastData& data) {
    for (size_t i = 0; i < data.lines.size(); ++i) {
        const ForecastLine& line = data.lines[i];
        // Relies on the query's ORDER BY: a group number that came back after another would open a
        // second group. Numbers 10, 10, 20 give one group with first 0 and count 2, and one with
        // first 2 and count 1.
        if (data.groups.empty() || data.groups.back().GRUPPEN_NR != line.asset.GRUPPEN_NR)
            data.groups.push_back(ForecastGroup{line.asset.GRUPPEN_NR, line.G_BE, i, 0, {}});
        ++data.groups.back().count;
        AddTo(data.groups.back().sums, line, false);
        AddTo(data.total, line, true);
    }
}

void WriteForecastGroupTotals(const QString& groupTablePath,
                              const std::vector<ForecastGroup>& groups) {
    for (const ForecastGroup& group : groups) {
        std::vector<std::pair<QString, double>> totals{
            {QStringLiteral("G_WERT"), group.sums.ANSCH_WERT},
            {QStringLiteral("G_AFA_1"), group.sums.AFA_BETRAG},
            {QStringLiteral("G_BUCH_1"), group.sums.BUCHW_NEU}};
        for (size_t k = 0; k < 4; ++k) {
            // Field 1 holds the year itself, so projection index 0 goes to G_AFA_2 and index 3 to
            // G_AFA_5.
            totals.emplace_back(QStringLiteral("G_AFA_%1").arg(k + 2),
                                group.sums.projected.depreciation[k]);
            totals.emplace_back(QStringLiteral("G_BUCH_%1").arg(k + 2),
                                group.sums.projected.bookValue[k]);
        }
        WriteGroupTotals(groupTablePath, group.GRUPPEN_NR, totals);
    }
}

// The summary page reads the totals back from the group table, with their grand total.
void ReadForecastSummary(const QString& groupTablePath, ForecastData& data) {
    QStringList columns{QStringLiteral("GRUPPEN_NR"), QStringLiteral("G_BE"),
                        QStringLiteral("G_WERT")};
    for (int k = 1; k <= 5; ++k)
        columns << QStringLiteral("G_AFA_%1").arg(k) << QStringLiteral("G_BUCH_%1").arg(k);
    const xbase::sql::Result groups = ReadGroupTable(groupTablePath, columns, true);
    for (size_t row = 0; row < groups.RowCount(); ++row) {
        ForecastSummaryRow s;
        s.GRUPPEN_NR = CellText(groups, row, 0);
        s.G_BE = CellText(groups, row, 1);
        s.G_WERT = CellNumber(groups, row, 2);
        // Adds up the group rows, whose book values include assets marked 'A', so G_BUCH_1 here
        // can differ from BUCHW_NEU in the report total.
        data.summaryTotal.G_WERT += s.G_WERT;
        for (int k = 0; k < 5; ++k) {
            // Three columns come first, then pairs of amount and book value: k = 0 reads columns 3
            // and 4, k = 4 reads 11 and 12. The order of the column list above must match.
            s.G_AFA[static_cast<size_t>(k)] = CellNumber(groups, row, 3 + 2 * k);
            s.G_BUCH[static_cast<size_t>(k)] = CellNumber(groups, row, 4 + 2 * k);
            data.summaryTotal.G_AFA[static_cast<size_t>(k)] += s.G_AFA[static_cast<size_t>(k)];
            data.summaryTotal.G_BUCH[static_cast<size_t>(k)] += s.G_BUCH[static_cast<size_t>(k)];
        }
        data.summary.push_back(s);
    }
}

}  // namespace

ForecastData BuildForecastData(const ReportParams& params) {
    ForecastData data;
    // Clearing comes before everything else, so a group without assets in this run does not bring
    // earlier totals into the summary.
    ClearGroupTotals(params.groupTablePath, ForecastTotalFields());
    ReadForecastLines(params, data);
    GroupForecastLines(data);
    // Counts the records of the group table, not the groups found among the lines; GroupBands()
    // depends on this number.
    data.groupRecords = GroupRecordCount(params.groupTablePath);
    // Without the summary the group table is left with its totals cleared, and the summary rows
    // and their total stay empty.
    if (!params.summary) return data;

    WriteForecastGroupTotals(params.groupTablePath, data.groups);
    ReadForecastSummary(params.groupTablePath, data);
    return data;
}

}  // namespace tavo
