#pragma once

#include <QList>
#include <QString>
#include <array>

#include "engine/DepreciationRules.h"
#include "engine/YearCalendar.h"

namespace tavo {

// The input fields of the entry windows' panel.
enum class EntryField {
    Group,             // cbGRUPPEN_NR
    InventNr,          // edINVENT_NR
    Description,       // edBEZEICHNUN
    Supplier,          // edFIRMA
    Address,           // edANSCHRIFT
    AcquisitionDate,   // edZUG_DATUM
    InServiceDate,     // edINB_DATUM
    DisposalDate,      // edABG_DATUM
    KeepResidual,      // ckbNotNull
    Kind,              // cbxGRUPPEN_ZE
    AcquisitionValue,  // edANSCH_WERT
    Life,              // edNUTZDAUER
    Rate,              // edAFA_PROZ
    Ifb,               // edIFB_PROZ
    ProfitAllowance,   // cbxFBiG
    DegressiveRate,    // edVORZ_PROZ
    CurrentAmount,     // edAFA_BETRAG
    PlannedAmount,     // edAFA_FOLGE
    NewBookValue,      // edBUCHW_NEU
    OldBookValue,      // edBUCHW_ALT
    Residual,          // edREST_ABSCH
    Accumulated,       // edAFA_KUM
    Count
};
inline constexpr int kEntryFieldCount = static_cast<int>(EntryField::Count);

// How the panel shows a field.
struct FieldState {
    bool visible = true;
    bool editable = false;
    bool tabStop = true;
    QString label;  // the caption beside the field (empty: the designed one)
    int decimals = 2;
    double maximum = 0;  // 0: the field's own range
    QString hint;
};

// The commands of the entry windows (buttons, context menu, keys).
enum class EntryCommand {
    Ok,
    Cancel,
    Close,
    Journal,
    Correction,
    Delete,
    Disposal,
    UndoDisposal,
    ChangeLife,
    ChangeValue,
    RestoreValue,
    Premature,
    GroupView,
    Back,
    EuroConvert,
    SupplierList,
    AddressList,
    Count
};
inline constexpr int kEntryCommandCount = static_cast<int>(EntryCommand::Count);

struct CommandState {
    bool visible = true;
    bool enabled = false;
};
using CommandStates = std::array<CommandState, kEntryCommandCount>;

// What the main window hands to an entry window.
struct EntryContext {
    EntryWindow window = EntryWindow::Linear;
    QString assetTablePath;
    QString groupTablePath;
    YearCalendar calendar;
    QString currencyText;    // the currency of the year as the year selector shows it
    bool newestYear = true;  // the selected year is the client's newest
    bool mayCorrect = true;  // newest year, or the one before while the newest has acquisitions
};

// One group of the group list (without "999").
struct GroupInfo {
    QString number;  // "%3d"
    QString name;
    QString kind;
};

// The footer sums.
struct FooterTotals {
    double acquisitionValue = 0;  // ANSCH_WERT
    double openingValue = 0;      // BUCHW_ALT
    double currentAmount = 0;     // AFA_BETRAG
    double closingValue = 0;      // BUCHW_NEU
    double residual = 0;          // REST_ABSCH of the disposals (0: no "Rb." line)
};

}  // namespace tavo
