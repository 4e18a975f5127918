#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include "controls/CalendarModel.h"
#include "controls/DateEditModel.h"
#include "controls/FieldLink.h"

namespace tavo {

class ColorStateBinder;
class SpinButtons;
class TDateEdCal_G;

// A single-line edit holding one date in a fixed-width day-month-year text that the user types
// over digit by digit, steps with +/-, the arrow keys or spin buttons, or picks from a pop-up
// calendar that can mark Austrian or German holidays.
class TGermDateEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TGermDateEdit(QWidget* parent = nullptr);
    ~TGermDateEdit() override;

    // Colour states.
    QColor Color() const;
    void SetColor(const QColor& color);
    QColor ActiveColor() const;
    void SetActiveColor(const QColor& color);
    QColor TabStopColor() const;
    void SetTabStopColor(const QColor& color);
    QColor DisableColor() const;
    void SetDisableColor(const QColor& color);

    bool Century() const { return m_model.Century(); }
    void SetCentury(bool century);
    const TCalendarProperties& CalendarProperties() const { return m_calendarProperties; }
    void SetCalendarProperties(const TCalendarProperties& properties);
    bool Spin() const { return m_spinButtons != nullptr; }
    void SetSpin(bool spin);
    TSpinDaysIncr IncrementDate() const { return m_model.Increment(); }
    void SetIncrementDate(TSpinDaysIncr increment) { m_model.SetIncrement(increment); }
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }
    bool Info() const { return false; }

    // The date-time number; the no-date value when empty.
    double Value() const { return m_model.Value(); }
    void SetValue(double value);
    QDate Date() const { return m_model.Date(); }
    void SetDate(const QDate& date);
    // The shown text; writing a text that is no date throws UserError.
    QString DateValue() const { return m_model.DateValue(); }
    void SetDateValue(const QString& text);

    // Whether the date can be changed now (a data-aware control first asks for edit mode).
    virtual bool CanModify();

    void OpenCalendar();
    TDateEdCal_G* Calendar() const { return m_calendar; }
    QToolButton* CalendarButton() const { return m_calendarButton; }
    SpinButtons* SpinControl() const { return m_spinButtons; }
    // The rules behind the control (for the program's start-up and for tests).
    DateEditModel& Model() { return m_model; }

signals:
    void BeforeChange();
    void CalOpen();
    void CalClose();
    void CalClick();
    void SpinUpClick();
    void SpinDownClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The user changed the value (typing, stepping, calendar).
    virtual void UserChanged();
    virtual void EscapePressed(QKeyEvent* event);
    void ShowModel();

private:
    void ReadCaret();
    void StepBy(int direction, bool beep);
    void OnTextEdited(const QString& text);
    void OnCalendarButton();
    void OnCalendarClosed(bool picked, const QDate& date);
    void LayoutChildren();

    DateEditModel m_model;
    ColorStateBinder* m_binder;
    TCalendarProperties m_calendarProperties;
    QToolButton* m_calendarButton = nullptr;
    SpinButtons* m_spinButtons = nullptr;
    QPointer<TDateEdCal_G> m_calendar;
    bool m_autoSelect = true;
    bool m_inKey = false;
};

// The data-aware date edit, bound to a date or date-time field.
class TDBGermDateEdit : public TGermDateEdit {
    Q_OBJECT

public:
    explicit TDBGermDateEdit(QWidget* parent = nullptr);

    FieldLink* Link() const { return m_link; }
    void SetFieldLink(FieldLink* link);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

    bool CanModify() override;
    // Shows the field's value again.
    void Reset();
    // Writes the control's value into the record; false (and DataError) when refused.
    bool UpdateRecord();

signals:
    // The record refused the value on leaving the control; the focus stays in the control.
    void DataError(const QString& message);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void UserChanged() override;
    void EscapePressed(QKeyEvent* event) override;

private:
    QPointer<FieldLink> m_link;
};

}  // namespace tavo
