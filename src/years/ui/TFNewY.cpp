/*
 * Connects the widgets to a YearTransfer, which holds the user's choices, and runs it on OK. The
 * constructor fills each input from the transfer before connecting it, so only later changes are
 * written back. OnOk asks the questions, locks the inputs and hands this dialog to the run as its
 * Progress, so events are handled from inside the run. A finished run accepts the dialog, a
 * cancelled one rejects it, and an error unlocks the inputs and leaves it open.
 */
#include "years/ui/TFNewY.h"

#include <exception>

#include "shell/ui/WaitCursor.h"
#include "store/UserError.h"
#include "ui_TFNewY.h"
#include "years/YearPrompt.h"
#include "years/YearTransfer.h"

namespace tavo {

TFNewY::TFNewY(YearTransfer& transfer, YearPrompt& prompt, QWidget* parent)
    : RunDialog(prompt, QStringLiteral("Jahresübertrag"), parent),
      m_transfer(transfer),
      m_ui(std::make_unique<Ui::TFNewY>()) {
    m_ui->setupUi(this);
    SetRecordBar(m_ui->pbRecords);
    m_ui->PnFNr->setText(m_transfer.PanelText());
    m_ui->LbTxt->setText(m_transfer.HeadText().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_ui->StatusBar->setText(m_transfer.StatusText());

    m_ui->ckbEuro->setVisible(m_transfer.EuroVisible());
    m_ui->ckbEuro->setChecked(m_transfer.EuroChecked());
    m_ui->ckbEuro->setEnabled(m_transfer.EuroEnabled());
    connect(m_ui->ckbEuro, &QCheckBox::toggled, this, [this](bool on) { m_transfer.SetEuro(on); });

    m_ui->cbxBilMon->addItems(YearTransfer::MonthNames());
    // Months count from 1 and list rows from 0: December is month 12 in row 11. The handler below
    // adds the 1 again.
    m_ui->cbxBilMon->setCurrentIndex(m_transfer.StoredMonth() - 1);
    m_ui->cbxBilMon->setEnabled(m_transfer.MonthEnabled());
    connect(m_ui->cbxBilMon, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_transfer.ChooseMonth(index + 1); });

    m_ui->pbRecords->setVisible(false);
    m_ui->lbEsc->setVisible(false);
    connect(m_ui->BnOK, &QPushButton::clicked, this, &TFNewY::OnOk);
    connect(m_ui->BnCls, &QPushButton::clicked, this, &TFNewY::reject);
}

TFNewY::~TFNewY() = default;

// Unlocking still respects the transfer's own limits, so a month or euro switch that it keeps
// fixed stays disabled after a failed run. The progress bar and the Esc hint show exactly while
// the inputs are locked.
void TFNewY::SetControlsEnabled(bool on) {
    m_ui->BnOK->setEnabled(on);
    m_ui->ckbEuro->setEnabled(on && m_transfer.EuroEnabled());
    m_ui->cbxBilMon->setEnabled(on && m_transfer.MonthEnabled());
    m_ui->pbRecords->setVisible(!on);
    m_ui->lbEsc->setVisible(!on);
}

void TFNewY::OnOk() {
    if (Running()) return;
    YearTransfer::Outcome outcome = YearTransfer::Outcome::Cancelled;
    try {
        if (m_transfer.ConfirmOk(m_prompt) == YearTransfer::Confirmation::MonthRefused) {
            // Row 11 is December. If the row changes, the connected handler passes 12 to
            // ChooseMonth, so the transfer follows the list.
            m_ui->cbxBilMon->setCurrentIndex(11);
            return;
        }
        SetControlsEnabled(false);
        BeginRun();
        // Local to the try block, so it is destroyed before a handler or the cancel message below
        // opens a box.
        WaitCursor wait;
        outcome = m_transfer.Run(m_prompt, *this);
    } catch (const UserError& e) {
        // The questions can throw too, before BeginRun; ending the run and unlocking are harmless
        // then.
        EndRun();
        SetControlsEnabled(true);
        m_prompt.ShowError(e.Message());
        return;
    } catch (const std::exception& e) {
        EndRun();
        SetControlsEnabled(true);
        m_prompt.ShowError(QString::fromStdString(e.what()));
        return;
    }
    EndRun();
    if (outcome == YearTransfer::Outcome::Cancelled) {
        m_prompt.ShowInfo(QStringLiteral("Der Jahresübertrag wurde abgebrochen.\r\n"
                                         "Das Jahr %1 ist unverändert.")
                              .arg(m_transfer.NewYear()));
        QDialog::reject();
        return;
    }
    accept();
}

}  // namespace tavo
