#pragma once

#include <QObject>
#include <QVariant>
#include <memory>
#include <optional>

#include "engine/AssetRecord.h"
#include "register/EntryTypes.h"
#include "register/JournalRows.h"

namespace xbase {
class Dataset;
}

namespace tavo {

class UserPrompt;

// The entry windows without their widgets: the acquisitions of the year (linear), the
// degressive acquisitions and the assets taken over. The controller holds the record being
// entered or changed, the mode, the rules of each field and command, the calls into the
// depreciation rules and the posting. It is the one way into the posting rules for an entry:
// every value goes in as if the user had typed it into its field (the controller knows which
// field drives which rule, writes the kind defaults and keeps the caption of the current-year
// amount), so an asset typed by hand and one fed in by a program get the same values.
//
// Errors the user must correct are thrown as UserError; the record stays open in its mode.
class EntryController : public QObject {
    Q_OBJECT
public:
    EntryController(EntryContext context, UserPrompt& prompt, QObject* parent = nullptr);
    ~EntryController() override;

    // Opens the entry table, the journal and the group list, reads the totals and starts the
    // first new entry. Throws when a table cannot be opened.
    void Open();
    // Discards an open change and closes the tables.
    void Close();

    // ---- what the window shows ------------------------------------------------------------
    const EntryContext& Context() const { return m_context; }
    EntryWindow Window() const { return m_context.window; }
    EntryMode Mode() const { return m_mode; }
    // The caption of the window, the mode panel, the date hint and the panel pnVersYear.
    QString WindowCaption() const;
    QString ModeCaption() const;
    QString DateHint() const;
    QString KindPanelText() const;
    // The caption of the current-year amount ("AfA laufend 1/2", "Degressive AfA laufend").
    QString AmountCaption() const;
    // Status panels: the records of the year, the second panel, the table names.
    QString StatusRecords() const;
    QString StatusSecond() const;
    QString StatusFiles() const;
    // The low-value warning of the record being entered; empty when none.
    QString LowValueWarningText() const;

    bool HasGroups() const { return !m_groups.isEmpty(); }
    const QList<GroupInfo>& Groups() const { return m_groups; }
    QString GroupName(const QString& number) const;
    const AssetRecord& Record() const { return m_record; }
    QString CurrentKind() const { return m_record.GRUPPEN_ZE; }
    // The input panel is enabled (an entry or a change is open).
    bool InputEnabled() const { return m_mode != EntryMode::Browse; }
    // The year holds records (the journal is shown).
    bool JournalVisible() const;
    // The group view is on (the journal shows one group).
    bool GroupViewActive() const { return !m_groupView.isEmpty(); }
    FieldState Field(EntryField field) const;
    CommandStates Commands() const;
    bool Enabled(EntryCommand command) const { return Commands()[int(command)].enabled; }
    bool Visible(EntryCommand command) const { return Commands()[int(command)].visible; }
    const FooterTotals& Totals() const { return m_totals; }
    const JournalRows& Journal() const { return *m_journal; }
    int JournalRow() const { return m_journalRow; }
    // The kinds of the kind list ("1" ... "6", or "7" for degressive acquisitions).
    QStringList Kinds() const;

    // ---- values typed by the user --------------------------------------------------------
    // The value of a field as its control shows it.
    QVariant FieldValue(EntryField field) const;
    // A value typed into a field: the field's rules run. Throws UserError for a value the
    // field refuses.
    void SetFieldValue(EntryField field, const QVariant& value);
    void ChooseGroup(const QString& number);
    void ChooseKind(const QString& kind);
    // A typed inventory number: a whole number 1 to 99999 is kept ("%5d"), other text is not.
    void SetInventoryText(const QString& text);
    // "+" and "-" in the inventory number.
    void StepInventoryNumber(int delta);
    // The acquisition date was left with `date`. Returns the message to show when the date
    // was refused and reset; empty when it was taken.
    QString LeaveAcquisitionDate(const xbase::Date& date);
    // Why an acquisition date cannot be taken; empty when it can.
    QString DateRefusal(const xbase::Date& date) const;
    // The message of the last refused acquisition date, once.
    QString TakeDateMessage();
    // "in EURO umrechnen" (take-overs in 2002).
    void ConvertToEuro();

    // ---- commands --------------------------------------------------------------------------
    // OK: posts the entry or the change. Throws UserError when refused.
    void Post();
    enum class CancelResult { Kept, Discarded, NewEntryOpen };
    // Cancel: while a change is open asks (Linear, Degressive) whether to abandon it.
    CancelResult Cancel();
    // Closing the window: true when it may close (asks while a change is open).
    bool MayClose();

    // The journal got the focus with `row` current; its current row moved.
    void EnterJournal(int row);
    void SetJournalRow(int row);
    // Back to the entry (Esc in the journal, click on the mode panel).
    void Back();
    // The row commands on the journal's current row.
    void StartCorrection();
    void DeleteCurrent();
    void StartDisposal();
    void UndoDisposal();
    void StartChangeLife();
    void StartChangeValue();
    void RestoreValue();
    void StartPremature();
    // The group view of the group chosen in the entry; false (with the information "Keine
    // Daten vorhanden") when it has no record.
    bool ShowGroup();

    // The record number of the table under the journal row (0 without one).
    uint32_t JournalRecNo() const;
    // The half-years counted for an asset taken over by the last recompute.
    int HalfYears() const { return m_halfYears; }

signals:
    // Anything the window shows may have changed: modes, fields, commands, captions.
    void Changed();
    // The journal was read anew (after a post or a delete); `row` is the row to show.
    void JournalReloaded(int row);

private:
    // Opening and counting.
    void ReadGroups();
    void ReadTotals();
    void RecountGroups();
    void AfterTableChange(int row);
    QString NextInventoryNumber(const QString& group) const;

    // Entries and modes.
    void StartNewEntry();
    void AbandonNewEntry();
    AssetRecord NewEntryDefaults() const;
    void ApplyGroupRule(const QString& number);
    void ApplyKindRules(bool recompute);
    bool LoadJournalRecord();
    void BeginChange(EntryMode mode);
    void EndChange();
    void PostChange();
    void PostNew();
    void PostRecord(bool isNew, AssetRecord open);
    void WriteRecord(bool isNew);
    void Emit();

    // Recomputing after a typed value.
    void Recompute(EnteredBy enteredBy);
    // Recomputes the amounts by the rules of the window (after a typed date, value or life).
    void RecomputeWindow();
    void RecomputeTakenOver();
    void RecomputeDegressive();
    bool StoreFieldValue(EntryField field, const QVariant& value);
    void StoreAmount(EntryField field, double value);
    void SetLife(double life);
    void SetRate(double rate);
    void SetDegressiveRate(double rate);
    void SetAcquisitionValue(double value);
    void SetDisposalDate(const xbase::Date& date);
    void ApplyAllowances();
    bool RateFieldOpen() const;
    bool IsCurrentKind(const char* kinds) const;
    bool ChangingExisting() const;
    CommandStates RowCommands(const AssetRecord& row) const;
    // A new entry or a correction: the fields of the record are typed.
    bool EnteringRecord() const;
    FieldState SharedField(EntryField field) const;
    FieldState LinearField(EntryField field) const;
    FieldState LinearInputField(EntryField field) const;
    FieldState LinearAmountField(EntryField field) const;
    FieldState DegressiveField(EntryField field) const;
    FieldState TakenOverField(EntryField field) const;
    FieldState TakenOverOpeningField(EntryField field) const;

    EntryContext m_context;
    UserPrompt& m_prompt;
    std::unique_ptr<xbase::Dataset> m_entry;
    std::unique_ptr<xbase::Dataset> m_journalData;
    std::unique_ptr<JournalRows> m_journal;
    QList<GroupInfo> m_groups;
    FooterTotals m_totals;

    EntryMode m_mode = EntryMode::NewEntry;
    AssetRecord m_record;
    uint32_t m_editRecno = 0;
    int m_journalRow = -1;
    bool m_journalFocus = false;
    QString m_groupView;
    // Defaults of the next new entry (the values of an abandoned entry, or of the last post).
    std::optional<AssetRecord> m_defaults;
    bool m_entryOpen = false;
    QString m_indicator;
    double m_oldValue = 0;       // mode 80
    double m_residualLimit = 0;  // mode 30
    bool m_disposalComputed = false;
    bool m_keepResidual = false;  // "Restbuchwert NICHT mit 0 ansetzen"
    bool m_euroDone = false;
    int m_halfYears = 0;
    QString m_dateMessage;
};

}  // namespace tavo
