#pragma once

#include "store/UserPrompt.h"

namespace tavo {

// The questions of client management besides Yes/No with Yes as the default.
class ClientPrompt : public UserPrompt {
public:
    // A Yes/No question with No as the default button; true for Yes.
    virtual bool AskYesNoDefaultNo(const QString& text, const QString& caption) = 0;
    // A question with the buttons Yes and Cancel; true for Yes.
    virtual bool AskYesCancel(const QString& text) = 0;
};

}  // namespace tavo
