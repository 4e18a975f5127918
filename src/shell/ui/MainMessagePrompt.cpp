#include "shell/ui/MainMessagePrompt.h"

#include <QMessageBox>

#include "shell/ui/MessageBoxPrompt.h"

namespace tavo {

namespace {

QString Title(const QString& caption) {
    return caption.isEmpty() ? QString::fromUtf8(kApplicationTitle) : caption;
}

}  // namespace

bool MainMessagePrompt::AskYesNo(const QString& text, const QString& caption) {
    return QMessageBox::question(m_parent, Title(caption), MessageBoxPrompt::DisplayText(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void MainMessagePrompt::ShowError(const QString& text) {
    if (text.isEmpty()) return;
    QMessageBox::critical(m_parent, Title(QString()), MessageBoxPrompt::DisplayText(text));
}

void MainMessagePrompt::ShowInfo(const QString& text) {
    if (text.isEmpty()) return;
    QMessageBox::information(m_parent, Title(QString()), MessageBoxPrompt::DisplayText(text));
}

void MainMessagePrompt::ShowWarning(const QString& text) {
    if (text.isEmpty()) return;
    QMessageBox::warning(m_parent, Title(QString()), MessageBoxPrompt::DisplayText(text));
}

bool MainMessagePrompt::AskOkCancel(const QString& text) {
    return QMessageBox::warning(m_parent, Title(QString()), MessageBoxPrompt::DisplayText(text),
                                QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Ok) == QMessageBox::Ok;
}

bool MainMessagePrompt::AskNewVersion(const QString& text) {
    QMessageBox box(QMessageBox::Question, Title(QString()), MessageBoxPrompt::DisplayText(text),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::Yes);
    if (newVersionPosition) box.move(newVersionPosition());
    return box.exec() == QMessageBox::Yes;
}

}  // namespace tavo
