#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace tavo {

class BandedReport;

// The printer set up for a report: A4 in the report's orientation, full page (the report has
// its own margins), the document name, and double-sided with vertical binding when asked.
void SetUpPrinter(QPrinter& printer, const BandedReport& report, const QString& documentName,
                  bool duplex);

// Asks for the printer (the print dialog unless `askPrinter` is given) and prints the pages the
// user chose. False when the user cancelled.
using PrinterQuestion = std::function<bool(QPrinter&)>;
bool PrintReport(const BandedReport& report, const QString& documentName, bool duplex,
                 QWidget* parent, const PrinterQuestion& askPrinter = {});

}  // namespace tavo
