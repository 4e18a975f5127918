#pragma once

#include "controls/FieldLink.h"
#include "register/EntryTypes.h"

namespace tavo {

class EntryController;

// The binding of one control of the entry panel to one field of the controller's record: the
// control shows the field, and what the user types goes to the controller as typed into that
// field, which runs the field's rules.
class EntryFieldLink : public FieldLink {
    Q_OBJECT
public:
    EntryFieldLink(EntryController& controller, EntryField field, QObject* parent = nullptr);

    EntryField Field() const { return m_field; }

    QVariant Read() const override;
    void Write(const QVariant& value) override;
    bool IsEditing() const override;
    bool BeginEdit() override { return IsEditing(); }
    FieldKind Kind() const override;
    double MinValue() const override;
    double MaxValue() const override;

private:
    EntryController& m_controller;
    EntryField m_field;
};

}  // namespace tavo
