#pragma once

#include <span>

#include "shell/MainCommands.h"

namespace tavo {

class MainController;

// What a command needs; the command rules (ApplyCommandRules) and the controller read them.
enum CommandRule : unsigned {
    kNoRule = 0,
    // Disabled while no client is selected.
    kNeedsClient = 1u << 0,
    // With a selected client, enabled exactly when the client is unlocked.
    kNeedsUnlocked = 1u << 1,
    // Writes into the data root: refused with the reason on a data root without write access.
    kWrites = 1u << 2,
    // Disabled while the client master at the data root cannot be used.
    kNeedsMaster = 1u << 3,
};

// One command of the main window: the command, the object name of its action (or menu) in
// TFmMainAFA.ui, its rule, and what it runs (nullptr for a menu). Adding a command is one row
// here, its handler in the controller and, where it opens a window of another part of the
// program, one hook in MainWindowHooks.
struct MainCommandEntry {
    MainCommand command;
    const char* objectName;
    unsigned rule;
    void (MainController::*run)(MainCommand);
};

// Every command and menu, in the order of MainCommand.
std::span<const MainCommandEntry> MainCommandList();
const MainCommandEntry& MainCommandEntryOf(MainCommand command);
inline bool HasRule(MainCommand command, CommandRule rule) {
    return (MainCommandEntryOf(command).rule & rule) != 0;
}

}  // namespace tavo
