/*
 * Restricts a line edit to password characters in capitals, by key and by validator.
 */
#include "clients/ui/PasswordEdit.h"

#include <QKeyEvent>

#include "clients/ClientPassword.h"

namespace tavo {

QValidator::State PasswordValidator::validate(QString& input, int&) const {
    // The loop changes the input in place, "ab1" to "AB1"; one wrong character refuses the whole
    // input.
    for (QChar& c : input) {
        if (!IsPasswordCharacter(c)) return Invalid;
        c = c.toUpper();
    }
    return Acceptable;
}

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new PasswordValidator(this));
}

void PasswordEdit::keyPressEvent(QKeyEvent* event) {
    // The key ends here, so Enter does not press the dialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    const QString text = event->text();
    // Ctrl and Alt combinations go on to QLineEdit, so pasting still works and meets the
    // validator.
    if (event->key() != Qt::Key_Backspace && text.size() == 1 && text[0].isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (IsPasswordCharacter(text[0])) insert(text.toUpper());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tavo
