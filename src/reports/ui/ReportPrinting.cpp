#include "reports/ui/ReportPrinting.h"

#include <QPrintDialog>
#include <QPrinter>

#include "reports/BandedReport.h"

namespace tavo {

void SetUpPrinter(QPrinter& printer, const BandedReport& report, const QString& documentName,
                  bool duplex) {
    printer.setFullPage(true);
    printer.setPageLayout(report.PageLayout());
    printer.setDocName(documentName);
    printer.setDuplex(duplex ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
    printer.setFromTo(1, report.PageCount());
}

bool PrintReport(const BandedReport& report, const QString& documentName, bool duplex,
                 QWidget* parent, const PrinterQuestion& askPrinter) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, report, documentName, duplex);
    if (askPrinter) {
        if (!askPrinter(printer)) return false;
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, report.PageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    int from = 0;
    int to = report.PageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = printer.toPage() - 1;
    }
    PaintReport(report, printer, from, to);
    return true;
}

}  // namespace tavo
