// The commands, keys and focus of the journal window.
#include <QAction>
#include <QKeyEvent>
#include <QTimer>

#include "controls/ui/TBtnEdit.h"
#include "controls/ui/TGermDateEdit.h"
#include "register/ui/EntryFieldLink.h"
#include "register/ui/TFmNeuz.h"
#include "register/ui/WindowCommands.h"
#include "store/UserPrompt.h"
#include "ui_TFmNeuz.h"

namespace tavo {

// Runs a controller command with its errors shown to the user, then refreshes the window. The
// caller gets no result back, so one that depends on success sets a variable inside the command,
// as OnOk and OnCancel do.
void TFmNeuz::Run(const std::function<void()>& command) {
    RunShowingErrors(m_prompt, command);
    ShowState();
}

// Hands what was typed to the record; false (the message shown) when a field refused it.
bool TFmNeuz::CommitInput() {
    QList<FieldLink*> links;
    // Fields without a link have a null entry, which must not reach CommitPendingInput.
    for (EntryFieldLink* link : m_links)
        if (link) links << link;
    QString error;
    if (!FieldLink::CommitPendingInput(links, &error)) {
        m_prompt.ShowError(error);
        return false;
    }
    // Even when every field accepted its text, the controller may hold a message about the date.
    // It counts as a refusal, and the date is selected for retyping.
    const QString message = m_controller.TakeDateMessage();
    if (message.isEmpty()) return true;
    m_prompt.ShowError(message);
    m_ui->edZUG_DATUM->setFocus();
    m_ui->edZUG_DATUM->selectAll();
    return false;
}

// Shows a waiting date message as CommitInput does, but without committing the other fields.
void TFmNeuz::ReportDateMessage() {
    const QString message = m_controller.TakeDateMessage();
    if (message.isEmpty()) return;
    m_prompt.ShowError(message);
    m_ui->edZUG_DATUM->setFocus();
    m_ui->edZUG_DATUM->selectAll();
}

void TFmNeuz::OnOk() {
    // In NewEntry and Correction a disabled Ok is let through, because text still sitting in a
    // field has not reached the controller yet. The command is checked again once CommitInput has
    // handed it over.
    if (!m_controller.Enabled(EntryCommand::Ok) && m_controller.Mode() != EntryMode::NewEntry &&
        m_controller.Mode() != EntryMode::Correction)
        return;
    if (!CommitInput()) return;
    if (!m_controller.Enabled(EntryCommand::Ok)) return;
    bool posted = false;
    // While this is set, eventFilter ignores the grid gaining focus, so a focus change during the
    // post does not enter the journal.
    m_posting = true;
    Run([this, &posted] {
        m_controller.Post();
        posted = true;
    });
    m_posting = false;
    // After a failed post the focus is left alone, so the user can correct the entry.
    if (!posted) return;
    if (m_controller.Mode() == EntryMode::Browse)
        FocusJournal(m_controller.JournalRow());
    else
        FocusFirst();
}

void TFmNeuz::OnEscape() {
    // From the grid or in Browse, Escape leads back to the input; elsewhere it cancels.
    if (focusWidget() == m_ui->grdNeu || m_controller.Mode() == EntryMode::Browse)
        OnBack();
    else
        OnCancel();
}

void TFmNeuz::OnCancel() {
    if (!m_controller.InputEnabled()) return;
    if (m_controller.Mode() != EntryMode::NewEntry) {
        QWidget* field = focusWidget();
        // Starting with Kept means that a Cancel which fails with an error is treated like one the
        // user declined: the entry stays open and the focus returns to the field noted before the
        // call.
        EntryController::CancelResult result = EntryController::CancelResult::Kept;
        Run([this, &result] { result = m_controller.Cancel(); });
        if (result == EntryController::CancelResult::Kept) {
            if (field) field->setFocus();
            return;
        }
        if (m_controller.JournalVisible())
            FocusJournal(m_controller.JournalRow());
        else
            FocusFirst();
        return;
    }
    QWidget* first = m_controller.HasGroups() ? static_cast<QWidget*>(m_ui->cbGRUPPEN_NR)
                                              : static_cast<QWidget*>(m_ui->edINVENT_NR);
    // A new entry is left in two steps: the first Escape moves to the first field, and the next
    // one, pressed there, closes the window. reject() ends in done(), where the controller can
    // still refuse.
    if (focusWidget() == first)
        reject();
    else
        FocusFirst();
}

void TFmNeuz::OnBack() {
    Run([this] { m_controller.Back(); });
    // The control noted by FocusJournal may have been hidden or disabled since, and could then not
    // take the focus.
    if (m_returnControl && m_returnControl->isVisible() && m_returnControl->isEnabled())
        m_returnControl->setFocus();
    else
        FocusFirst();
}

void TFmNeuz::OnRowCommand(EntryCommand command) {
    if (!m_controller.Enabled(command)) return;
    Run([this, command] {
        switch (command) {
            case EntryCommand::Correction:
                m_controller.StartCorrection();
                break;
            case EntryCommand::Delete:
                m_controller.DeleteCurrent();
                break;
            case EntryCommand::Disposal:
                m_controller.StartDisposal();
                break;
            case EntryCommand::UndoDisposal:
                m_controller.UndoDisposal();
                break;
            case EntryCommand::ChangeLife:
                m_controller.StartChangeLife();
                break;
            case EntryCommand::ChangeValue:
                m_controller.StartChangeValue();
                break;
            case EntryCommand::RestoreValue:
                m_controller.RestoreValue();
                break;
            case EntryCommand::Premature:
                m_controller.StartPremature();
                break;
            case EntryCommand::GroupView:
                // This return leaves only the lambda, so the refresh in Run and the focus step
                // below still happen.
                if (!m_controller.ShowGroup()) return;
                break;
            default:
                break;
        }
    });
    FocusAfterStart(command);
}

void TFmNeuz::FocusAfterStart(EntryCommand command) {
    // The focus follows the mode the controller is in now, not the command that was asked for, so
    // it also fits when the command failed or was declined.
    switch (m_controller.Mode()) {
        case EntryMode::Correction:
            FocusFirst();
            return;
        case EntryMode::Disposal:
            m_ui->edABG_DATUM->setFocus();
            return;
        case EntryMode::ChangeLife:
            m_ui->edNUTZDAUER->setFocus();
            return;
        case EntryMode::ChangeValue:
            m_ui->edANSCH_WERT->setFocus();
            return;
        case EntryMode::PrematureDepreciation:
            m_ui->BnOk->setFocus();
            return;
        case EntryMode::NewEntry:
            // Showing the group during a new entry leaves the focus where the user was typing.
            if (command != EntryCommand::GroupView) FocusFirst();
            return;
        default:
            if (m_controller.JournalVisible())
                FocusJournal(m_controller.JournalRow());
            else
                FocusFirst();
    }
}

void TFmNeuz::FocusFirst() {
    QWidget* first = m_controller.HasGroups() ? static_cast<QWidget*>(m_ui->cbGRUPPEN_NR)
                                              : static_cast<QWidget*>(m_ui->edINVENT_NR);
    // A disabled widget cannot take the focus, so the description field steps in.
    if (!first->isEnabled()) first = m_ui->edBEZEICHNUN;
    first->setFocus();
}

void TFmNeuz::FocusJournal(int row) {
    if (!m_controller.JournalVisible()) return;
    if (m_controller.Mode() == EntryMode::NewEntry) {
        QWidget* current = focusWidget();
        // Leaving the input panel during a new entry first commits the typed text; if that is
        // refused, the focus stays in the panel. The control is remembered so that OnBack can
        // return to it.
        if (current && m_ui->PnInput->isAncestorOf(current)) {
            if (!CommitInput()) return;
            m_returnControl = current;
        }
    }
    // The grid must be enabled before setFocus, which has no effect on a disabled widget.
    m_ui->grdNeu->setEnabled(true);
    SelectJournalRow(row);
    m_ui->grdNeu->setFocus();
    // The row comes from the grid, not from the argument, because SelectJournalRow ignores a row
    // outside the journal. It is -1 when nothing is selected.
    m_controller.EnterJournal(m_ui->grdNeu->currentIndex().row());
}

void TFmNeuz::SelectJournalRow(int row) {
    const JournalModel& model = m_journal;
    if (row < 0 || row >= model.rowCount()) return;
    const QModelIndex index = model.index(row, 1);
    // Staying on the same row keeps the current column; scrolling is done either way.
    if (m_ui->grdNeu->currentIndex().row() != row) m_ui->grdNeu->setCurrentIndex(index);
    m_ui->grdNeu->scrollTo(index);
}

void TFmNeuz::OnPickList(EntryField field) {
    // The cast relies on the control being a TDBBtnEdit, so pass only Supplier or Address. Any
    // field other than Supplier is treated as the address.
    auto* edit = static_cast<TDBBtnEdit*>(m_controls[int(field)]);
    const EntryCommand command =
        field == EntryField::Supplier ? EntryCommand::SupplierList : EntryCommand::AddressList;
    // pickList is a callback that may be unset; it is tested before the call.
    if (focusWidget() != edit || !m_controller.Enabled(command) || !pickList) return;
    pickList(edit, m_controller.Context().assetTablePath,
             field == EntryField::Supplier ? QStringLiteral("FIRMA") : QStringLiteral("ANSCHRIFT"));
}

bool TFmNeuz::eventFilter(QObject* watched, QEvent* event) {
    // Catches focus reaching the grid by mouse or Tab, without FocusJournal. The event is not
    // consumed, so the grid still handles it.
    if (watched == m_ui->grdNeu && event->type() == QEvent::FocusIn && !m_posting &&
        m_controller.Mode() != EntryMode::Browse && m_controller.JournalVisible()) {
        const int row = m_ui->grdNeu->currentIndex().row();
        Run([this, row] { m_controller.EnterJournal(row); });
    }
    if (watched == m_ui->PnDisp && event->type() == QEvent::MouseButtonPress) {
        if (m_controller.Mode() == EntryMode::Browse) OnBack();
        // Clicks on this panel are swallowed in every mode; only in Browse do they also lead back
        // to the input.
        return true;
    }
    // Only key presses get past this line, which is what makes the cast below valid.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_ui->grdNeu) {
        const int rows = m_journal.rowCount();
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                OnRowCommand(EntryCommand::Correction);
                return true;
            case Qt::Key_Delete:
                OnRowCommand(EntryCommand::Delete);
                return true;
            case Qt::Key_Home:
                // Home and End select the first and last row, where a Qt table view would move
                // within the row. In an empty journal both rows are out of range and nothing is
                // selected.
                SelectJournalRow(0);
                return true;
            case Qt::Key_End:
                SelectJournalRow(rows - 1);
                return true;
            default:
                break;
        }
    }
    if (watched == m_ui->edINVENT_NR &&
        (key->text() == QLatin1String("+") || key->text() == QLatin1String("-"))) {
        QString error;
        // The typed number is committed first so that the step starts from it; a refused number is
        // not stepped. Returning true keeps the plus or minus sign out of the field.
        if (m_ui->edINVENT_NR->CommitInput(error))
            Run([this, key] { m_controller.StepInventoryNumber(key->text() == "+" ? 1 : -1); });
        m_ui->edINVENT_NR->selectAll();
        return true;
    }
    if ((watched == m_ui->edFIRMA || watched == m_ui->edANSCHRIFT) && key->key() == Qt::Key_Down) {
        OnPickList(watched == m_ui->edFIRMA ? EntryField::Supplier : EntryField::Address);
        return true;
    }
    // Swallowed so that Delete cannot remove anything from the acquisition date.
    if (watched == m_ui->edZUG_DATUM && key->key() == Qt::Key_Delete) return true;
    return QDialog::eventFilter(watched, event);
}

void TFmNeuz::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter acts like Tab inside the input panel. It is not passed on, since QDialog would
        // press the default button.
        if (m_ui->PnInput->isAncestorOf(focusWidget())) focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Escape) return;  // the window's Escape command handles it
    QDialog::keyPressEvent(event);
}

void TFmNeuz::done(int result) {
    // Accepting and rejecting both arrive here, so this is the one place where the controller can
    // keep the window open. It is closed before the dialog finishes.
    if (!m_controller.MayClose()) {
        FocusFirst();
        return;
    }
    m_controller.Close();
    QDialog::done(result);
}

}  // namespace tavo
