#pragma once

#include <QLineEdit>
#include <QValidator>

namespace tavo {

// What a password edit takes: the characters "1" to "Z" and "a" to "y", in capitals.
class PasswordValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The password edit: Backspace and the characters of IsPasswordCharacter (in capitals) are
// taken, every other character key is ignored, Enter moves to the next control.
class PasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tavo
