#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "reports/ReportParams.h"

namespace tavo {

// The header and page texts all report forms share.

// One line of a tax-office block: a label on the left, a value right-aligned to the widest
// line (either may be empty).
struct TaxOfficeLine {
    QString label;
    QString value;
    bool operator==(const TaxOfficeLine&) const = default;
};

// "Dienststelle %s" from 2020, "Finanzamt %s" before, with FI_AMT; empty when FI_AMT is empty.
QString TaxOfficeText(const ReportClient& client, int year);
// "Team" for years after 2004, "Referat" for 2004 and earlier.
QString TaxUnitWord(int year);

// The common block of the report headers: "Finanzamt Österreich" (from 2020), the tax-office
// line, "St.Nr." with "FI_NR  STNR" (empty without FI_AMT), "Team" with REF. Before 2020 the
// first line is left out, so the others move up.
std::vector<TaxOfficeLine> StandardTaxOfficeBlock(const ReportClient& client, int year);
// The forecast's block: "Finanzamt Österreich" in every year, the tax-office line, "St.Nr."
// with STNR alone, the unit word of the year with REF; empty when the tax-office line is.
std::vector<TaxOfficeLine> ForecastTaxOfficeBlock(const ReportClient& client, int year);

// The page label "Seite : %d" with firstPage + page - 1; empty when firstPage is 0 or page
// numbers are switched off.
QString PageLabelText(int firstPage, int page, bool withPageNumbers = true);
// The page variable: "Seite 5" or "Seite 5 von 24" (counting from firstPage), empty for the
// style None.
QString PageVariableText(PageNumberStyle style, int firstPage, int page, int pageCount);

// "ATS" for years before 2002, else "EUR".
QString CurrencyLabel(int year);
// "1. Jänner ..." style period: LongDateText(start) + " bis " + LongDateText(end).
QString PeriodText(const QDate& start, const QDate& end);

// The last day of month `closingMonth` (1..12, else 12) of `year`.
QDate ClosingDay(int year, int closingMonth);

// "%d-%.5d" with group and inventory number, "%.5d" alone for group "999" (both read as
// whole numbers).
QString InventoryNumberText(const QString& groupNumber, const QString& inventoryNumber);

// "Summe : " + group name.
QString GroupFooterName(const QString& groupName);

}  // namespace tavo
