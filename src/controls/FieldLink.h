#pragma once

#include <QObject>
#include <QVariant>

namespace tavo {

// The binding of a data-aware control to one field of the current record of a dataset. The
// dataset implements it; the control reads and writes the field through it and asks it to put
// the record into edit mode before the user changes anything.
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

signals:
    // The field's value or the current record changed from outside the control.
    void DataChanged();
    // The record entered or left edit mode.
    void EditingChanged(bool editing);
};

}  // namespace tavo
