#pragma once

#include <QString>
#include <memory>

#include "reports/BandedReport.h"
#include "reports/ReportParams.h"

namespace tavo {

// The base of every report form: a form prepares its data when it is created (queries, group
// totals) and lays its report out; GetReport gives the report that the evaluation window sends
// to the preview, the printer or a PDF file. The caller frees the form.
class TrbReportForm {
public:
    virtual ~TrbReportForm() = default;
    TrbReportForm(const TrbReportForm&) = delete;
    TrbReportForm& operator=(const TrbReportForm&) = delete;

    virtual BandedReport& GetReport() = 0;
    // False when the form's main data set is empty: the output shows the no-data message.
    virtual bool HasData() const = 0;

protected:
    TrbReportForm() = default;
};

// Creates the report form of a class name of the evaluation window ("TPListZug", "TPAfaVor",
// ...); nullptr for a class that this build does not have. Errors of the data (a table that
// cannot be opened) propagate.
std::unique_ptr<TrbReportForm> CreateReportForm(const QString& className,
                                                const ReportParams& params);
// Whether CreateReportForm knows the class.
bool HasReportForm(const QString& className);

// The footer text of the system date and time, empty when the setting is off.
QString FooterDate(const ReportParams& params);

}  // namespace tavo
