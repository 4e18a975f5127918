#pragma once

#include "ClrControls.h"

namespace tavo {

enum class TIndexPos { ipTop, ipBottom };

// A combo box filled with the whole numbers from MinValue to MaxValue (counting down when
// MinValue is the larger); enabled exactly when the list is not empty.
class TFillComboBox : public TClrComboBox {
    Q_OBJECT

public:
    explicit TFillComboBox(QWidget* parent = nullptr);

    int MinValue() const { return m_min; }
    void SetMinValue(int value);
    int MaxValue() const { return m_max; }
    void SetMaxValue(int value);
    TIndexPos IndexPos() const { return m_indexPos; }
    void SetIndexPos(TIndexPos position);
    int MaxLength() const { return m_maxLength; }
    // The selected number and its text.
    int Value() const { return ValueStr().toInt(); }
    QString ValueStr() const { return SelValue(); }

    // Optional binding to a numeric field.
    FieldLink* Link() const { return m_link; }
    void SetFieldLink(FieldLink* link);
    void Reset();

signals:
    void DataError(const QString& message);

private:
    void Rebuild();
    void SelectByIndexPos();
    void OnActivated(int index);

    int m_min = 0;
    int m_max = 0;
    int m_maxLength = 1;
    TIndexPos m_indexPos = TIndexPos::ipTop;
    QPointer<FieldLink> m_link;
};

}  // namespace tavo
