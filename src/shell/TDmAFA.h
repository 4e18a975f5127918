#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "shell/ClientMasterCheck.h"
#include "shell/ClientRecord.h"

namespace xbase {
class Dataset;
}

namespace tavo {

class UserPrompt;

// The data module: the data root, the client master EAFSTAXY.DBF, the number and the master
// record of the current client. One instance lives for the whole run.
class TDmAFA {
public:
    explicit TDmAFA(UserPrompt& prompt);
    ~TDmAFA();
    TDmAFA(const TDmAFA&) = delete;
    TDmAFA& operator=(const TDmAFA&) = delete;

    // Module initialisation: resolves the data root (ResolveDataRoot) and reads the current
    // client number from "use_Fnr" (default "0"). Nothing is read from the data root or written.
    void Resolve();
    // Opens the data root found by Resolve (OpenDataRoot). The program runs it once it knows
    // that it is the only one of this user, so a second start changes nothing.
    bool OpenResolvedDataRoot();
    // Resolve and OpenResolvedDataRoot.
    void Initialize();

    // Makes `path` the data root. The client master there is looked at first and never changed
    // on the way: a missing one is created (with write access), a sound one is packed when it
    // can be had alone at once (otherwise the pack is left for another time) and its path
    // written to "Path_Dat", and a warning follows when fewer than kLowSpaceLimit bytes are
    // free on the drive. A master that is cut short is reported with the question whether to
    // repair it (a copy of the damaged file is kept first); one that cannot be read is
    // reported. True when a usable client master lies there.
    bool OpenDataRoot(const QString& path);

    // What was found at the place of the client master when the data root was opened.
    const ClientMasterState& MasterState() const { return m_masterState; }
    // Clients can be listed from the client master.
    bool MasterUsable() const { return !m_pathDat.isEmpty() && m_masterState.Usable(); }
    // The program may write into the data root (and its client master).
    bool DataRootWritable() const { return m_writable; }
    // "Keine Schreibrechte im Datenverzeichnis" and the data root.
    QString NoWriteAccessText() const;

    // Makes `number` the current client: creates its directory, opens the client master anew
    // (which loads the record) and remembers the number in "use_Fnr". An empty number does
    // nothing; the current number opens the client master anew.
    void SelectClient(const QString& number);

    // Runs UPDATE with the SET list (built with SqlFormat) on the current client's master
    // record and loads the record again. UserError NoWriteAccessText() on a data root without
    // write access.
    void UpdateCurrentClient(const QString& setList);

    // Reads the master record of `number` at `dataRoot` into the current client record.
    // Skipped when that record is loaded already and `force` is not set; when the master has
    // no such record (or no master exists) the record is left as it was. True when loaded.
    bool LoadClientRecord(const QString& dataRoot, const QString& number, bool force);

    // The data root with a trailing "/"; empty when none is known.
    const QString& DataRootPath() const { return m_pathDat; }
    // DataRootPath() + "EAFSTAXY.DBF" (as spelled on disk when it exists).
    QString MasterFilePath() const;
    // Records of the client master; 0 when the file is missing.
    qint64 ClientCount() const;
    // The client master has the current layout (structure signature 543).
    bool MasterHasCurrentLayout() const;

    const QString& CurrentClientNumber() const { return m_clientNumber; }
    const ClientRecord& CurrentClient() const { return m_client; }
    bool HasClientRecord() const { return m_hasClient; }

    // Format("%s  %s", FI_NR, STNR); empty when FI_AMT is empty.
    QString TaxNumberLine() const;
    // "Finanzamt " + FI_AMT for a report year before 2020, "Dienststelle " + FI_AMT from 2020;
    // empty when FI_AMT is empty.
    QString TaxOfficeLine(int reportYear) const;

    // The client master as a table (shared access). Opening it checks its layout and loads
    // the current client's record; see OpenMaster.
    bool OpenMaster();
    void CloseMaster();
    bool MasterOpen() const;
    // The open client master, or nullptr.
    xbase::Dataset* MasterTable();

    // Called before the question about an outdated client-master layout (closes the splash).
    std::function<void()> beforeLayoutQuestion;
    // The command that brings the client master to the current layout, run when the user
    // answers Yes to that question.
    std::function<void()> updateMaster;
    // Bytes available on the drive of a path; QStorageInfo by default.
    std::function<qint64(const QString&)> freeSpace;
    // Whether the program may write to a directory or file; the file system's answer by
    // default.
    std::function<bool(const QString&)> writableProbe;
    // The time that names the copy of a damaged client master.
    std::function<QDateTime()> clock;

    static constexpr qint64 kLowSpaceLimit = 3000000;
    // The drive of a path as the warning names it: "C:" on Windows, the mount point elsewhere.
    static QString DriveOf(const QString& path);
    // The text of the low-space warning.
    static QString LowSpaceWarning(const QString& drive, qint64 bytes);

private:
    void CheckFreeSpace();
    // A master that is cut short: the question, and the repair when the user wants it.
    void OfferRepair();
    // Packs the sound master when nobody else has it open.
    void PackIfAlone();

    UserPrompt& m_prompt;
    QString m_pathDat;
    QString m_clientNumber = QStringLiteral("0");
    ClientRecord m_client;
    bool m_hasClient = false;
    bool m_writable = true;
    ClientMasterState m_masterState;
    std::unique_ptr<xbase::Dataset> m_master;
};

}  // namespace tavo
