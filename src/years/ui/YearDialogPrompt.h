#pragma once

#include <QPointer>
#include <QWidget>

#include "shell/ui/MessageBoxPrompt.h"
#include "years/YearPrompt.h"

namespace tavo {

// The questions of the year management as message boxes over a window. Yes/No questions have
// No as their default answer unless asked with AskYesNoDefaultYes; the question asked per
// record offers "Ja, alle" and "Nein, alle" besides.
class YearDialogPrompt : public YearPrompt {
public:
    explicit YearDialogPrompt(QWidget* parent = nullptr) : m_parent(parent), m_boxes(parent) {}
    // The window the boxes belong to (the dialog once it exists).
    void SetParent(QWidget* parent) {
        m_parent = parent;
        m_boxes = MessageBoxPrompt(parent);
    }

    bool AskYesNo(const QString& text, const QString& caption = QString()) override;
    bool AskYesNoDefaultYes(const QString& text, const QString& caption = QString()) override;
    YesNoAll AskYesNoAll(const QString& text, const QString& caption = QString()) override;
    void ShowError(const QString& text) override { m_boxes.ShowError(text); }
    void ShowInfo(const QString& text) override { m_boxes.ShowInfo(text); }
    void ShowWarning(const QString& text) override { m_boxes.ShowWarning(text); }

private:
    bool Ask(const QString& text, const QString& caption, bool defaultYes);

    QPointer<QWidget> m_parent;
    MessageBoxPrompt m_boxes;
};

}  // namespace tavo
