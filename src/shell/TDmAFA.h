#pragma once

#include <QString>
#include <functional>
#include <memory>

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

    // Module initialisation: resolves the data root (ResolveDataRoot) and opens it when the
    // directory exists; reads the current client number from "use_Fnr" (default "0").
    void Initialize();

    // Makes `path` the data root: creates the client master there when it is missing, packs it
    // (exclusive access), writes the path to "Path_Dat" and warns when fewer than
    // kLowSpaceLimit bytes are free on its drive. True when the client master exists.
    bool OpenDataRoot(const QString& path);

    // Makes `number` the current client: creates its directory, opens the client master anew
    // (which loads the record) and remembers the number in "use_Fnr". An empty number does
    // nothing; the current number opens the client master anew.
    void SelectClient(const QString& number);

    // Runs UPDATE with the SET list (built with SqlFormat) on the current client's master
    // record and loads the record again.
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

    static constexpr qint64 kLowSpaceLimit = 3000000;
    // The drive of a path as the warning names it: "C:" on Windows, the mount point elsewhere.
    static QString DriveOf(const QString& path);
    // The text of the low-space warning.
    static QString LowSpaceWarning(const QString& drive, qint64 bytes);

private:
    void CheckFreeSpace();

    UserPrompt& m_prompt;
    QString m_pathDat;
    QString m_clientNumber = QStringLiteral("0");
    ClientRecord m_client;
    bool m_hasClient = false;
    std::unique_ptr<xbase::Dataset> m_master;
};

}  // namespace tavo
