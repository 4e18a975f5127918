#pragma once

#include <QFocusEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include "controls/FieldLink.h"

namespace tavo {

// The plumbing every data-aware control shares with its FieldLink.

// Whether a key changes the text of a line edit.
bool KeyChangesText(const QKeyEvent* event);

// Puts the link's record into edit mode when it is not already; false when the field is not
// available or the record stays out of edit mode.
bool BeginFieldEdit(FieldLink* link);

// Whether a control may change its value now: it is not read-only and it is either unbound or
// its record is (or could be put) in edit mode.
bool CanModifyField(bool readOnly, FieldLink* link);

// Writes a value into the link's field. A refusal leaves the message for the window's error
// box in `error` and returns false.
bool WriteFieldValue(FieldLink* link, const QVariant& value, QString& error);

// Binds `control` to `link` in place of `current`: the control shows the field now and again
// whenever it changes from outside.
template <class Control>
void BindFieldLink(Control* control, QPointer<FieldLink>& current, FieldLink* link) {
    if (current) QObject::disconnect(current, nullptr, control, nullptr);
    current = link;
    if (current) QObject::connect(current, &FieldLink::DataChanged, control, &Control::Reset);
    control->Reset();
}

// Writes `value` into the field; a refusal goes to the control's DataError signal.
template <class Control>
bool WriteFieldOrReport(Control* control, FieldLink* link, const QVariant& value) {
    QString error;
    if (WriteFieldValue(link, value, error)) return true;
    emit control->DataError(error);
    return false;
}

// A value chosen from a list: puts the record into edit mode and writes the value. When the
// record refuses either, the control shows the field again; a refused value also goes to the
// control's DataError signal.
template <class Control>
void WriteChosenValue(Control* control, FieldLink* link, const QVariant& value) {
    QString error;
    if (!BeginFieldEdit(link)) {
        control->Reset();
    } else if (!WriteFieldValue(link, value, error)) {
        control->Reset();
        emit control->DataError(error);
    } else {
        link->SetModified();
    }
}

// The keys a bound control handles before its base class: Esc shows the field again, and a key
// that would change the text is swallowed while the value cannot be changed. Returns whether
// the key was handled.
template <class Control>
bool HandleDataKey(Control* control, const QKeyEvent* event, bool bound) {
    if (event->key() == Qt::Key_Escape && bound) {
        control->Reset();
        control->selectAll();
        return true;
    }
    return KeyChangesText(event) && !control->CanModify();
}

// After a control lost the focus: writes its value into the record (unless one of its own
// pop-ups took the focus) and takes the focus back when the record refuses the value.
template <class Control>
void WriteOnFocusOut(Control* control, const QFocusEvent* event) {
    if (event->reason() == Qt::PopupFocusReason) return;
    if (!control->UpdateRecord()) {
        QTimer::singleShot(0, control, [control] { control->setFocus(Qt::OtherFocusReason); });
    }
}

}  // namespace tavo
