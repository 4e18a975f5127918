#pragma once

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <functional>

namespace tavo {

class UserPrompt;

// A key of the whole window (F1, F12, Esc, ...) that runs `slot`, in the context of `receiver`.
template <class Slot>
QAction* AddWindowKey(QWidget* window, const QKeySequence& key, const QObject* receiver,
                      Slot slot) {
    auto* action = new QAction(window);
    action->setShortcut(key);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, receiver, std::move(slot));
    return action;
}

// F1 opens the window's help topic through `showHelp` as it is set when the key is pressed.
inline QAction* AddHelpKey(QWidget* window, const std::function<void(int topic)>& showHelp,
                           int topic) {
    return AddWindowKey(window, Qt::Key_F1, window, [&showHelp, topic] {
        if (showHelp) showHelp(topic);
    });
}

// The boundary of a window's command: a user's error or an engine's error is shown through
// `prompt` and not passed on. False when the command failed.
bool RunShowingErrors(UserPrompt& prompt, const std::function<void()>& command);

}  // namespace tavo
