#pragma once

#include <QPointer>
#include <QToolButton>

#include "ModelLineEdit.h"
#include "controls/CalendarModel.h"
#include "controls/DateEditModel.h"
#include "controls/FieldLink.h"

namespace tavo {

class TDateEdCal_G;

// A single-line edit holding one date in a fixed-width day-month-year text that the user types
// over digit by digit, steps with +/-, the arrow keys or spin buttons, or picks from a pop-up
// calendar that can mark Austrian or German holidays.
class TGermDateEdit : public ModelLineEdit {
    Q_OBJECT

public:
    explicit TGermDateEdit(QWidget* parent = nullptr);
    ~TGermDateEdit() override;

    bool Century() const { return m_model.Century(); }
    void SetCentury(bool century);
    const TCalendarProperties& CalendarProperties() const { return m_calendarProperties; }
    void SetCalendarProperties(const TCalendarProperties& properties);
    TSpinDaysIncr IncrementDate() const { return m_model.Increment(); }
    void SetIncrementDate(TSpinDaysIncr increment) { m_model.SetIncrement(increment); }

    // The date-time number; the no-date value when empty.
    double Value() const { return m_model.Value(); }
    void SetValue(double value);
    QDate Date() const { return m_model.Date(); }
    void SetDate(const QDate& date);
    // The shown text; writing a text that is no date throws UserError.
    QString DateValue() const { return m_model.DateValue(); }
    void SetDateValue(const QString& text);

    void OpenCalendar();
    TDateEdCal_G* Calendar() const { return m_calendar; }
    QToolButton* CalendarButton() const { return PopupButton(); }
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
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    EditTextModel& TextModel() override { return m_model; }
    void SpinClicked(int direction) override;
    virtual void EscapePressed(QKeyEvent* event);

private:
    void OnCalendarButton();
    void OnCalendarClosed(bool picked, const QDate& date);

    DateEditModel m_model;
    TCalendarProperties m_calendarProperties;
    QPointer<TDateEdCal_G> m_calendar;
};

// The data-aware date edit, bound to a date or date-time field.
class TDBGermDateEdit : public FieldBoundEdit<TDBGermDateEdit, TGermDateEdit> {
    Q_OBJECT

public:
    explicit TDBGermDateEdit(QWidget* parent = nullptr);

    void SetFieldLink(FieldLink* link) { BindLink(link); }
    // Shows the field's value again.
    void Reset();

signals:
    // The record refused the value on leaving the control; the focus stays in the control.
    void DataError(const QString& message);

protected:
    QVariant FieldValue() const override;
    void EscapePressed(QKeyEvent* event) override;
};

}  // namespace tavo
