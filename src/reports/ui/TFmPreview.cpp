#include "reports/ui/TFmPreview.h"

#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "reports/BandedReport.h"
#include "reports/ReportPdf.h"
#include "shell/ui/WaitCursor.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "ui_TFmPreview.h"

namespace tavo {

TFmPreview::TFmPreview(const BandedReport& report, PreviewOptions options, UserPrompt& prompt,
                       QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::TFmPreview>()),
      m_report(report),
      m_options(std::move(options)),
      m_prompt(prompt),
      m_pages(report.PageCount(), m_options.continuous),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FmPreview"));
    setWindowTitle(QStringLiteral("Vorschau - ") + m_options.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    SetUpPrinter(*m_printer, m_report, m_options.title, m_options.duplex);
    m_preview = new QPrintPreviewWidget(m_printer.get(), m_ui->PnPreview);
    m_preview->setObjectName(QStringLiteral("PrintPreview"));
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_ui->PnPreviewLayout->addWidget(m_preview);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &TFmPreview::Paint);

    connect(m_ui->BnWhole, &QToolButton::clicked, this, [this] { SetZoom(0); });
    connect(m_ui->BnWidth, &QToolButton::clicked, this, [this] { SetZoom(1); });
    connect(m_ui->Bn100, &QToolButton::clicked, this, [this] { SetZoom(2); });
    connect(m_ui->BnFirst, &QToolButton::clicked, this, [this] { ShowPage(0); });
    connect(m_ui->BnPrior, &QToolButton::clicked, this,
            [this] { ShowPage(m_pages.Current() - 1); });
    connect(m_ui->BnNext, &QToolButton::clicked, this, [this] { ShowPage(m_pages.Current() + 1); });
    connect(m_ui->BnLast, &QToolButton::clicked, this, [this] { ShowPage(m_pages.Count() - 1); });
    connect(m_ui->BnPrint, &QPushButton::clicked, this, &TFmPreview::PrintPages);
    connect(m_ui->BnPdf, &QPushButton::clicked, this, &TFmPreview::SavePdf);
    connect(m_ui->BnMail, &QPushButton::clicked, this, &TFmPreview::Mail);
    connect(m_ui->BnClose, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->BnMail->setToolTip(
        QStringLiteral("PDF-Datei an %1 senden").arg(m_options.mail.recipient));

    SetZoom(m_options.zoom);
    UpdateNavigation();
    resize(1000, 800);
}

TFmPreview::~TFmPreview() = default;

void TFmPreview::Paint(QPrinter* printer) {
    PaintReport(m_report, *printer, m_pages.FirstPainted(), m_pages.LastPainted());
}

void TFmPreview::SetZoom(int zoom) {
    switch (zoom) {
        case 1:
            m_preview->fitToWidth();
            break;
        case 2:
            m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
            m_preview->setZoomFactor(1.0);
            break;
        default:
            m_preview->fitInView();
            break;
    }
}

void TFmPreview::ShowPage(int page) {
    if (!m_pages.MoveTo(page)) return;
    if (m_pages.Continuous())
        m_preview->setCurrentPage(m_pages.Current() + 1);
    else
        m_preview->updatePreview();
    UpdateNavigation();
}

void TFmPreview::UpdateNavigation() {
    m_ui->LbPage->setText(m_pages.Label());
    m_ui->BnFirst->setEnabled(m_pages.Current() > 0);
    m_ui->BnPrior->setEnabled(m_pages.Current() > 0);
    m_ui->BnNext->setEnabled(m_pages.Current() < m_pages.Count() - 1);
    m_ui->BnLast->setEnabled(m_pages.Current() < m_pages.Count() - 1);
}

void TFmPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown:
            ShowPage(m_pages.Current() + 1);
            return;
        case Qt::Key_PageUp:
            ShowPage(m_pages.Current() - 1);
            return;
        case Qt::Key_Home:
            ShowPage(0);
            return;
        case Qt::Key_End:
            ShowPage(m_pages.Count() - 1);
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void TFmPreview::PrintPages() {
    try {
        PrintReport(m_report, m_options.title, m_options.duplex, this, askPrinter);
    } catch (const UserError& e) {
        m_prompt.ShowError(e.Message());
    }
}

void TFmPreview::SavePdf() {
    const QString suggested = m_options.mail.attachment;
    const QString path = askPdfFile ? askPdfFile(suggested)
                                    : QFileDialog::getSaveFileName(
                                          this, QStringLiteral("PDF-Datei speichern"), suggested,
                                          QStringLiteral("PDF-Dateien (*.pdf *.PDF)"));
    if (path.isEmpty()) return;
    try {
        WaitCursor wait;
        WriteReportPdf(m_report, path, m_options.title);
    } catch (const UserError& e) {
        m_prompt.ShowError(e.Message());
        return;
    }
    m_prompt.ShowInfo(PdfWrittenMessage(path));
}

void TFmPreview::Mail() {
    try {
        WaitCursor wait;
        WriteReportPdf(m_report, m_options.mail.attachment, m_options.title);
    } catch (const UserError& e) {
        m_prompt.ShowError(e.Message());
        return;
    }
    const bool sent = sendMail ? sendMail(m_options.mail) : OpenMail(m_options.mail);
    if (!sent)
        m_prompt.ShowError(QStringLiteral("Das E-Mail-Programm konnte nicht geöffnet werden.\r\n"
                                          "Die PDF-Datei liegt unter:\r\n%1")
                               .arg(QDir::toNativeSeparators(m_options.mail.attachment)));
}

}  // namespace tavo
