// How the journal window shows the controller's state: fields, labels, commands and status.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>

#include "controls/ui/TSpinDblEdit.h"
#include "register/ui/TFmNeuz.h"
#include "shell/ui/WindowHelpers.h"
#include "ui_TFmNeuz.h"

namespace tavo {

// Redraws the whole panel from the controller. Setting widgets can send signals that lead back
// here, so m_showing turns a nested call into a no-op. The flag is cleared only on the last line,
// so any return added in between has to clear it too, or the panel stops updating.
void TFmNeuz::ShowState() {
    if (m_showing) return;
    m_showing = true;
    setWindowTitle(m_controller.WindowCaption());
    m_ui->PnDisp->setText(m_controller.ModeCaption());
    const bool journal = m_controller.JournalVisible();
    m_ui->StJournal->setCurrentWidget(journal ? m_ui->PgGrid
                                              : static_cast<QWidget*>(m_ui->PnEmpty));
    m_ui->PnBtn1->setVisible(journal);
    // The journal is locked only while an existing entry is being worked on; in Browse and in
    // NewEntry the user may still move in it.
    const bool changing =
        m_controller.Mode() != EntryMode::Browse && m_controller.Mode() != EntryMode::NewEntry;
    m_ui->grdNeu->setEnabled(!changing);
    // The Ok, Abbruch and Schließen buttons stay usable while the panel's fields are not.
    for (QWidget* box :
         {static_cast<QWidget*>(m_ui->GbGruppen), static_cast<QWidget*>(m_ui->GbText),
          static_cast<QWidget*>(m_ui->GbDates), static_cast<QWidget*>(m_ui->GbAmounts)})
        box->setEnabled(m_controller.InputEnabled());
    m_ui->pnVersYear->setText(m_controller.KindPanelText());
    // Has to stay ahead of the loop, because ShowField sets this label again from the state of the
    // Ifb field.
    m_ui->lbIFB_PROZ->setVisible(false);
    for (int f = 0; f < kEntryFieldCount; ++f) ShowField(EntryField(f));
    ShowCombos();
    ShowCommands();
    ShowStatus();
    m_showing = false;
}

// Applies one FieldState to the control and label that Bind stored under the field's index. A
// field without a bound control is skipped, and a missing label is allowed.
void TFmNeuz::ShowField(EntryField field) {
    QWidget* control = m_controls[int(field)];
    if (!control) return;
    const FieldState s = m_controller.Field(field);
    control->setVisible(s.visible);
    control->setEnabled(s.editable);
    // A field that is no tab stop is passed over by Tab but can still be reached with the mouse.
    control->setFocusPolicy(s.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    // Group and kind also depend on the panel taking input, so this replaces the plain editable
    // state set above.
    if (field == EntryField::Group || field == EntryField::Kind)
        control->setEnabled(s.editable && m_controller.InputEnabled());
    QWidget* label = m_labels[int(field)];
    if (label) label->setVisible(s.visible);
    // The text goes to a QLabel or, for check boxes, to the control's own caption; the cast that
    // does not fit yields null. An empty text leaves the caption as it is.
    if (!s.label.isEmpty()) {
        if (auto* l = qobject_cast<QLabel*>(label)) l->setText(s.label);
        if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setText(s.label);
    } else if (field == EntryField::DegressiveRate) {
        if (auto* l = qobject_cast<QLabel*>(label)) l->setText(QString());
    }
    if (!s.hint.isEmpty()) ApplyHint(control, s.hint);
    if (auto* n = qobject_cast<TDBSpinDblEdit*>(control)) {
        if (n->DigitsNo() != s.decimals) {
            n->SetDigitsNo(s.decimals);
            n->Reset();
        }
        // A maximum of 0 or less means that the field has no limit of its own: 100 stays 100,
        // while 0 becomes 999999999.99.
        const double maximum = s.maximum > 0 ? s.maximum : 999999999.99;
        if (n->MaxValue() != maximum) n->SetMaxValue(maximum);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        const bool checked = m_controller.FieldValue(field).toBool();
        if (b->isChecked() != checked) b->setChecked(checked);
    }
}

// A group or kind that is not in its list makes findData return -1, which leaves the combo box
// without a selection.
void TFmNeuz::ShowCombos() {
    const AssetRecord& r = m_controller.Record();
    QComboBox* groups = m_ui->cbGRUPPEN_NR;
    groups->setCurrentIndex(groups->findData(r.GRUPPEN_NR));
    m_ui->lbGroupName->setText(m_controller.GroupName(r.GRUPPEN_NR));
    m_ui->lbGroupName->setVisible(m_controller.HasGroups());
    QComboBox* kinds = m_ui->cbxGRUPPEN_ZE;
    // The search text has to match the item data stored by SetUpChoices: the kind is trimmed for
    // it, the group number above is used as the record holds it.
    kinds->setCurrentIndex(kinds->findData(r.GRUPPEN_ZE.trimmed()));
}

// The command buttons of the panel and of the journal.
TFmNeuz::CommandButtons TFmNeuz::Buttons() const {
    // Both SetUpActions and ShowCommands walk this table, so one new pair gives a button its
    // click, its tooltip and its state.
    return {{{m_ui->BnKorr, EntryCommand::Correction},
             {m_ui->BnDel, EntryCommand::Delete},
             {m_ui->BnAbg, EntryCommand::Disposal},
             {m_ui->BnAbgZur, EntryCommand::UndoDisposal},
             {m_ui->BnAnsch, EntryCommand::ChangeValue},
             {m_ui->BnAnschRueck, EntryCommand::RestoreValue},
             {m_ui->BnNutzd, EntryCommand::ChangeLife},
             {m_ui->BnVorz, EntryCommand::Premature},
             {m_ui->BnGruppe, EntryCommand::GroupView},
             {m_ui->BnBack, EntryCommand::Back},
             {m_ui->BnOk, EntryCommand::Ok},
             {m_ui->BnCancel, EntryCommand::Cancel},
             {m_ui->BnClose, EntryCommand::Close}}};
}

void TFmNeuz::ShowCommands() {
    const CommandStates states = m_controller.Commands();
    for (int c = 0; c < kEntryCommandCount; ++c) {
        m_actions[c]->setVisible(states[c].visible);
        m_actions[c]->setEnabled(states[c].enabled);
    }
    // A button is tied to its action only by the click, so its visibility and enabling have to be
    // set separately.
    for (const auto& [button, command] : Buttons()) {
        button->setVisible(states[int(command)].visible);
        button->setEnabled(states[int(command)].enabled);
    }
}

void TFmNeuz::ShowStatus() {
    m_status[0]->setText(m_controller.StatusRecords());
    m_status[1]->setText(m_controller.StatusSecond());
    m_status[2]->setText(m_controller.StatusFiles());
    // The warning belongs to input in progress and is emptied as soon as the panel takes none.
    m_warning->setText(m_controller.InputEnabled() ? m_controller.LowValueWarningText()
                                                   : QString());
}

}  // namespace tavo
