#pragma once

#include <QPointer>
#include <QWidget>

#include "store/UserPrompt.h"

namespace tavo {

// UserPrompt with message boxes. Message texts keep the system's "\r\n" and "\r" line breaks;
// they are shown as line breaks.
class MessageBoxPrompt : public UserPrompt {
public:
    explicit MessageBoxPrompt(QWidget* parent = nullptr) : m_parent(parent) {}

    bool AskYesNo(const QString& text, const QString& caption = QString()) override;
    void ShowError(const QString& text) override;
    void ShowInfo(const QString& text) override;
    void ShowWarning(const QString& text) override;

    // The text with "\r\n" and lone "\r" turned into "\n".
    static QString DisplayText(const QString& text);
    // The caption of a message box: `caption`, or the program's name when it is empty.
    static QString Caption(const QString& caption);

private:
    QPointer<QWidget> m_parent;
};

}  // namespace tavo
