/*
 * Implements ClientPrompt by passing plain questions and messages to a MessageBoxPrompt, while the
 * two questions with special buttons open their own box over the same parent.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "clients/ClientPrompt.h"
#include "shell/ui/MessageBoxPrompt.h"

namespace tavo {

// The questions and messages of client management as message boxes.
class ClientMessagePrompt : public ClientPrompt {
public:
    explicit ClientMessagePrompt(QWidget* parent = nullptr) : m_parent(parent), m_boxes(parent) {}

    bool AskYesNo(const QString& text, const QString& caption = QString()) override {
        return m_boxes.AskYesNo(text, caption);
    }
    void ShowError(const QString& text) override { m_boxes.ShowError(text); }
    void ShowInfo(const QString& text) override { m_boxes.ShowInfo(text); }
    void ShowWarning(const QString& text) override { m_boxes.ShowWarning(text); }
    bool AskYesNoDefaultNo(const QString& text, const QString& caption) override;
    bool AskYesCancel(const QString& text) override;

private:
    // Becomes null when the parent widget is destroyed, so a later box opens without a parent.
    QPointer<QWidget> m_parent;
    MessageBoxPrompt m_boxes;
};

}  // namespace tavo
