#include "engine/ValuationSettings.h"

#include <cmath>

#include "store/ProfileIni.h"
#include "store/Rounding.h"
#include "store/UserError.h"

namespace tavo {

namespace {

const QString kSection = QStringLiteral("AFA");

}  // namespace

ValuationSettings::ValuationSettings(QString iniPath) : m_iniPath(std::move(iniPath)) {}

double ValuationSettings::ValuationPercent(int index) const {
    return index >= 1 && index <= kCount ? m_percent[static_cast<size_t>(index - 1)] : 0.0;
}

void ValuationSettings::LoadValuationPercents() {
    if (m_iniPath.isEmpty()) return;
    const ProfileIni ini(m_iniPath);
    for (int i = 1; i <= kCount; ++i) {
        double& value = m_percent[static_cast<size_t>(i - 1)];
        value = ini.ReadDouble(kSection, KeyName(i), value);
    }
}

void ValuationSettings::SaveValuationPercents(const std::array<double, 6>& percents1To6) {
    if (m_iniPath.isEmpty())
        throw UserError(QStringLiteral(
            "Die Teilwerte-Prozente können nicht gespeichert werden:\r\nKein Datenpfad bekannt."));
    ProfileIni ini(m_iniPath);
    for (int i = 1; i <= 6; ++i)
        ini.WriteDouble(kSection, KeyName(i), percents1To6[static_cast<size_t>(i - 1)]);
    ini.Save();
    LoadValuationPercents();
}

QString ValuationSettings::Percent(int index) const {
    // Format("%2.0f%%"), padded to three characters and cut to three.
    const double whole = RoundTo(ValuationPercent(index), 0);
    QString text = QString::number(whole, 'f', 0).rightJustified(2) + QLatin1Char('%');
    return text.rightJustified(3).left(3);
}

QString ValuationSettings::KindText(const QString& kind) const {
    const QString k = kind.trimmed();
    if (k == QLatin1String("1"))
        return QStringLiteral("Normale AfA und Teilwert (min. %1)").arg(Percent(1));
    if (k == QLatin1String("2")) return QStringLiteral("Normale AfA und Teilwert = 0");
    if (k == QLatin1String("3")) return QStringLiteral("AfA und Teilwert = 0");
    if (k == QLatin1String("4"))
        return QStringLiteral("Wertpapiere AfA = 0 / Teilwert = %1").arg(Percent(2));
    if (k == QLatin1String("5"))
        return QStringLiteral("AfA = %1 / Teilwert %2-%3-%4-%5")
            .arg(QStringLiteral("100%"))
            .arg(static_cast<long long>(std::trunc(ValuationPercent(3))))
            .arg(static_cast<long long>(std::trunc(ValuationPercent(4))))
            .arg(static_cast<long long>(std::trunc(ValuationPercent(5))))
            .arg(Percent(6));
    if (k == QLatin1String("6")) return QStringLiteral("Normale AfA aber Buchw.bleibt gleich");
    if (k == QLatin1String("7")) return QStringLiteral("AfA Gebäude 7,5% - 5% - 2,5%");
    return QString();
}

QString ValuationSettings::KindLine(const QString& kind) const {
    const QString text = KindText(kind);
    return text.isEmpty() ? QString() : kind.trimmed() + QLatin1Char(' ') + text;
}

bool DisposedWithin(const AssetRecord& asset, const YearCalendar& calendar) {
    return !asset.ABG_DATUM.IsNull() && calendar.InCurrentYear(asset.ABG_DATUM);
}

std::optional<double> ValuationSettings::MinimumValue(const AssetRecord& asset,
                                                      const YearCalendar& reportYear) const {
    if (DisposedWithin(asset, reportYear)) return 0.0;
    const QString kind = asset.GRUPPEN_ZE.trimmed();
    int index = 0;
    if (kind == QLatin1String("1")) {
        index = 1;
    } else if (kind == QLatin1String("4")) {
        index = 2;
    } else if (kind == QLatin1String("5")) {
        if (asset.INB_DATUM.IsNull()) return std::nullopt;
        const int age = reportYear.year - asset.INB_DATUM.year;
        if (age < 0 || age > 3) return std::nullopt;
        index = 3 + age;
    } else {
        return std::nullopt;
    }
    return Round2(asset.ANSCH_WERT * ValuationPercent(index) / 100);
}

double ValuationSettings::ValuationValue(const AssetRecord& asset,
                                         const YearCalendar& reportYear) const {
    const QString kind = asset.GRUPPEN_ZE.trimmed();
    if (kind == QLatin1String("2") || kind == QLatin1String("3") ||
        DisposedWithin(asset, reportYear))
        return 0;
    const std::optional<double> minimum = MinimumValue(asset, reportYear);
    if (minimum && !(asset.BUCHW_NEU > *minimum)) return *minimum;
    return asset.BUCHW_NEU;
}

}  // namespace tavo
