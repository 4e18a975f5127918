#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tavo {

// The page-number style of a report's page variable (print setting "FmExtra_RgPageSet").
enum class PageNumberStyle { PageNumber = 0, PageOfPages = 1, None = 2 };

// The print settings of ORVO.INI as the reports read them.
struct PrintSettings {
    int pageSize = 0;             // "FmExtra_RgPageSize": 0 whole page, 1 page width, 2 100 %
    bool pageContinue = false;    // "FmExtra_ckbPageContinue"
    bool duplex = false;          // "FmExtra_ckbDuplex"
    int pageSet = 0;              // "FmExtra_RgPageSet": 0, 1 or 2 (PageNumberStyle)
    bool systemDate = true;       // "FmExtra_ckbSDate"
    bool alternateColour = true;  // "FmExtra_ckbWithClr"

    PageNumberStyle Style() const {
        return pageSet == 1   ? PageNumberStyle::PageOfPages
               : pageSet == 2 ? PageNumberStyle::None
                              : PageNumberStyle::PageNumber;
    }
    // Reads the keys of ORVO.INI with the report window's defaults (above).
    static PrintSettings Read();
};

// The client's data a report header prints.
struct ReportClient {
    QString number;            // "900"
    QString firma;             // FIRMA
    QStringList addressLines;  // FIRMA_2, FIRMA_3, STRASSE, "PLZ ORT", each when not empty
    QString fiAmt, fiNr, stnr, ref;
    int closingMonth = 12;    // BILAN_MON; 12 when empty
    QString clientDirectory;  // with a trailing "/"
};

// Everything a report form reads from the evaluation window while it builds its report.
struct ReportParams {
    ReportClient client;
    QString clientText;  // the client designation of the window's client strip

    int year = 0;      // the year selected in the evaluation window
    int mainYear = 0;  // the year selected in the main window
    QDate yearStart;   // first day of the business year
    QDate yearEnd;     // last day of the business year
    QDate entryLimit;  // the earlier of yearEnd and today
    QString assetTablePath;
    QString groupTablePath;
    QDate today;
    QDateTime now;  // the system date and time of the page footers

    // Options of the evaluation window.
    bool eachGroupNewPage = true;  // "Jede Gruppe ein Blatt" (enabled and ticked)
    bool coverSheet = false;       // "mit Deckblatt bei Anlagenverzeichnis"
    bool summary = true;           // "mit Zusammenstellung" (enabled and ticked)
    bool withSupplier = false;     // "mit Lieferfirma"
    bool withoutLowValue = false;  // "ohne GWG"
    bool withInsuredValue = true;  // "mit Versicherungswert"
    bool withPageNumbers = true;   // "mit Seitenzahlanzeige"
    int firstPage = 1;             // "Seitenzähler ab"
    int standardChoice = 0;        // 0 asset register, 1 acquisitions, 2 both

    PrintSettings print;
};

}  // namespace tavo
