#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

#include "ColorStateBinder.h"
#include "FieldLinkSupport.h"
#include "controls/FieldLink.h"

namespace tavo {

// A plain edit with colour states and its own font colour while disabled.
class TClrEdit : public QLineEdit, public ColorStateProperties {
    Q_OBJECT

public:
    explicit TClrEdit(QWidget* parent = nullptr);

    QColor FontDisableColor() const;
    void SetFontDisableColor(const QColor& color);
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }

    // Whether the text can be changed now (a data-aware edit first asks for edit mode).
    virtual bool CanModify() { return !isReadOnly(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Sets a text the user chose (for example from a dialog) as if typed.
    virtual void SetUserText(const QString& text);

private:
    bool m_autoSelect = true;
};

// The data-aware edit, bound to a text field.
class TClrDBEdit : public TClrEdit {
    Q_OBJECT

public:
    explicit TClrDBEdit(QWidget* parent = nullptr);

    FieldLink* Link() const { return m_link; }
    void SetFieldLink(FieldLink* link);
    bool CanModify() override;
    void Reset();
    bool UpdateRecord();

signals:
    void DataError(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void SetUserText(const QString& text) override;

private:
    void OnTextEdited();

    QPointer<FieldLink> m_link;
};

// A plain combo box with colour states.
class TClrComboBox : public QComboBox, public ColorStateProperties {
    Q_OBJECT

public:
    explicit TClrComboBox(QWidget* parent = nullptr);

    // Text of the selected item; empty when nothing is selected.
    QString SelValue() const { return currentIndex() >= 0 ? currentText() : QString(); }
};

// A data-aware lookup combo box: shows texts, writes the key of the chosen one into the field.
class TClrDBLookupComboBox : public TClrComboBox {
    Q_OBJECT

public:
    explicit TClrDBLookupComboBox(QWidget* parent = nullptr);

    void SetLookupItems(const QList<std::pair<QVariant, QString>>& items);
    FieldLink* Link() const { return m_link; }
    void SetFieldLink(FieldLink* link);
    void Reset();

signals:
    void DataError(const QString& message);

private:
    void OnActivated(int index);

    QPointer<FieldLink> m_link;
};

// A data-aware spin edit for whole numbers; a click selects the whole text.
class TClrDBSpinEdit : public QSpinBox, public ColorStateProperties {
    Q_OBJECT

public:
    explicit TClrDBSpinEdit(QWidget* parent = nullptr);

    bool AutoSelClick() const { return m_autoSelClick; }
    void SetAutoSelClick(bool on) { m_autoSelClick = on; }
    FieldLink* Link() const { return m_link; }
    void SetFieldLink(FieldLink* link);
    bool CanModify();
    void Reset();
    bool UpdateRecord();
    void stepBy(int steps) override;

signals:
    void Clicked();
    void DataError(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<FieldLink> m_link;
    bool m_autoSelClick = true;
    bool m_modified = false;
    bool m_resetting = false;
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
