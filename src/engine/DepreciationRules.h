#pragma once

#include <QString>

#include "engine/AssetRecord.h"
#include "engine/YearCalendar.h"

// The depreciation rules for one asset record of one business year. Every function takes the
// record (or the values named) and the calendar of the selected year and returns the new
// values; none touches a table. The entry windows, the year transfer, the reports and the
// import call these and nothing else, so the same rule gives the same result everywhere.
//
// Amounts written to the record are rounded to the two decimals of their fields (Round2).

namespace tavo {

// The modes of the entry windows.
enum class EntryMode {
    Browse = 10,                 // "Ansicht Anlagegüter"
    NewEntry = 20,               // "Anlagenneuzugang"
    Disposal = 30,               // "Abgang Wirtschaftsgut"
    Correction = 40,             // "Korrektur Neuzugang"
    UndoDisposal = 50,           // "Abgang zurück"
    RestoreValue = 60,           // "Alten Anschaffungsw. einstellen"
    ChangeLife = 70,             // "Änderung Nutzungsdauer"
    ChangeValue = 80,            // "Änderung Anschaffungswert"
    PrematureDepreciation = 90,  // "Vorzeitige Abschreibung"
};

// Caption of a mode; in Browse with a group number: "Ansicht Gruppe [%s]".
QString EntryModeCaption(EntryMode mode, const QString& groupNumber = QString());

// The window whose rules apply where they differ.
enum class EntryWindow {
    Linear,      // new asset entry (TFmNeuz)
    Degressive,  // new asset entry with degressive depreciation (TFmNeuz2020)
    TakenOver,   // assets taken over (TFmAltu)
};

// Which value the user changed last: the useful life (or the acquisition value or the date
// of acquisition), or the rate.
enum class EnteredBy { Life, Rate };

// Captions of the current-year amount.
inline const QString kIndicatorCurrent = QStringLiteral("AfA laufend");
inline const QString kIndicatorFull = QStringLiteral("AfA laufend 1/1");
inline const QString kIndicatorHalf = QStringLiteral("AfA laufend 1/2");

// ATS per EUR.
constexpr double kEuroRate = 13.7603;

// ---- rate and useful life -----------------------------------------------------------------------

// 100 / life (0 for life 0), rounded to the decimals of the field showing it.
double RateFromLife(double life, int decimals = 2);
// 100 / rate (0 for rate 0), rounded to the decimals of the field showing it.
double LifeFromRate(double rate, int decimals = 2);

// ---- group-kind defaults ------------------------------------------------------------------------

struct LifeAndRate {
    double life = 0;
    double rate = 0;
};
LifeAndRate KindDefaults(const QString& kind, double life, double rate, EntryMode mode);

// ---- linear amounts -----------------------------------------------------------------------------

// The full annual linear amount AFA_FOLGE (0 when ANSCH_WERT is 0).
double PlannedAnnualAmount(const AssetRecord& record, EnteredBy enteredBy);

struct FirstYearResult {
    double AFA_BETRAG = 0;
    double AFA_FOLGE = 0;
    QString indicator;  // caption of the current-year amount; empty: leave the caption as is
};
// The amount of the year of acquisition, from the record's AFA_FOLGE: the whole of it in
// the first half of the business year, half of it in the second; low-value assets (kind "5")
// are written off at once outside the disposal mode.
FirstYearResult FirstYearAmount(const AssetRecord& record, const YearCalendar& calendar,
                                EntryMode mode);

// The closing book value BUCHW_NEU; kind "6" keeps its value.
double NewBookValue(const AssetRecord& record);

struct LinearResult {
    AssetRecord record;
    QString indicator;  // empty: leave the caption as is
};
// Planned amount, amount of the year and closing value in order, writing AFA_FOLGE, AFA_BETRAG and
// BUCHW_NEU. For a record that is not an acquisition of the year (carried over, taken over) the
// current-year amount is capped at the opening book value, so a shorter useful life cannot push the
// book value past zero.
LinearResult RecalculateLinear(AssetRecord record, const YearCalendar& calendar,
                               EnteredBy enteredBy, EntryMode mode);

// The user typed the useful life or the rate (the other follows, then the amounts); `decimals` are
// those of the fields (2, or 4 while the useful life of an existing asset is changed).
LinearResult UsefulLifeEntered(AssetRecord record, double life, const YearCalendar& calendar,
                               EntryMode mode, int decimals = 2);
LinearResult RateEntered(AssetRecord record, double rate, const YearCalendar& calendar,
                         EntryMode mode, int decimals = 2);

// ---- degressive depreciation --------------------------------------------------------------------

// Highest degressive rate of a kind: 7.5 for buildings (kind "7"), else 30.
double DegressiveRateLimit(const QString& kind);
// The degressive first year: VORZ_PROZ (one decimal, at most the limit), AFA_BETRAG, BUCHW_NEU,
// AFA_FOLGE.
AssetRecord DegressiveFirstYear(AssetRecord record, double rate, const YearCalendar& calendar);
// After a change of the acquisition value alone: the amount of the year stays until the
// rate is touched again.
AssetRecord DegressiveValueChanged(AssetRecord record);

// ---- disposal -----------------------------------------------------------------------------------

struct DisposalResult {
    bool computed = false;  // false for an empty disposal date: nothing computed, OK disabled
    bool sameYear = false;  // acquired and disposed of in the current year
    AssetRecord record;
    QString indicator;
    // The residual the user may not exceed (the user may lower REST_ABSCH down to 0).
    double residualLimit = 0;
};
// Leaving the disposal date: the date is clamped to the year, then an asset acquired and
// disposed of in the current year or one from an earlier year is settled. Throws UserError
// "Abgangsdatum ist größer Zugangsdatum".
DisposalResult DisposalAmounts(AssetRecord record, const xbase::Date& disposalDate,
                               const YearCalendar& calendar);
// Start of the disposal mode: MERKER "A", disposal date EntryLimit, settled as an asset of
// an earlier year.
DisposalResult StartDisposal(AssetRecord record, const YearCalendar& calendar);
// A residual typed by the user, kept between 0 and the limit.
double LimitResidual(double entered, double residualLimit);

// ---- undo of a disposal -------------------------------------------------------------------------

AssetRecord UndoDisposal(AssetRecord record, const YearCalendar& calendar);

// ---- changes of an existing asset ---------------------------------------------------------------

// Posting a change of acquisition value (amounts from the useful life, opening value scaled
// in the ratio of new to old value) with the value remembered when mode 80 started.
AssetRecord AcquisitionValueChange(AssetRecord record, double oldValue,
                                   const YearCalendar& calendar);
// Back to ANSCH_OLD, opening value scaled back, amounts recomputed.
AssetRecord RestoreAcquisitionValue(AssetRecord record, const YearCalendar& calendar);
// The confirmation asked before RestoreAcquisitionValue.
QString RestoreAcquisitionValueQuestion(const AssetRecord& record);

// ---- posting ------------------------------------------------------------------------------------

struct PostingContext {
    EntryWindow window = EntryWindow::Linear;
    bool isNew = true;
    EntryMode mode = EntryMode::NewEntry;
    bool profitAllowanceTicked = false;  // the profit-allowance box of the linear window
};
// The remaining life REST_ND counts the whole years left including the current one; the year
// transfer takes one off each year and divides the book value by it when a degressive asset
// switches to linear.
// On posting it is the useful life rounded up to whole years (5 -> 5, 4.5 -> 5, 2.4 -> 3).
double RemainingLifeAfterPosting(double life);
// In year `year` of an asset acquired in `acquisitionYear`: the life rounded up, less the
// years gone by, never below 0 (life 10 acquired 2015: 5 in 2020, 1 in 2024, 0 from 2025).
double RemainingLifeInYear(double life, int acquisitionYear, int year);
// The posting rules for a record posted by the linear or degressive window (profit allowance
// and date of putting into service by the linear window only). Throws UserError with the "ABBRUCH"
// texts when a new record's special depreciation has the wrong sign. For the window of assets taken
// over: TakenOverPosting.
AssetRecord PostingRules(AssetRecord record, const YearCalendar& calendar,
                         const PostingContext& context);
// Premature depreciation may be changed only while the closing book value is not below 0;
// throws UserError otherwise.
void CheckPrematureDepreciationChange(const AssetRecord& record);

// ---- assets taken over --------------------------------------------------------------------------

int ElapsedHalfYears(const xbase::Date& acquisition, const xbase::Date& yearStart);

struct TakenOverResult {
    AssetRecord record;
    int halfYears = 0;
};
// The history up to the year: AFA_FOLGE, BUCHW_ALT, AFA_KUM (kind "5": also AFA_BETRAG and
// BUCHW_NEU).
TakenOverResult TakenOverHistory(AssetRecord record, const YearCalendar& calendar);
// An opening book value typed by the user (not below 0); AFA_KUM follows.
AssetRecord TakenOverOpeningValue(AssetRecord record, double openingValue);
// AFA_BETRAG and BUCHW_NEU on posting: no half-year rule, capped at the opening value.
AssetRecord TakenOverPosting(AssetRecord record);

// ---- allowances ---------------------------------------------------------------------------------

struct Allowances {
    bool investment = false;  // IFB_PROZ may be set
    bool profit = false;      // FBIG may be set
};
Allowances AllowanceEligibility(const QString& kind, double life, EntryMode mode,
                                EntryWindow window);
// IFB_PROZ reset to 0 when it may not be set.
AssetRecord ApplyAllowanceEligibility(AssetRecord record, EntryMode mode, EntryWindow window);

// ---- currency -----------------------------------------------------------------------------------

// An ATS amount in EUR, rounded to two decimals.
double AtsToEur(double amount);

}  // namespace tavo
