#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "engine/AssetRecord.h"
#include "reports/ReportParams.h"

namespace tavo {

// The data of the depreciation forecast (TPAfaVor): every asset of the year with its
// depreciation and book value of the year and the plain linear continuation over the four
// following years, grouped by asset group with group and grand totals, and the summary by group.

// The four projected years: index 0 is year Y+1 (D2, B2) ... index 3 year Y+4 (D5, B5).
struct Projection {
    std::array<double, 4> depreciation{};
    std::array<double, 4> bookValue{};
};

// The projection of one asset from its closing book value and its planned yearly amount F:
// each year the amount is min(book value, F) for a positive acquisition value, max(book value,
// F) for one of 0 or less, and the book value falls by it; a disposed asset projects zeros.
// Book values are kept to the cent.
Projection ProjectAsset(double acquisitionValue, double closingValue, double plannedAmount,
                        bool disposed);

struct ForecastLine {
    AssetRecord asset;
    QString G_BE;
    Projection projection;

    bool Disposed() const { return asset.MERKER == QLatin1String("A"); }
    bool HasDisposalDate() const { return !asset.ABG_DATUM.IsNull(); }
    // "Abschreibungsart : linear" for 'L', else AFA_ART as stored.
    QString KindText() const;
    // The book value of the year, or "ABGANG" for an asset with a disposal date.
    QString ClosingValueText() const;
};

struct ForecastSums {
    double ANSCH_WERT = 0;
    double AFA_BETRAG = 0;
    double BUCHW_NEU = 0;  // group sums: all assets; report sums: assets not disposed ('A')
    double REST_ABSCH = 0;
    Projection projected;
};

struct ForecastGroup {
    QString GRUPPEN_NR;
    QString G_BE;
    size_t first = 0;
    size_t count = 0;
    ForecastSums sums;
};

struct ForecastSummaryRow {
    QString GRUPPEN_NR, G_BE;
    double G_WERT = 0;
    std::array<double, 5> G_AFA{};   // G_AFA_1 ... G_AFA_5
    std::array<double, 5> G_BUCH{};  // G_BUCH_1 ... G_BUCH_5
};

struct ForecastData {
    std::vector<ForecastLine> lines;
    std::vector<ForecastGroup> groups;
    ForecastSums total;
    qint64 groupRecords = 0;
    std::vector<ForecastSummaryRow> summary;  // only with "mit Zusammenstellung"
    ForecastSummaryRow summaryTotal;

    bool GroupBands() const { return groupRecords > 1; }
};

// The column heads: "AfA %d" for Y ... Y+4, and the dates of the book values: the entry limit
// of the year, then the last day of the closing month in Y+1 ... Y+4 ("dd.mm.yyyy").
QStringList ForecastYearHeads(int year);
QStringList ForecastDateHeads(int year, const QDate& entryLimit, int closingMonth);

// The total fields the forecast clears when it opens the group table.
QStringList ForecastTotalFields();

// Reads the assets (every record its own line, by group and inventory number), projects them,
// sums them and, with "mit Zusammenstellung", writes each group's totals into the group table
// and reads the summary rows back.
ForecastData BuildForecastData(const ReportParams& params);

}  // namespace tavo
