#include "shell/ui/TFmExtra.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>

#include "shell/ui/MessageBoxPrompt.h"
#include "store/UserError.h"
#include "ui_TFmExtra.h"

namespace tavo {

TFmExtra::TFmExtra(const QString& clientIniPath, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFmExtra>()), m_clientIniPath(clientIniPath) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FmExtra"));
    m_ui->ckbUStVonBis->setVisible(false);
    m_ui->btnOk->setEnabled(false);

    m_pageSet.addButton(m_ui->rbnPageSet0, 0);
    m_pageSet.addButton(m_ui->rbnPageSet1, 1);
    m_pageSet.addButton(m_ui->rbnPageSet2, 2);
    m_pageSize.addButton(m_ui->rbnPageSize0, 0);
    m_pageSize.addButton(m_ui->rbnPageSize1, 1);
    m_pageSize.addButton(m_ui->rbnPageSize2, 2);

    connect(m_ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnBrk, &QPushButton::clicked, this, &QDialog::reject);

    const QList<QAbstractButton*> controls = {
        m_ui->ckbSDate,        m_ui->ckbWithClr,   m_ui->ckbDuplex,    m_ui->ckbChangeFont,
        m_ui->ckbPageContinue, m_ui->ckbUStVonBis, m_ui->rbnPageSet0,  m_ui->rbnPageSet1,
        m_ui->rbnPageSet2,     m_ui->rbnPageSize0, m_ui->rbnPageSize1, m_ui->rbnPageSize2};
    for (QAbstractButton* control : controls)
        connect(control, &QAbstractButton::clicked, this, &TFmExtra::UpdateOk);
}

TFmExtra::~TFmExtra() = default;

void TFmExtra::SetSecondPageVisible(bool visible) {
    m_ui->pcExtra->setTabVisible(m_ui->pcExtra->indexOf(m_ui->tsWeitere), visible);
}

void TFmExtra::showEvent(QShowEvent* event) {
    m_read = ExtraSettings::Read();
    SetValues(m_read);
    const ClientWkSettings wk = ClientWkSettings::Read(m_clientIniPath);
    m_ui->EdMinWKNR->setValue(wk.minWkNr);
    m_ui->EdMaxWKNR->setValue(wk.maxWkNr);
    UpdateOk();
    QDialog::showEvent(event);
    m_ui->btnBrk->setFocus();
}

void TFmExtra::SetValues(const ExtraSettings& v) {
    m_ui->ckbSDate->setChecked(v.ckbSDate);
    m_ui->ckbWithClr->setChecked(v.ckbWithClr);
    m_ui->ckbDuplex->setChecked(v.ckbDuplex);
    m_pageSet.button(v.rgPageSet)->setChecked(true);
    m_ui->ckbChangeFont->setChecked(v.ckbChangeFont);
    m_pageSize.button(v.rgPageSize)->setChecked(true);
    m_ui->ckbPageContinue->setChecked(v.ckbPageContinue);
    m_ui->ckbUStVonBis->setChecked(v.ckbUStVonBis);
}

ExtraSettings TFmExtra::Values() const {
    ExtraSettings v;
    v.ckbSDate = m_ui->ckbSDate->isChecked();
    v.ckbWithClr = m_ui->ckbWithClr->isChecked();
    v.ckbDuplex = m_ui->ckbDuplex->isChecked();
    v.rgPageSet = std::max(0, m_pageSet.checkedId());
    v.ckbChangeFont = m_ui->ckbChangeFont->isChecked();
    v.rgPageSize = std::max(0, m_pageSize.checkedId());
    v.ckbPageContinue = m_ui->ckbPageContinue->isChecked();
    v.ckbUStVonBis = m_ui->ckbUStVonBis->isChecked();
    return v;
}

void TFmExtra::UpdateOk() {
    m_ui->btnOk->setEnabled(!(Values() == m_read));
}

void TFmExtra::accept() {
    if (!m_ui->btnOk->isEnabled()) return;
    try {
        Values().Write();
    } catch (const UserError& e) {
        MessageBoxPrompt(this).ShowError(e.Message());
        return;
    }
    QDialog::accept();
}

}  // namespace tavo
