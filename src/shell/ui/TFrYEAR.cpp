#include "shell/ui/TFrYEAR.h"

#include <QHBoxLayout>

namespace tavo {

TFrYEAR::TFrYEAR(QWidget* parent) : YearFrame(YearFrameKind::Main, parent) {
    setObjectName(QStringLiteral("FrYEAR"));
    m_lbYears = new QLabel(this);
    m_lbYears->setObjectName(QStringLiteral("LbYears"));
    m_lbYears->setStyleSheet(
        QStringLiteral("QLabel#LbYears { color: yellow; font-family: Arial; font-weight: bold; }"));
    static_cast<QHBoxLayout*>(layout())->addWidget(m_lbYears, 1);
    UpdateWidths();
}

void TFrYEAR::SetAllYear(bool on) {
    m_allYear = on;
    m_lbYears->setVisible(on);
}

void TFrYEAR::ShowRange() {
    m_lbYears->setText(m_list.RangeLabel());
    m_lbYears->setToolTip(m_list.RangeHint());
    m_lbYears->setVisible(m_allYear);
}

}  // namespace tavo
