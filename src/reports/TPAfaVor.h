#pragma once

#include "reports/AfaVorData.h"
#include "reports/TrbReportForm.h"

namespace tavo {

// The depreciation forecast (form caption "Anlagenvorschau", report rbAfAVor, document
// "Abschreibungsvorschau"), A4 landscape: every asset of the year with the depreciation and
// book value of the year and of the four following years, by asset group with group totals and
// either the grand totals or the summary page by group. All amounts are euro amounts.
class TPAfaVor : public TrbReportForm {
public:
    explicit TPAfaVor(const ReportParams& params);

    BandedReport& GetReport() override { return m_report; }
    bool HasData() const override { return !m_data.lines.empty(); }

    const ForecastData& Data() const { return m_data; }
    // "Abschreibungsvorschau 2016 bis 2020".
    QString Title() const;

private:
    Band Header(const PageInfo& page, bool summary) const;
    Band Footer() const;
    void AddMain();
    void AddSummary();

    ReportParams m_params;
    ForecastData m_data;
    QStringList m_yearHeads;
    QStringList m_dateHeads;
    BandedReport m_report;
};

}  // namespace tavo
