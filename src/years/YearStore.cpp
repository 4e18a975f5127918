/*
 * Carries out the file and table operations of the year management on the disk, by handing them to
 * the xbase engine, the table utilities or std::filesystem. The object keeps no state, so each
 * call stands alone and any order between calls is up to the caller. Failures of the plain file
 * operations are turned into XbaseError with the path and the system's reason. Rename and
 * WriteWhole also sync the directory, because a new name is itself data that has to reach the
 * disk.
 */
#include "years/YearStore.h"

#include <fcntl.h>
#include <unistd.h>
#include <QSaveFile>

#include <cerrno>
#include <filesystem>
#include <string>

#include "store/FileUtil.h"
#include "store/TableLayouts.h"
#include "store/TableUtil.h"
#include "xbase/SystemError.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/Connection.h"

namespace tavo {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const QString& path, const std::string& what) {
    throw xbase::XbaseError(ToFsPath(path).string(), what);
}

// fsync of a file or a directory; a directory that cannot be opened is left alone (some file
// systems do not allow it).
void SyncPath(const fs::path& path, bool directory) {
    // A directory can be opened for reading only, hence the different flags; O_CLOEXEC keeps the
    // descriptor out of started programs.
    const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        if (directory) return;
        throw xbase::XbaseError(
            path.string(), "Datei kann nicht geöffnet werden: " + xbase::SystemErrorText(errno));
    }
    // For a directory a failed fsync counts as success, just like a failed open; for a file both
    // throw.
    const bool ok = ::fsync(fd) == 0 || directory;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!ok)
        throw xbase::XbaseError(path.string(),
                                "Datei kann nicht auf den Datenträger geschrieben "
                                "werden: " +
                                    xbase::SystemErrorText(error));
}

}  // namespace

QString DiskYearStore::Resolve(const QString& path) {
    return ResolvePath(path);
}

bool DiskYearStore::Exists(const QString& path) {
    return IsPlainFile(ResolvePath(path));
}

QStringList DiskYearStore::Matching(const QString& pathWithMask) {
    return FilesMatching(pathWithMask);
}

qint64 DiskYearStore::Count(const QString& path, const QString& condition) {
    return CountRecords(path, condition);
}

std::unique_ptr<xbase::DbfTable> DiskYearStore::Open(const QString& path,
                                                     xbase::OpenOptions options) {
    return xbase::DbfTable::Open(ToFsPath(ResolvePath(path)), options);
}

// The path is used as spelt, without ResolvePath, since the file is to be created under exactly
// this name.
void DiskYearStore::CreateTable(const QString& path, const char* createFormat,
                                const xbase::CodePage* codePage) {
    xbase::DbfTable::Create(ToFsPath(path), LayoutFields(createFormat), codePage);
}

// A connection is opened for this one statement and ends with the call, so it does not hold the
// table when the caller next renames, packs or indexes it.
qint64 DiskYearStore::Execute(const QString& path, const QString& statement) {
    xbase::sql::Connection connection = OpenConnection(path);
    return static_cast<qint64>(connection.Execute(statement.toStdString()).rowsAffected);
}

void DiskYearStore::Append(xbase::DbfTable& table, const char* records, uint32_t count) {
    table.AppendRaw(records, count);
}

void DiskYearStore::Write(xbase::DbfTable& table, uint32_t recno, const xbase::Record& record) {
    table.Write(recno, record);
}

// The source is looked up in any case, but the target keeps the caller's spelling. An error names
// the target even if the source was the cause.
void DiskYearStore::Copy(const QString& from, const QString& to) {
    std::error_code ec;
    fs::copy_file(ToFsPath(ResolvePath(from)), ToFsPath(to), fs::copy_options::overwrite_existing,
                  ec);
    if (ec) Fail(to, "Datei kann nicht kopiert werden: " + xbase::SystemErrorText(ec.value()));
}

// The directory sync comes after the rename, so that once this returns the new name has been
// pushed to disk as far as the file system allows it.
void DiskYearStore::Rename(const QString& from, const QString& to) {
    std::error_code ec;
    fs::rename(ToFsPath(ResolvePath(from)), ToFsPath(to), ec);
    if (ec) Fail(to, "Datei kann nicht umbenannt werden: " + xbase::SystemErrorText(ec.value()));
    SyncPath(ToFsPath(DirectoryOf(to)), true);
}

void DiskYearStore::Remove(const QString& path) {
    const fs::path p = ToFsPath(ResolvePath(path));
    std::error_code ec;
    if (fs::exists(p, ec) && !fs::remove(p, ec))
        Fail(path, "Datei kann nicht gelöscht werden: " + xbase::SystemErrorText(ec.value()));
}

// QSaveFile writes to a temporary file and puts it under the real name in commit. If open, write
// or commit fails, the chain stops there and the file of that name stays as it was.
void DiskYearStore::WriteWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Fail(path, "Datei kann nicht geschrieben werden: " + file.errorString().toStdString());
    SyncPath(ToFsPath(DirectoryOf(path)), true);
}

void DiskYearStore::Sync(const QString& path) {
    SyncPath(ToFsPath(ResolvePath(path)), false);
}

void DiskYearStore::DropIndex(const QString& path) {
    DropIndexesOfFile(path);
}

// An empty key selects the variant without a key argument, which takes the field from the file
// name; a table under a working name therefore needs its key passed in.
void DiskYearStore::RebuildIndex(const QString& path, const QString& key) {
    if (key.isEmpty()) {
        RebuildIndexOfFile(path);
        return;
    }
    RebuildIndexOfFile(path, key);
}

void DiskYearStore::Pack(const QString& path) {
    PackFile(path);
}

UpgradeResult DiskYearStore::UpgradeAssets(const QString& path) {
    return UpgradeAssetTable(ResolvePath(path));
}

UpgradeResult DiskYearStore::UpgradeGroups(const QString& path) {
    return UpgradeGroupTable(ResolvePath(path));
}

}  // namespace tavo
