#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tavo {

// What CreateClientFiles made: the client directory when it did not exist before, and the
// table and index files it created, in the order made.
struct CreatedClientFiles {
    QString directory;
    bool createdDirectory = false;
    QStringList files;

    // Removes what was made, newest first (the directory only when it is empty then). Returns
    // the paths that are still there.
    QStringList Remove() const;
};

// Called with the path of every directory and file CreateClientFiles has just made.
using CreatedFileObserver = std::function<void(const QString& path)>;

// Creates the files of a new client's first year `year`: the client directory below the data
// root (CheckedClientDirectory), the group table with the group "999" "Interim" (kind "4",
// `currency`) unless it has one, and the asset table, each with its index. Tables that exist
// already are used as they are.
//
// A failure on the way removes again what this call made and throws UserError with the cause;
// when something cannot be removed, the message names every file and directory left behind.
CreatedClientFiles CreateClientFiles(const QString& dataRoot, const QString& number,
                                     const QString& currency, int year,
                                     const CreatedFileObserver& observer = {});

// The newest year from `currentYear` down to 1980 for which the client has both its group
// table and its asset table; 0 when there is none or `number` is no client number.
int NewestCompleteYear(const QString& dataRoot, const QString& number, int currentYear);

// Copies the group table of the source client's newest complete year (NewestCompleteYear) over
// the group table of the target client's year `targetYear`, sets SREC to 0 in all its records
// and rebuilds its index. The target's table is replaced in one rename, so a failure leaves it
// as it was. False, with nothing changed, when the source has no complete year.
bool CopyGroupTable(const QString& dataRoot, const QString& sourceNumber,
                    const QString& targetNumber, int targetYear, int currentYear);

}  // namespace tavo
