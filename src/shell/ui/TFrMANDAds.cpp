#include "shell/ui/TFrMANDAds.h"

#include <QHBoxLayout>

#include "shell/ui/WaitCursor.h"
#include "shell/ui/WindowHelpers.h"
#include "store/ClientYear.h"
#include "store/Locations.h"

namespace tavo {

namespace {

const QString kNoClient = QStringLiteral("Kein Mandant angelegt");

}  // namespace

TFrMANDAds::TFrMANDAds(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FrMANDAds"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_pnMand = new QLabel(kNoClient, this);
    m_pnMand->setObjectName(QStringLiteral("PnMand"));
    m_pnMand->setAlignment(Qt::AlignCenter);
    m_pnMand->setStyleSheet(
        QStringLiteral("QLabel#PnMand { color: red; font-family: Tahoma; font-weight: bold; }"));
    m_pnMand->setMinimumSize(300, 24);
    outer->addWidget(m_pnMand);

    auto* inner = new QHBoxLayout(m_pnMand);
    inner->setContentsMargins(0, 0, 0, 0);
    m_cbMand = new QComboBox(m_pnMand);
    m_cbMand->setObjectName(QStringLiteral("CbMand"));
    m_cbMand->setStyleSheet(SelectorStyleSheet(m_cbMand->objectName()));
    m_cbMand->setVisible(false);
    m_cbMand->setEnabled(false);
    inner->addWidget(m_cbMand);

    connect(m_cbMand, &QComboBox::currentIndexChanged, this, &TFrMANDAds::OnIndexChanged);
}

void TFrMANDAds::SetPathDat(const QString& path) {
    m_pathDat = WithTrailingSlash(path);
}

void TFrMANDAds::Reload() {
    WaitCursor wait;
    m_reloading = true;
    m_cbMand->clear();
    m_cbMand->setEnabled(false);
    m_cbMand->setCurrentIndex(-1);
    if (m_ordY.trimmed().isEmpty()) m_ordY = QStringLiteral("FNR");
    try {
        m_list.Load(m_pathDat, m_ordY, m_defFNr);
    } catch (...) {
        m_pnMand->setText(kNoClient);
        m_cbMand->setVisible(false);
        m_reloading = false;
        throw;
    }
    m_cbMand->setToolTip(m_list.Hint());
    m_cbMand->addItems(m_list.Entries());
    const bool any = !m_list.Entries().isEmpty();
    m_pnMand->setText(any ? QString() : kNoClient);
    m_cbMand->setVisible(any);
    m_cbMand->setEnabled(m_list.Entries().size() > 1);
    m_cbMand->setCurrentIndex(m_list.SelectIndex());
    m_reloading = false;
    if (any) emit changed();
}

void TFrMANDAds::ShowEmpty(const QString& caption) {
    m_reloading = true;
    m_cbMand->clear();
    m_cbMand->setVisible(false);
    m_cbMand->setEnabled(false);
    m_pnMand->setText(caption);
    m_reloading = false;
}

void TFrMANDAds::OnIndexChanged(int) {
    if (!m_reloading) emit changed();
}

QString TFrMANDAds::FNr() const {
    if (m_cbMand->currentIndex() < 0) return QString();
    return ClientList::NumberOfEntry(m_cbMand->currentText());
}

QString TFrMANDAds::FullMand() const {
    return m_cbMand->currentIndex() < 0 ? QString() : m_cbMand->currentText();
}

QString TFrMANDAds::MaskAll() const {
    return MaskAllOf(FNr(), m_kindLetter);
}

QString TFrMANDAds::ClientDirectory() const {
    return tavo::ClientDirectory(m_pathDat, FNr());
}

QString TFrMANDAds::ClientIniPath() const {
    return ClientIniPathOf(m_pathDat, FNr());
}

bool TFrMANDAds::DeleteClientData(const QString& number, UserPrompt& prompt) {
    const QString selected = FNr();
    WaitCursor wait;
    return tavo::DeleteClientData(m_pathDat, number, selected, prompt);
}

}  // namespace tavo
