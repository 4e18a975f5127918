/*
 * Carries out the window-free steps of an output command: build the form, write its PDF, word the
 * messages and hand a mail to the desktop. The form comes first, because the export takes both the
 * report and the document name for the PDF title from it. Mailing goes through the three functions
 * of a MailLauncher, so the choice between the tool and the mailto link can run without touching
 * the desktop.
 */
#include "reports/ReportOutput.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

#include "reports/ReportPdf.h"
#include "store/UserError.h"

namespace tavo {

std::unique_ptr<TrbReportForm> BuildReportForm(const OutputJob& job) {
    std::unique_ptr<TrbReportForm> form = CreateReportForm(job.formClass, job.params);
    // A null form becomes an error here, so callers can dereference the result unchecked.
    if (!form)
        throw UserError(QStringLiteral("Der Report \"%1\" ist in dieser Version nicht enthalten.")
                            .arg(job.formClass));
    return form;
}

QString NoDataMessage() {
    return QStringLiteral("Für diesen Report sind keine Daten vorhanden.");
}

QString ExportReportPdf(const OutputJob& job, TrbReportForm& form) {
    BandedReport& report = form.GetReport();
    WriteReportPdf(report, job.exportPath, job.Subject(report.documentName));
    return job.exportPath;
}

QString PdfWrittenMessage(const QString& path) {
    return QStringLiteral("Die PDF-Datei wurde gespeichert:\r\n") + QDir::toNativeSeparators(path);
}

QStringList XdgEmailArguments(const MailRequest& mail) {
    QStringList args{QStringLiteral("--subject"), mail.subject};
    // Option and value are separate entries, so blanks in the path need no quoting.
    if (!mail.attachment.isEmpty()) args << QStringLiteral("--attach") << mail.attachment;
    // A recipient read from a settings file must not pass for an option of the tool.
    if (!mail.recipient.startsWith(QLatin1Char('-'))) args << mail.recipient;
    return args;
}

QUrl MailtoUrl(const MailRequest& mail) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(mail.recipient);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), mail.subject);
    url.setQuery(query);
    return url;
}

MailLauncher MailLauncher::System() {
    MailLauncher l;
    l.findExecutable = [](const QString& name) { return QStandardPaths::findExecutable(name); };
    l.startDetached = [](const QString& program, const QStringList& args) {
        return QProcess::startDetached(program, args);
    };
    l.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return l;
}

bool OpenMail(const MailRequest& mail, const MailLauncher& launcher) {
    const QString xdgEmail = launcher.findExecutable(QStringLiteral("xdg-email"));
    // A tool that is found but does not start also falls through to the link, and the mail then
    // opens without the attachment.
    if (!xdgEmail.isEmpty() && launcher.startDetached(xdgEmail, XdgEmailArguments(mail)))
        return true;
    return launcher.openUrl(MailtoUrl(mail));
}

}  // namespace tavo
