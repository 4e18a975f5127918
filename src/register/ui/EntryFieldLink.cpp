/*
 * Connects one input control to one field of the entry controller. Reads and writes pass straight
 * through to the controller, so no value is stored here, and the field alone decides the kind, the
 * range and whether typing is allowed. The controller is held by reference and must outlive the
 * link.
 */
#include "register/ui/EntryFieldLink.h"

#include "register/EntryController.h"

namespace tavo {

EntryFieldLink::EntryFieldLink(EntryController& controller, EntryField field, QObject* parent)
    : FieldLink(parent), m_controller(controller), m_field(field) {
    // Every link hears every change, whichever field caused it, so a control also updates when a
    // rule alters its field through another one.
    connect(&controller, &EntryController::Changed, this, &FieldLink::DataChanged);
}

QVariant EntryFieldLink::Read() const {
    return m_controller.FieldValue(m_field);
}

void EntryFieldLink::Write(const QVariant& value) {
    m_controller.SetFieldValue(m_field, value);
}

bool EntryFieldLink::IsEditing() const {
    // Both must hold: the controller accepts input at all, and this field is open to editing.
    return m_controller.InputEnabled() && m_controller.Field(m_field).editable;
}

FieldLink::FieldKind EntryFieldLink::Kind() const {
    switch (m_field) {
        case EntryField::AcquisitionDate:
        case EntryField::InServiceDate:
        case EntryField::DisposalDate:
            return FieldKind::Date;
        case EntryField::Ifb:
            return FieldKind::Integer;
        case EntryField::Life:
        case EntryField::Rate:
        case EntryField::DegressiveRate:
            return FieldKind::Float;
        case EntryField::AcquisitionValue:
        case EntryField::CurrentAmount:
        case EntryField::PlannedAmount:
        case EntryField::NewBookValue:
        case EntryField::OldBookValue:
        case EntryField::Residual:
        case EntryField::Accumulated:
            return FieldKind::Currency;
        case EntryField::KeepResidual:
        case EntryField::ProfitAllowance:
            return FieldKind::Boolean;
        // A field not listed above is edited as text, so a new numeric or date field needs its own
        // case.
        default:
            return FieldKind::Text;
    }
}

double EntryFieldLink::MinValue() const {
    switch (m_field) {
        case EntryField::Life:
        case EntryField::Rate:
        case EntryField::DegressiveRate:
        case EntryField::Ifb:
            // These four cannot go below zero; the other fields accept negative amounts.
            return 0;
        default:
            return -999999999.99;
    }
}

double EntryFieldLink::MaxValue() const {
    const double maximum = m_controller.Field(m_field).maximum;
    // A maximum of zero or less means that the field sets no limit of its own: 100 gives 100,
    // while 0 gives 999999999.99.
    return maximum > 0 ? maximum : 999999999.99;
}

}  // namespace tavo
