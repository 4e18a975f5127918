#pragma once

#include <QString>

namespace tavo {

class BandedReport;

// Writes a laid-out report as a PDF file: the file is written beside the old one and replaces
// it only when complete, so a failed export never leaves half a file. Throws UserError
// "Die PDF-Datei ... kann nicht geschrieben werden" when the file cannot be written.
void WriteReportPdf(const BandedReport& report, const QString& path, const QString& title);

}  // namespace tavo
