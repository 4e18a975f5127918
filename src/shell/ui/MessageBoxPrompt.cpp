#include "shell/ui/MessageBoxPrompt.h"

#include <QApplication>
#include <QMessageBox>

namespace tavo {

QString MessageBoxPrompt::DisplayText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString MessageBoxPrompt::Caption(const QString& caption) {
    if (!caption.isEmpty()) return caption;
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Anlagenbuchhaltung") : name;
}

bool MessageBoxPrompt::AskYesNo(const QString& text, const QString& caption) {
    return QMessageBox::question(m_parent, Caption(caption), DisplayText(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void MessageBoxPrompt::ShowError(const QString& text) {
    if (text.isEmpty()) return;
    QMessageBox::critical(m_parent, Caption(QString()), DisplayText(text));
}

void MessageBoxPrompt::ShowInfo(const QString& text) {
    if (text.isEmpty()) return;
    QMessageBox::information(m_parent, Caption(QString()), DisplayText(text));
}

void MessageBoxPrompt::ShowWarning(const QString& text) {
    if (text.isEmpty()) return;
    QMessageBox::warning(m_parent, Caption(QString()), DisplayText(text));
}

}  // namespace tavo
