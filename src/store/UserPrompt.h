#pragma once

#include <QString>

namespace tavo {

// The decisions and messages a domain operation needs from the user in the middle of its work.
// Windows implement it with message boxes; tests fake it.
class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption = QString()) = 0;
    virtual void ShowError(const QString& text) = 0;
    virtual void ShowInfo(const QString& text) = 0;
    virtual void ShowWarning(const QString& text) = 0;
};

}  // namespace tavo
