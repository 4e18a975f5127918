#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

namespace tavo {

// The binding of a data-aware control to one field of the current record of a dataset. The
// dataset implements it; the control reads and writes the field through it and asks it to put
// the record into edit mode before the user changes anything.
//
// Input the field has not received yet
// -------------------------------------
// A bound edit writes what the user typed into its field when it loses the focus. A command that
// leaves the focus where it is -- the default button pressed with Enter, a shortcut such as F12,
// a menu command -- would read the record before that. So every command that reads or posts the
// record first hands the pending input over, with one call on the links of the record. Every
// entry window's OK does this before it posts:
//
//     QString error;
//     if (!FieldLink::CommitPendingInput({&m_zugDatum, &m_anschWert}, &error)) {
//         ShowError(error);  // the control that refused its input already has the focus
//         return;
//     }
//     ... read and post the record ...
//
class FieldLink : public QObject {
    Q_OBJECT

public:
    enum class FieldKind { Integer, Float, Currency, Date, DateTime, Text, Boolean, Other };

    using QObject::QObject;

    // The field's value; a null QVariant for a null field.
    virtual QVariant Read() const = 0;
    // Writes the control's value into the record. Throws UserError when the record refuses it.
    virtual void Write(const QVariant& value) = 0;
    // Whether the record is in edit (or insert) mode.
    virtual bool IsEditing() const = 0;
    // Puts the record into edit mode; returns whether it is in edit mode afterwards.
    virtual bool BeginEdit() = 0;
    // Whether the link has a field at all (a dataset is open and the field exists).
    virtual bool IsAvailable() const { return true; }
    virtual FieldKind Kind() const = 0;
    // Range of a numeric field; both 0 when it has none.
    virtual double MinValue() const { return 0; }
    virtual double MaxValue() const { return 0; }
    // The control's text changed: the field counts as modified from now on.
    virtual void SetModified() {}

    // Hands what the user typed into the controls bound to this field over to the field: a
    // partly typed date is completed, and the value is written. Returns false when a control
    // cannot hand its input over (a date that does not exist, a value the record refuses):
    // `error` then holds the German message, that control has the focus and keeps the text for
    // correction. Nothing is written twice: a control without pending input does nothing.
    bool CommitPendingInput(QString* error = nullptr);
    // The same for the links of a whole record, in order; stops at the first refusal.
    static bool CommitPendingInput(const QList<FieldLink*>& links, QString* error = nullptr);

    // For the bound controls: `commit` hands the control's pending input to the field and
    // returns false with the message when it cannot. A control attaches itself when it is bound
    // and is forgotten when it is destroyed or detaches.
    using PendingInput = std::function<bool(QString& error)>;
    void AttachInput(QObject* control, PendingInput commit);
    void DetachInput(QObject* control);

signals:
    // The field's value or the current record changed from outside the control.
    void DataChanged();
    // The record entered or left edit mode.
    void EditingChanged(bool editing);

private:
    struct Input {
        QPointer<QObject> control;
        PendingInput commit;
    };
    QList<Input> m_inputs;
};

}  // namespace tavo
