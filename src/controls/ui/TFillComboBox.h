#pragma once

#include <QDateEdit>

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

// A date picker with colour states that can show Sundays and the Austrian holidays in their
// own colour and names the weekday.
class TClrDBDateTime : public QDateEdit, public ColorStateProperties {
    Q_OBJECT

public:
    explicit TClrDBDateTime(QWidget* parent = nullptr);

    QColor SunHolidayColor() const { return m_sunHolidayColor; }
    void SetSunHolidayColor(const QColor& color);
    bool ChangeFontColor() const { return m_changeFontColor; }
    void SetChangeFontColor(bool on);
    QString WeekDayStr() const { return m_weekDayStr; }
    // Whether the date is drawn in the Sunday-and-holiday colour now.
    bool ShowsHolidayColor() const { return m_holiday; }

    FieldLink* Link() const { return m_link; }
    void SetFieldLink(FieldLink* link);
    bool CanModify();
    void Reset();
    bool UpdateRecord();
    void stepBy(int steps) override;

signals:
    void DataError(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnDateChanged();

    QColor m_sunHolidayColor = QColor(Qt::red);
    bool m_changeFontColor = false;
    QString m_weekDayStr;
    bool m_holiday = false;
    QPointer<FieldLink> m_link;
    bool m_modified = false;
    bool m_resetting = false;
};

}  // namespace tavo
