#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "reports/PreviewPages.h"
#include "reports/ReportOutput.h"
#include "reports/ui/ReportPrinting.h"

class QPrinter;
class QPrintPreviewWidget;

namespace Ui {
class TFmPreview;
}

namespace tavo {

class BandedReport;
class UserPrompt;

// What the preview is opened with, from the evaluation window's settings.
struct PreviewOptions {
    int zoom = 0;             // 0 whole page, 1 page width, 2 width 100 %
    bool continuous = false;  // all pages one below the other, else one at a time
    bool duplex = false;
    QString title;     // the document subject
    MailRequest mail;  // recipient, subject and the PDF file to attach
};

// The preview of a report in our own window: the pages drawn by the report framework through
// QPrintPreviewWidget, the three zoom modes, page navigation (buttons and Page Up, Page Down,
// Home, End), printing, saving as PDF and handing the PDF to the user's mail program.
class TFmPreview : public QDialog {
    Q_OBJECT
public:
    TFmPreview(const BandedReport& report, PreviewOptions options, UserPrompt& prompt,
               QWidget* parent = nullptr);
    ~TFmPreview() override;

    QPrintPreviewWidget* PreviewWidget() const { return m_preview; }
    const PreviewPages& Pages() const { return m_pages; }

    // Replaceable for tests: the printer question, the file dialog of "PDF-Datei..." and the
    // mail hand-off.
    PrinterQuestion askPrinter;
    std::function<QString(const QString& suggested)> askPdfFile;
    std::function<bool(const MailRequest&)> sendMail;

    void SetZoom(int zoom);
    void ShowPage(int page);
    void PrintPages();
    void SavePdf();
    void Mail();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Paint(QPrinter* printer);
    void UpdateNavigation();

    std::unique_ptr<Ui::TFmPreview> m_ui;
    const BandedReport& m_report;
    PreviewOptions m_options;
    UserPrompt& m_prompt;
    PreviewPages m_pages;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
};

}  // namespace tavo
