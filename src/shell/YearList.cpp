#include "shell/YearList.h"

#include <QDir>
#include <QSet>
#include <algorithm>

#include "store/ClientYear.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "store/UserError.h"

namespace tavo {

namespace {

constexpr int kFirstYear = 1980;

xbase::Date ToXbase(const QDate& d) {
    if (!d.isValid()) return {};
    return {d.year(), d.month(), d.day()};
}

QDate ToQDate(const xbase::Date& d) {
    if (d.IsNull()) return {};
    return QDate(d.year, d.month, d.day);
}

int ValidMonth(int month) {
    return month >= 1 && month <= 12 ? month : 12;
}

}  // namespace

SelectorDates ComputeSelectorDates(YearFrameKind kind, int year, int bilMon, int changeYear,
                                   const QDate& today) {
    const int month = ValidMonth(bilMon);
    const BusinessYearDates main = ComputeBusinessYearDates(year, month, changeYear);
    SelectorDates dates;
    dates.closingDate = ToQDate(main.closingDate);
    dates.yearEnd = ToQDate(main.yearEnd);
    if (kind == YearFrameKind::Main) {
        dates.yearStart = ToQDate(main.yearStart);
        dates.entryLimit = std::min(dates.yearEnd, today);
    } else {
        dates.yearStart = ToQDate(AddMonths(xbase::Date{year, month, 1}, -11));
        dates.entryLimit = std::min(dates.closingDate, today);
    }
    return dates;
}

void YearList::SetClientDirectory(const QString& dir) {
    m_clientDir = WithTrailingSlash(dir);
}

QDate YearList::Today() const {
    return m_today.isValid() ? m_today : QDate::currentDate();
}

QString YearList::EntryOf(int year) const {
    if (m_currencyDisplay) return QStringLiteral(" %1  %2").arg(year).arg(CurrencyOfYear(year));
    return QStringLiteral(" %1").arg(year);
}

bool YearList::Scan(int defYear) {
    m_entries.clear();
    m_selected = -1;
    m_minYear = 0;
    m_maxYear = 0;

    // The names of the directory, in capitals: table files are found without regard to case.
    QSet<QString> files;
    const QString dir = ResolvePath(m_clientDir);
    if (!dir.isEmpty()) {
        const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : names) files.insert(name.toUpper());
    }

    int remembered = -1;
    const int systemYear = QDate::currentDate().year();
    for (int y = systemYear + 1; y >= kFirstYear; --y) {
        const bool exists = files.contains(NameOf(y, QLatin1Char('P')).toUpper()) &&
                            files.contains(NameOf(y, QLatin1Char('U')).toUpper());
        if (!exists) continue;
        m_maxYear = std::max(m_maxYear, y);
        m_minYear = m_minYear == 0 ? y : std::min(m_minYear, y);
        if (y == defYear) remembered = static_cast<int>(m_entries.size());
        m_entries << EntryOf(y);
    }
    if (m_entries.isEmpty()) return false;
    m_selected = remembered >= 0 ? remembered : 0;
    return true;
}

void YearList::Fill() {
    const int systemYear = QDate::currentDate().year();
    if (m_defYear == 0) m_defYear = m_entries.isEmpty() ? systemYear : Year();
    if (Scan(m_defYear) || !m_mayCreate) return;

    // A client without any year starts with the current one. Should that fail, the list stays
    // empty and the reason is reported: filling again would only fail again.
    const QString reason = QStringLiteral(
                               "Die Tabellen des Jahres %1 konnten nicht angelegt "
                               "werden")
                               .arg(systemYear);
    NameOf(systemYear, QLatin1Char('U'));  // an invalid client number stops here
    try {
        if (!QDir().mkpath(m_clientDir) || !CreateYearTables(m_clientDir, m_fnr, systemYear))
            throw UserError(reason + QStringLiteral("\r\n") +
                            QDir::toNativeSeparators(m_clientDir));
    } catch (const UserError&) {
        throw;
    } catch (const std::exception& e) {
        throw UserError(reason + QStringLiteral("\r\n") + QString::fromStdString(e.what()));
    }
    if (!Scan(m_defYear))
        throw UserError(reason + QStringLiteral("\r\n") + QDir::toNativeSeparators(m_clientDir));
}

void YearList::Clear() {
    m_clientDir.clear();
    m_entries.clear();
    m_selected = -1;
    m_minYear = 0;
    m_maxYear = 0;
}

void YearList::SetSelectedIndex(int index) {
    if (index >= 0 && index < Count()) m_selected = index;
}

QString YearList::RangeLabel() const {
    if (m_entries.isEmpty()) return QString();
    if (m_entries.size() == 1) return QStringLiteral("nur %1").arg(m_maxYear);
    return QStringLiteral("%1 - %2").arg(m_minYear).arg(m_maxYear);
}

QString YearList::RangeHint() const {
    if (m_entries.isEmpty()) return QString();
    if (m_entries.size() == 1) return QStringLiteral("nur %1").arg(m_maxYear);
    return QStringLiteral(" von %1 bis %2 ").arg(m_minYear).arg(m_maxYear);
}

int YearList::Year() const {
    if (m_selected < 0 || m_selected >= Count()) return 0;
    return m_entries[m_selected].trimmed().left(4).toInt();
}

QString YearList::YearCurrency() const {
    if (!Enabled() || !m_currencyDisplay || m_selected < 0) return QString();
    const QString currency = m_entries[m_selected].trimmed().right(3);
    if (currency != QLatin1String("ATS") && currency != QLatin1String("EUR"))
        throw UserError(QStringLiteral("Ungültige Währungsangabe [%1]").arg(currency));
    return currency;
}

QString YearList::NameOf(int year, QChar tableLetter) const {
    return TableFileName(m_fnr, year, static_cast<char>(tableLetter.toLatin1()), m_art);
}

QString YearList::YearTableName(QChar tableLetter) const {
    return NameOf(Year(), tableLetter);
}

QString YearList::GroupTableName() const {
    return NameOf(Year(), QLatin1Char('P'));
}

QString YearList::AssetTableName() const {
    return NameOf(Year(), QLatin1Char('U'));
}

QString YearList::NextGroupTableName() const {
    return NameOf(Year() + 1, QLatin1Char('P'));
}

QString YearList::NextAssetTableName() const {
    return NameOf(Year() + 1, QLatin1Char('U'));
}

QString YearList::GroupTablePath() const {
    return ResolvePath(m_clientDir + GroupTableName());
}

QString YearList::AssetTablePath() const {
    return ResolvePath(m_clientDir + AssetTableName());
}

qint64 YearList::AssetCount() const {
    return CountRecords(AssetTablePath());
}

qint64 YearList::GroupCount() const {
    return CountRecords(GroupTablePath());
}

SelectorDates YearList::Dates() const {
    if (Year() == 0) return {};
    return ComputeSelectorDates(m_kind, Year(), m_bilMon, m_changeYear, Today());
}

QString YearList::YearStartText() const {
    return YearStart().toString(QStringLiteral("dd.MM.yyyy"));
}

QString YearList::EntryLimitText() const {
    return EntryLimit().toString(QStringLiteral("dd.MM.yyyy"));
}

YearCalendar YearList::Calendar(bool fm3) const {
    const SelectorDates dates = Dates();
    return MakeYearCalendar(Year(), ToXbase(dates.yearStart), ToXbase(dates.yearEnd),
                            ToXbase(Today()), fm3, m_changeYear);
}

}  // namespace tavo
