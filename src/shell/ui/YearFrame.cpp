#include "shell/ui/YearFrame.h"

#include <QHBoxLayout>

#include "shell/ui/WindowHelpers.h"

namespace tavo {

YearFrame::YearFrame(YearFrameKind kind, QWidget* parent) : QFrame(parent), m_list(kind) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_cbYears = new QComboBox(this);
    m_cbYears->setObjectName(QStringLiteral("CbYears"));
    m_cbYears->setStyleSheet(SelectorStyleSheet(m_cbYears->objectName()));
    m_cbYears->setMaxVisibleItems(kind == YearFrameKind::Main ? 12 : 99);
    layout->addWidget(m_cbYears);
    connect(m_cbYears, &QComboBox::currentIndexChanged, this, &YearFrame::OnIndexChanged);
}

void YearFrame::SetCurrencyDisplay(bool on) {
    m_list.SetCurrencyDisplay(on);
    UpdateWidths();
}

void YearFrame::UpdateWidths() {
    m_cbYears->setFixedWidth(m_list.CurrencyDisplay() ? 104 : 64);
    setFixedWidth(m_list.Kind() == YearFrameKind::Main ? 195 : 116);
}

void YearFrame::Fill() {
    try {
        m_list.Fill();
    } catch (...) {
        ShowList();
        throw;
    }
    ShowList();
}

void YearFrame::Clear() {
    m_list.Clear();
    ShowList();
}

void YearFrame::ShowList() {
    m_filling = true;
    m_cbYears->clear();
    m_cbYears->addItems(m_list.Entries());
    const bool any = m_list.Count() > 0;
    if (any) {
        setVisible(true);
        m_cbYears->setVisible(true);
        m_cbYears->setEnabled(m_list.Enabled());
        m_cbYears->setToolTip(m_list.RangeHint());
        m_cbYears->setCurrentIndex(m_list.SelectedIndex());
    }
    UpdateWidths();
    ShowRange();
    m_filling = false;
}

void YearFrame::SelectIndex(int index) {
    m_cbYears->setCurrentIndex(index);
}

void YearFrame::OnIndexChanged(int index) {
    if (m_filling) return;
    m_list.SetSelectedIndex(index);
    emit changed();
}

}  // namespace tavo
