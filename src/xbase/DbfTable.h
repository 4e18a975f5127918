#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "FileLock.h"
#include "Value.h"

namespace xbase {

class CdxFile;
class CdxTag;
namespace journal {
struct Redo;
struct Undo;
}  // namespace journal

// Field of a table: C (width), N (width, decimals), D (8), L (1). Names are upper case, at most
// ten characters.
struct FieldDef {
    std::string name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0;  // byte offset within the record (the deletion flag is byte 0)

    static FieldDef Char(std::string name, int length) { return {std::move(name), 'C', length, 0}; }
    static FieldDef Numeric(std::string name, int length, int decimals) {
        return {std::move(name), 'N', length, decimals};
    }
    static FieldDef DateField(std::string name) { return {std::move(name), 'D', 8, 0}; }
    static FieldDef Logical(std::string name) { return {std::move(name), 'L', 1, 0}; }
};

enum class OpenMode { ReadOnly, Shared, Exclusive };

struct OpenOptions {
    OpenMode mode = OpenMode::Shared;
    // Open the structural .CDX (same name) when the header says there is one.
    bool openIndex = true;
    // Code page to use instead of the header's mark; nullptr = from the header.
    const CodePage* codePage = nullptr;
    // False: fail at once, without waiting, when another workplace holds a conflicting open.
    bool waitForLock = true;
    // A table being built beside the one it will replace, which nobody opens before the caller
    // syncs it and puts it in place (only with Exclusive): its statements are neither journaled
    // nor synced one by one. A stop half-way leaves a file that the caller throws away.
    bool scratch = false;
};

class DbfTable;

// The bytes of one record with typed access to its fields.
class Record {
public:
    Record() = default;
    bool IsDeleted() const { return !m_bytes.empty() && m_bytes[0] == '*'; }
    Value Get(int field) const;
    Value Get(std::string_view name) const;
    // Throws ValueError naming field and value when the value does not fit.
    void Set(int field, const Value& value);
    void Set(std::string_view name, const Value& value);
    const std::string& Bytes() const { return m_bytes; }
    std::string& Bytes() { return m_bytes; }
    const DbfTable* Table() const { return m_table; }

private:
    friend class DbfTable;
    const DbfTable* m_table = nullptr;
    std::string m_bytes;
};

// What the header says and what the file holds, for diagnostics.
struct DbfHealth {
    uint32_t headerCount = 0;    // record count of the header
    uint32_t recordsOnDisk = 0;  // whole records the file length holds
    bool hasEndMark = false;
};

// A DBF table (dBASE III / FoxPro 2.x layout without memo) with its structural CDX index.
// Record numbers are 1-based. Text is UTF-8 at the API and OEM code page on disk.
//
// Several processes may have a table open in shared mode (see FileLock). Every change is a
// statement that is written whole or not at all (see Journal.h): a single Append, Write,
// Delete or Recall is one; BeginStatement makes several changes one. Until it commits, a
// statement's changes stay in memory (reads of this table object see them), so that a
// statement that fails has changed nothing. Reads of shared tables see every statement that
// another process completed, and none half.
class DbfTable {
public:
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // Creates a new empty table (replacing nothing: fails when the file exists). The code page
    // defaults to the installation's OEM code page. The file appears complete or not at all.
    static void Create(const std::filesystem::path& path, std::vector<FieldDef> fields,
                       const CodePage* codePage = nullptr);
    // Opens a table; the name is matched without regard to case. A statement that another
    // process left unfinished is finished first (undone, or a pack completed).
    static std::unique_ptr<DbfTable> Open(const std::filesystem::path& path,
                                          OpenOptions options = {});

    const std::filesystem::path& Path() const { return m_path; }
    OpenMode Mode() const { return m_mode; }
    const CodePage& Codec() const { return *m_codePage; }
    const std::vector<FieldDef>& Fields() const { return m_fields; }
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    // Case-insensitive; -1 when absent.
    int FieldIndex(std::string_view name) const;
    int RecordLength() const { return m_recordLength; }
    int HeaderLength() const { return m_headerLength; }
    // Number of fields + record length.
    int StructureSignature() const { return FieldCount() + m_recordLength; }
    uint8_t TableFlags() const { return m_tableFlags; }
    // The header says that a structural .CDX of the same name belongs to the table.
    bool HasStructuralIndex() const;
    Date LastUpdate() const { return m_lastUpdate; }

    // Records in the table (deleted ones included). In shared mode the header is read again,
    // so records appended by other processes are seen at once. Never more than the file holds.
    uint32_t RecordCount();
    DbfHealth Health();

    Record NewRecord() const;  // blank record
    Record Read(uint32_t recno);
    // Reads `count` raw records starting at `recno` into `buffer` (count * RecordLength()).
    void ReadRaw(uint32_t recno, uint32_t count, char* buffer);
    // Calls visit(recno, recordBytes) for every record, deleted ones included, in physical
    // order; the records are read in blocks of about `blockBytes`. Records appended while the
    // scan runs are not visited. The scan sees the table as one statement left it.
    static constexpr size_t kScanBlockBytes = 1024 * 1024;
    template <class Visit>
    void ScanRaw(Visit&& visit, size_t blockBytes = kScanBlockBytes);
    // Writes the record (and its deletion flag) and updates the index.
    void Write(uint32_t recno, const Record& record);
    uint32_t Append(const Record& record);
    // Appends `count` raw records (count * RecordLength() bytes, deletion flag first) and their
    // index keys. Returns the first new record number.
    uint32_t AppendRaw(const char* records, uint32_t count);
    void Delete(uint32_t recno);
    void Recall(uint32_t recno);
    bool IsDeleted(uint32_t recno);

    // Several changes as one statement. In shared mode the statement holds the table's write
    // lock from here to its end (waiting up to the lock wait for another writer), so that a
    // read, a check and a write happen without another process in between; it sees the table
    // as the last statement of any process left it. Commit writes the changes through the
    // journal; a statement that ends without Commit changes nothing.
    class Statement {
    public:
        Statement(Statement&& other) noexcept : m_table(other.m_table) { other.m_table = nullptr; }
        Statement& operator=(Statement&&) = delete;
        ~Statement();
        void Commit();

    private:
        friend class DbfTable;
        explicit Statement(DbfTable* table) : m_table(table) {}
        DbfTable* m_table;
    };
    Statement BeginStatement();
    // Inside a statement: replaces record `recno`, whose bytes `current` were read in this
    // statement, by `record` (deletion flag included), without reading the record again.
    void Replace(uint32_t recno, const char* current, const Record& record);

    // Several reads as one: another process's statement is seen by all of them or by none.
    // Reads inside a statement of this table need none.
    class ReadScope {
    public:
        ReadScope(ReadScope&& other) noexcept : m_table(other.m_table) { other.m_table = nullptr; }
        ReadScope& operator=(ReadScope&&) = delete;
        ~ReadScope();

    private:
        friend class DbfTable;
        explicit ReadScope(DbfTable* table) : m_table(table) {}
        DbfTable* m_table;
    };
    ReadScope BeginRead();

    // Record locks of a shared table (nothing to lock in the other modes): a user who edits a
    // record, and a statement that changes it, hold its lock. Locks waits up to `wait` and
    // gives false / the number of a record that another holder keeps (then it holds none of
    // `recnos`, which must be ascending and without repeats).
    bool LockRecord(uint32_t recno, std::chrono::milliseconds wait);
    void UnlockRecord(uint32_t recno);
    uint32_t LockRecords(const std::vector<uint32_t>& recnos, std::chrono::milliseconds wait);
    void UnlockRecords(const std::vector<uint32_t>& recnos);

    // Removes deleted records. Needs exclusive mode. The new table and its index (every tag
    // rebuilt) are written beside the old ones and take their names by renaming.
    void Pack();

    // Index. Tags are maintained on Append, Write and Pack.
    CdxFile* Index() { return m_index.get(); }
    std::vector<std::string> TagNames();
    // Creates (or replaces) a tag on a character field, in the structural CDX (created when
    // missing), and sets the header flag. Needs exclusive mode.
    void CreateTag(std::string_view tagName, std::string_view fieldName);
    // Builds a new structural CDX with the tags (name, character field), written beside the
    // old index and renamed into its place, whatever state the old one is in; removes a .MDX
    // and sets the header flag. Needs exclusive mode.
    void RebuildIndex(const std::vector<std::pair<std::string, std::string>>& tags);
    // Removes the structural CDX file and clears the header flag. Needs exclusive mode.
    void DropIndexes();
    // The key bytes of a record for a tag whose expression is a field of this table.
    std::string KeyOf(const CdxTag& tag, const Record& record) const;

    // Decoding and encoding of single fields on raw record bytes (fast paths for scans).
    Value DecodeField(const char* recordBytes, int field) const;
    // Returns false when an N field holds text that is not a number.
    bool DecodeNumber(const char* recordBytes, int field, double& out) const;
    void EncodeField(char* recordBytes, int field, const Value& value) const;

private:
    struct Pending;
    struct CommitPlan;
    class Gate;

    DbfTable();
    void ReadHeader();
    void ReadFieldDescriptors();
    void CheckFieldLayout();
    void OpenIndex();
    void AdoptIndex(std::unique_ptr<CdxFile> index);
    int TagField(const CdxTag& tag) const;
    void UpdateIndexForWrite(uint32_t recno, std::string_view oldBytes, std::string_view newBytes);
    void RequireWritable(const char* what) const;
    void RequireExclusive(const char* what) const;
    void RequireRecord(uint32_t recno);
    // The lock writers of several processes take turns on; none when the table is ours alone.
    FileLock* WriteLock() const;
    void WriteDeletionFlag(uint32_t recno, char flag, const char* what);
    // Runs `change` in the open statement, or in one of its own.
    template <class Change>
    auto InStatement(Change&& change);
    void StageRecord(uint32_t recno, std::string_view oldBytes, std::string_view newBytes);
    void EndStatement(bool commit);
    void Apply(Pending& pending);
    void PlanCommit(Pending& pending, CommitPlan& plan) const;
    void CollectUndo(const Pending& pending, const CommitPlan& plan, bool indexChanged,
                     journal::Undo& undo) const;
    void WriteCommit(const CommitPlan& plan, const journal::Undo& undo, bool indexChanged,
                     bool journaled, bool synced);
    void DiscardIndexChanges();
    void CommitRedo(const journal::Redo& redo);
    void EnterRead();
    void LeaveRead();
    // A journal with content: a statement that did not end (an empty one is kept by writers).
    // Notes which file is at the journal's path for JournalForWriting.
    bool JournalIsHot();
    // The descriptor of this table's journal file, opened (or created) when needed.
    int JournalForWriting();
    void CloseJournal();
    // Finishes a statement another process left behind (see Journal.h), under the locks that
    // keep writers and readers out; `holdingWrite`: this table holds its write lock already.
    void RecoverJournal(bool holdingWrite);
    void RecoverWith(int fd);
    bool SameFileAsPath();
    void CloseFile();
    std::filesystem::path IndexPath() const;
    std::vector<std::pair<std::string, std::string>> RebuildableTags(const char* what);
    uint32_t WritePacked(int tfd, const std::string& tempPath,
                         const std::vector<std::pair<std::string, std::string>>& tags,
                         const std::filesystem::path& indexTemp);
    void SwitchToPacked(int tfd, const std::filesystem::path& tempPath,
                        const std::filesystem::path& index, const std::filesystem::path& indexTemp,
                        bool withIndex, uint32_t kept);
    uint64_t FileSize() const;
    uint32_t HeaderCount() const;  // the record count as the header has it
    uint64_t RecordsOnDisk(uint64_t fileSize) const;
    // Byte offset of a record; the record after the last one gives the end of the records.
    uint64_t RecordOffset(uint64_t recno) const;
    void ReadAt(uint64_t offset, char* dst, size_t n) const;
    void WriteAt(uint64_t offset, const char* src, size_t n) const;
    [[noreturn]] void Fail(const std::string& what) const;

    std::filesystem::path m_path;
    std::filesystem::path m_journal;
    int m_journalFd = -1;
    std::pair<uint64_t, uint64_t> m_journalId{0, 0};    // device and inode of m_journalFd
    std::pair<uint64_t, uint64_t> m_journalSeen{0, 0};  // ... of the file at the path, last seen
    OpenMode m_mode = OpenMode::ReadOnly;
    bool m_scratch = false;
    int m_fd = -1;
    std::pair<uint64_t, uint64_t> m_fileId{0, 0};  // device and inode of m_fd, once asked
    std::unique_ptr<FileLock> m_lock;
    const CodePage* m_codePage = nullptr;
    std::vector<FieldDef> m_fields;
    int m_recordLength = 0;
    int m_headerLength = 0;
    uint8_t m_version = 0x03;
    uint8_t m_tableFlags = 0;
    uint8_t m_codePageMark = 0;
    Date m_lastUpdate;
    uint32_t m_count = 0;
    std::unique_ptr<CdxFile> m_index;
    std::unique_ptr<Gate> m_gate;
    std::unique_ptr<Pending> m_pending;  // the changes of the open statement
    int m_readDepth = 0;
    bool m_readLocked = false;
};

template <class Visit>
void DbfTable::ScanRaw(Visit&& visit, size_t blockBytes) {
    const ReadScope reading = BeginRead();
    const uint32_t count = RecordCount();
    const auto length = static_cast<size_t>(m_recordLength);
    const auto block = static_cast<uint32_t>(std::max<size_t>(1, blockBytes / length));
    std::vector<char> buffer(static_cast<size_t>(std::min(block, count)) * length);
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(block, count - done);
        ReadRaw(done + 1, n, buffer.data());
        const char* p = buffer.data();
        for (uint32_t i = 1; i <= n; ++i, p += length) visit(done + i, p);
        done += n;
    }
}

}  // namespace xbase
