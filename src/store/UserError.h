#pragma once

#include <QString>
#include <stdexcept>

namespace tavo {

// An error the user must correct. Carries the German message that the command boundary of a
// window shows in an error box; the record being edited stays open.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace tavo
