// The modes of the entry controller: new entries and their defaults, the changes of an
// existing record, the journal, posting and cancelling.
#include "engine/DepreciationRules.h"
#include "register/AssetFields.h"
#include "register/DegressiveDisposal.h"
#include "register/EntryController.h"
#include "store/Rounding.h"
#include "store/SqlTemplate.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "xbase/Dataset.h"

namespace tavo {

// ---- new entries ----------------------------------------------------------------------------

AssetRecord EntryController::NewEntryDefaults() const {
    // Draws on three sources in this order: the values kept in m_defaults, the last record of the
    // table, the first group of the list. What follows the branches is forced on each source, so
    // leftovers in m_defaults cannot change the kind of entry. No member is altered.
    AssetRecord r;
    const bool takenOver = m_context.window == EntryWindow::TakenOver;
    if (m_defaults) {
        r = *m_defaults;
    } else {
        const int count = m_entry->RecordCount();
        if (count > 0) {
            // Only group, kind and, in the taken-over window, the date are copied from the last
            // record; texts and amounts start empty.
            const AssetRecord last = ReadAsset(m_entry->RecordAt(count - 1));
            r.GRUPPEN_NR = last.GRUPPEN_NR;
            r.GRUPPEN_ZE = HasGroups() ? last.GRUPPEN_ZE : QStringLiteral("1");
            if (takenOver) r.ZUG_DATUM = last.ZUG_DATUM;
        } else if (HasGroups()) {
            r.GRUPPEN_NR = m_groups.front().number;
            r.GRUPPEN_ZE = m_groups.front().kind;
        } else {
            r.GRUPPEN_NR = QStringLiteral("999");
            r.GRUPPEN_ZE = QStringLiteral("1");
        }
        // Applies to the table and group sources only; m_defaults brings its own date along.
        // Taken-over assets start at the take-over date, acquisitions of the year at the entry
        // limit.
        if (r.ZUG_DATUM.IsNull())
            r.ZUG_DATUM =
                takenOver ? m_context.calendar.TakeOverDate() : m_context.calendar.entryLimit;
    }
    // Without a group list, "999" stands in the record whatever the source supplied.
    if (!HasGroups()) r.GRUPPEN_NR = QStringLiteral("999");
    if (r.GRUPPEN_ZE.isEmpty()) r.GRUPPEN_ZE = QStringLiteral("1");
    r.INB_DATUM = r.ZUG_DATUM;
    r.ABG_DATUM = {};
    // Returns before the resets below, so a taken-over entry keeps the year fields that m_defaults
    // may hold.
    if (m_context.window == EntryWindow::TakenOver) {
        r.AFA_ART = QStringLiteral("L");
        r.MERKER = QStringLiteral("U");
        return r;
    }
    // An acquisition of the year: no earlier changes of its value or its depreciation.
    const bool degressive = m_context.window == EntryWindow::Degressive;
    r.AFA_ART = degressive ? QStringLiteral("D") : QStringLiteral("L");
    r.MERKER = QStringLiteral("Z");
    r.SOND_JAHR = 0;
    r.VORZ_JAHR = 0;
    r.ANSCH_OLD = 0;
    r.A_JAHR = 0;
    // The degressive window starts without either allowance, even if the defaults carried one.
    if (degressive) {
        r.FBIG = false;
        r.IFB_PROZ = 0;
    }
    return r;
}

// Resets everything an earlier change may have left behind. The mode has to be set before the
// group and kind rules run, because ApplyKindRules and ApplyAllowances both read it.
void EntryController::StartNewEntry() {
    m_record = NewEntryDefaults();
    m_mode = EntryMode::NewEntry;
    m_entryOpen = true;
    m_journalFocus = false;
    m_editRecno = 0;
    m_indicator = kIndicatorCurrent;
    m_oldValue = 0;
    m_disposalComputed = false;
    m_keepResidual = false;
    m_euroDone = false;
    m_halfYears = 0;
    // Assigns the next inventory number. If the group is in the list, its kind replaces the one
    // from the defaults, so that kind survives only for a group not listed.
    ApplyGroupRule(m_record.GRUPPEN_NR);
    ApplyKindRules(true);
    Emit();
}

// The typed values become the defaults of the next new entry.
void EntryController::AbandonNewEntry() {
    // Without this test, a record under correction could become the template for new entries.
    // Callers run this before they switch the mode. The panel's record itself stays as it is.
    if (m_mode != EntryMode::NewEntry || !m_entryOpen) return;
    m_defaults = m_record;
    m_entryOpen = false;
}

// Compares trimmed numbers, because the list holds them padded to three places: "7" finds "  7",
// and the padded form is then stored. A number that is not in the list stays as passed and leaves
// the kind unchanged.
void EntryController::ApplyGroupRule(const QString& number) {
    m_record.GRUPPEN_NR = number;
    m_record.INVENT_NR = NextInventoryNumber(number);
    for (const GroupInfo& g : m_groups) {
        if (g.number.trimmed() == number.trimmed()) {
            m_record.GRUPPEN_NR = g.number;
            m_record.GRUPPEN_ZE = g.kind;
            break;
        }
    }
}

// The defaults of the kind (life and rate), the fixed building values of the degressive window,
// and the amounts again. Without `recompute` the amounts are recomputed only when the defaults
// changed life or rate (an existing record keeps the amounts it was posted with).
void EntryController::ApplyKindRules(bool recompute) {
    // Remembered to find out below whether the defaults of the kind changed anything.
    const LifeAndRate before{m_record.NUTZDAUER, m_record.AFA_PROZ};
    LifeAndRate lr =
        KindDefaults(m_record.GRUPPEN_ZE, m_record.NUTZDAUER, m_record.AFA_PROZ, m_mode);
    // A disposal is exempt, so the fixed life of 40 does not overwrite the life of an asset that
    // is leaving.
    if (m_context.window == EntryWindow::Degressive && IsCurrentKind("7") &&
        m_mode != EntryMode::Disposal) {
        lr.life = 40;
        lr.rate = RateFromLife(40);
    }
    // One decimal, as in SetLife for this window. The rate is derived again only if the life
    // changed; otherwise the one from KindDefaults stands.
    if (m_context.window == EntryWindow::TakenOver && lr.life != before.life)
        lr.rate = RateFromLife(lr.life, 1);
    m_record.NUTZDAUER = lr.life;
    m_record.AFA_PROZ = lr.rate;
    const bool changed = lr.life != before.life || lr.rate != before.rate;
    if (recompute || changed) RecomputeWindow();
    ApplyAllowances();
}

// Judges the allowances from the current record, mode and window. It therefore has to run again
// after each step that changes life, rate, kind or mode, and it comes last in those steps.
void EntryController::ApplyAllowances() {
    m_record = ApplyAllowanceEligibility(m_record, m_mode, m_context.window);
}

// ---- the journal ----------------------------------------------------------------------------

void EntryController::EnterJournal(int row) {
    // Ignored while an existing record is being changed, so that an unfinished change is not left
    // by a click into the journal.
    if (ChangingExisting() || !JournalVisible()) return;
    // Has to run while the mode is still NewEntry, otherwise the typed values would be lost. It
    // also closes the entry, so Back later starts a new one from these values.
    AbandonNewEntry();
    m_mode = EntryMode::Browse;
    m_journalFocus = true;
    SetJournalRow(row);
}

// Keeps the row inside the journal: with 12 rows, 20 becomes 11 and -3 becomes 0. An empty journal
// gives -1, the value for no row.
void EntryController::SetJournalRow(int row) {
    const int rows = m_journal->Count();
    m_journalRow = rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
    Emit();
}

void EntryController::Back() {
    if (ChangingExisting()) return;
    // The filter must go before the rows are counted below, or the last row of the group would be
    // taken for the last row of the journal.
    if (GroupViewActive()) {
        m_groupView.clear();
        m_journalData->SetFilterExpression(std::string());
        m_journal->Reload();
    }
    m_journalRow = m_journal->Count() - 1;
    m_journalFocus = false;
    // An entry still open is resumed as typed; otherwise a new one is built from the defaults.
    if (m_entryOpen) {
        m_mode = EntryMode::NewEntry;
        Emit();
    } else {
        StartNewEntry();
    }
    emit JournalReloaded(m_journalRow);
}

// Sets the filter first and then looks whether anything is left. For an empty group the filter is
// removed again and mode, row and typed entry stay as they were; the signal lets the view pick up
// the old row after the reload.
bool EntryController::ShowGroup() {
    if (!Enabled(EntryCommand::GroupView)) return false;
    const QString group = m_record.GRUPPEN_NR;
    // Filters by the number as the record stores it, while m_groupView keeps the trimmed form.
    m_journalData->SetFilterExpression(SqlFormat("(GRUPPEN_NR = '%s')", {group}).toStdString());
    m_journal->Reload();
    if (m_journal->Count() == 0) {
        m_prompt.ShowInfo(QStringLiteral("Keine Daten vorhanden"));
        m_journalData->SetFilterExpression(std::string());
        m_journal->Reload();
        emit JournalReloaded(m_journalRow);
        return false;
    }
    // Reached only when the group has rows, so a failed attempt does not close the open entry.
    AbandonNewEntry();
    m_groupView = group.trimmed();
    m_mode = EntryMode::Browse;
    m_journalFocus = true;
    m_journalRow = 0;
    emit JournalReloaded(0);
    Emit();
    return true;
}

// ---- changes of an existing record -------------------------------------------------------------

bool EntryController::LoadJournalRecord() {
    const uint32_t recno = JournalRecNo();
    if (recno == 0) return false;
    // The record may be unknown to the table as last read, so a second try follows a refresh. Only
    // if that fails too is the record reported as gone, and m_record still holds its previous
    // content then.
    if (!m_entry->GoToRecord(recno)) {
        m_entry->Refresh();
        if (!m_entry->GoToRecord(recno))
            throw UserError(QStringLiteral("Der Datensatz ist nicht mehr vorhanden"));
    }
    m_record = ReadAsset(m_entry->Buffer());
    m_editRecno = recno;
    return true;
}

// Common start of the changes to an existing record; LoadJournalRecord must have succeeded before.
// It clears what an earlier change left, so values that belong to one mode, such as m_oldValue or
// the disposal result, have to be set after this call.
void EntryController::BeginChange(EntryMode mode) {
    AbandonNewEntry();
    m_mode = mode;
    m_journalFocus = false;
    m_oldValue = 0;
    m_disposalComputed = false;
    m_keepResidual = false;
    m_euroDone = false;
    m_indicator = kIndicatorCurrent;
    // In effect this is the linear window only. Just the indicator is taken from the calculation;
    // the posted amounts are not touched.
    if (m_context.window != EntryWindow::Degressive && m_record.AFA_FOLGE != 0 &&
        !(m_context.window == EntryWindow::TakenOver))
        m_indicator = FirstYearAmount(m_record, m_context.calendar, mode).indicator;
    if (m_indicator.isEmpty()) m_indicator = kIndicatorCurrent;
    // False keeps the posted amounts unless the defaults of the kind alter life or rate.
    if (mode == EntryMode::Correction) ApplyKindRules(false);
    ApplyAllowances();
}

// Leaves m_record alone and sends no signal; callers follow up with a new entry or their own Emit.
// As m_entryOpen is cleared, Back will start a fresh entry.
void EntryController::EndChange() {
    m_mode = EntryMode::Browse;
    m_editRecno = 0;
    m_oldValue = 0;
    m_disposalComputed = false;
    m_keepResidual = false;
    m_entryOpen = false;
}

// The command is tested before the record is loaded, so a disabled command does not replace what
// the panel shows. The other starts follow the same pattern.
void EntryController::StartCorrection() {
    if (!Enabled(EntryCommand::Correction) || !LoadJournalRecord()) return;
    BeginChange(EntryMode::Correction);
    Emit();
}

void EntryController::StartDisposal() {
    if (!Enabled(EntryCommand::Disposal) || !LoadJournalRecord()) return;
    BeginChange(EntryMode::Disposal);
    // Runs after BeginChange, which would otherwise reset m_disposalComputed and the indicator set
    // here.
    const DisposalResult result = StartDisposalOf(m_record, m_context.calendar);
    m_record = result.record;
    m_residualLimit = result.residualLimit;
    m_disposalComputed = result.computed;
    if (!result.indicator.isEmpty()) m_indicator = result.indicator;
    Emit();
}

void EntryController::StartChangeLife() {
    if (!Enabled(EntryCommand::ChangeLife) || !LoadJournalRecord()) return;
    BeginChange(EntryMode::ChangeLife);
    // Four decimals, the precision SetLife and SetRate use in this mode.
    m_record.NUTZDAUER = RoundTo(m_record.NUTZDAUER, 4);
    m_record.AFA_PROZ = RoundTo(m_record.AFA_PROZ, 4);
    Emit();
}

void EntryController::StartChangeValue() {
    if (!Enabled(EntryCommand::ChangeValue) || !LoadJournalRecord()) return;
    BeginChange(EntryMode::ChangeValue);
    // Set after BeginChange, which clears it. PostChange needs this value to work out the
    // difference to the new one.
    m_oldValue = RoundTo(m_record.ANSCH_WERT, 4);
    Emit();
}

void EntryController::StartPremature() {
    if (!Enabled(EntryCommand::Premature) || !LoadJournalRecord()) return;
    BeginChange(EntryMode::PrematureDepreciation);
    Emit();
}

// Posts at once, without input in the panel. The question comes before loading, so a No leaves the
// panel untouched.
void EntryController::UndoDisposal() {
    if (!Enabled(EntryCommand::UndoDisposal)) return;
    if (!m_prompt.AskYesNo(QStringLiteral("Anlagenabgang zurücknehmen?"))) return;
    if (!LoadJournalRecord()) return;
    const AssetRecord saved = m_record;
    BeginChange(EntryMode::UndoDisposal);
    m_record = UndoDisposalOf(m_record, m_context.calendar);
    try {
        PostChange();
    } catch (...) {
        // PostRecord only puts back the record as it was handed over, which already has the
        // disposal undone. The copy taken right after loading brings back the state that is still
        // in the table.
        m_record = saved;
        EndChange();
        m_mode = EntryMode::Browse;
        Emit();
        throw;
    }
}

// Like UndoDisposal, this posts directly after the question. The question uses the journal row,
// while the change works on the record read afresh from the table.
void EntryController::RestoreValue() {
    if (!Enabled(EntryCommand::RestoreValue)) return;
    const AssetRecord row = m_journal->Asset(m_journalRow);
    if (!m_prompt.AskYesNo(RestoreAcquisitionValueQuestion(row))) return;
    if (!LoadJournalRecord()) return;
    BeginChange(EntryMode::RestoreValue);
    m_record = RestoreAcquisitionValue(m_record, m_context.calendar);
    try {
        PostChange();
    } catch (...) {
        EndChange();
        Emit();
        throw;
    }
}

void EntryController::DeleteCurrent() {
    if (!Enabled(EntryCommand::Delete)) return;
    const AssetRecord row = m_journal->Asset(m_journalRow);
    const QString question =
        QStringLiteral("Datensatz [%1]  [%2] löschen?").arg(row.INVENT_NR, row.BEZEICHNUN);
    if (!m_prompt.AskYesNo(question)) return;
    if (!LoadJournalRecord()) return;
    // Deletes the record that LoadJournalRecord has just positioned the table on, so nothing may
    // move the table in between.
    m_entry->Delete();
    m_editRecno = 0;
    // The panel no longer shows the deleted asset, but what it showed before.
    m_record = NewEntryDefaults();
    const int row0 = m_journalRow;
    AfterTableChange(row0);
    // Deleting the last asset can leave no journal to return to; the panel then goes on with a new
    // entry, and StartNewEntry sends the signal itself.
    if (!JournalVisible()) {
        m_journalFocus = false;
        StartNewEntry();
        return;
    }
    Emit();
}

// ---- posting --------------------------------------------------------------------------------

void EntryController::WriteRecord(bool isNew) {
    try {
        if (isNew) {
            m_entry->Append();
        } else {
            // The table is positioned again because other steps may have moved it since the record
            // was loaded. As in LoadJournalRecord, one refresh is tried before giving up.
            if (!m_entry->GoToRecord(m_editRecno)) {
                m_entry->Refresh();
                if (!m_entry->GoToRecord(m_editRecno))
                    throw UserError(QStringLiteral("Der Datensatz ist nicht mehr vorhanden"));
            }
            m_entry->Edit();
        }
        WriteAsset(*m_entry, m_record);
        m_entry->Post();
    } catch (...) {
        // Ends a half-finished append or edit, so the next posting does not find the table in the
        // middle of this one.
        m_entry->Cancel();
        throw;
    }
}

// Applies the posting rules of the mode and writes the record; a failed write puts back `open`
// (a copy: the record being edited as it was before the posting).
void EntryController::PostRecord(bool isNew, AssetRecord open) {
    PostingContext context;
    context.window = m_context.window;
    context.isNew = isNew;
    context.mode = m_mode;
    // A tick counts only if its field is visible, so a value the user cannot see has no effect on
    // the posting rules.
    context.profitAllowanceTicked = m_record.FBIG && Field(EntryField::ProfitAllowance).visible;
    m_record = PostingRules(m_record, m_context.calendar, context);
    try {
        WriteRecord(isNew);
    } catch (...) {
        m_record = open;
        throw;
    }
}

// Throws instead of returning silently, so the caller can show what is missing. A disposal gets
// its own text.
void EntryController::Post() {
    if (!Enabled(EntryCommand::Ok))
        throw UserError(m_mode == EntryMode::Disposal
                            ? QStringLiteral("Bitte ein Abgangsdatum eingeben")
                            : QStringLiteral("Die Eingabe ist unvollständig"));
    if (m_mode == EntryMode::NewEntry)
        PostNew();
    else
        PostChange();
}

void EntryController::PostNew() {
    // A date that was never left (a program feeding the entry) gets the same check; a date
    // that passes leaves the amounts as they were computed.
    if (!DateRefusal(m_record.ZUG_DATUM).isEmpty()) {
        // Replaces the refused date and recomputes, so the user finds an allowed date in the panel
        // and can post again.
        const QString message = LeaveAcquisitionDate(m_record.ZUG_DATUM);
        // The message travels with the exception; left in m_dateMessage, it would be reported a
        // second time.
        m_dateMessage.clear();
        throw UserError(message);
    }
    // If writing fails, the exception leaves here and the entry stays open with the typed values.
    PostRecord(true, m_record);
    // Only group, kind and date carry over to the next entry; texts and amounts start empty. They
    // are read after posting, so they include what the posting rules made of them.
    AssetRecord next;
    next.GRUPPEN_NR = m_record.GRUPPEN_NR;
    next.GRUPPEN_ZE = m_record.GRUPPEN_ZE;
    next.ZUG_DATUM = m_record.ZUG_DATUM;
    m_defaults = next;
    // The count taken before the update is the index of a row added at the end: with 12 rows, 0 to
    // 11, the new one would be row 12.
    AfterTableChange(m_journal->Count());
    StartNewEntry();
}

void EntryController::PostChange() {
    // Copied before the value change is applied, so a failed write gives back the record as typed,
    // and a second attempt does not apply the change twice.
    const AssetRecord open = m_record;
    // The difference is worked out only in the newest year and with a positive old value.
    if (m_mode == EntryMode::ChangeValue && m_oldValue > 0 && m_context.newestYear)
        m_record = AcquisitionValueChange(m_record, m_oldValue, m_context.calendar);
    PostRecord(false, open);
    // Looked up before EndChange, which sets m_editRecno to 0. The row after the changed one is
    // then handed on as the new position.
    const int row = m_journal->RowOf(m_editRecno);
    EndChange();
    AfterTableChange(row + 1);
    if (!JournalVisible()) {
        StartNewEntry();
        return;
    }
    m_journalFocus = true;
    Emit();
}

// ---- cancel and close -------------------------------------------------------------------------

EntryController::CancelResult EntryController::Cancel() {
    // A new entry is not cancelled here; the result tells the caller that it is still open. The
    // taken-over window discards a change without asking, the others ask first, and a No keeps
    // everything as it is.
    if (!ChangingExisting()) return CancelResult::NewEntryOpen;
    if (m_context.window != EntryWindow::TakenOver &&
        !m_prompt.AskYesNo(ModeCaption() + QStringLiteral(" abbrechen?")))
        return CancelResult::Kept;
    EndChange();
    StartNewEntry();
    return CancelResult::Discarded;
}

// Asks in each window, the taken-over one included, as long as a change is open; a No keeps the
// window open. An open new entry is no obstacle: its values are kept as defaults. The group filter
// is removed without a reload.
bool EntryController::MayClose() {
    if (ChangingExisting()) {
        const QString question = m_context.window == EntryWindow::TakenOver
                                     ? QStringLiteral("Buchungskorrektur abbrechen?")
                                     : ModeCaption() + QStringLiteral(" abbrechen");
        if (!m_prompt.AskYesNo(question)) return false;
        EndChange();
    }
    AbandonNewEntry();
    if (GroupViewActive()) {
        m_groupView.clear();
        m_journalData->SetFilterExpression(std::string());
    }
    return true;
}

}  // namespace tavo
