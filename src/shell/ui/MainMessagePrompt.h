#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "shell/MainCommands.h"

namespace tavo {

// The message boxes of the main window and its commands, captioned with the program's title.
class MainMessagePrompt : public MainPrompt {
public:
    explicit MainMessagePrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    // Where the question after a version change appears (its top left corner); none: centred.
    std::function<QPoint()> newVersionPosition;

    bool AskYesNo(const QString& text, const QString& caption = QString()) override;
    void ShowError(const QString& text) override;
    void ShowInfo(const QString& text) override;
    void ShowWarning(const QString& text) override;
    bool AskOkCancel(const QString& text) override;
    bool AskNewVersion(const QString& text) override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace tavo
