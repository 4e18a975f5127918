/*
 * Paints a report into a PDF at 600 dpi and turns a failed open or commit into a UserError naming
 * the file.
 */
#include "reports/ReportPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

#include "reports/BandedReport.h"
#include "store/UserError.h"

namespace tavo {

namespace {

[[noreturn]] void Fail(const QString& path, const QString& reason) {
    throw UserError(QStringLiteral("Die PDF-Datei '%1' kann nicht geschrieben werden.\r\n%2")
                        .arg(QDir::toNativeSeparators(path), reason));
}

}  // namespace

void WriteReportPdf(const BandedReport& report, const QString& path, const QString& title) {
    // Without a commit the destructor discards the new data, so an exception while painting leaves
    // the old PDF in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) Fail(path, file.errorString());
    {
        // The inner block ends the writer before the commit, because its destructor finishes the
        // PDF.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tavo"));
        writer.setPageLayout(report.PageLayout());
        PaintReport(report, writer);
    }
    if (!file.commit()) Fail(path, file.errorString());
}

}  // namespace tavo
