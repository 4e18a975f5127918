#include "register/DegressiveDisposal.h"

#include "store/Rounding.h"

namespace tavo {

namespace {

bool IsDegressive(const AssetRecord& asset) {
    return asset.AFA_ART.trimmed() == QLatin1String("D");
}

// Runs a disposal rule with the full amount of the current year in AFA_FOLGE.
template <class Rule>
auto WithYearAmount(const AssetRecord& asset, const YearCalendar& calendar, Rule rule) {
    AssetRecord input = asset;
    input.AFA_FOLGE = DegressiveYearAmount(asset, calendar);
    auto result = rule(input);
    return result;
}

}  // namespace

double DegressiveYearAmount(const AssetRecord& asset, const YearCalendar& calendar) {
    const bool acquiredThisYear =
        !asset.ZUG_DATUM.IsNull() && asset.ZUG_DATUM >= calendar.yearStart;
    const double base = acquiredThisYear ? asset.ANSCH_WERT : asset.BUCHW_ALT;
    return Round2(asset.VORZ_PROZ * base / 100);
}

DisposalResult StartDisposalOf(const AssetRecord& asset, const YearCalendar& calendar) {
    if (!IsDegressive(asset)) return StartDisposal(asset, calendar);
    DisposalResult result = WithYearAmount(
        asset, calendar, [&](const AssetRecord& r) { return StartDisposal(r, calendar); });
    result.record.AFA_FOLGE = asset.AFA_FOLGE;
    return result;
}

DisposalResult DisposalAmountsOf(const AssetRecord& asset, const xbase::Date& disposalDate,
                                 const YearCalendar& calendar) {
    if (!IsDegressive(asset)) return DisposalAmounts(asset, disposalDate, calendar);
    DisposalResult result = WithYearAmount(asset, calendar, [&](const AssetRecord& r) {
        return DisposalAmounts(r, disposalDate, calendar);
    });
    result.record.AFA_FOLGE = asset.AFA_FOLGE;
    return result;
}

AssetRecord UndoDisposalOf(const AssetRecord& asset, const YearCalendar& calendar) {
    if (!IsDegressive(asset)) return UndoDisposal(asset, calendar);
    AssetRecord result = WithYearAmount(
        asset, calendar, [&](const AssetRecord& r) { return UndoDisposal(r, calendar); });
    // Back to an acquisition of the year: its degressive first year again (buildings are not
    // halved); otherwise the planned amount of the next year stays as it was.
    if (result.MERKER == QLatin1String("Z"))
        return DegressiveFirstYear(result, result.VORZ_PROZ, calendar);
    result.AFA_FOLGE = asset.AFA_FOLGE;
    return result;
}

}  // namespace tavo
