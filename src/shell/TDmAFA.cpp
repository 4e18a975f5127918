#include "shell/TDmAFA.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "shell/ClientList.h"
#include "shell/Registry.h"
#include "shell/ShellLocations.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/Rounding.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "xbase/Dataset.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/Connection.h"

namespace tavo {

TDmAFA::TDmAFA(UserPrompt& prompt) : m_prompt(prompt) {
    freeSpace = [](const QString& path) { return QStorageInfo(path).bytesAvailable(); };
    writableProbe = [](const QString& path) { return QFileInfo(path).isWritable(); };
    clock = [] { return QDateTime::currentDateTime(); };
}

TDmAFA::~TDmAFA() = default;

void TDmAFA::Resolve() {
    CloseMaster();
    m_masterState = ClientMasterState();
    m_writable = true;
    m_pathDat = ResolveDataRoot();
    m_clientNumber =
        RegRead(ProgramRegKey(), QStringLiteral("use_Fnr"), QStringLiteral("0")).toString();
}

bool TDmAFA::OpenResolvedDataRoot() {
    return !m_pathDat.isEmpty() && OpenDataRoot(m_pathDat);
}

void TDmAFA::Initialize() {
    Resolve();
    OpenResolvedDataRoot();
}

QString TDmAFA::MasterFilePath() const {
    if (m_pathDat.isEmpty()) return QString();
    return ResolvePath(m_pathDat + QLatin1String(kClientMasterFileName));
}

bool TDmAFA::OpenDataRoot(const QString& path) {
    const QString root = WithTrailingSlash(path);
    if (root.isEmpty()) return false;
    bool reopen = false;
    if (root != m_pathDat) {
        CloseMaster();
        m_pathDat = root;
    } else {
        // The pack needs the only open of the file.
        reopen = MasterOpen();
        CloseMaster();
    }

    const QString master = m_pathDat + QLatin1String(kClientMasterFileName);
    m_masterState = InspectClientMaster(master);
    const bool missing = m_masterState.kind == ClientMasterState::Kind::Missing;
    m_writable = writableProbe(m_pathDat) && (missing || writableProbe(m_masterState.path));
    if (missing && m_writable) {
        CreateTableIfMissing(master, kClientMasterCreate, false);
        m_masterState = InspectClientMaster(master);
    }
    if (m_masterState.kind == ClientMasterState::Kind::CutShort) OfferRepair();
    if (m_masterState.kind == ClientMasterState::Kind::Unreadable)
        m_prompt.ShowError(UnreadableMasterMessage(m_masterState));
    if (!m_masterState.Sound()) return false;

    PackIfAlone();
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), QDir::toNativeSeparators(m_pathDat));
    CheckFreeSpace();
    if (reopen) OpenMaster();
    return true;
}

void TDmAFA::OfferRepair() {
    if (!m_writable) {
        m_prompt.ShowError(CutShortMessage(m_masterState) + QStringLiteral("\r\n\r\n") +
                           NoWriteAccessText());
        return;
    }
    const QString copy = DamagedMasterCopyPath(m_masterState.path, clock());
    if (!m_prompt.AskYesNo(CutShortQuestion(m_masterState, copy))) return;
    try {
        RepairCutShortMaster(m_masterState, copy);
    } catch (const UserError& e) {
        m_prompt.ShowError(e.Message());
        return;
    }
    m_masterState = InspectClientMaster(m_masterState.path);
    if (m_masterState.Sound())
        m_prompt.ShowInfo(
            QStringLiteral("Die Stammdatei wurde repariert: %1 erhalten.\r\nDie "
                           "beschädigte Datei liegt als\r\n%2\r\nvor.")
                .arg(RecordCountText(m_masterState.complete), QDir::toNativeSeparators(copy)));
}

void TDmAFA::PackIfAlone() {
    if (!m_writable) return;
    try {
        PackFile(m_masterState.path);
    } catch (const xbase::LockError&) {
        // Another program or workplace has it open: the pack waits for another start.
    } catch (const std::exception& e) {
        // The pack replaces the file only when the new one is complete: the master is as it
        // was.
        m_prompt.ShowWarning(QStringLiteral("Die Stammdatei konnte nicht gepackt werden:\r\n%1")
                                 .arg(QString::fromStdString(e.what())));
    }
}

QString TDmAFA::NoWriteAccessText() const {
    return QStringLiteral("Keine Schreibrechte im Datenverzeichnis\r\n%1")
        .arg(QDir::toNativeSeparators(m_pathDat));
}

void TDmAFA::CheckFreeSpace() {
    if (!freeSpace) return;
    const qint64 bytes = freeSpace(m_pathDat);
    if (bytes >= 0 && bytes < kLowSpaceLimit)
        m_prompt.ShowWarning(LowSpaceWarning(DriveOf(m_pathDat), bytes));
}

QString TDmAFA::DriveOf(const QString& path) {
    const QString p = QDir::fromNativeSeparators(path);
    if (p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter()) return p.left(2);
    const QStorageInfo info(path);
    if (info.isValid()) return info.rootPath();
    return p;
}

QString TDmAFA::LowSpaceWarning(const QString& drive, qint64 bytes) {
    return QStringLiteral("ACHTUNG\r\n\r\n") + QStringLiteral("Auf dem Laufwerk %1").arg(drive) +
           QStringLiteral("\r\n") + QStringLiteral("ist zuwenig Speicherplatz") +
           QStringLiteral("\r\n") +
           QStringLiteral("es sind nur noch %1 Byte (%2 MB) frei ")
               .arg(FormatGermanNumber(static_cast<double>(bytes), 0),
                    FormatGermanNumber(static_cast<double>(bytes) / 1048576.0, 3));
}

void TDmAFA::SelectClient(const QString& number) {
    if (number.isEmpty()) return;
    const bool changed = number != m_clientNumber;
    if (changed) {
        m_clientNumber = number;
        // Only a real client number names a directory below the data root.
        if (!m_pathDat.isEmpty() && m_writable && IsClientDirectoryNumber(number))
            QDir().mkpath(m_pathDat + number);
    }
    CloseMaster();
    OpenMaster();
    if (changed) RegWrite(ProgramRegKey(), QStringLiteral("use_Fnr"), number);
}

bool TDmAFA::OpenMaster() {
    if (!MasterUsable()) return false;
    if (!m_master) {
        m_master = std::make_unique<xbase::Dataset>(
            MasterFilePath().toStdString(),
            m_writable ? xbase::OpenMode::Shared : xbase::OpenMode::ReadOnly);
        try {
            m_master->Open();
        } catch (...) {
            m_master.reset();
            throw;
        }
    }
    if (m_clientNumber.isEmpty()) return true;
    // An outdated layout is brought up to date only where the program may write.
    if (m_writable && !MasterHasCurrentLayout()) {
        if (beforeLayoutQuestion) beforeLayoutQuestion();
        if (!m_prompt.AskYesNo(
                QStringLiteral("Vorher 'Stammdaten -> Mandantenstamm aktualisieren' durchführen"),
                QStringLiteral("Stammdaten aktualisieren")))
            return true;
        if (updateMaster) updateMaster();
    }
    LoadClientRecord(m_pathDat, m_clientNumber, true);
    return true;
}

void TDmAFA::CloseMaster() {
    m_master.reset();
}

bool TDmAFA::MasterOpen() const {
    return m_master && m_master->Active();
}

xbase::Dataset* TDmAFA::MasterTable() {
    return MasterOpen() ? m_master.get() : nullptr;
}

bool TDmAFA::LoadClientRecord(const QString& dataRoot, const QString& number, bool force) {
    if (!force && m_hasClient && number == m_client.FNR) return false;
    if (dataRoot == m_pathDat && !MasterUsable()) return false;
    const QString master = ExistingMasterFile(dataRoot);
    if (master.isEmpty()) return false;
    xbase::sql::Connection connection = OpenConnection(master);
    const QString statement =
        SqlFormat("SELECT * FROM \"%s\" WHERE (fnr = '%s')", {kClientMasterFileName, number});
    const xbase::sql::Result result = connection.Execute(statement.toStdString());
    if (result.RowCount() == 0) return false;
    m_client = ClientRecord::FromResult(result, 0);
    m_hasClient = true;
    return true;
}

void TDmAFA::UpdateCurrentClient(const QString& setList) {
    if (!m_writable) throw UserError(NoWriteAccessText());
    UpdateRecords(MasterFilePath(), setList, SqlFormat("(fnr = '%s')", {m_clientNumber}));
    if (MasterOpen()) m_master->Refresh();
    LoadClientRecord(m_pathDat, m_clientNumber, true);
}

qint64 TDmAFA::ClientCount() const {
    if (!MasterUsable()) return 0;
    return CountRecords(MasterFilePath());
}

bool TDmAFA::MasterHasCurrentLayout() const {
    const QString master = ExistingMasterFile(m_pathDat);
    return !master.isEmpty() && StructureSignature(master) == kClientMasterSignature;
}

QString TDmAFA::TaxNumberLine() const {
    if (m_client.FI_AMT.trimmed().isEmpty()) return QString();
    return QStringLiteral("%1  %2").arg(m_client.FI_NR, m_client.STNR);
}

QString TDmAFA::TaxOfficeLine(int reportYear) const {
    if (m_client.FI_AMT.trimmed().isEmpty()) return QString();
    return (reportYear < 2020 ? QStringLiteral("Finanzamt %1") : QStringLiteral("Dienststelle %1"))
        .arg(m_client.FI_AMT);
}

}  // namespace tavo
