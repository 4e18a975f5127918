#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "store/TableUpgrade.h"
#include "xbase/DbfTable.h"

namespace tavo {

// Every file and table operation of the year management, in one place. The services read and
// write only through it, so that a test can stand in for the disk (for example one that fails
// on a chosen write, as a machine that stops half-way would). Paths are full paths; table and
// file names are found without regard to case. Every error is thrown.
class YearStore {
public:
    virtual ~YearStore() = default;

    // ---- reading ---------------------------------------------------------------------------

    // The existing file of that name in any case, else the path unchanged.
    virtual QString Resolve(const QString& path) = 0;
    virtual bool Exists(const QString& path) = 0;
    // The plain files matching a mask ("*" and "?", any case), sorted by name.
    virtual QStringList Matching(const QString& pathWithMask) = 0;
    // Records meeting an SQL condition (all for an empty one); 0 when the file is missing.
    virtual qint64 Count(const QString& path, const QString& condition) = 0;
    // Opens a table; with Shared or Exclusive its records are written through Append and Write.
    virtual std::unique_ptr<xbase::DbfTable> Open(const QString& path,
                                                  xbase::OpenOptions options) = 0;

    // ---- writing ---------------------------------------------------------------------------

    // A new empty table of a layout (CREATE TABLE format); `codePage` nullptr: the default.
    virtual void CreateTable(const QString& path, const char* createFormat,
                             const xbase::CodePage* codePage) = 0;
    // Runs a statement built from the program's templates on the directory of `path`; the
    // number of rows it touched.
    virtual qint64 Execute(const QString& path, const QString& statement) = 0;
    virtual void Append(xbase::DbfTable& table, const char* records, uint32_t count) = 0;
    virtual void Write(xbase::DbfTable& table, uint32_t recno, const xbase::Record& record) = 0;
    // Copies a file over another one (replacing it).
    virtual void Copy(const QString& from, const QString& to) = 0;
    // Gives a file another name in the same directory in one step, replacing a file of that name.
    virtual void Rename(const QString& from, const QString& to) = 0;
    // Deletes a file; nothing when there is none. Throws when it stays.
    virtual void Remove(const QString& path) = 0;
    // Writes a small file whole: it exists either with all its bytes or not at all.
    virtual void WriteWhole(const QString& path, const QByteArray& bytes) = 0;
    // Puts what was written to a file on the disk.
    virtual void Sync(const QString& path) = 0;
    // Drops the index of a table, and builds its one tag afresh: on the field `key`, or on the
    // key field its file name stands for when `key` is empty.
    virtual void DropIndex(const QString& path) = 0;
    virtual void RebuildIndex(const QString& path, const QString& key = QString()) = 0;
    // Removes the deleted records.
    virtual void Pack(const QString& path) = 0;
    // Brings an asset or group table to the current layout.
    virtual UpgradeResult UpgradeAssets(const QString& path) = 0;
    virtual UpgradeResult UpgradeGroups(const QString& path) = 0;
};

// The store on the disk, through the engine and the table utilities.
class DiskYearStore : public YearStore {
public:
    QString Resolve(const QString& path) override;
    bool Exists(const QString& path) override;
    QStringList Matching(const QString& pathWithMask) override;
    qint64 Count(const QString& path, const QString& condition) override;
    std::unique_ptr<xbase::DbfTable> Open(const QString& path, xbase::OpenOptions options) override;
    void CreateTable(const QString& path, const char* createFormat,
                     const xbase::CodePage* codePage) override;
    qint64 Execute(const QString& path, const QString& statement) override;
    void Append(xbase::DbfTable& table, const char* records, uint32_t count) override;
    void Write(xbase::DbfTable& table, uint32_t recno, const xbase::Record& record) override;
    void Copy(const QString& from, const QString& to) override;
    void Rename(const QString& from, const QString& to) override;
    void Remove(const QString& path) override;
    void WriteWhole(const QString& path, const QByteArray& bytes) override;
    void Sync(const QString& path) override;
    void DropIndex(const QString& path) override;
    void RebuildIndex(const QString& path, const QString& key = QString()) override;
    void Pack(const QString& path) override;
    UpgradeResult UpgradeAssets(const QString& path) override;
    UpgradeResult UpgradeGroups(const QString& path) override;
};

}  // namespace tavo
