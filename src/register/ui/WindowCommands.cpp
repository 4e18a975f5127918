/*
 * Runs a command and turns a UserError or standard exception into a shown message and a false
 * result; other exception types reach the caller.
 */
#include "register/ui/WindowCommands.h"

#include "store/UserError.h"
#include "store/UserPrompt.h"

namespace tavo {

bool RunShowingErrors(UserPrompt& prompt, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const UserError& e) {
        prompt.ShowError(e.Message());
    } catch (const std::exception& e) {
        prompt.ShowError(QString::fromStdString(e.what()));
    }
    return false;
}

}  // namespace tavo
