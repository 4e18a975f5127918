#include "reports/ui/TFmAswAFA.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>

#include "reports/ReportOutput.h"
#include "reports/ui/ReportPrinting.h"
#include "reports/ui/TFmPreview.h"
#include "shell/ui/TFmExtra.h"
#include "shell/ui/TFormPosition.h"
#include "shell/ui/TFrYEAR.h"
#include "shell/ui/WaitCursor.h"
#include "shell/ui/WindowHelpers.h"
#include "store/Locations.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "ui_TFmAswAFA.h"

namespace tavo {

namespace {

QList<QPair<int, QRadioButton*>> Radios(Ui::TFmAswAFA& ui) {
    return {{0, ui.rbnAfaLis}, {1, ui.rbnAfaZug},  {2, ui.rbnLisZug},  {3, ui.rbnAfaALL},
            {4, ui.rbnAfaVor}, {5, ui.rbnBestand}, {6, ui.rbnBestAll}, {7, ui.rbnEinWert},
            {9, ui.rbnManPRN}, {10, ui.rbnGldPRN}};
}

constexpr AswOption kBoxes[] = {AswOption::Single,    AswOption::WithDeck, AswOption::WithZusamm,
                                AswOption::WithFirma, AswOption::WithZE5,  AswOption::WithVersw,
                                AswOption::WithPage,  AswOption::Pdf};

}  // namespace

TFmAswAFA::TFmAswAFA(AswContext context, int number, UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFmAswAFA>()), m_prompt(prompt) {
    m_ui->setupUi(this);
    LayOut();
    FillYears(context);
    m_controller = std::make_unique<AswController>(std::move(context), m_ui->FrYEAR1->List());
    ConnectSignals();

    m_controller->Open(number);
    ApplyState();
    ApplyPdfMode();
    FocusIfPossible(m_ui->BnPrev);
}

void TFmAswAFA::LayOut() {
    setObjectName(QStringLiteral("FmAswAFA"));
    setMinimumSize(ScaleToScreen(466), ScaleToScreen(496));
    m_ui->FrBTN5->setMinimumHeight(ScaleToScreen(83));
    m_ui->PnTop->setStretch(0, 1);
    m_ui->PnTop->setStretch(1, 1);
    m_ui->PageControl->setUsesScrollButtons(false);
    resize(ScaleToScreen(900), ScaleToScreen(520));
    m_formPos = std::make_unique<TFormPosition>(this);
    m_formPos->Depot = TDepot::dpRegistry;
    m_formPos->RegFileName = QStringLiteral("Software\\OrvoDATA\\Tavo\\");
}

void TFmAswAFA::FillYears(const AswContext& context) {
    // The year selector of the client, kind 'F', on the main window's year.
    TFrYEAR* years = m_ui->FrYEAR1;
    years->SetArt(QLatin1Char('F'));
    years->SetFNr(context.clientNumber);
    years->SetBilMon(context.client.ClosingMonth);
    years->SetDefYear(context.mainYear);
    years->SetClientDirectory(context.clientDirectory);
    years->SetChangeYear(context.client.CHANGE_Y);
    years->SetAllYear(false);
    m_ui->LbMand->setText(context.clientText);
    if (!context.clientNumber.isEmpty()) {
        try {
            years->Fill();
        } catch (const UserError& e) {
            m_prompt.ShowError(e.Message());
        }
    }
}

void TFmAswAFA::ConnectSignals() {
    TFrYEAR* years = m_ui->FrYEAR1;
    for (const auto& [id, radio] : Radios(*m_ui)) m_reports.addButton(radio, id);
    connect(&m_reports, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_applying) return;
        m_controller->SelectReport(id);
        ApplyState();
    });
    connect(m_ui->PageControl, &QTabWidget::currentChanged, this, &TFmAswAFA::OnPageChanged);
    connect(years, &YearFrame::changed, this, &TFmAswAFA::OnYearChanged);
    for (AswOption option : kBoxes) {
        connect(OptionBox(option), &QCheckBox::toggled, this, [this, option](bool on) {
            if (m_applying) return;
            m_controller->SetOption(option, on);
            if (option == AswOption::Pdf) ApplyPdfMode();
            ApplyState();
        });
    }
    connect(m_ui->EdPage, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_applying) m_controller->SetFirstPage(value);
    });
    connect(m_ui->BnFolder, &QToolButton::clicked, this, &TFmAswAFA::ChooseFolder);
    connect(m_ui->BnPrev, &QPushButton::clicked, this, [this] { RunOutput(OutputDevice::Screen); });
    connect(m_ui->BnPrnt, &QPushButton::clicked, this,
            [this] { RunOutput(OutputDevice::Printer); });
    connect(m_ui->BnExport, &QPushButton::clicked, this, [this] { RunOutput(OutputDevice::Pdf); });
    connect(m_ui->BnCls, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TFmAswAFA::OpenSettings);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

TFmAswAFA::~TFmAswAFA() = default;

QCheckBox* TFmAswAFA::OptionBox(AswOption option) const {
    switch (option) {
        case AswOption::Single:
            return m_ui->ckbSingle;
        case AswOption::WithDeck:
            return m_ui->ckbWithDeck;
        case AswOption::WithZusamm:
            return m_ui->ckbWithZusamm;
        case AswOption::WithFirma:
            return m_ui->ckbWithFIRMA;
        case AswOption::WithZE5:
            return m_ui->ckbWithZE5;
        case AswOption::WithVersw:
            return m_ui->ckbWithVersw;
        case AswOption::WithPage:
            return m_ui->ckbWithPage;
        case AswOption::Pdf:
        case AswOption::Count:
            break;
    }
    return m_ui->ckbPDF;
}

void TFmAswAFA::ApplyState() {
    m_applying = true;
    const AswController& c = *m_controller;
    m_ui->PageControl->setCurrentIndex(c.Page());
    m_reports.setExclusive(false);
    for (const auto& [id, radio] : Radios(*m_ui)) {
        radio->setText(c.ReportCaption(id));
        radio->setEnabled(c.ReportEnabled(id));
        radio->setChecked(id == c.Selected());
    }
    m_reports.setExclusive(true);
    for (AswOption option : kBoxes) {
        OptionBox(option)->setChecked(c.OptionChecked(option));
        OptionBox(option)->setEnabled(c.OptionEnabled(option));
    }
    m_ui->EdPage->setValue(c.FirstPage());
    m_ui->LbPage->setVisible(c.ClientSelected());
    m_ui->EdPage->setVisible(c.ClientSelected());
    const bool pdf = c.OptionChecked(AswOption::Pdf);
    m_ui->BnPrnt->setEnabled(c.ClientSelected());
    m_ui->BnPrev->setEnabled(c.ClientSelected() && !pdf);
    m_ui->BnExport->setEnabled(c.ClientSelected());
    ApplyHint(m_ui->BnPrnt, c.PrintHint());
    ApplyHint(m_ui->BnPrev, c.PreviewHint());
    m_ui->EdPathFile->setText(QDir::toNativeSeparators(c.ExportPath()));
    m_ui->EdPathFile->setToolTip(QDir::toNativeSeparators(c.ExportPath()));
    m_applying = false;
}

void TFmAswAFA::ApplyPdfMode() {
    const bool pdf = m_controller->OptionChecked(AswOption::Pdf);
    QFont font = m_ui->EdPathFile->font();
    font.setBold(pdf);
    m_ui->EdPathFile->setFont(font);
    m_ui->EdPathFile->setEnabled(pdf);
    m_ui->LbEdit->setEnabled(pdf);
    m_ui->BnFolder->setEnabled(pdf);
    m_ui->BnExport->setVisible(pdf);
    m_ui->BnPrnt->setVisible(!pdf);
    m_ui->BnPrev->setEnabled(!pdf && m_controller->ClientSelected());
    if (!pdf) FocusIfPossible(m_ui->BnPrev);
}

void TFmAswAFA::OnYearChanged() {
    m_controller->YearChanged();
    ApplyState();
}

void TFmAswAFA::OnPageChanged(int page) {
    if (m_applying) return;
    m_controller->SelectPage(page);
    ApplyState();
}

void TFmAswAFA::ChooseFolder() {
    const QString dir = m_controller->ExportDirectory();
    const QString start =
        !dir.isEmpty() && QDir(dir).exists()
            ? dir
            : (PathRec().ProgramDrive.isEmpty() ? QDir::rootPath() : PathRec().ProgramDrive);
    const QString prompt =
        QStringLiteral("Wählen Sie das Exportverzeichnis\r\n") + QDir::toNativeSeparators(dir);
    QString chosen;
    if (askDirectory) {
        chosen = askDirectory(prompt, start);
    } else if (!ChooseDirectory(prompt, start, chosen, this)) {
        return;
    }
    if (chosen.isEmpty()) return;
    m_controller->SetExportDirectory(chosen);
    ApplyState();
}

void TFmAswAFA::OpenSettings() {
    bool saved = false;
    if (editSettings) {
        saved = editSettings();
    } else {
        TFmExtra dialog(m_controller->Context().clientIniPath, this);
        dialog.SetSecondPageVisible(false);
        saved = dialog.exec() == QDialog::Accepted;
    }
    if (saved) m_controller->ReloadPrintSettings();
    FocusIfPossible(m_ui->BnCls);
}

void TFmAswAFA::RunOutput(OutputDevice device) {
    try {
        const OutputJob job = m_controller->PrepareOutput(device);
        std::unique_ptr<TrbReportForm> form;
        {
            WaitCursor wait;
            form = BuildReportForm(job);
        }
        if (!form->HasData()) {
            m_prompt.ShowInfo(NoDataMessage());
            return;
        }
        switch (device) {
            case OutputDevice::Screen:
                if (showPreview) {
                    showPreview(*form, job);
                } else {
                    const QString subject = job.Subject(form->GetReport().documentName);
                    PreviewOptions options;
                    options.zoom = job.params.print.pageSize;
                    options.continuous = job.params.print.pageContinue;
                    options.duplex = job.params.print.duplex;
                    options.title = subject;
                    options.mail = MailRequest{job.recipient, subject, job.exportPath};
                    TFmPreview preview(form->GetReport(), options, m_prompt, this);
                    preview.exec();
                }
                break;
            case OutputDevice::Printer:
                if (printReport)
                    printReport(*form, job);
                else
                    PrintReport(form->GetReport(), job.Subject(form->GetReport().documentName),
                                job.params.print.duplex, this);
                break;
            case OutputDevice::Pdf: {
                QString written;
                {
                    WaitCursor wait;
                    written = ExportReportPdf(job, *form);
                }
                m_prompt.ShowInfo(PdfWrittenMessage(written));
                break;
            }
        }
    } catch (const UserError& e) {
        m_prompt.ShowError(e.Message());
    } catch (const std::exception& e) {
        m_prompt.ShowError(QString::fromStdString(e.what()));
    }
}

bool TFmAswAFA::HandleKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            focusNextPrevChild(!(event->modifiers() & Qt::AltModifier));
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            QComboBox* list = m_ui->FrYEAR1->CbYears();
            const int index = list->currentIndex() + (event->key() == Qt::Key_PageUp ? -1 : 1);
            if (index >= 0 && index < list->count()) m_ui->FrYEAR1->SelectIndex(index);
            return true;
        }
        default:
            return false;
    }
}

bool TFmAswAFA::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

void TFmAswAFA::done(int result) {
    try {
        m_controller->SaveSettings();
    } catch (const UserError& e) {
        m_prompt.ShowError(e.Message());
    }
    QDialog::done(result);
}

}  // namespace tavo
