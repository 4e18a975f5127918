#include "TFillComboBox.h"

#include <QLineEdit>

#include "FieldLinkSupport.h"
#include "controls/FillComboModel.h"

namespace tavo {

TFillComboBox::TFillComboBox(QWidget* parent) : TClrComboBox(parent) {
    connect(this, &QComboBox::activated, this, &TFillComboBox::OnActivated);
    Rebuild();
}

void TFillComboBox::SetMinValue(int value) {
    m_min = value;
    Rebuild();
}

void TFillComboBox::SetMaxValue(int value) {
    m_max = value;
    Rebuild();
}

void TFillComboBox::SetIndexPos(TIndexPos position) {
    m_indexPos = position;
    SelectByIndexPos();
}

void TFillComboBox::Rebuild() {
    {
        const QSignalBlocker block(this);
        clear();
        addItems(FillComboItems(m_min, m_max));
    }
    m_maxLength = FillComboMaxLength(m_max);
    if (lineEdit()) lineEdit()->setMaxLength(m_maxLength);
    SelectByIndexPos();
}

void TFillComboBox::SelectByIndexPos() {
    if (count() > 0) setCurrentIndex(m_indexPos == TIndexPos::ipBottom ? count() - 1 : 0);
    setEnabled(count() > 0);
}

void TFillComboBox::SetFieldLink(FieldLink* link) {
    BindFieldLink(this, m_link, link);
}

void TFillComboBox::Reset() {
    if (!m_link || !m_link->IsAvailable()) return;
    const QVariant field = m_link->Read();
    const QSignalBlocker block(this);
    const int index = field.isNull() ? -1 : findText(QString::number(field.toLongLong()));
    if (index >= 0) setCurrentIndex(index);
}

void TFillComboBox::OnActivated(int index) {
    if (m_link && index >= 0) WriteChosenValue(this, m_link.data(), Value());
}

}  // namespace tavo
