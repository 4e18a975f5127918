/*
 * Finds the low-value limit for a year and words the German warning for an asset above it.
 */
#include "register/LowValueLimit.h"

#include "store/Rounding.h"

namespace tavo {

namespace {

struct LimitFrom {
    int firstYear;
    double limit;
};

// The limits by the first year they apply to, newest last.
constexpr LimitFrom kLowValueLimits[] = {
    {0, 400.0},
    {2020, 800.0},
    {2023, 1000.0},
};

}  // namespace

double LowValueLimit(int year) {
    double limit = kLowValueLimits[0].limit;
    // There is no early exit, so the last matching entry wins and the table must stay in ascending
    // order: 2021 takes 400, then 800, fails 2023 and yields 800.
    for (const LimitFrom& l : kLowValueLimits)
        if (year >= l.firstYear) limit = l.limit;
    return limit;
}

QString LowValueWarning(const AssetRecord& asset, int fallbackYear) {
    if (asset.GRUPPEN_ZE.trimmed() != QLatin1String("5")) return QString();
    const int year = asset.ZUG_DATUM.IsNull() ? fallbackYear : asset.ZUG_DATUM.year;
    const double limit = LowValueLimit(year);
    // The comparison is strict, so a value that rounds to exactly the limit, such as 1000.00 in
    // 2023, gives no warning.
    if (!(Round2(asset.ANSCH_WERT) > limit)) return QString();
    return QStringLiteral("GWG über der Grenze: Anschaffungswert %1 € liegt über %2 € (%3)")
        .arg(FormatGermanNumber(asset.ANSCH_WERT, 2), FormatGermanNumber(limit, 2))
        .arg(year);
}

}  // namespace tavo
