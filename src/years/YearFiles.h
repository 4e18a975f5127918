#pragma once

#include <QList>
#include <QString>

namespace tavo {

class YearStore;

// Where the tables of one client lie.
struct ClientPaths {
    QString dataRoot;      // with a trailing "/"
    QString clientNumber;  // "001" ... "999"

    // dataRoot + clientNumber + "/".
    QString Dir() const;
    // The client master EAFSTAXY.DBF at the data root.
    QString MasterPath() const;
    QString GroupTablePath(int year) const;
    QString AssetTablePath(int year) const;
    // The holding table "ZUG_%.4d.DBF" of a year transfer into `newYear`.
    QString HoldingTablePath(int newYear) const;
    // The mask of all files of a year: the table name with "?" for the table letter and any
    // extension, e.g. "F900Y26?.*".
    QString YearFilesMask(int year) const;
};

// The years for which the client directory holds both the group and the asset table, oldest
// first (1980 up to the year after `systemYear`).
QList<int> YearsOnDisk(const ClientPaths& client, YearStore& store, int systemYear);

// Runs UPDATE with a SET list (built with SqlFormat) on the client's master record.
void UpdateClientMaster(const ClientPaths& client, YearStore& store, const QString& setList);

// Month values of BILAN_MON: " 1" ... " 9", "10", "11", "12"; an empty or unknown value counts
// as December.
QString MonthValue(int month);
int MonthOfValue(const QString& value);

}  // namespace tavo
