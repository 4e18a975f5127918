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
// calendar that can mark Austrian or German holidays. The typing rules are DateEditModel's: a
// date typed with or without separators, after entering by Tab or from a clicked caret, is the
// date stored; it is completed (two-digit year, day cut to the month) on leaving, Enter and
// the step keys, and a text that is no date is reported by InputError with the date error.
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
    // The years a typed or pasted date may have (by default those of the program's tables).
    void SetYearRange(int firstYear, int lastYear) { m_model.SetYearRange(firstYear, lastYear); }
    void SetClock(MillisecondClock clock) override;

    // The date-time number; the no-date value when empty. While the user types it is the last
    // complete date: CompleteInput() takes the text first.
    double Value() const { return m_model.Value(); }
    void SetValue(double value);
    QDate Date() const { return m_model.Date(); }
    void SetDate(const QDate& date);
    // The shown text; writing a text that is no date throws UserError.
    QString DateValue() const { return m_model.DateValue(); }
    void SetDateValue(const QString& text);

    void OpenCalendar();
    TDateEdCal_G* Calendar() const;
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
    MillisecondClock m_clock = SteadyClock();
};

// The data-aware date edit, bound to a date or date-time field. It writes the date into the
// record on leaving, on Enter and when the window calls the link's CommitPendingInput.
class TDBGermDateEdit : public FieldBoundEdit<TDBGermDateEdit, TGermDateEdit> {
    Q_OBJECT

public:
    explicit TDBGermDateEdit(QWidget* parent = nullptr);

    void SetFieldLink(FieldLink* link) { BindLink(link); }
    // Shows the field's value again.
    void Reset();

signals:
    // The typed text is no date, or the record refused the value; the focus stays in the
    // control.
    void DataError(const QString& message);

protected:
    QVariant FieldValue() const override;
    void EscapePressed(QKeyEvent* event) override;
};

}  // namespace tavo
