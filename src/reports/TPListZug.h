#pragma once

#include <QStringList>
#include <optional>

#include "reports/CommonBands.h"
#include "reports/ListZugData.h"
#include "reports/TrbReportForm.h"

namespace tavo {

// The asset register report (form caption "Anlagenverzeichnis", report rbListZug): an optional
// cover sheet, the register grouped by asset group with group totals and either the grand
// totals or the summary page by group, and the list of the year's acquisitions, as the
// evaluation window's standard-report choice asks (0 register, 1 acquisitions, 2 both).
// Creating the form clears the group totals of the year's group table; the register writes each
// group's totals there.
class TPListZug : public TrbReportForm {
public:
    explicit TPListZug(const ReportParams& params);

    BandedReport& GetReport() override { return m_report; }
    bool HasData() const override;

    const ReportParams& Params() const { return m_params; }
    // The data the report shows (the register only for choices 0 and 2, the acquisitions only
    // for 1 and 2).
    const std::optional<RegisterData>& Register() const { return m_register; }
    const std::optional<AcquisitionData>& Acquisitions() const { return m_acquisitions; }

    // "Anlagenverzeichnis zum 31. Dezember 2016".
    QString RegisterTitle() const;
    // "Anlagenzugänge  1. Jänner 2016 bis 31. Dezember 2016".
    QString AcquisitionTitle() const;
    // The letterhead of the cover sheet: the text of "ORVO<client>.RTF" in the client
    // directory when that file exists, else FIRMA and the address lines.
    QStringList Letterhead() const;

private:
    void AddCoverSheet();
    void AddRegister();
    void AddSummary();
    void AddAcquisitions();
    Band RegisterHeader(const PageInfo& page) const;
    Band RegisterDetail(const RegisterLine& line) const;
    Band SummaryHeader(const PageInfo& page) const;
    Band AcquisitionHeader(const PageInfo& page) const;
    HeaderBlock CommonHeader(const QString& title, const PageInfo& page, bool hideEmptyTax) const;
    Band Footer() const;

    ReportParams m_params;
    AllowanceLayout m_allowance;
    std::optional<RegisterData> m_register;
    std::optional<AcquisitionData> m_acquisitions;
    BandedReport m_report;
};

}  // namespace tavo
