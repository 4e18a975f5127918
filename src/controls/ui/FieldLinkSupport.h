#pragma once

#include <QFocusEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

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
// whenever it changes from outside. A control that holds input before it writes it (it has
// CommitInput) hands that input over through the link's CommitPendingInput.
template <class Control>
void BindFieldLink(Control* control, QPointer<FieldLink>& current, FieldLink* link) {
    constexpr bool holdsInput = requires(Control * c, QString & error) {
        c->CommitInput(error);
    };
    if (current) {
        QObject::disconnect(current, nullptr, control, nullptr);
        if constexpr (holdsInput) current->DetachInput(control);
    }
    current = link;
    if (current) {
        QObject::connect(current, &FieldLink::DataChanged, control, &Control::Reset);
        if constexpr (holdsInput) {
            current->AttachInput(control,
                                 [control](QString& error) { return control->CommitInput(error); });
        }
    }
    control->Reset();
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

// Whether losing the focus for `reason` means leaving the control: not when one of its own
// pop-ups or another window (a message box) took the focus.
inline bool LeavesControl(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// Gives the focus back to a control that could not hand over its input, once the focus change
// under way is done.
inline void TakeFocusBack(QWidget* control) {
    QTimer::singleShot(0, control, [control] { control->setFocus(Qt::OtherFocusReason); });
}

// After a control lost the focus: writes its value into the record when it is left and takes
// the focus back when the record refuses the value.
template <class Control>
void WriteOnFocusOut(Control* control, const QFocusEvent* event) {
    if (!LeavesControl(event->reason())) return;
    if (!control->UpdateRecord()) TakeFocusBack(control);
}

// Writes a control's input with `write` (bool(QString& error)); a refusal goes to the control's
// DataError signal. Returns whether the input was written.
template <class Control, class Write>
bool UpdateFieldRecord(Control* control, Write write) {
    QString error;
    if (write(error)) return true;
    emit control->DataError(error);
    return false;
}

// The hand-over of a control's pending input (CommitPendingInput): as UpdateFieldRecord, but
// the message goes back in `error` and the control takes the focus.
template <class Write>
bool CommitFieldInput(QWidget* control, QString& error, Write write) {
    if (write(error)) return true;
    control->setFocus(Qt::OtherFocusReason);
    return false;
}

// Whether a key is Enter or Return, which a control passes on to its window.
inline bool IsEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace tavo
