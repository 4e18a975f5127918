#include "shell/ClientMasterCheck.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "store/FileUtil.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "xbase/DbfTable.h"
#include "xbase/XbaseError.h"

namespace tavo {

namespace {

constexpr char kEndMark = 0x1A;

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

QString EngineReason(const xbase::XbaseError& e) {
    QString text = QString::fromStdString(e.what());
    const QString prefix = QString::fromStdString(e.Path()) + QStringLiteral(": ");
    if (!e.Path().empty() && text.startsWith(prefix)) text.remove(0, prefix.size());
    return text;
}

ClientMasterState InspectClientMaster(const QString& path) {
    ClientMasterState s;
    s.path = ResolvePath(path);
    const QFileInfo info(s.path);
    if (!info.exists()) return s;
    s.kind = ClientMasterState::Kind::Unreadable;
    if (info.isDir()) {
        s.reason = QStringLiteral("ist ein Verzeichnis");
        return s;
    }
    if (!info.isReadable()) {
        s.reason = QStringLiteral("keine Leserechte");
        return s;
    }
    try {
        auto table = xbase::DbfTable::Open(ToFsPath(s.path), {xbase::OpenMode::ReadOnly, false});
        if (table->FieldIndex("FNR") < 0) {
            s.reason = QStringLiteral("keine Stammdatei: das Feld FNR fehlt");
            return s;
        }
        const xbase::DbfHealth health = table->Health();
        s.declared = health.headerCount;
        s.complete =
            health.recordsOnDisk < health.headerCount ? health.recordsOnDisk : health.headerCount;
        s.kind = s.complete < s.declared ? ClientMasterState::Kind::CutShort
                                         : ClientMasterState::Kind::Sound;
    } catch (const xbase::XbaseError& e) {
        s.reason = EngineReason(e);
    } catch (const std::exception& e) {
        s.reason = QString::fromStdString(e.what());
    }
    return s;
}

QString CutShortMessage(const ClientMasterState& state) {
    return QStringLiteral(
               "ACHTUNG\r\n\r\nDie Stammdatei\r\n%1\r\nist beschädigt: sie endet vor ihren "
               "letzten Datensätzen.\r\nlaut Dateikopf: %2\r\nvollständig vorhanden: %3\r\n\r\n"
               "Die Datei wurde nicht verändert. Ohne Reparatur kann mit ihr nicht gearbeitet "
               "werden; Sie können auch eine Sicherung der Stammdatei zurückspielen (Stammdaten "
               "- Mandanten - Rücksichern...).")
        .arg(Native(state.path), RecordCountText(state.declared), RecordCountText(state.complete));
}

QString CutShortQuestion(const ClientMasterState& state, const QString& copyPath) {
    return CutShortMessage(state) +
           QStringLiteral(
               "\r\n\r\nDie Reparatur behält die vollständigen Datensätze; die "
               "beschädigte Datei wird vorher als\r\n%1\r\ngesichert.\r\n\r\n"
               "Jetzt reparieren?")
               .arg(Native(copyPath));
}

QString UnreadableMasterMessage(const ClientMasterState& state) {
    return QStringLiteral(
               "Die Stammdatei\r\n%1\r\nkann nicht gelesen werden:\r\n%2\r\n\r\nDie Datei wurde "
               "nicht verändert. Spielen Sie eine Sicherung der Stammdatei zurück (Stammdaten - "
               "Mandanten - Rücksichern...) oder wählen Sie eine andere Stammdatei (Buchen - "
               "Pfad für Stammdatei...).")
        .arg(Native(state.path), state.reason);
}

QString DamagedMasterCopyPath(const QString& masterPath, const QDateTime& now) {
    const QString dir = DirectoryOf(masterPath);
    const QString base =
        QStringLiteral("EAFSTAXY_DEFEKT_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString candidate = dir + base + QStringLiteral(".DBF");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir + base + QStringLiteral("_%1.DBF").arg(n);
    return candidate;
}

void RepairCutShortMaster(const ClientMasterState& state, const QString& copyPath) {
    std::unique_ptr<xbase::DbfTable> table;
    try {
        // Held to the end: nobody else may open the file while it changes.
        table = xbase::DbfTable::Open(ToFsPath(state.path), {xbase::OpenMode::Exclusive, false});
    } catch (const xbase::LockError&) {
        throw UserError(QStringLiteral("Die Stammdatei\r\n%1\r\nwird an einem anderen "
                                       "Arbeitsplatz verwendet und kann jetzt nicht repariert "
                                       "werden.")
                            .arg(Native(state.path)));
    }
    const xbase::DbfHealth health = table->Health();
    const quint32 complete = std::min(health.recordsOnDisk, health.headerCount);
    const qint64 length = qint64(table->HeaderLength()) + qint64(complete) * table->RecordLength();

    if (!QFile::copy(state.path, copyPath) ||
        QFileInfo(copyPath).size() != QFileInfo(state.path).size()) {
        QFile::remove(copyPath);
        throw UserError(QStringLiteral("Die Sicherung der beschädigten Stammdatei\r\n%1\r\nkonnte "
                                       "nicht angelegt werden. Die Stammdatei bleibt unverändert.")
                            .arg(Native(copyPath)));
    }

    // The broken record goes first and the count last: a step that fails leaves a file that
    // is still found to be cut short, never one that claims records it lacks.
    QFile file(state.path);
    bool ok = file.open(QIODevice::ReadWrite);
    if (ok) {
        uchar count[4];
        qToLittleEndian<quint32>(complete, count);
        ok = file.resize(length) && file.seek(length) && file.write(&kEndMark, 1) == 1 &&
             file.flush() && file.seek(4) &&
             file.write(reinterpret_cast<const char*>(count), 4) == 4 && file.flush() &&
             ::fsync(file.handle()) == 0;
    }
    if (!ok)
        throw UserError(QStringLiteral("Die Stammdatei\r\n%1\r\nkonnte nicht repariert werden: "
                                       "%2\r\nDie beschädigte Datei liegt als\r\n%3\r\nvor.")
                            .arg(Native(state.path), file.errorString(), Native(copyPath)));
}

}  // namespace tavo
