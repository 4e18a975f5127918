#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

#include "reports/AswController.h"
#include "reports/TrbReportForm.h"

namespace tavo {

// The steps of an output command that need no window.

// Creates the report form of the job (which reads its data and lays out its report). Throws
// UserError when this build has no such form; errors of the data propagate.
std::unique_ptr<TrbReportForm> BuildReportForm(const OutputJob& job);

// The no-data message of a report whose main data set is empty.
QString NoDataMessage();

// Writes the job's report to its export path; returns the path written.
QString ExportReportPdf(const OutputJob& job, TrbReportForm& form);
// "Die PDF-Datei wurde gespeichert:\r\n<path>".
QString PdfWrittenMessage(const QString& path);

// A new mail in the user's mail program with the PDF attached.
struct MailRequest {
    QString recipient;
    QString subject;
    QString attachment;  // full path of the PDF file
};

// The arguments of "xdg-email": --subject, --attach and the recipient, each its own argument
// (nothing passes through a shell).
QStringList XdgEmailArguments(const MailRequest& mail);
// "mailto:" with the recipient and the subject (for desktops without xdg-email; a mailto link
// cannot carry the attachment).
QUrl MailtoUrl(const MailRequest& mail);

// How a mail is handed to the desktop; tests replace the three functions.
struct MailLauncher {
    std::function<QString(const QString&)> findExecutable;
    std::function<bool(const QString&, const QStringList&)> startDetached;
    std::function<bool(const QUrl&)> openUrl;
    // QStandardPaths, QProcess and QDesktopServices.
    static MailLauncher System();
};

// Opens the mail: xdg-email with the attachment when it is installed, else the mailto link.
// True when the desktop took it.
bool OpenMail(const MailRequest& mail, const MailLauncher& launcher = MailLauncher::System());

}  // namespace tavo
