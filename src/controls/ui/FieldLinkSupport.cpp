#include "FieldLinkSupport.h"

#include <exception>

#include "store/UserError.h"

namespace tavo {

bool KeyChangesText(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteStartOfWord) ||
        event->matches(QKeySequence::DeleteEndOfLine)) {
        return true;
    }
    const QString text = event->text();
    return !text.isEmpty() && text[0].isPrint() && !(mods & Qt::ControlModifier);
}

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
