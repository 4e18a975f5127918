// Which field the entry panel shows and opens, and which command is offered, in each window,
// mode and kind.
#include "engine/DepreciationRules.h"
#include "register/EntryController.h"

namespace tavo {

namespace {

// Compares the whole trimmed text, case-sensitively, so a value padded with blanks still matches,
// while "LU" does not match "L".
bool Is(const QString& value, const char* text) {
    return value.trimmed() == QLatin1String(text);
}

// Tests a one-character code against a set of letters. The length check comes first because the
// letters are alternatives and not a substring: with "LUZ", " U " gives true, while "LU" and a
// blank value both give false.
bool OneOf(const QString& value, const char* letters) {
    const QString v = value.trimmed();
    if (v.size() != 1) return false;
    for (const char* p = letters; *p; ++p)
        if (v.front() == QLatin1Char(*p)) return true;
    return false;
}

}  // namespace

// Each window has its own rules, and the helpers also read the mode and the record being entered.
// The answer can therefore change after any typed kind, life or mode switch, so a caller has to
// ask again and not keep an old FieldState.
FieldState EntryController::Field(EntryField field) const {
    FieldState s;
    switch (m_context.window) {
        case EntryWindow::Linear:
            s = LinearField(field);
            break;
        case EntryWindow::Degressive:
            s = DegressiveField(field);
            break;
        case EntryWindow::TakenOver:
            s = TakenOverField(field);
            break;
    }
    // Applied last so that it overrides every helper. Several helper branches leave editable as
    // FieldState starts it, and this line closes those fields too while the journal is browsed.
    // Visibility, captions and hints stay as they were.
    if (!InputEnabled()) s.editable = false;
    return s;
}

// Narrower than InputEnabled(): a disposal, a change of life or value and a premature depreciation
// also have the panel open, but return false here. The field helpers must name those modes
// themselves for the few fields they open.
bool EntryController::EnteringRecord() const {
    return m_mode == EntryMode::NewEntry || m_mode == EntryMode::Correction;
}

// The fields every window shows alike: group, number, texts, dates and kind.
FieldState EntryController::SharedField(EntryField field) const {
    const bool entry = EnteringRecord();
    FieldState s;
    // The starting point for the shared fields; the cases below can only narrow it.
    s.editable = entry;
    switch (field) {
        case EntryField::Group:
            // Linked to the Kind case: with groups the group field is shown and the kind is
            // locked, without groups the group field is hidden and the kind can be chosen.
            s.visible = HasGroups();
            break;
        case EntryField::AcquisitionDate:
            s.hint = DateHint();
            break;
        case EntryField::InServiceDate:
            // Shown but closed to typing in every mode, even in a new entry.
            s.editable = false;
            break;
        case EntryField::Kind:
            s.editable = entry && !HasGroups();
            break;
        default:
            break;
    }
    return s;
}

// Splits the fields into three helpers. The default branch passes everything not named here to
// LinearAmountField, so a newly added field lands there and keeps the plain FieldState unless a
// case is written for it.
FieldState EntryController::LinearField(EntryField field) const {
    switch (field) {
        case EntryField::Group:
        case EntryField::InventNr:
        case EntryField::Description:
        case EntryField::Supplier:
        case EntryField::Address:
        case EntryField::AcquisitionDate:
        case EntryField::InServiceDate:
        case EntryField::Kind:
            return SharedField(field);
        case EntryField::DisposalDate:
        case EntryField::KeepResidual:
        case EntryField::AcquisitionValue:
        case EntryField::Life:
        case EntryField::Rate:
        case EntryField::Ifb:
        case EntryField::ProfitAllowance:
            return LinearInputField(field);
        default:
            return LinearAmountField(field);
    }
}

// Covers the fields that a mode other than a plain entry may open: the disposal date in Disposal,
// the value in ChangeValue, life and rate in ChangeLife.
FieldState EntryController::LinearInputField(EntryField field) const {
    const bool entry = EnteringRecord();
    const bool disposal = m_mode == EntryMode::Disposal;
    const int year = m_context.calendar.year;
    FieldState s;
    switch (field) {
        case EntryField::DisposalDate:
            s.visible = disposal;
            s.editable = disposal;
            break;
        case EntryField::KeepResidual:
            // Only a disposal of kind 3 offers this choice. Its result, m_keepResidual, is one of
            // the conditions that open the Residual field in LinearAmountField.
            s.visible = disposal && IsCurrentKind("3");
            s.editable = s.visible;
            break;
        case EntryField::AcquisitionValue:
            s.editable = entry || m_mode == EntryMode::ChangeValue;
            // Entries and corrections use two decimals, a change of value four. Life and rate make
            // the same distinction for ChangeLife.
            s.decimals = m_mode == EntryMode::ChangeValue ? 4 : 2;
            break;
        case EntryField::Life:
        case EntryField::Rate:
            // The brackets matter: the kind condition applies to entries and to a change of life
            // alike, so kind 3 or 4 never opens these fields.
            s.editable = (entry || m_mode == EntryMode::ChangeLife) && IsCurrentKind("126");
            s.decimals = m_mode == EntryMode::ChangeLife ? 4 : 2;
            s.maximum = 100;
            s.hint = QStringLiteral(" Größtmöglicher Wert =     100,00 ");
            // Tab stops at the life and skips the rate during an entry or a correction, although
            // the rate can still be typed. In ChangeLife both are stops.
            s.tabStop = field == EntryField::Life || m_mode == EntryMode::ChangeLife;
            break;
        case EntryField::Ifb:
            s.visible = false;
            break;
        case EntryField::ProfitAllowance:
            // The caption follows the year of the calendar, with the limits excluded: 2006 gives
            // "I&FB-%", 2007 to 2012 give "&FBiG", and 2013 onwards gives "GFB".
            s.label = year < 2007   ? QStringLiteral("I&FB-%")
                      : year < 2013 ? QStringLiteral("&FBiG")
                                    : QStringLiteral("GFB");
            s.hint = QStringLiteral(" Gewinnfreibetrag ");
            // Eligibility is worked out from the kind and life currently in the record, so typing
            // a different life can open or close this field. The linear window reads the profit
            // part of the result, the take-over window the investment part.
            s.editable = entry && AllowanceEligibility(m_record.GRUPPEN_ZE, m_record.NUTZDAUER,
                                                       m_mode, EntryWindow::Linear)
                                      .profit;
            break;
        default:
            break;
    }
    return s;
}

FieldState EntryController::LinearAmountField(EntryField field) const {
    const bool disposal = m_mode == EntryMode::Disposal;
    FieldState s;
    switch (field) {
        case EntryField::DegressiveRate:
        case EntryField::Accumulated:
            s.visible = false;
            break;
        case EntryField::CurrentAmount:
            s.label = AmountCaption();
            break;
        case EntryField::PlannedAmount:
            // Hidden in two modes, whereas the new book value below is hidden only in a disposal;
            // a premature depreciation therefore still shows the new book value.
            s.visible = !disposal && m_mode != EntryMode::PrematureDepreciation;
            s.label = QStringLiteral("AfA Folgejahr");
            break;
        case EntryField::NewBookValue:
            s.visible = !disposal;
            s.label = QStringLiteral("Buchwert neu");
            break;
        case EntryField::OldBookValue:
            s.label = QStringLiteral("Buchwert alt");
            break;
        case EntryField::Residual:
            // The exact opposite of the NewBookValue condition, so one of the two amounts is shown
            // and never both.
            s.visible = disposal;
            s.label = QStringLiteral("Restbuchwert");
            // Nothing can be typed before the disposal has been computed. After that the field
            // opens either for kind 3 with the residual kept, or for any kind whose REST_ABSCH is
            // not zero. A kind 1 asset with REST_ABSCH 0 stays closed.
            s.editable = disposal && m_disposalComputed &&
                         ((m_keepResidual && IsCurrentKind("3")) || m_record.REST_ABSCH != 0);
            break;
        default:
            break;
    }
    return s;
}

// Only entries and corrections open fields here, which fits RowCommands: it offers no disposal and
// no change of life or value in this window.
FieldState EntryController::DegressiveField(EntryField field) const {
    const bool entry = EnteringRecord();
    FieldState s;
    switch (field) {
        case EntryField::Group:
        case EntryField::InventNr:
        case EntryField::Description:
        case EntryField::Supplier:
        case EntryField::Address:
        case EntryField::AcquisitionDate:
        case EntryField::InServiceDate:
        case EntryField::Kind:
            return SharedField(field);
        case EntryField::AcquisitionValue:
            s.editable = entry;
            break;
        case EntryField::Life:
            // Buildings keep their fixed life of 40 years.
            s.editable = entry && IsCurrentKind("126");
            s.maximum = 100;
            s.hint = QStringLiteral(" Größtmöglicher Wert =     100,00 ");
            break;
        case EntryField::Rate:
            s.tabStop = false;
            break;
        case EntryField::DegressiveRate:
            // RateFieldOpen() also wants a life above zero, so in a new entry the life has to be
            // filled in before the rate can be typed.
            s.editable = entry && RateFieldOpen();
            s.decimals = 1;
            s.maximum = DegressiveRateLimit(m_record.GRUPPEN_ZE);
            s.hint = QStringLiteral(" Größtmöglicher Wert =       30,0 ");
            // The caption depends on the kind. Kinds other than 1 and 7 get an empty one, and
            // RateFieldOpen() keeps the field closed for them as well.
            s.label = IsCurrentKind("1")   ? QStringLiteral("degressive Abschr. max. 30%")
                      : IsCurrentKind("7") ? QStringLiteral("degressive Abschr. max. 7,5% (4,5%)")
                                           : QString();
            break;
        case EntryField::CurrentAmount:
            s.label = AmountCaption();
            break;
        case EntryField::PlannedAmount:
            s.label = QStringLiteral("AfA Folgejahr");
            break;
        case EntryField::NewBookValue:
            s.label = QStringLiteral("Buchwert neu");
            break;
        case EntryField::DisposalDate:
        case EntryField::KeepResidual:
        case EntryField::Ifb:
        case EntryField::ProfitAllowance:
        case EntryField::OldBookValue:
        case EntryField::Residual:
        case EntryField::Accumulated:
            s.visible = false;
            break;
        // Naming Count in place of a default branch lets a compiler with switch warnings report an
        // enumerator that has no case here.
        case EntryField::Count:
            break;
    }
    return s;
}

FieldState EntryController::TakenOverField(EntryField field) const {
    const bool entry = EnteringRecord();
    FieldState s;
    switch (field) {
        case EntryField::Group:
        case EntryField::InventNr:
        case EntryField::Description:
        case EntryField::Supplier:
        case EntryField::Address:
        case EntryField::AcquisitionDate:
        case EntryField::InServiceDate:
        case EntryField::Kind:
            return SharedField(field);
        case EntryField::AcquisitionValue:
            s.editable = entry;
            break;
        case EntryField::Life:
            // Life, rate and yearly amount open under the same condition, so the user may type any
            // of the three.
            s.editable = entry && IsCurrentKind("126");
            s.decimals = 1;
            // The limit fits one decimal and differs from the rate's: a life goes up to 99.9, a
            // rate up to 100.
            s.maximum = 99.9;
            s.hint = QStringLiteral(" Größtmöglicher Wert =       99,9 ");
            break;
        case EntryField::Rate:
            s.editable = entry && IsCurrentKind("126");
            s.decimals = 1;
            s.maximum = 100;
            s.hint = QStringLiteral(" Größtmöglicher Wert =      100,0 ");
            s.tabStop = false;
            break;
        case EntryField::PlannedAmount:
            // The take-over window is the only one that opens this amount for typing; the other
            // two give it a caption and no editable rule.
            s.editable = entry && IsCurrentKind("126");
            s.label = QStringLiteral("AfA-Betrag");
            break;
        case EntryField::Ifb:
        case EntryField::OldBookValue:
        case EntryField::Accumulated:
            return TakenOverOpeningField(field);
        case EntryField::DisposalDate:
        case EntryField::KeepResidual:
        case EntryField::ProfitAllowance:
        case EntryField::DegressiveRate:
        case EntryField::CurrentAmount:
        case EntryField::NewBookValue:
        case EntryField::Residual:
            s.visible = false;
            break;
        case EntryField::Count:
            break;
    }
    return s;
}

// The investment allowance and the values carried over at the take-over date.
FieldState EntryController::TakenOverOpeningField(EntryField field) const {
    const bool entry = EnteringRecord();
    FieldState s;
    switch (field) {
        case EntryField::Ifb:
            s.editable = entry && AllowanceEligibility(m_record.GRUPPEN_ZE, m_record.NUTZDAUER,
                                                       m_mode, EntryWindow::TakenOver)
                                      .investment;
            s.decimals = 0;
            s.maximum = 99;
            s.tabStop = false;
            s.label = QStringLiteral("I&FB-%");
            s.hint = QStringLiteral(" Größtmöglicher Wert =         99 ");
            break;
        case EntryField::OldBookValue:
            // Tighter than the life and rate rule: kind 6 may type those but not the opening book
            // value or the accumulated depreciation.
            s.editable = entry && IsCurrentKind("12");
            // Shortens the year of the date to two digits by cutting two characters at index 6.
            // This relies on the form dd.mm.yyyy: 31.12.2001 becomes 31.12.01.
            s.label =
                QStringLiteral("Buchw. ") +
                QString::fromStdString(m_context.calendar.TakeOverDate().ToGerman()).remove(6, 2);
            break;
        case EntryField::Accumulated:
            s.editable = entry && IsCurrentKind("12");
            s.tabStop = false;
            s.label = QStringLiteral("Kumm. AfA");
            break;
        default:
            break;
    }
    return s;
}

// Shared condition for typing a degressive rate: kind 1 or 7, and a life already entered.
// Commands() checks the same two things again before it enables OK in the degressive window.
bool EntryController::RateFieldOpen() const {
    return IsCurrentKind("17") && m_record.NUTZDAUER > 0;
}

// ---- commands -------------------------------------------------------------------------------

CommandStates EntryController::Commands() const {
    // Everything is worked out from the current state on each call and nothing is cached, so
    // Enabled() and Visible() follow a change of mode, row or typed value at once.
    CommandStates c{};
    // Combines the two flags so that a hidden command can never be enabled; callers may pass an
    // enabled condition that ignores visibility.
    auto set = [&c](EntryCommand command, bool visible, bool enabled) {
        c[int(command)] = {visible, visible && enabled};
    };
    const AssetRecord& r = m_record;
    const bool input = InputEnabled();
    bool ok = false;
    // Must be tested before the general input case, because a disposal also counts as input. Its
    // OK depends on a computed disposal and a date, not on the description and value.
    if (m_mode == EntryMode::Disposal) {
        ok = m_disposalComputed && !r.ABG_DATUM.IsNull();
    } else if (input) {
        // The least any other post needs: a description that is not just blanks and a value other
        // than zero.
        const bool filled = !r.BEZEICHNUN.trimmed().isEmpty() && r.ANSCH_WERT != 0;
        // A degressive entry needs kind 1 or 7, a life and a rate above zero. In the other windows
        // a nonzero AFA_PROZ is enough, and kinds 3 and 4 pass without one.
        if (m_context.window == EntryWindow::Degressive)
            ok = filled && IsCurrentKind("17") && r.NUTZDAUER > 0 && r.VORZ_PROZ > 0;
        else
            ok = filled && (IsCurrentKind("34") || r.AFA_PROZ != 0);
    }
    set(EntryCommand::Ok, true, ok);
    set(EntryCommand::Cancel, true, input);
    set(EntryCommand::Close, true, true);
    set(EntryCommand::Journal, true, JournalVisible() && m_mode == EntryMode::NewEntry);

    // A journal row of -1 means that none is current, so Browse mode alone does not enable the row
    // commands.
    const bool browsing = m_mode == EntryMode::Browse && m_journalRow >= 0 && JournalVisible();
    // The buttons keep their places while the panel is in use: shown by the row under the
    // journal's cursor, enabled only while the journal is browsed.
    const CommandStates rows = RowCommands(m_journal->Asset(m_journalRow));
    // A command added to RowCommands must be added to this list too, or its state is not carried
    // into the result.
    for (EntryCommand command :
         {EntryCommand::Correction, EntryCommand::Delete, EntryCommand::Disposal,
          EntryCommand::UndoDisposal, EntryCommand::ChangeLife, EntryCommand::ChangeValue,
          EntryCommand::RestoreValue, EntryCommand::Premature}) {
        const CommandState s = rows[int(command)];
        set(command, s.visible, browsing && s.enabled);
    }
    const bool grouped = m_context.window != EntryWindow::TakenOver && HasGroups();
    set(EntryCommand::GroupView, grouped, m_mode == EntryMode::NewEntry && JournalVisible());
    set(EntryCommand::Back, true, m_mode == EntryMode::Browse);
    set(EntryCommand::EuroConvert,
        m_context.window == EntryWindow::TakenOver && m_context.calendar.year == 2002,
        input && Field(EntryField::AcquisitionValue).editable && r.ANSCH_WERT != 0 && !m_euroDone);
    // The two lists fill fields, so they are enabled by asking Field() whether the target is open.
    // A change to the field rules then carries over to the buttons.
    const bool lists = m_context.window != EntryWindow::TakenOver;
    set(EntryCommand::SupplierList, lists, input && Field(EntryField::Supplier).editable);
    set(EntryCommand::AddressList, lists, input && Field(EntryField::Address).editable);
    return c;
}

// The row commands for a journal row (visible and enabled as the row alone decides).
CommandStates EntryController::RowCommands(const AssetRecord& a) const {
    // Looks at the row and the context only, never at the mode or the journal focus; Commands()
    // adds those conditions afterwards.
    CommandStates c{};
    auto set = [&c](EntryCommand command, bool visible, bool enabled) {
        c[int(command)] = {visible, visible && enabled};
    };
    // Two separate permissions: in the linear window mayCorrect governs correction, disposal and
    // its undoing, while newest governs deletion, changes of life or value, and premature
    // depreciation.
    const bool mayCorrect = m_context.mayCorrect;
    const bool newest = m_context.newestYear;
    const QString& m = a.MERKER;
    const QString& art = a.AFA_ART;
    switch (m_context.window) {
        // Example: in the newest year a row with MERKER L, AFA_ART L, BUCHW_ALT 500, BUCHW_NEU 400
        // and ANSCH_OLD 0 enables ChangeLife and ChangeValue, but not Correction or Delete, which
        // need MERKER Z.
        case EntryWindow::Linear: {
            set(EntryCommand::Correction, true, Is(m, "Z") && Is(art, "L") && mayCorrect);
            set(EntryCommand::Delete, true, Is(m, "Z") && Is(art, "L") && newest);
            // Disposal and UndoDisposal replace each other, so one of them is always visible. A
            // row with MERKER A but without mayCorrect shows Disposal, disabled because A is not
            // among the letters L, U and Z.
            const bool disposed = Is(m, "A") && mayCorrect;
            set(EntryCommand::Disposal, !disposed, OneOf(m, "LUZ") && mayCorrect);
            set(EntryCommand::UndoDisposal, disposed, disposed);
            set(EntryCommand::ChangeLife, true,
                Is(m, "L") && Is(art, "L") && newest && a.BUCHW_ALT > 0);
            // A nonzero ANSCH_OLD marks a row whose value was changed, and swaps ChangeValue for
            // RestoreValue. A second change is thus not offered until the first is restored. With
            // an AFA_ART other than L neither is visible.
            const bool changed = a.ANSCH_OLD != 0;
            set(EntryCommand::ChangeValue, Is(art, "L") && !changed,
                Is(m, "L") && newest && a.BUCHW_NEU > 0);
            set(EntryCommand::RestoreValue, Is(art, "L") && changed, newest);
            set(EntryCommand::Premature, m_context.calendar.year < 2020,
                Is(m, "Z") && newest && a.BUCHW_NEU > 0);
            break;
        }
        // Requires AFA_ART D where the linear window requires L, so each window corrects and
        // deletes only acquisitions of its own method.
        case EntryWindow::Degressive:
            set(EntryCommand::Correction, true, Is(m, "Z") && Is(art, "D") && mayCorrect);
            set(EntryCommand::Delete, true, Is(m, "Z") && Is(art, "D") && newest);
            for (EntryCommand command :
                 {EntryCommand::Disposal, EntryCommand::UndoDisposal, EntryCommand::ChangeLife,
                  EntryCommand::ChangeValue, EntryCommand::RestoreValue, EntryCommand::Premature})
                set(command, false, false);
            break;
        // Neither mayCorrect nor newest is consulted here; MERKER U alone decides.
        case EntryWindow::TakenOver:
            // Only the rows taken over: a disposal or an acquisition posted elsewhere would
            // otherwise be rewritten as a take-over.
            set(EntryCommand::Correction, true, Is(m, "U"));
            set(EntryCommand::Delete, true, Is(m, "U"));
            for (EntryCommand command :
                 {EntryCommand::Disposal, EntryCommand::UndoDisposal, EntryCommand::ChangeLife,
                  EntryCommand::ChangeValue, EntryCommand::RestoreValue, EntryCommand::Premature})
                set(command, false, false);
            break;
    }
    return c;
}

}  // namespace tavo
