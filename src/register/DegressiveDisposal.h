#pragma once

#include "engine/DepreciationRules.h"

namespace tavo {

// Disposals and their undo for every kind of asset. The disposal rules settle from the full
// amount of a year, which for a linear asset is its planned amount AFA_FOLGE. A degressive
// asset (AFA_ART "D") keeps the next year's smaller amount in AFA_FOLGE; its full amount of
// the current year is the rate times the opening value (times the acquisition value in the year
// of acquisition), and the rules get that amount instead. AFA_FOLGE itself is kept.

// The degressive amount of the whole current year.
double DegressiveYearAmount(const AssetRecord& asset, const YearCalendar& calendar);

DisposalResult StartDisposalOf(const AssetRecord& asset, const YearCalendar& calendar);
DisposalResult DisposalAmountsOf(const AssetRecord& asset, const xbase::Date& disposalDate,
                                 const YearCalendar& calendar);
AssetRecord UndoDisposalOf(const AssetRecord& asset, const YearCalendar& calendar);

}  // namespace tavo
