/*
 * Creates, finds and copies the yearly group and asset tables in a client's directory. Each path
 * starts from CheckedClientDirectory, which refuses a bad number before any file is touched.
 * Creation notes every directory and file it makes in a CreatedClientFiles, and a failure on the
 * way uses that list to undo the work. Copying takes the newest year that has both tables,
 * prepares the copy in a temporary file in the target directory and renames it over the target. In
 * both cases the index is built last, over the finished records.
 */
#include "clients/ClientFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <exception>
#include <filesystem>
#include <system_error>

#include "clients/ClientNumber.h"
#include "store/FileUtil.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "xbase/DbfTable.h"
#include "xbase/FileNames.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/Connection.h"

namespace tavo {

namespace {

namespace fs = std::filesystem;

QString IndexFileOf(const QString& table) {
    return FromFsPath(xbase::SiblingWithExtension(ToFsPath(table), ".CDX"));
}

// A UserError carries its text as a QString. For other exceptions the bytes of what() are read as
// UTF-8.
QString ErrorText(const std::exception& e) {
    if (const auto* user = dynamic_cast<const UserError*>(&e)) return user->Message();
    return QString::fromStdString(e.what());
}

// Creates a table when it is missing and builds its index; records in `made` what it created.
void CreateTable(const QString& path, const char* createFormat, CreatedClientFiles& made,
                 const CreatedFileObserver& observer,
                 const std::function<void(const QString&)>& fill) {
    const QString index = IndexFileOf(path);
    // Has to be asked before the rebuild, since afterwards an old index and a new one look alike.
    // An index that was there before is not listed in `made`, so Remove leaves it alone.
    const bool hadIndex = QFileInfo::exists(index);
    if (!IsPlainFile(ResolvePath(path))) {
        if (!CreateTableIfMissing(path, createFormat, false))
            throw UserError(QStringLiteral("Datei '%1' konnte nicht angelegt werden")
                                .arg(QDir::toNativeSeparators(path)));
        // Listed before the observer is called, so the file is also removed when the observer
        // throws.
        made.files << ResolvePath(path);
        if (observer) observer(made.files.back());
    }
    // Runs for a table that existed already as well, so `fill` must find out for itself whether
    // its record is needed. It comes before the rebuild so that the new index covers the record.
    if (fill) fill(ResolvePath(path));
    RebuildIndexOfFile(path);
    if (!hadIndex && QFileInfo::exists(IndexFileOf(path))) {
        made.files << IndexFileOf(path);
        if (observer) observer(made.files.back());
    }
}

}  // namespace

QStringList CreatedClientFiles::Remove() const {
    QStringList left;
    // Backwards, so that the files are gone before their directory is tried. A file that no longer
    // exists counts as removed.
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (QFileInfo::exists(*it) && !QFile::remove(*it)) left << *it;
    }
    // rmdir refuses a directory that is not empty, so files from elsewhere are kept and the
    // directory is then reported as left.
    if (createdDirectory && QFileInfo(directory).isDir() && !QDir().rmdir(directory))
        left << directory;
    return left;
}

CreatedClientFiles CreateClientFiles(const QString& dataRoot, const QString& number,
                                     const QString& currency, int year,
                                     const CreatedFileObserver& observer) {
    // Outside the try block, because at this point nothing has been made that would have to be
    // undone.
    const QString dir = CheckedClientDirectory(dataRoot, number);
    const QString groups = dir + GroupTableName(number, year);
    const QString assets = dir + AssetTableName(number, year);

    CreatedClientFiles made;
    // Set for an existing directory too; only createdDirectory allows Remove to delete it.
    made.directory = dir;
    try {
        if (!QFileInfo(dir).isDir()) {
            if (!QDir().mkpath(dir))
                throw UserError(QStringLiteral("Verzeichnis '%1' konnte nicht angelegt werden")
                                    .arg(QDir::toNativeSeparators(dir)));
            made.createdDirectory = true;
            if (observer) observer(dir);
        }
        CreateTable(groups, kGroupTableCreate, made, observer, [&currency](const QString& file) {
            // A second "Interim" record would show the group twice.
            if (ValueExists(file, QStringLiteral("GRUPPEN_NR"), QLatin1String(kInterimGroupNumber)))
                return;
            // Formatted in two steps: the inner call puts the currency into the insert text, and
            // the outer one places that text behind the table name.
            const QString statement = SqlFormat(
                "INSERT INTO \"%s\" %s", {FileNameOf(file), SqlFormat(kInterimInsert, {currency})});
            OpenConnection(file).Execute(statement.toStdString());
        });
        CreateTable(assets, kAssetTableCreate, made, observer, nullptr);
        // Both tables must now be there as plain files. If not, this throws into the handler below
        // and is undone like any other failure.
        if (!QFileInfo(dir).isDir() || !IsPlainFile(ResolvePath(groups)) ||
            !IsPlainFile(ResolvePath(assets)))
            throw UserError(QStringLiteral("Die Tabellen des Jahres %1 fehlen").arg(year));
    } catch (const std::exception& e) {
        // Whatever standard exception arrives here, the caller receives a UserError with its text,
        // extended by the leftover paths if there are any.
        const QString cause = ErrorText(e);
        const QStringList left = made.Remove();
        if (left.isEmpty()) throw UserError(cause);
        QStringList shown;
        for (const QString& path : left) shown << QDir::toNativeSeparators(path);
        throw UserError(cause +
                        QStringLiteral("\r\n\r\nFolgende Dateien des Mandanten %1 "
                                       "konnten nicht entfernt werden:\r\n")
                            .arg(number) +
                        shown.join(QStringLiteral("\r\n")));
    }
    return made;
}

int NewestCompleteYear(const QString& dataRoot, const QString& number, int currentYear) {
    // 0 stands for "no year" in every case: a wrong number, a missing data root, a missing
    // directory or no complete pair of tables.
    if (number.size() != 3) return 0;
    QString dir;
    try {
        dir = CheckedClientDirectory(dataRoot, number);
    } catch (const UserError&) {
        return 0;
    }
    if (!QFileInfo(dir).isDir()) return 0;
    // A year with only one of its tables is passed over. With just the group table for 2024 and
    // both tables for 2023, the result is 2023.
    for (int year = currentYear; year >= 1980; --year) {
        if (IsPlainFile(ResolvePath(dir + GroupTableName(number, year))) &&
            IsPlainFile(ResolvePath(dir + AssetTableName(number, year))))
            return year;
    }
    return 0;
}

bool CopyGroupTable(const QString& dataRoot, const QString& sourceNumber,
                    const QString& targetNumber, int targetYear, int currentYear) {
    const int sourceYear = NewestCompleteYear(dataRoot, sourceNumber, currentYear);
    if (sourceYear == 0) return false;
    const QString source = ResolvePath(CheckedClientDirectory(dataRoot, sourceNumber) +
                                       GroupTableName(sourceNumber, sourceYear));
    const QString targetDir = CheckedClientDirectory(dataRoot, targetNumber);
    const QString target = ResolvePath(targetDir + GroupTableName(targetNumber, targetYear));

    // The copy is made beside the target and takes its place in one rename.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("Datei '%1' konnte nicht gelesen werden: %2")
                            .arg(QDir::toNativeSeparators(source), in.errorString()));
    // Created in the target directory so that the later rename stays within one file system. The X
    // characters are replaced to give a unique name, and until auto-removal is switched off each
    // early exit deletes the file.
    QTemporaryFile copy(targetDir + QStringLiteral("$$XXXXXX.DBF"));
    // A short write counts as a failure, and the flush brings out write errors that buffering
    // would hold back.
    if (!copy.open() || copy.write(in.readAll()) != in.size() || !copy.flush())
        throw UserError(QStringLiteral("Datei '%1' konnte nicht kopiert werden: %2")
                            .arg(QDir::toNativeSeparators(source), copy.errorString()));
    // Closed so that the table can be opened exclusively; the file and its name remain.
    copy.close();
    // The index of the source stays where it is; the copy gets its own below.
    xbase::DbfTable::Open(ToFsPath(copy.fileName()), {xbase::OpenMode::Exclusive, false})
        ->DropIndexes();
    std::error_code ec;
    // The overload with an error code does not throw, so the failure can be reported with the
    // target's path.
    fs::rename(ToFsPath(copy.fileName()), ToFsPath(target), ec);
    if (ec)
        throw UserError(QStringLiteral("Datei '%1' konnte nicht ersetzt werden: %2")
                            .arg(QDir::toNativeSeparators(target),
                                 QString::fromLocal8Bit(ec.message().c_str())));
    // The temporary name is gone after the rename, so there is nothing left for the destructor to
    // delete.
    copy.setAutoRemove(false);

    // The old index describes the replaced records, so it goes before the update touches the
    // table. The new one is built after SREC has been set to 0 in all records.
    RemoveIndexFiles(target);
    UpdateRecords(target, QStringLiteral("SREC = 0"), QString());
    RebuildIndexOfFile(target);
    return true;
}

}  // namespace tavo
