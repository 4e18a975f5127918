/*
 * Derives the file paths of one client's tables from its data root and number, lists the years
 * whose tables are on disk, and writes to the client's master record. Path methods that name one
 * file pass it through ResolvePath, while the year mask is returned as a pattern for
 * YearStore::Matching. The month helpers convert between numbers and the two-character stored
 * form, with December as the fallback in both directions.
 */
#include "years/YearFiles.h"

#include "store/ClientYear.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "years/YearStore.h"

namespace tavo {

QString ClientPaths::Dir() const {
    return ResolvePath(ClientDirectory(dataRoot, clientNumber));
}

QString ClientPaths::MasterPath() const {
    return ResolvePath(WithTrailingSlash(dataRoot) + QLatin1String(kClientMasterFileName));
}

QString ClientPaths::GroupTablePath(int year) const {
    return ResolvePath(Dir() + GroupTableName(clientNumber, year));
}

QString ClientPaths::AssetTablePath(int year) const {
    return ResolvePath(Dir() + AssetTableName(clientNumber, year));
}

QString ClientPaths::HoldingTablePath(int newYear) const {
    return ResolvePath(Dir() + QStringLiteral("ZUG_%1.DBF").arg(newYear, 4, 10, QLatin1Char('0')));
}

// The mask comes from the normal table name with "?" as its letter, so F900Y26?.DBF loses its last
// four characters and becomes F900Y26?.*, which also covers index files beside the tables.
QString ClientPaths::YearFilesMask(int year) const {
    QString name = TableFileName(clientNumber, year, '?');
    name.chop(4);  // ".DBF"
    return Dir() + name + QStringLiteral(".*");
}

QList<int> YearsOnDisk(const ClientPaths& client, YearStore& store, int systemYear) {
    QList<int> groups;
    QList<int> assets;
    for (const QString& file : store.Matching(client.Dir() + YearTablesMask(client.clientNumber))) {
        const QString name = FileNameOf(file);
        if (!IsYearTableName(name)) continue;
        const int year = YearOfTableName(name);
        // Position 7 holds the table letter: in F900Y26? the characters 0 to 6 are F900Y26.
        const QChar letter = name.at(7).toUpper();
        if (letter == QLatin1Char(kGroupTableLetter)) groups << year;
        if (letter == QLatin1Char(kAssetTableLetter)) assets << year;
    }
    QList<int> years;
    // Walking the range instead of the lists gives ascending years without duplicates and drops
    // years outside 1980 to systemYear + 1.
    for (int year = 1980; year <= systemYear + 1; ++year) {
        if (groups.contains(year) && assets.contains(year)) years << year;
    }
    return years;
}

void UpdateClientMaster(const ClientPaths& client, YearStore& store, const QString& setList) {
    const QString master = client.MasterPath();
    const QString condition = SqlFormat("(fnr = '%s')", {client.clientNumber});
    store.Execute(master, SqlFormat("UPDATE \"%s\" SET %s %s",
                                    {FileNameOf(master), setList, WhereClause(condition)}));
}

// The blank padding keeps text order equal to month order: " 6" sorts before " 7" and "12", which
// ConfirmOk relies on when it compares two of these values.
QString MonthValue(int month) {
    if (month < 1 || month > 12) month = 12;
    return QStringLiteral("%1").arg(month, 2);
}

int MonthOfValue(const QString& value) {
    bool ok = false;
    const int month = value.trimmed().toInt(&ok);
    return ok && month >= 1 && month <= 12 ? month : 12;
}

}  // namespace tavo
