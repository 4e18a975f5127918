#include "years/FollowingYear.h"

#include <algorithm>
#include <cmath>

#include "engine/DepreciationRules.h"
#include "years/FastDecimal.h"

namespace tavo {

namespace {

// Whole number with halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double x) {
    const double low = std::floor(x);
    const double fraction = x - low;
    if (fraction > 0.5) return low + 1;
    if (fraction < 0.5) return low;
    return std::fmod(low, 2.0) == 0 ? low : low + 1;
}

// An amount of the year takes at most the book value; the cap runs towards zero from the side
// of the acquisition value's sign.
double CapAtBookValue(double amount, double bookValue, double acquisitionValue) {
    return acquisitionValue >= 0 ? std::min(bookValue, amount) : std::max(bookValue, amount);
}

bool AcquiredInYear(const CarryRecord& r, const CarryContext& context) {
    return !r.ZUG_DATUM.IsNull() && context.yearStart <= r.ZUG_DATUM &&
           r.ZUG_DATUM <= context.yearEnd;
}

// Kinds "3" and "4" are not depreciated, nor is an asset without a planned amount (useful
// life 0): their book value stays, however small.
bool IsDepreciated(const CarryRecord& r) {
    return r.GRUPPEN_ZE != '3' && r.GRUPPEN_ZE != '4' && r.AFA_FOLGE != 0;
}

void ConvertToEuro(CarryRecord& r) {
    for (double* amount :
         {&r.ANSCH_WERT, &r.ANSCH_OLD, &r.BUCHW_ALT, &r.AFA_BETRAG, &r.AFA_KUM, &r.BUCHW_NEU,
          &r.BUCHW_RECH, &r.REST_ABSCH, &r.SOND_ABSCH, &r.VORZ_ABSCH, &r.AFA_FOLGE, &r.TEILW_BETR})
        *amount = AtsToEur(*amount);
    r.CURRENCY = "EUR";
}

}  // namespace

void OpenFollowingYear(CarryRecord& r) {
    r.REST_ND = std::max(RoundHalfEven(r.REST_ND) - 1, 0.0);
    r.BUCHW_ALT = r.BUCHW_NEU;
}

void KeepDegressive(CarryRecord& r, const CarryContext& context) {
    if (r.BUCHW_NEU == 0) {
        r.AFA_BETRAG = 0;
        r.AFA_FOLGE = 0;
        return;
    }
    if (r.GRUPPEN_ZE == '7') {
        // Three times the building rate in the year of acquisition, twice in the year after,
        // the rate itself from then on: two thirds and one third of the rate of the first year.
        const double share = AcquiredInYear(r, context) ? 2.0 : 1.0;
        r.AFA_BETRAG = CapAtBookValue(RoundCents(r.ANSCH_WERT * r.VORZ_PROZ * share / 300),
                                      r.BUCHW_ALT, r.ANSCH_WERT);
        r.BUCHW_NEU = RoundCents(r.BUCHW_ALT - r.AFA_BETRAG);
        r.AFA_FOLGE =
            CapAtBookValue(RoundCents(r.ANSCH_WERT * r.VORZ_PROZ / 300), r.BUCHW_NEU, r.ANSCH_WERT);
        return;
    }
    r.AFA_BETRAG = RoundCents(r.BUCHW_ALT / 100 * r.VORZ_PROZ);
    r.BUCHW_NEU = RoundCents(r.BUCHW_ALT - r.AFA_BETRAG);
    r.AFA_FOLGE = RoundCents(r.BUCHW_NEU / 100 * r.VORZ_PROZ);
}

void SwitchToLinear(CarryRecord& r) {
    r.AFA_ART = 'X';
    if (r.BUCHW_NEU == 0) {
        r.AFA_BETRAG = 0;
        r.AFA_FOLGE = 0;
        return;
    }
    r.AFA_BETRAG = r.REST_ND > 0 ? RoundCents(r.BUCHW_ALT / r.REST_ND) : 0;
    r.BUCHW_NEU = RoundCents(r.BUCHW_ALT - r.AFA_BETRAG);
    r.AFA_FOLGE = r.AFA_BETRAG;
}

void ContinueSwitched(CarryRecord& r) {
    // The amount of Y is the linear amount of the switch year for as long as a book value
    // remains; once it is gone, everything is 0.
    const double linear = r.AFA_BETRAG;
    if (r.BUCHW_ALT == 0)
        r.AFA_BETRAG = 0;
    else if (r.REST_ND <= 1)
        r.AFA_BETRAG = r.BUCHW_ALT;
    else
        r.AFA_BETRAG = CapAtBookValue(linear, r.BUCHW_ALT, r.ANSCH_WERT);
    r.BUCHW_NEU = RoundCents(r.BUCHW_ALT - r.AFA_BETRAG);
    r.AFA_FOLGE = r.BUCHW_NEU == 0 ? 0 : linear;
}

void StandardCarryOver(CarryRecord& r, const CarryContext& context) {
    const double planned = RoundCents(r.AFA_FOLGE / std::max(context.divisor, 1));
    if (r.BUCHW_NEU == 0)
        r.AFA_BETRAG = 0;
    else if (r.ANSCH_WERT > 0)
        r.AFA_BETRAG = std::min(r.BUCHW_NEU, planned);
    else if (r.ANSCH_WERT < 0)
        r.AFA_BETRAG = std::max(r.BUCHW_NEU, planned);

    if (r.GRUPPEN_ZE != '6') {
        r.BUCHW_NEU = RoundCents(r.BUCHW_ALT - r.AFA_BETRAG);
        if (r.BUCHW_NEU <= kRemainderLimit && r.ANSCH_WERT > 0 && IsDepreciated(r)) {
            r.AFA_BETRAG = RoundCents(r.AFA_BETRAG + r.BUCHW_NEU);
            r.BUCHW_NEU = 0;
        }
    } else {
        r.BUCHW_NEU = r.BUCHW_ALT;
    }

    r.AFA_KUM = r.ZUG_DATUM.year == context.year ? 0 : RoundCents(r.ANSCH_WERT - r.BUCHW_NEU);
    r.SOND_ABSCH = 0;
    r.VORZ_ABSCH = 0;
    r.AFA_ART = 'L';
    if (context.toEuro) ConvertToEuro(r);
}

QString DegressiveQuestion(double restNd) {
    return QStringLiteral(
               "Soll die degressive Abschreibung beibehalten werden?\r\n\r\n"
               "Restnutzungsdauer %1 Jahre")
        .arg(static_cast<long long>(restNd));
}

void CarryForward(CarryRecord& r, const CarryContext& context,
                  const std::function<bool(const CarryRecord&)>& keepDegressive) {
    OpenFollowingYear(r);
    if (r.AFA_ART == 'D') {
        if (keepDegressive(r))
            KeepDegressive(r, context);
        else
            SwitchToLinear(r);
    } else if (r.AFA_ART == 'X') {
        ContinueSwitched(r);
    } else {
        StandardCarryOver(r, context);
    }
    r.MERKER = 'L';
}

}  // namespace tavo
