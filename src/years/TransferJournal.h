#pragma once

#include <QByteArray>
#include <QList>
#include <QLockFile>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "years/YearFiles.h"

namespace tavo {

class YearStore;

// A year transfer builds the tables of the new year beside the old ones under the names of
// kind letter 'N' ("N900Y26P.DBF", "N900Y26U.DBF" with their ".CDX"). Once they are complete
// and on the disk, it writes a journal ("N900Y26.TRN") that lists what remains to be done:
// the new files take the names of the year's tables, the client master gets the new year (and
// the moved business-year end), the holding table goes. The journal is removed last. Whoever
// finds a journal completes it; whoever finds new tables without one removes them. So at every
// moment either the old tables of the year or the complete new ones stand.
struct TransferJournal {
    int newYear = 0;
    // Pairs of file names in the client directory: new file -> name it takes.
    QList<QPair<QString, QString>> renames;
    // LAST_YEAR of the client master.
    int lastYear = 0;
    // The moved business-year end: BILAN_MON and CHANGE_Y; empty and 0 when it does not move.
    QString bilanMon;
    int changeYear = 0;
    // Files of the client directory to delete (the holding table).
    QStringList removals;

    QByteArray Serialize() const;
    // Nothing for a text that is not a journal of this form (names outside the client
    // directory, values out of range); `error` says why.
    static std::optional<TransferJournal> Parse(const QByteArray& bytes, QString* error = nullptr);
};

// The names of the new tables and of the journal of a transfer into `newYear`.
QString NewTablePath(const ClientPaths& client, int newYear, char tableLetter);
QString JournalPath(const ClientPaths& client, int newYear);

// Carries out a journal (every step may have been done before) and removes it.
void ApplyJournal(const TransferJournal& journal, const ClientPaths& client, YearStore& store);

// Only one year transfer of a client at a time, across workstations: the lock file "N900.LCK"
// in the client directory. A lock left by a program that ended on this computer is taken over.
class ClientWorkLock {
public:
    explicit ClientWorkLock(const ClientPaths& client);
    bool TryLock();
    // Who holds it: the computer's name, empty when unknown.
    QString Holder() const;
    QString Path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// Completes what a stopped year transfer of the client left behind: journals are carried out,
// new tables without a journal removed. Does nothing while another workstation holds the
// client's lock (its transfer is still running); returns false then. Throws UserError for a
// journal that cannot be read.
bool CompletePendingTransfers(const ClientPaths& client, YearStore& store);
// The same under a lock the caller holds.
void CompletePendingTransfersLocked(const ClientPaths& client, YearStore& store);

}  // namespace tavo
