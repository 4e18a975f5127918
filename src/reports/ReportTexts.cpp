/*
 * Builds the short texts that report headers and footers share from client data, years and page
 * numbers, keeping no state. Both tax-office blocks start from TaxOfficeText, and its empty result
 * means different things to them: the standard block keeps its lines but blanks the office and the
 * number, while the forecast block vanishes. Page numbers count from 1 and are shifted by
 * firstPage.
 */
#include "reports/ReportTexts.h"

#include "reports/ReportFormat.h"

namespace tavo {

QString TaxOfficeText(const ReportClient& client, int year) {
    if (client.fiAmt.trimmed().isEmpty()) return {};
    return (year >= 2020 ? QStringLiteral("Dienststelle ") : QStringLiteral("Finanzamt ")) +
           client.fiAmt;
}

QString TaxUnitWord(int year) {
    return year > 2004 ? QStringLiteral("Team") : QStringLiteral("Referat");
}

std::vector<TaxOfficeLine> StandardTaxOfficeBlock(const ReportClient& client, int year) {
    std::vector<TaxOfficeLine> lines;
    if (year >= 2020) lines.push_back({QStringLiteral("Finanzamt Österreich"), QString()});
    const QString office = TaxOfficeText(client, year);
    // Added even when empty, so the lines below keep their place in the block.
    lines.push_back({office, QString()});
    const QString number =
        office.isEmpty() ? QString() : QStringLiteral("%1  %2").arg(client.fiNr, client.stnr);
    lines.push_back({QStringLiteral("St.Nr."), number});
    lines.push_back({QStringLiteral("Team"), client.ref});
    return lines;
}

std::vector<TaxOfficeLine> ForecastTaxOfficeBlock(const ReportClient& client, int year) {
    const QString office = TaxOfficeText(client, year);
    if (office.isEmpty()) return {};
    return {{QStringLiteral("Finanzamt Österreich"), QString()},
            {office, QString()},
            {QStringLiteral("St.Nr."), client.stnr},
            {TaxUnitWord(year), client.ref}};
}

QString PageLabelText(int firstPage, int page, bool withPageNumbers) {
    if (firstPage == 0 || !withPageNumbers) return {};
    return QStringLiteral("Seite : %1").arg(firstPage + page - 1);
}

// With firstPage 5, page 3 of 20 gives "Seite 7" or "Seite 7 von 24": the total is shifted like
// the page, 5 + 20 - 1 = 24.
QString PageVariableText(PageNumberStyle style, int firstPage, int page, int pageCount) {
    switch (style) {
        case PageNumberStyle::PageNumber:
            return QStringLiteral("Seite %1").arg(firstPage + page - 1);
        case PageNumberStyle::PageOfPages:
            return QStringLiteral("Seite %1 von %2")
                .arg(firstPage + page - 1)
                .arg(firstPage + pageCount - 1);
        case PageNumberStyle::None:
            break;
    }
    return {};
}

QString CurrencyLabel(int year) {
    return year < 2002 ? QStringLiteral("ATS") : QStringLiteral("EUR");
}

QString PeriodText(const QDate& start, const QDate& end) {
    return LongDateText(start) + QStringLiteral(" bis ") + LongDateText(end);
}

QDate ClosingDay(int year, int closingMonth) {
    const int month = closingMonth >= 1 && closingMonth <= 12 ? closingMonth : 12;
    // The first of the month exists in every month and lets Qt supply the length, so February 2024
    // ends on the 29th.
    const QDate first(year, month, 1);
    return QDate(year, month, first.daysInMonth());
}

QString InventoryNumberText(const QString& groupNumber, const QString& inventoryNumber) {
    // toInt gives 0 for text that is no whole number, so an empty inventory number prints as
    // "00000". Group "12" with number "34" gives "12-00034".
    const int invent = inventoryNumber.trimmed().toInt();
    const QString padded = QStringLiteral("%1").arg(invent, 5, 10, QLatin1Char('0'));
    if (groupNumber.trimmed() == QLatin1String("999")) return padded;
    return QStringLiteral("%1-%2").arg(groupNumber.trimmed().toInt()).arg(padded);
}

QString GroupFooterName(const QString& groupName) {
    return QStringLiteral("Summe : ") + groupName;
}

}  // namespace tavo
