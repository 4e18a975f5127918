#include "clients/ui/ClientMessagePrompt.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace tavo {

namespace {

QString Title(const QString& caption) {
    if (!caption.isEmpty()) return caption;
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Anlagenbuchhaltung") : name;
}

}  // namespace

bool ClientMessagePrompt::AskYesNoDefaultNo(const QString& text, const QString& caption) {
    return QMessageBox::question(m_parent, Title(caption), MessageBoxPrompt::DisplayText(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool ClientMessagePrompt::AskYesCancel(const QString& text) {
    return QMessageBox::question(m_parent, Title(QString()), MessageBoxPrompt::DisplayText(text),
                                 QMessageBox::Yes | QMessageBox::Cancel,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace tavo
