/*
 * Puts the questions of the year management as modal boxes and turns the button pressed into a
 * bool or a YesNoAll. The two plain questions share Ask and differ in the default button; the
 * question per record builds its own box because it needs five buttons. Both ways lay an arrow
 * over an active override cursor and take it off again afterwards.
 */
#include "years/ui/YearDialogPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tavo {

bool YearDialogPrompt::Ask(const QString& text, const QString& caption, bool defaultYes) {
    // The hourglass of a running operation gives way to the arrow while the user answers.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // Qt keeps override cursors on a stack: the arrow lies over the hourglass, and one restore
    // brings the hourglass back. Set and restore must therefore stay paired under the same
    // condition.
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto answer = QMessageBox::question(
        m_parent, MessageBoxPrompt::Caption(caption), MessageBoxPrompt::DisplayText(text),
        QMessageBox::Yes | QMessageBox::No, defaultYes ? QMessageBox::Yes : QMessageBox::No);
    if (busy) QApplication::restoreOverrideCursor();
    // Esc counts as No, also when Yes is the default button.
    return answer == QMessageBox::Yes;
}

bool YearDialogPrompt::AskYesNo(const QString& text, const QString& caption) {
    return Ask(text, caption, false);
}

bool YearDialogPrompt::AskYesNoDefaultYes(const QString& text, const QString& caption) {
    return Ask(text, caption, true);
}

YesNoAll YearDialogPrompt::AskYesNoAll(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, MessageBoxPrompt::Caption(caption),
                    MessageBoxPrompt::DisplayText(text), QMessageBox::NoButton, m_parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    QPushButton* yesAll = box.addButton(QStringLiteral("Ja, &alle"), QMessageBox::YesRole);
    QPushButton* noAll = box.addButton(QStringLiteral("Nein, a&lle"), QMessageBox::NoRole);
    // Esc stops the run (the dialog says so) rather than answering No for this record.
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    // Enter answers Yes for the current record alone, not for all that follow.
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    // The buttons are compared by pointer, since "Ja" and "Ja, alle" share one role, as do the two
    // No buttons.
    if (box.clickedButton() == yesAll) return YesNoAll::YesToAll;
    if (box.clickedButton() == noAll) return YesNoAll::NoToAll;
    if (box.clickedButton() == yes) return YesNoAll::Yes;
    if (box.clickedButton() == no) return YesNoAll::No;
    // Takes in the cancel button and a box that ended without a clicked button.
    return YesNoAll::Cancel;
}

}  // namespace tavo
