#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "engine/AssetRecord.h"
#include "reports/ReportParams.h"

namespace tavo {

// The data of the asset register report (TPListZug): the register grouped by asset group with
// group and grand totals, the summary by group, and the list of the year's acquisitions with
// the investment allowance. Computed without painting; the form lays them out.

// One asset of the register: the selected columns of the asset table and the group name.
struct RegisterLine {
    AssetRecord asset;
    QString G_BE;

    bool Disposed() const { return !asset.ABG_DATUM.IsNull(); }
    // CALC_BUCHW_NEU: the closing book value, 0 for a disposed asset.
    double CalcBuchwNeu() const { return Disposed() ? 0.0 : asset.BUCHW_NEU; }
    // The rate column: VORZ_PROZ for a degressive asset, else AFA_PROZ.
    double RateValue() const;
    // "degressiv" for 'D', "linear nach degressiv [n J.]" for 'X', else empty.
    QString KindText() const;
    // The opening book value, empty for an asset acquired after the first day of the year.
    QString OpeningValueText(const QDate& yearStart) const;
    // "ABGANG" for a disposed asset, else the closing book value.
    QString ClosingValueText() const;
    // "Anschaffungswert bis ####" with A_JAHR, empty when ANSCH_OLD is 0.
    QString EarlierValueLabel() const;
};

struct RegisterSums {
    double ANSCH_WERT = 0;
    double BUCHW_ALT = 0;
    double AFA_BETRAG = 0;
    double CALC_BUCHW_NEU = 0;
    double REST_ABSCH = 0;
    double VORZ_ABSCH = 0;
    void Add(const RegisterLine& line);
};

struct RegisterGroup {
    QString GRUPPEN_NR;
    QString G_BE;      // empty when the group table has no record of the group
    size_t first = 0;  // index of its first line
    size_t count = 0;  // number of its lines
    RegisterSums sums;
    double acquisitions = 0;  // sum of ANSCH_WERT of the group's assets with MERKER 'Z'
    bool totalsWritten = false;
};

// One group of the summary page, read back from the group table.
struct SummaryRow {
    QString GRUPPEN_NR, G_BE;
    double G_WERT = 0, G_WERT_NEU = 0, G_BUCH_ALT = 0, G_AFA = 0, G_BUCH_NEU = 0, G_REST = 0,
           G_VORZ = 0;
};

struct RegisterData {
    std::vector<RegisterLine> lines;
    std::vector<RegisterGroup> groups;
    RegisterSums total;
    qint64 groupRecords = 0;  // records of the group table
    std::vector<SummaryRow> summary;
    SummaryRow summaryTotal;  // the sums of the summary rows

    // Group header and footer print only when the group table holds more than one record.
    bool GroupBands() const { return groupRecords > 1; }
};

// One acquisition of the year.
struct AcquisitionLine {
    AssetRecord asset;
    QString inventoryText;  // "5-00012", or "00012" for group 999
    double ifbAmount = 0;   // IfbAmount(IFB_PROZ, ANSCH_WERT)
    // The description lines under the first: FIRMA and ANSCHRIFT of the supplier; the address
    // is left out when empty, and then the firm too when it is empty.
    QStringList SupplierLines() const;
};

struct AcquisitionData {
    std::vector<AcquisitionLine> lines;
    double ANSCH_WERT = 0;
    double AFA_BETRAG = 0;
    double ifb = 0;
};

// The investment allowance of one asset in whole currency units: percent × value / 100 rounded
// to cents, then divided by 100, rounded to cents again and multiplied by 100.
double IfbAmount(int percent, double acquisitionValue);

// Which allowance columns and heads print, by the year Y of the evaluation window and the year
// M of the main window.
struct AllowanceLayout {
    bool heads = false;         // Y before 2020: the allowance heads print
    QStringList headLines;      // their texts (IFB before 2007, FBiG 2007 to 2019)
    bool currencyHead = false;  // Y before 2007 or after 2019: the currency above the amount
    bool ifbColumns = false;    // percentage and amount of the IFB
    bool ifbSum = false;        // the summary line "[ Investitionsfreibetrag ]"
    bool fbigColumn = false;    // "Ja"/"Nein" of FBIG in the place of the amount
    bool registerBox = false;   // Y before 2024: the register's check box column
    QString registerHead;       // "IFB", or "GFB" when M is after 2012
};
AllowanceLayout AllowanceLayoutFor(int year, int mainYear);

// The total fields the register clears when it opens the group table.
QStringList RegisterTotalFields();

// Clears the register's total fields of the group table.
void ClearRegisterTotals(const ReportParams& params);
// Reads the register (QuList: every asset record of the year, one line each, with its group
// name, by group and inventory number), computes the totals and writes each group's totals
// into the group table; then reads the summary rows back.
RegisterData BuildRegisterData(const ReportParams& params);
// Reads the acquisitions (QuZug) from the first day of the business year to the entry limit,
// without low-value assets when asked, by acquisition date.
AcquisitionData BuildAcquisitionData(const ReportParams& params);

}  // namespace tavo
