/*
 * Collects the figures of the asset register and of the acquisition list, without drawing
 * anything. For the register, the sorted asset lines are folded into groups, the group totals are
 * stored in the group table, and the summary is read back from that table. ClearRegisterTotals
 * therefore has to run before BuildRegisterData, or groups that no longer have lines would bring
 * old totals into the summary. The acquisition list only reads.
 */
#include "reports/ListZugData.h"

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

// Every asset record is its own line: no DISTINCT, so that two equal records both print and
// both count in the totals.
constexpr const char* kRegisterQuery =
    "SELECT u.invent_nr, u.bezeichnun, u.firma, u.gruppen_nr, u.zug_datum, u.abg_datum, "
    "u.nutzdauer, u.afa_proz, u.ansch_wert, u.ansch_old, u.a_jahr, u.buchw_alt, u.afa_betrag, "
    "u.afa_kum, u.rest_nd, u.rest_absch, u.vorz_absch, u.vorz_proz, u.afa_art, u.buchw_neu, "
    "u.ifb_proz, u.merker, u.fbig, p.g_be FROM \"%s\" u LEFT OUTER JOIN \"%s\" p "
    "ON (u.gruppen_nr = p.gruppen_nr) ORDER BY u.gruppen_nr, u.invent_nr";

// Both date limits are inclusive. The second %s takes the optional low-value condition, or
// nothing.
constexpr const char* kAcquisitionQuery =
    "SELECT u.invent_nr, u.bezeichnun, u.gruppen_nr, u.firma, u.anschrift, u.afa_betrag, "
    "u.zug_datum, u.nutzdauer, u.ansch_wert, u.ifb_proz, u.fbig FROM \"%s\" u "
    "WHERE (u.zug_datum >= :zug_dat_min) AND (u.zug_datum <= :zug_dat_max) %s "
    "ORDER BY u.zug_datum, u.invent_nr";

xbase::sql::Result RunOnDirectory(const QString& tablePath, const QString& statement,
                                  const xbase::sql::Params& params = {}) {
    // The connection ends with this function, so callers read the result after it is gone.
    xbase::sql::Connection connection = OpenConnection(ResolvePath(tablePath));
    return connection.Execute(statement.toStdString(), params);
}

}  // namespace

double RegisterLine::RateValue() const {
    return asset.AFA_ART == QLatin1String("D") ? asset.VORZ_PROZ : asset.AFA_PROZ;
}

QString RegisterLine::KindText() const {
    if (asset.AFA_ART == QLatin1String("D")) return QStringLiteral("degressiv");
    if (asset.AFA_ART == QLatin1String("X"))
        return QStringLiteral("linear nach degressiv [") + FormatPattern(asset.REST_ND, "##0") +
               QStringLiteral(" J.]");
    return {};
}

QString RegisterLine::OpeningValueText(const QDate& yearStart) const {
    const QDate acquired = ToQDate(asset.ZUG_DATUM);
    // Only a later date blanks the value. With a year starting on 1 January, an asset of that day
    // still prints its value and one of 2 January does not; an invalid date on either side prints
    // it as well.
    if (acquired.isValid() && yearStart.isValid() && acquired > yearStart) return {};
    return FormatMoney(asset.BUCHW_ALT);
}

QString RegisterLine::ClosingValueText() const {
    return Disposed() ? QStringLiteral("ABGANG") : FormatMoney(asset.BUCHW_NEU);
}

QString RegisterLine::EarlierValueLabel() const {
    if (asset.ANSCH_OLD == 0) return {};
    // Without a year the label would read "bis 0", so it is dropped even when there is an earlier
    // value.
    return asset.A_JAHR == 0 ? QString()
                             : QStringLiteral("Anschaffungswert bis %1").arg(asset.A_JAHR);
}

void RegisterSums::Add(const RegisterLine& line) {
    ANSCH_WERT += line.asset.ANSCH_WERT;
    BUCHW_ALT += line.asset.BUCHW_ALT;
    AFA_BETRAG += line.asset.AFA_BETRAG;
    // Uses the calculated value, so a disposed asset adds 0, in step with the "ABGANG" printed in
    // its line.
    CALC_BUCHW_NEU += line.CalcBuchwNeu();
    REST_ABSCH += line.asset.REST_ABSCH;
    VORZ_ABSCH += line.asset.VORZ_ABSCH;
}

QStringList AcquisitionLine::SupplierLines() const {
    if (asset.ANSCHRIFT.isEmpty()) {
        if (asset.FIRMA.isEmpty()) return {};
        return {asset.FIRMA};
    }
    // With an address present, an empty firm still takes its line, so the address stays on the
    // second one.
    return {asset.FIRMA, asset.ANSCHRIFT};
}

double IfbAmount(int percent, double acquisitionValue) {
    // For 9 percent of 1234.56 this gives 111.11; divided by 100 and rounded it is 1.11, and the
    // result is 111.
    const double exact = RoundToCents(percent * acquisitionValue / 100.0);
    return RoundToCents(exact / 100.0) * 100.0;
}

AllowanceLayout AllowanceLayoutFor(int year, int mainYear) {
    AllowanceLayout l;
    // 2007 and 2019 both belong to the FBiG years.
    const bool fbigYears = year >= 2007 && year <= 2019;
    l.heads = year < 2020;
    if (l.heads) {
        l.headLines =
            fbigYears ? QStringList{QStringLiteral("Freibetrag für investierte"),
                                    QStringLiteral("Gewinne - FBiG"), QStringLiteral("(§10 EStG)")}
                      : QStringList{QStringLiteral("Investitionsfreibetrag"), QStringLiteral("%"),
                                    QStringLiteral("Betrag")};
    }
    l.currencyHead = year < 2007 || year > 2019;
    // Depends on both years: 2005 with main year 2005 shows the IFB columns, but 2005 with main
    // year 2015 does not and gets the FBIG column, although its heads are still the IFB ones.
    l.ifbColumns = !fbigYears && mainYear <= 2012;
    l.ifbSum = l.heads && !fbigYears;
    // The FBIG text stands in the place of the amount; where the IFB amount prints there (years
    // before 2007 with a main-window year up to 2012) the amount keeps it.
    l.fbigColumn = !l.ifbColumns;
    l.registerBox = year < 2024;
    // From 2024 on there is no box and registerHead stays empty.
    if (l.registerBox)
        l.registerHead = mainYear > 2012 ? QStringLiteral("GFB") : QStringLiteral("IFB");
    return l;
}

// G_SOND is only reset here; WriteRegisterGroupTotals stores the other seven fields.
QStringList RegisterTotalFields() {
    return {QStringLiteral("G_WERT"),     QStringLiteral("G_WERT_NEU"),
            QStringLiteral("G_BUCH_ALT"), QStringLiteral("G_BUCH_NEU"),
            QStringLiteral("G_AFA"),      QStringLiteral("G_REST"),
            QStringLiteral("G_SOND"),     QStringLiteral("G_VORZ")};
}

void ClearRegisterTotals(const ReportParams& params) {
    ClearGroupTotals(params.groupTablePath, RegisterTotalFields());
}

namespace {

// The lines come sorted by group: one group per run of equal group numbers, with its sums and
// the acquisitions of the year among them.
void GroupRegisterLines(RegisterData& data) {
    // Relies on the query's order by group number. Numbers 1, 1, 2 give one group with first 0 and
    // count 2, and one with first 2 and count 1. Unsorted lines would open a second group of the
    // same number, whose totals would overwrite the first one's in the table.
    for (size_t i = 0; i < data.lines.size(); ++i) {
        const RegisterLine& line = data.lines[i];
        if (data.groups.empty() || data.groups.back().GRUPPEN_NR != line.asset.GRUPPEN_NR)
            data.groups.push_back(
                RegisterGroup{line.asset.GRUPPEN_NR, line.G_BE, i, 0, {}, 0, false});
        // Taken after the push_back, which may move the groups in memory and leave an earlier
        // reference dangling.
        RegisterGroup& group = data.groups.back();
        ++group.count;
        group.sums.Add(line);
        // These assets are already part of the ANSCH_WERT sum; this is a separate share of it, not
        // an addition.
        if (line.asset.MERKER == QLatin1String("Z")) group.acquisitions += line.asset.ANSCH_WERT;
        data.total.Add(line);
    }
}

void WriteRegisterGroupTotals(const QString& groupTablePath, std::vector<RegisterGroup>& groups) {
    // A group without a record in the table keeps totalsWritten false. Its lines still count in
    // the grand total of the register, but it cannot appear in the summary.
    for (RegisterGroup& group : groups) {
        group.totalsWritten =
            WriteGroupTotals(groupTablePath, group.GRUPPEN_NR,
                             {{QStringLiteral("G_WERT"), group.sums.ANSCH_WERT},
                              {QStringLiteral("G_WERT_NEU"), group.acquisitions},
                              {QStringLiteral("G_BUCH_ALT"), group.sums.BUCHW_ALT},
                              {QStringLiteral("G_AFA"), group.sums.AFA_BETRAG},
                              {QStringLiteral("G_BUCH_NEU"), group.sums.CALC_BUCHW_NEU},
                              {QStringLiteral("G_REST"), group.sums.REST_ABSCH},
                              {QStringLiteral("G_VORZ"), group.sums.VORZ_ABSCH}});
    }
}

// The summary reads the totals back from the group table, with their grand total.
void ReadRegisterSummary(const QString& groupTablePath, RegisterData& data) {
    // The order of these columns fixes the indexes 0 to 8 used below, so change both together. The
    // final `true` leaves out groups whose G_WERT is 0, even if another of their totals is not.
    const xbase::sql::Result groups = ReadGroupTable(
        groupTablePath,
        {QStringLiteral("GRUPPEN_NR"), QStringLiteral("G_BE"), QStringLiteral("G_WERT"),
         QStringLiteral("G_WERT_NEU"), QStringLiteral("G_BUCH_ALT"), QStringLiteral("G_AFA"),
         QStringLiteral("G_BUCH_NEU"), QStringLiteral("G_REST"), QStringLiteral("G_VORZ")},
        true);
    for (size_t row = 0; row < groups.RowCount(); ++row) {
        SummaryRow s;
        s.GRUPPEN_NR = CellText(groups, row, 0);
        s.G_BE = CellText(groups, row, 1);
        s.G_WERT = CellNumber(groups, row, 2);
        s.G_WERT_NEU = CellNumber(groups, row, 3);
        s.G_BUCH_ALT = CellNumber(groups, row, 4);
        s.G_AFA = CellNumber(groups, row, 5);
        s.G_BUCH_NEU = CellNumber(groups, row, 6);
        s.G_REST = CellNumber(groups, row, 7);
        s.G_VORZ = CellNumber(groups, row, 8);
        // Adds up the stored amounts, which are rounded to cents, so the total matches the rows
        // above it. It can differ from the register's own total, which sums unrounded values and
        // includes groups missing from the table.
        data.summaryTotal.G_WERT += s.G_WERT;
        data.summaryTotal.G_WERT_NEU += s.G_WERT_NEU;
        data.summaryTotal.G_BUCH_ALT += s.G_BUCH_ALT;
        data.summaryTotal.G_AFA += s.G_AFA;
        data.summaryTotal.G_BUCH_NEU += s.G_BUCH_NEU;
        data.summaryTotal.G_REST += s.G_REST;
        data.summaryTotal.G_VORZ += s.G_VORZ;
        data.summary.push_back(s);
    }
}

}  // namespace

RegisterData BuildRegisterData(const ReportParams& params) {
    RegisterData data;
    const QString assetFile = FileNameOf(ResolvePath(params.assetTablePath));
    const QString groupFile = FileNameOf(ResolvePath(params.groupTablePath));
    // Both tables are named by file name alone on a connection opened for the asset table's path,
    // so the group table has to be reachable from there.
    const xbase::sql::Result result =
        RunOnDirectory(params.assetTablePath, SqlFormat(kRegisterQuery, {assetFile, groupFile}));
    const AssetRowReader reader(result);
    data.lines.reserve(result.RowCount());
    // The outer join keeps assets whose group has no record. If the group table held a number
    // twice, each asset of that group would come back twice and count twice.
    for (size_t row = 0; row < result.RowCount(); ++row)
        data.lines.push_back(RegisterLine{reader.Read(row), reader.Text(row, "G_BE")});
    GroupRegisterLines(data);
    data.groupRecords = GroupRecordCount(params.groupTablePath);
    // Must come after the grouping and before the summary is read, because the summary takes its
    // figures from the table and not from data.groups.
    WriteRegisterGroupTotals(params.groupTablePath, data.groups);
    ReadRegisterSummary(params.groupTablePath, data);
    return data;
}

AcquisitionData BuildAcquisitionData(const ReportParams& params) {
    AcquisitionData data;
    const QString assetFile = FileNameOf(ResolvePath(params.assetTablePath));
    // The condition is fixed text, not user input, so it can be put straight into the statement.
    const QString statement =
        SqlFormat(kAcquisitionQuery,
                  {assetFile, params.withoutLowValue ? QStringLiteral("AND (u.gruppen_ze <> '5')")
                                                     : QString()});
    xbase::sql::Params values;
    // The list runs from the first day of the year up to and including the entry limit.
    values["zug_dat_min"] = xbase::Value(ToXDate(params.yearStart));
    values["zug_dat_max"] = xbase::Value(ToXDate(params.entryLimit));
    const xbase::sql::Result result = RunOnDirectory(params.assetTablePath, statement, values);
    const AssetRowReader reader(result);
    for (size_t row = 0; row < result.RowCount(); ++row) {
        AcquisitionLine line;
        line.asset = reader.Read(row);
        line.inventoryText = InventoryNumberText(line.asset.GRUPPEN_NR, line.asset.INVENT_NR);
        // Rounded per asset, so the sum can differ from the allowance on the total value: 9
        // percent of 560 gives 50, twice that is 100, while 9 percent of 1120 gives 101.
        line.ifbAmount = IfbAmount(line.asset.IFB_PROZ, line.asset.ANSCH_WERT);
        data.ANSCH_WERT += line.asset.ANSCH_WERT;
        data.AFA_BETRAG += line.asset.AFA_BETRAG;
        data.ifb += line.ifbAmount;
        // Has to stay last in the loop, since the sums above still read the line before it is
        // moved away.
        data.lines.push_back(std::move(line));
    }
    return data;
}

}  // namespace tavo
