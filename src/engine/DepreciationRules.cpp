#include "engine/DepreciationRules.h"

#include <algorithm>
#include <cmath>

#include "store/Rounding.h"
#include "store/UserError.h"

namespace tavo {

namespace {

QString Kind(const AssetRecord& record) {
    return record.GRUPPEN_ZE.trimmed();
}

bool IsKind(const QString& kind, const char* oneOf) {
    const QString k = kind.trimmed();
    if (k.size() != 1) return false;
    for (const char* p = oneOf; *p; ++p)
        if (k.front() == QLatin1Char(*p)) return true;
    return false;
}

bool IsAcquisitionOfYear(const AssetRecord& record) {
    return record.MERKER.trimmed() == QLatin1String("Z");
}

// An amount of the year may not take more than the book value: the cap runs towards zero
// from the side of the acquisition value's sign.
double CapAtBookValue(double amount, double bookValue, double acquisitionValue) {
    return acquisitionValue >= 0 ? std::min(bookValue, amount) : std::max(bookValue, amount);
}

// Disposal of an asset from an earlier year (also the preset of the disposal mode).
void DisposeEarlierYear(DisposalResult& result, const YearCalendar& calendar) {
    AssetRecord& r = result.record;
    if (calendar.IsFirstHalf(r.ABG_DATUM)) {
        r.AFA_BETRAG = Round2(r.AFA_FOLGE / 2);
        result.indicator = kIndicatorHalf;
    } else {
        r.AFA_BETRAG = Round2(r.AFA_FOLGE);
        result.indicator = kIndicatorFull;
    }
    if (r.BUCHW_ALT == 0) r.AFA_BETRAG = 0;
    r.AFA_BETRAG = CapAtBookValue(r.AFA_BETRAG, r.BUCHW_ALT, r.ANSCH_WERT);

    const double base = r.ZUG_DATUM >= calendar.yearStart ? r.ANSCH_WERT : r.BUCHW_ALT;
    const double rest = Round2(base - r.AFA_BETRAG);
    result.residualLimit = r.ANSCH_WERT >= 0 ? std::max(0.0, rest) : std::min(0.0, rest);
    r.REST_ABSCH = IsKind(Kind(r), "36") ? 0.0 : result.residualLimit;
    result.sameYear = false;
}

// Acquired and disposed of in the current year.
void DisposeSameYear(DisposalResult& result) {
    AssetRecord& r = result.record;
    result.sameYear = true;
    const QString kind = Kind(r);
    if (IsKind(kind, "356")) {
        if (kind == QLatin1String("5")) r.AFA_BETRAG = r.ANSCH_WERT;
        r.REST_ABSCH = 0;
        result.residualLimit = Round2(r.ANSCH_WERT - r.AFA_BETRAG);
        return;
    }
    // Held for at most six months: half the annual amount.
    if (r.ZUG_DATUM > AddMonths(r.ABG_DATUM, -6)) {
        r.AFA_BETRAG = Round2(r.AFA_FOLGE / 2);
        result.indicator = kIndicatorHalf;
    } else {
        r.AFA_BETRAG = Round2(r.AFA_FOLGE);
        result.indicator = kIndicatorFull;
    }
    r.REST_ABSCH = Round2(r.ANSCH_WERT - r.AFA_BETRAG);
    r.BUCHW_NEU = r.REST_ABSCH;
    result.residualLimit = r.REST_ABSCH;
}

}  // namespace

QString EntryModeCaption(EntryMode mode, const QString& groupNumber) {
    switch (mode) {
        case EntryMode::Browse:
            return groupNumber.isEmpty() ? QStringLiteral("Ansicht Anlagegüter")
                                         : QStringLiteral("Ansicht Gruppe [%1]").arg(groupNumber);
        case EntryMode::NewEntry:
            return QStringLiteral("Anlagenneuzugang");
        case EntryMode::Disposal:
            return QStringLiteral("Abgang Wirtschaftsgut");
        case EntryMode::Correction:
            return QStringLiteral("Korrektur Neuzugang");
        case EntryMode::UndoDisposal:
            return QStringLiteral("Abgang zurück");
        case EntryMode::RestoreValue:
            return QStringLiteral("Alten Anschaffungsw. einstellen");
        case EntryMode::ChangeLife:
            return QStringLiteral("Änderung Nutzungsdauer");
        case EntryMode::ChangeValue:
            return QStringLiteral("Änderung Anschaffungswert");
        case EntryMode::PrematureDepreciation:
            return QStringLiteral("Vorzeitige Abschreibung");
    }
    return QString();
}

// ---- rate and useful life -----------------------------------------------------------------------

double RateFromLife(double life, int decimals) {
    return life == 0 ? 0.0 : RoundTo(100.0 / life, decimals);
}

double LifeFromRate(double rate, int decimals) {
    return rate == 0 ? 0.0 : RoundTo(100.0 / rate, decimals);
}

// ---- group-kind defaults ------------------------------------------------------------------------

LifeAndRate KindDefaults(const QString& kind, double life, double rate, EntryMode mode) {
    LifeAndRate result{life, rate};
    const bool disposal = mode == EntryMode::Disposal;
    if (IsKind(kind, "126")) {
        if (result.life == 1 && !disposal) result.life = 0;
    } else if (IsKind(kind, "34")) {
        result.life = 0;
        result.rate = 0;
    } else if (IsKind(kind, "5")) {
        result.life = 1;
        result.rate = 100;
    } else if (IsKind(kind, "7")) {
        if (result.life == 1 && !disposal) {
            // The building preset gets the rate that belongs to it, not the 100 of the
            // low-value default it replaces.
            result.life = 40;
            result.rate = RateFromLife(40);
        }
    }
    if (result.life == 1) result.rate = 100;
    if (result.life == 0) result.rate = 0;
    return result;
}

// ---- linear amounts -----------------------------------------------------------------------------

double PlannedAnnualAmount(const AssetRecord& record, EnteredBy enteredBy) {
    if (record.ANSCH_WERT == 0) return 0;
    if (enteredBy == EnteredBy::Life) {
        if (record.NUTZDAUER == 0) return 0;
        // A life of 66.67 years shows the rate 1.50: the amount follows the rate shown.
        if (std::fabs(record.AFA_PROZ - 1.5) < 1e-9) return Round2(record.ANSCH_WERT / 100 * 1.5);
        return Round2(record.ANSCH_WERT / record.NUTZDAUER);
    }
    if (record.AFA_PROZ == 0) return 0;
    return Round2(record.ANSCH_WERT / (100 / record.AFA_PROZ));
}

FirstYearResult FirstYearAmount(const AssetRecord& record, const YearCalendar& calendar,
                                EntryMode mode) {
    FirstYearResult result;
    result.AFA_FOLGE = record.AFA_FOLGE;
    if (record.AFA_FOLGE == 0) {
        result.AFA_BETRAG = 0;
    } else if (Kind(record) == QLatin1String("5") && mode != EntryMode::Disposal) {
        result.AFA_BETRAG = record.ANSCH_WERT;
        result.AFA_FOLGE = 0;
        result.indicator = kIndicatorCurrent;
    } else if (calendar.IsFirstHalf(record.ZUG_DATUM)) {
        result.AFA_BETRAG = record.AFA_FOLGE;
        result.indicator = kIndicatorFull;
    } else {
        result.AFA_BETRAG = Round2(record.AFA_FOLGE / 2);
        result.indicator = kIndicatorHalf;
    }
    return result;
}

double NewBookValue(const AssetRecord& record) {
    const bool unchanged = Kind(record) == QLatin1String("6");
    if (IsAcquisitionOfYear(record))
        return unchanged ? record.ANSCH_WERT : Round2(record.ANSCH_WERT - record.AFA_BETRAG);
    return unchanged ? record.BUCHW_ALT : Round2(record.BUCHW_ALT - record.AFA_BETRAG);
}

LinearResult RecalculateLinear(AssetRecord record, const YearCalendar& calendar,
                               EnteredBy enteredBy, EntryMode mode) {
    LinearResult result;
    record.AFA_FOLGE = PlannedAnnualAmount(record, enteredBy);
    if (record.ANSCH_WERT == 0) {
        record.AFA_BETRAG = 0;
        record.BUCHW_NEU = 0;
        result.record = std::move(record);
        return result;
    }
    const FirstYearResult first = FirstYearAmount(record, calendar, mode);
    record.AFA_BETRAG = first.AFA_BETRAG;
    record.AFA_FOLGE = first.AFA_FOLGE;
    if (!IsAcquisitionOfYear(record))
        record.AFA_BETRAG = CapAtBookValue(record.AFA_BETRAG, record.BUCHW_ALT, record.ANSCH_WERT);
    record.BUCHW_NEU = NewBookValue(record);
    result.record = std::move(record);
    result.indicator = first.indicator;
    return result;
}

LinearResult UsefulLifeEntered(AssetRecord record, double life, const YearCalendar& calendar,
                               EntryMode mode, int decimals) {
    record.NUTZDAUER = RoundTo(life, decimals);
    record.AFA_PROZ = RateFromLife(record.NUTZDAUER, decimals);
    return RecalculateLinear(std::move(record), calendar, EnteredBy::Life, mode);
}

LinearResult RateEntered(AssetRecord record, double rate, const YearCalendar& calendar,
                         EntryMode mode, int decimals) {
    record.AFA_PROZ = RoundTo(rate, decimals);
    record.NUTZDAUER = LifeFromRate(record.AFA_PROZ, decimals);
    return RecalculateLinear(std::move(record), calendar, EnteredBy::Rate, mode);
}

// ---- degressive depreciation --------------------------------------------------------------------

double DegressiveRateLimit(const QString& kind) {
    return IsKind(kind, "7") ? 7.5 : 30.0;
}

AssetRecord DegressiveFirstYear(AssetRecord record, double rate, const YearCalendar& calendar) {
    const double limit = DegressiveRateLimit(Kind(record));
    const double r = std::clamp(RoundTo(rate, 1), 0.0, limit);
    record.VORZ_PROZ = r;
    if (r > 0) {
        record.AFA_BETRAG = Round2(r * record.ANSCH_WERT / 100);
        // Buildings get the full degressive amount in either half of the year.
        if (!calendar.IsFirstHalf(record.ZUG_DATUM) && Kind(record) != QLatin1String("7"))
            record.AFA_BETRAG = Round2(record.AFA_BETRAG / 2);
        record.BUCHW_NEU = Round2(record.ANSCH_WERT - record.AFA_BETRAG);
        record.AFA_FOLGE = Round2(r * record.BUCHW_NEU / 100);
    } else {
        record.AFA_BETRAG = 0;
        record.BUCHW_NEU = 0;
        record.AFA_FOLGE = 0;
    }
    return record;
}

AssetRecord DegressiveValueChanged(AssetRecord record) {
    if (record.ANSCH_WERT == 0) {
        record.AFA_BETRAG = 0;
        record.BUCHW_NEU = 0;
        record.AFA_FOLGE = 0;
    } else if (IsAcquisitionOfYear(record)) {
        record.BUCHW_NEU = Round2(record.ANSCH_WERT - record.AFA_BETRAG);
    }
    return record;
}

// ---- disposal -----------------------------------------------------------------------------------

DisposalResult DisposalAmounts(AssetRecord record, const xbase::Date& disposalDate,
                               const YearCalendar& calendar) {
    DisposalResult result;
    if (disposalDate.IsNull()) {
        result.record = std::move(record);
        return result;
    }
    if (!record.ZUG_DATUM.IsNull() && disposalDate < record.ZUG_DATUM)
        throw UserError(QStringLiteral("Abgangsdatum ist größer Zugangsdatum"));

    xbase::Date date = disposalDate;
    if (date < calendar.yearStart) date = calendar.yearStart;
    if (date > calendar.entryLimit) date = calendar.entryLimit;
    record.ABG_DATUM = date;

    result.computed = true;
    const bool sameYear = calendar.InCurrentYear(date) && calendar.InCurrentYear(record.ZUG_DATUM);
    result.record = std::move(record);
    if (sameYear)
        DisposeSameYear(result);
    else
        DisposeEarlierYear(result, calendar);
    return result;
}

DisposalResult StartDisposal(AssetRecord record, const YearCalendar& calendar) {
    DisposalResult result;
    record.MERKER = QStringLiteral("A");
    record.ABG_DATUM = calendar.entryLimit;
    result.computed = true;
    result.record = std::move(record);
    DisposeEarlierYear(result, calendar);
    return result;
}

double LimitResidual(double entered, double residualLimit) {
    const double value = Round2(entered);
    return residualLimit >= 0 ? std::clamp(value, 0.0, residualLimit)
                              : std::clamp(value, residualLimit, 0.0);
}

// ---- undo of a disposal -------------------------------------------------------------------------

AssetRecord UndoDisposal(AssetRecord record, const YearCalendar& calendar) {
    record.REST_ABSCH = 0;
    record.ABG_DATUM = {};
    if (calendar.InCurrentYear(record.ZUG_DATUM)) {
        record.MERKER = QStringLiteral("Z");
        if (Kind(record) == QLatin1String("5"))
            record.AFA_BETRAG = record.ANSCH_WERT;  // written off in full in its first year
        else if (calendar.IsFirstHalf(record.ZUG_DATUM))
            record.AFA_BETRAG = Round2(record.AFA_FOLGE);
        else
            record.AFA_BETRAG = Round2(record.AFA_FOLGE / 2);
    } else {
        record.MERKER = QStringLiteral("L");
        record.AFA_BETRAG =
            CapAtBookValue(Round2(record.AFA_FOLGE), record.BUCHW_ALT, record.ANSCH_WERT);
    }
    record.BUCHW_NEU = NewBookValue(record);
    return record;
}

// ---- change and restore of the acquisition value ------------------------------------------------

AssetRecord AcquisitionValueChange(AssetRecord record, double oldValue,
                                   const YearCalendar& calendar) {
    const double old = RoundTo(oldValue, 4);
    if (!(old > 0))
        return RecalculateLinear(std::move(record), calendar, EnteredBy::Life,
                                 EntryMode::ChangeValue)
            .record;

    record.AFA_FOLGE = PlannedAnnualAmount(record, EnteredBy::Life);
    const FirstYearResult first = FirstYearAmount(record, calendar, EntryMode::ChangeValue);
    record.AFA_BETRAG = first.AFA_BETRAG;
    record.AFA_FOLGE = first.AFA_FOLGE;

    record.ANSCH_OLD = Round2(old);
    record.A_JAHR = calendar.year - 1;
    // The opening value moves in the ratio of the new to the old acquisition value.
    record.BUCHW_ALT = Round2(record.BUCHW_ALT * record.ANSCH_WERT / old);
    record.AFA_BETRAG = CapAtBookValue(record.AFA_BETRAG, record.BUCHW_ALT, record.ANSCH_WERT);
    record.BUCHW_NEU = NewBookValue(record);
    return record;
}

AssetRecord RestoreAcquisitionValue(AssetRecord record, const YearCalendar& calendar) {
    if (record.ANSCH_OLD == 0) return record;
    if (record.ANSCH_WERT != 0) {
        const double factor = record.ANSCH_OLD / (record.ANSCH_WERT / 100);
        record.BUCHW_ALT = Round2(record.BUCHW_ALT * factor / 100);
    }
    record.ANSCH_WERT = record.ANSCH_OLD;
    record.ANSCH_OLD = 0;
    record.A_JAHR = 0;
    return RecalculateLinear(std::move(record), calendar, EnteredBy::Life, EntryMode::RestoreValue)
        .record;
}

QString RestoreAcquisitionValueQuestion(const AssetRecord& record) {
    return QStringLiteral("Alten Anschaffunfswert von '%1' von %2  wieder herstellen?")
        .arg(FormatGermanNumber(record.ANSCH_OLD, 2))
        .arg(record.A_JAHR);
}

// ---- posting ------------------------------------------------------------------------------------

double RemainingLifeAfterPosting(double life) {
    // The life as the field shows it (two decimals), so that 5.000000001 stays 5.
    return std::max(0.0, std::ceil(Round2(life)));
}

double RemainingLifeInYear(double life, int acquisitionYear, int year) {
    return std::max(0.0, RemainingLifeAfterPosting(life) + acquisitionYear - year);
}

AssetRecord PostingRules(AssetRecord record, const YearCalendar& calendar,
                         const PostingContext& context) {
    // The window of assets taken over posts by its own rule and leaves REST_ND empty.
    if (context.window == EntryWindow::TakenOver) return TakenOverPosting(std::move(record));
    const bool linear = context.window == EntryWindow::Linear;
    if (context.isNew) {
        if (record.SOND_ABSCH > 0 && record.BUCHW_NEU < 0)
            throw UserError(QStringLiteral("ABBRUCH\r\n\r\nBuchwert NEU kleiner 0\r\n\r\n(%1)")
                                .arg(FormatGermanNumber(record.BUCHW_NEU, 2)));
        if (record.SOND_ABSCH < 0 && record.BUCHW_NEU > 0)
            throw UserError(QStringLiteral("ABBRUCH\r\n\r\nBuchwert NEU größer 0\r\n\r\n(%1)")
                                .arg(FormatGermanNumber(record.BUCHW_NEU, 2)));
    }

    record.REST_ND = RemainingLifeAfterPosting(record.NUTZDAUER);
    if (linear) {
        record.FBIG =
            context.profitAllowanceTicked &&
            AllowanceEligibility(Kind(record), record.NUTZDAUER, context.mode, context.window)
                .profit;
        if (context.isNew && record.INB_DATUM.IsNull()) record.INB_DATUM = record.ZUG_DATUM;
    } else if (context.window == EntryWindow::Degressive) {
        record.FBIG = false;
        record.IFB_PROZ = 0;
    }
    record.SOND_JAHR = record.SOND_ABSCH != 0 ? calendar.year : 0;
    record.VORZ_JAHR = record.VORZ_ABSCH != 0 ? calendar.year : 0;
    if ((linear && !context.isNew) || (context.window == EntryWindow::Degressive && context.isNew))
        record.CURRENCY = QStringLiteral("EUR");
    return record;
}

void CheckPrematureDepreciationChange(const AssetRecord& record) {
    if (record.BUCHW_NEU < 0)
        throw UserError(QStringLiteral("Buchwert NEU darf nicht kleiner 0 sein"));
}

// ---- assets taken over --------------------------------------------------------------------------

int ElapsedHalfYears(const xbase::Date& acquisition, const xbase::Date& yearStart) {
    if (!acquisition.IsValid() || !yearStart.IsValid()) return 0;
    int count = 0;
    for (xbase::Date x = yearStart; x > acquisition; x = AddMonths(x, -6)) ++count;
    return count;
}

TakenOverResult TakenOverHistory(AssetRecord record, const YearCalendar& calendar) {
    TakenOverResult result;
    record.AFA_FOLGE = record.NUTZDAUER == 0 ? 0 : Round2(record.ANSCH_WERT / record.NUTZDAUER);
    result.halfYears = ElapsedHalfYears(record.ZUG_DATUM, calendar.yearStart);
    record.BUCHW_ALT =
        std::max(0.0, Round2(record.ANSCH_WERT - record.AFA_FOLGE / 2 * result.halfYears));
    record.AFA_KUM = Round2(record.ANSCH_WERT - record.BUCHW_ALT);
    if (record.ANSCH_WERT == 0) {
        record.BUCHW_ALT = 0;
        record.AFA_FOLGE = 0;
        record.AFA_KUM = 0;
    }
    if (Kind(record) == QLatin1String("5")) {
        record.BUCHW_ALT = 0;
        record.AFA_FOLGE = 0;
        record.AFA_KUM = record.ANSCH_WERT;
        record.AFA_BETRAG = 0;
        record.BUCHW_NEU = 0;
    }
    result.record = std::move(record);
    return result;
}

AssetRecord TakenOverOpeningValue(AssetRecord record, double openingValue) {
    record.BUCHW_ALT = std::max(0.0, Round2(openingValue));
    record.AFA_KUM = Round2(record.ANSCH_WERT - record.BUCHW_ALT);
    return record;
}

AssetRecord TakenOverPosting(AssetRecord record) {
    if (record.AFA_FOLGE != 0)
        record.AFA_BETRAG =
            record.BUCHW_ALT >= record.AFA_FOLGE ? record.AFA_FOLGE : record.BUCHW_ALT;
    else
        record.AFA_BETRAG = 0;
    // Kind "6" keeps its book value, as in every other year.
    record.BUCHW_NEU = Kind(record) == QLatin1String("6")
                           ? record.BUCHW_ALT
                           : Round2(record.BUCHW_ALT - record.AFA_BETRAG);
    return record;
}

// ---- allowances ---------------------------------------------------------------------------------

Allowances AllowanceEligibility(const QString& kind, double life, EntryMode mode,
                                EntryWindow window) {
    const double shownLife = Round2(life);
    const bool normalLongLived = IsKind(kind, "12") && shownLife >= 4;
    Allowances result;
    switch (window) {
        case EntryWindow::Linear: {
            const bool changeMode = mode == EntryMode::Disposal || mode == EntryMode::ChangeLife ||
                                    mode == EntryMode::ChangeValue;
            result.investment =
                normalLongLived || (IsKind(kind, "3") && shownLife == 0 && !changeMode);
            result.profit = normalLongLived || (IsKind(kind, "4") && shownLife == 0);
            break;
        }
        case EntryWindow::TakenOver:
            result.investment = normalLongLived;
            break;
        case EntryWindow::Degressive:
            break;
    }
    return result;
}

AssetRecord ApplyAllowanceEligibility(AssetRecord record, EntryMode mode, EntryWindow window) {
    const Allowances allowed = AllowanceEligibility(Kind(record), record.NUTZDAUER, mode, window);
    if (!allowed.investment) record.IFB_PROZ = 0;
    if (window == EntryWindow::Degressive) record.FBIG = false;
    return record;
}

// ---- currency -----------------------------------------------------------------------------------

double AtsToEur(double amount) {
    return Round2(amount / kEuroRate);
}

}  // namespace tavo
