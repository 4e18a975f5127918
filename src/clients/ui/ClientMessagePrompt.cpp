/*
 * Shows the two client questions that need their own buttons or default button; only Yes gives
 * true.
 */
#include "clients/ui/ClientMessagePrompt.h"

#include <QMessageBox>

namespace tavo {

bool ClientMessagePrompt::AskYesNoDefaultNo(const QString& text, const QString& caption) {
    // The last argument is the default button: Enter answers No.
    return QMessageBox::question(
               m_parent, MessageBoxPrompt::Caption(caption), MessageBoxPrompt::DisplayText(text),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool ClientMessagePrompt::AskYesCancel(const QString& text) {
    // Here Enter answers Yes, while Esc counts as Cancel.
    return QMessageBox::question(
               m_parent, MessageBoxPrompt::Caption(QString()), MessageBoxPrompt::DisplayText(text),
               QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace tavo
