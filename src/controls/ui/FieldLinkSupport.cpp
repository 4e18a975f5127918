#include "FieldLinkSupport.h"

#include <exception>

#include "store/UserError.h"

namespace tavo {

bool BeginFieldEdit(FieldLink* link) {
    if (!link->IsAvailable()) return false;
    return link->IsEditing() || link->BeginEdit();
}

bool CanModifyField(bool readOnly, FieldLink* link) {
    if (readOnly) return false;
    return !link || BeginFieldEdit(link);
}

bool WriteFieldValue(FieldLink* link, const QVariant& value, QString& error) {
    try {
        link->Write(value);
        return true;
    } catch (const UserError& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return false;
}

}  // namespace tavo
