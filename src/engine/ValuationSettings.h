#pragma once

#include <QString>
#include <array>
#include <optional>

#include "engine/AssetRecord.h"
#include "engine/YearCalendar.h"

namespace tavo {

// The valuation percentages ("Teilwerte-Prozente") and what depends on them: the texts of the
// group kinds and the minimum and valuation values of an asset. The percentages live in
// Tavo.INI in the data root, section "AFA", keys "BEW_CODE1" ... "BEW_CODE7":
//   1 minimum value of kind "1" (15), 2 securities, kind "4" (95), 3 to 6 low-value assets,
//   kind "5", in the year of putting into service and the three years after (80, 60, 40, 20),
//   7 reserved (0; read, never written).
class ValuationSettings {
public:
    static constexpr int kCount = 7;

    // `iniPath` is the full path of Tavo.INI; empty while no data root is known.
    explicit ValuationSettings(QString iniPath = QString());

    const QString& IniPath() const { return m_iniPath; }
    void SetIniPath(const QString& iniPath) { m_iniPath = iniPath; }

    // Percentage 1 to 7; 0 for any other index.
    double ValuationPercent(int index) const;

    // Reads the seven keys, each with the value held so far as default: a missing file or key
    // and a value that is not a number keep it. A decimal comma or point is accepted. Does
    // nothing while no path is set. Throws UserError when the file exists but is unreadable.
    void LoadValuationPercents();

    // Writes percentages 1 to 6 (not 7) to the file and reads all of them back. Throws
    // UserError when no path is set or the file cannot be written.
    void SaveValuationPercents(const std::array<double, 6>& percents1To6);

    // Texts of the group kinds "1" ... "7"; empty for any other kind.
    QString KindText(const QString& kind) const;
    QString KindText(int kind) const { return KindText(QString::number(kind)); }
    // The kind character, a blank and KindText.
    QString KindLine(const QString& kind) const;
    QString KindLine(int kind) const { return KindLine(QString::number(kind)); }

    // Minimum value of an asset in the report year of `reportYear` (its calendar), rounded to
    // two decimals; nothing where the kind sets none. 0 for an asset disposed of within the
    // report year (from its start to its last day or today, whichever is earlier).
    std::optional<double> MinimumValue(const AssetRecord& asset,
                                       const YearCalendar& reportYear) const;
    // Valuation value: 0 for kinds "2" and "3" and for a disposal within the report year,
    // otherwise the closing book value, but at least the minimum value.
    double ValuationValue(const AssetRecord& asset, const YearCalendar& reportYear) const;

    static QString KeyName(int index) { return QStringLiteral("BEW_CODE%1").arg(index); }

private:
    QString Percent(int index) const;  // "15%", " 5%", "100"

    QString m_iniPath;
    std::array<double, kCount> m_percent{15, 95, 80, 60, 40, 20, 0};
};

// True when the asset's disposal date lies within the business year of the calendar.
bool DisposedWithin(const AssetRecord& asset, const YearCalendar& calendar);

}  // namespace tavo
