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

// A plain edit with colour states and its own font colour while disabled (by default the
// family's readable grey).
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
    // Writes the text into the record; false (and DataError) when the record refuses it.
    bool UpdateRecord();
    // The link's hand-over of pending input: as UpdateRecord, but the message goes back to the
    // caller and the control takes the focus.
    bool CommitInput(QString& error);

signals:
    void DataError(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void SetUserText(const QString& text) override;

private:
    void OnTextEdited();
    bool WriteInput(QString& error);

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

// What the data-aware spin edit and date picker add to their Qt spin box: the field link, edit
// mode before a step or a typed change, the field marked modified when the value changes, and
// the record written on leaving, on Enter and through the link's CommitPendingInput (the focus
// stays when the record refuses the value). `Self` shows the field (Reset, through ShowField),
// gives the value to write (FieldValue) and declares the DataError signal, which a template
// cannot.
template <class Self, class SpinBox>
class FieldBoundSpinBox : public SpinBox {
public:
    explicit FieldBoundSpinBox(QWidget* parent) : SpinBox(parent) {}

    FieldLink* Link() const { return m_link; }
    void SetFieldLink(FieldLink* link) { BindFieldLink(static_cast<Self*>(this), m_link, link); }
    bool CanModify() { return CanModifyField(this->isReadOnly(), m_link); }
    // Writes the control's value into the record; false (and DataError) when refused.
    bool UpdateRecord() {
        return UpdateFieldRecord(static_cast<Self*>(this),
                                 [this](QString& error) { return WriteInput(error); });
    }
    // The link's hand-over of pending input: as UpdateRecord, but the message goes back to the
    // caller and the control takes the focus.
    bool CommitInput(QString& error) {
        return CommitFieldInput(this, error, [this](QString& e) { return WriteInput(e); });
    }
    void stepBy(int steps) override {
        if (CanModify()) SpinBox::stepBy(steps);
    }

protected:
    // The control's value as the field takes it.
    virtual QVariant FieldValue() const = 0;
    // The shown value changed: unless the field is being shown, the control and the field
    // count as modified.
    void ValueChanged() {
        if (m_showingField) return;
        m_modified = true;
        if (m_link) m_link->SetModified();
    }
    // Shows the field's value (`show` sets it) without counting as a change.
    template <class Show>
    void ShowField(Show show) {
        m_showingField = true;
        show();
        m_showingField = false;
        m_modified = false;
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (HandleDataKey(static_cast<Self*>(this), event, m_link)) return;
        if (IsEnterKey(event) && !UpdateRecord()) return;  // the record first, then the window
        SpinBox::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        SpinBox::focusOutEvent(event);
        WriteOnFocusOut(this, event);
    }

private:
    bool WriteInput(QString& error) {
        // A typed text the spin box has not taken yet becomes its value first.
        this->interpretText();
        if (!m_link || !m_modified) return true;
        if (!WriteFieldValue(m_link.data(), FieldValue(), error)) return false;
        m_modified = false;
        return true;
    }

    QPointer<FieldLink> m_link;
    bool m_modified = false;
    bool m_showingField = false;
};

// A data-aware spin edit for whole numbers; a click selects the whole text.
class TClrDBSpinEdit : public FieldBoundSpinBox<TClrDBSpinEdit, QSpinBox>,
                       public ColorStateProperties {
    Q_OBJECT

public:
    explicit TClrDBSpinEdit(QWidget* parent = nullptr);

    bool AutoSelClick() const { return m_autoSelClick; }
    void SetAutoSelClick(bool on) { m_autoSelClick = on; }
    void Reset();

signals:
    void Clicked();
    void DataError(const QString& message);

protected:
    QVariant FieldValue() const override { return value(); }
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_autoSelClick = true;
};

// A date picker with colour states that can show Sundays and the Austrian holidays in their
// own colour and names the weekday.
class TClrDBDateTime : public FieldBoundSpinBox<TClrDBDateTime, QDateEdit>,
                       public ColorStateProperties {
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
    void Reset();

signals:
    void DataError(const QString& message);

protected:
    QVariant FieldValue() const override { return date(); }

private:
    // The weekday text and the colour of the date shown.
    void UpdateDayInfo();

    QColor m_sunHolidayColor = QColor(Qt::red);
    bool m_changeFontColor = false;
    QString m_weekDayStr;
    bool m_holiday = false;
};

}  // namespace tavo
