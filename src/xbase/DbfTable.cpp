#include "DbfTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <unordered_map>

#include "CdxIndex.h"
#include "EngineSettings.h"
#include "FileIo.h"
#include "FileNames.h"
#include "Journal.h"
#include "Numeric.h"
#include "SystemError.h"
#include "Trim.h"
#include "XbaseError.h"

namespace xbase {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kTerminator = 0x0D;
constexpr char kEndMark = 0x1A;
constexpr uint8_t kFlagStructuralIndex = 0x01;
constexpr int kDescriptorSize = 32;

uint32_t ReadLe32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadLe16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void WriteLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void WriteLe16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void PutDate(unsigned char* p, const Date& d) {
    p[0] = static_cast<unsigned char>(std::clamp(d.year - 1900, 0, 255));
    p[1] = static_cast<unsigned char>(d.month);
    p[2] = static_cast<unsigned char>(d.day);
}

// Bytes 1 to 7 of the header after a change: today's date and the record count.
constexpr uint64_t kStampOffset = 1;
constexpr uint64_t kFlagsOffset = 28;
std::array<char, 7> ChangeStamp(uint32_t count) {
    std::array<unsigned char, 7> b{};
    PutDate(b.data(), Date::Today());
    WriteLe32(b.data() + 3, count);
    std::array<char, 7> out;
    std::memcpy(out.data(), b.data(), b.size());
    return out;
}

bool ValidFieldName(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    if (!(name[0] >= 'A' && name[0] <= 'Z')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Layout checks shared by Create and Open; fills the offsets. Returns the record length.
int LayoutFields(std::vector<FieldDef>& fields, const std::string& path) {
    int offset = 1;
    for (auto& f : fields) {
        f.offset = offset;
        offset += f.length;
        if (f.length <= 0) throw XbaseError(path, "Feld " + f.name + " hat die Länge 0");
    }
    if (offset > 65535) throw XbaseError(path, "Satzlänge übersteigt 65535 Bytes");
    return offset;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Record

Value Record::Get(int field) const {
    return m_table->DecodeField(m_bytes.data(), field);
}

Value Record::Get(std::string_view name) const {
    const int i = m_table->FieldIndex(name);
    if (i < 0) throw XbaseError(m_table->Path().string(), "unbekanntes Feld " + std::string(name));
    return Get(i);
}

void Record::Set(int field, const Value& value) {
    m_table->EncodeField(m_bytes.data(), field, value);
}

void Record::Set(std::string_view name, const Value& value) {
    const int i = m_table->FieldIndex(name);
    if (i < 0) throw XbaseError(m_table->Path().string(), "unbekanntes Feld " + std::string(name));
    Set(i, value);
}

// ---------------------------------------------------------------------------------------------
// Creating and opening

namespace {

// A new file is written under this name beside the one it becomes or replaces.
fs::path TempSibling(const fs::path& path) {
    return path.parent_path() / (path.filename().string() + ".$new");
}

// Gives `from` the name `to` unless a file of that name exists.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without it: a second name fails just as well when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

constexpr int kOpenAttempts = 50;

}  // namespace

// Lets the index ask the table for its read lock around every read of the tags.
class DbfTable::Gate final : public CdxFile::ReadGate {
public:
    explicit Gate(DbfTable& table) : m_table(table) {}
    void EnterRead() override { m_table.EnterRead(); }
    void LeaveRead() override { m_table.LeaveRead(); }

private:
    DbfTable& m_table;
};

// Records kept in memory in chunks of about a megabyte, so that growing never moves them.
class RecordArena {
public:
    explicit RecordArena(size_t length)
        : m_length(length), m_perChunk(std::max<size_t>(1, kChunkBytes / length)) {}
    size_t Size() const { return m_count; }
    char* At(size_t i) const {
        return m_chunks[i / m_perChunk].get() + (i % m_perChunk) * m_length;
    }
    // A chunk has one byte more than its records, so that the byte after any record lies in
    // the same piece of memory (for the end mark after the last one).
    char* Add() {
        if (m_count % m_perChunk == 0) m_chunks.emplace_back(new char[m_perChunk * m_length + 1]);
        return At(m_count++);
    }
    // How many records from the i-th on lie one after the other in memory.
    size_t RunFrom(size_t i) const { return std::min(m_count - i, m_perChunk - i % m_perChunk); }

private:
    static constexpr size_t kChunkBytes = size_t(1) << 20;
    size_t m_length;
    size_t m_perChunk;
    size_t m_count = 0;
    std::vector<std::unique_ptr<char[]>> m_chunks;
};

// The changes of the open statement, kept until it commits.
struct DbfTable::Pending {
    explicit Pending(size_t length) : changed(length), appended(length) {}
    uint32_t baseCount = 0;                      // records when the statement began
    uint64_t baseLength = 0;                     // the file's length then
    std::array<char, 7> stamp{};                 // header bytes 1 to 7 then
    std::unordered_map<uint32_t, size_t> slots;  // changed record -> its place in `changed`
    RecordArena changed;
    // Per changed record: the bytes [lo, hi) that differ from the disk; what the disk holds
    // there stands in `originals` from `at` on. Only these bytes need a way back.
    struct Span {
        uint32_t lo = 0;
        uint32_t hi = 0;
        size_t at = 0;
    };
    std::vector<Span> spans;
    std::string originals;
    RecordArena appended;  // the new records
    int flags = -1;        // the new table flags; -1: unchanged
};

DbfTable::DbfTable() = default;

namespace {

// Checks each field and brings it to its canonical form: upper-case name, fixed lengths.
void NormalizeFieldDef(FieldDef& f, const std::string& p) {
    f.name = UpperAscii(f.name);
    if (!ValidFieldName(f.name)) throw XbaseError(p, "ungültiger Feldname '" + f.name + "'");
    switch (f.type) {
        case 'C':
            if (f.length < 1 || f.length > 254)
                throw XbaseError(p, "Textfeld " + f.name + ": Länge 1 bis 254 erwartet");
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            if (f.length < 1 || f.length > 20 || f.decimals < 0 ||
                (f.decimals > 0 && f.decimals > f.length - 2))
                throw XbaseError(p,
                                 "Zahlenfeld " + f.name + ": ungültige Länge oder Dezimalstellen");
            break;
        case 'D':
            f.length = 8;
            f.decimals = 0;
            break;
        case 'L':
            f.length = 1;
            f.decimals = 0;
            break;
        default:
            throw XbaseError(p, "Feld " + f.name + ": Typ '" + std::string(1, f.type) +
                                    "' wird nicht unterstützt");
    }
}

void CheckFieldDefs(std::vector<FieldDef>& fields, const std::string& p) {
    if (fields.empty()) throw XbaseError(p, "eine Tabelle braucht mindestens ein Feld");
    if (fields.size() > 255) throw XbaseError(p, "zu viele Felder");
    for (auto& f : fields) {
        NormalizeFieldDef(f, p);
        for (const auto& g : fields) {
            if (&g != &f && EqualsNoCase(g.name, f.name))
                throw XbaseError(p, "Feld " + f.name + " doppelt");
        }
    }
}

// The whole file of an empty table: header, field descriptors, terminator and end mark.
std::string EmptyTableBytes(const std::vector<FieldDef>& fields, int recordLength,
                            const CodePage& cp) {
    const int headerLength = 32 + kDescriptorSize * static_cast<int>(fields.size()) + 1;
    std::string bytes(static_cast<size_t>(headerLength) + 1, '\0');
    auto* h = reinterpret_cast<unsigned char*>(bytes.data());
    h[0] = 0x03;
    PutDate(h + 1, Date::Today());
    WriteLe32(h + 4, 0);
    WriteLe16(h + 8, static_cast<uint16_t>(headerLength));
    WriteLe16(h + 10, static_cast<uint16_t>(recordLength));
    h[28] = 0;
    h[29] = cp.HeaderMark();
    for (size_t i = 0; i < fields.size(); ++i) {
        unsigned char* d = h + 32 + kDescriptorSize * i;
        std::memcpy(d, fields[i].name.data(), fields[i].name.size());
        d[11] = static_cast<unsigned char>(fields[i].type);
        WriteLe32(d + 12, static_cast<uint32_t>(fields[i].offset));
        d[16] = static_cast<unsigned char>(fields[i].length);
        d[17] = static_cast<unsigned char>(fields[i].decimals);
    }
    h[headerLength - 1] = kTerminator;
    h[headerLength] = static_cast<unsigned char>(kEndMark);
    return bytes;
}

// The file is written under a temporary name and takes its own only when complete, so
// that nobody ever finds half a header; an existing table is never replaced.
void WriteNewTable(const fs::path& path, const std::string& bytes) {
    const std::string p = path.string();
    struct stat st;
    if (::stat(p.c_str(), &st) == 0)
        throw XbaseError(p, "Tabelle kann nicht angelegt werden: " + SystemErrorText(EEXIST));
    const bool sync = CurrentEngineSettings().syncJournal;
    const fs::path tmp = TempSibling(path);
    const std::string tp = tmp.string();
    ::unlink(tp.c_str());
    const int fd = ::open(tp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw XbaseError(p, "Tabelle kann nicht angelegt werden: " + ErrnoText());
    const bool ok =
        PwriteFully(fd, 0, bytes.data(), bytes.size()) && (!sync || ::fdatasync(fd) == 0);
    const std::string err = ErrnoText();
    ::close(fd);
    if (!ok) {
        ::unlink(tp.c_str());
        throw XbaseError(p, "Tabellenkopf kann nicht geschrieben werden: " + err);
    }
    if (!RenameNoReplace(tmp, path)) {
        const std::string why = ErrnoText();
        ::unlink(tp.c_str());
        throw XbaseError(p, "Tabelle kann nicht angelegt werden: " + why);
    }
    if (sync) journal::SyncDirectory(path.parent_path());
}

}  // namespace

void DbfTable::Create(const fs::path& path, std::vector<FieldDef> fields,
                      const CodePage* codePage) {
    const std::string p = path.string();
    CheckFieldDefs(fields, p);
    const int recordLength = LayoutFields(fields, p);
    const CodePage& cp = codePage ? *codePage : CodePage::InstallationDefault();
    WriteNewTable(path, EmptyTableBytes(fields, recordLength, cp));
}

std::unique_ptr<DbfTable> DbfTable::Open(const fs::path& path, OpenOptions options) {
    std::unique_ptr<DbfTable> t(new DbfTable);
    t->m_path = ResolveNoCase(path);
    t->m_mode = options.mode;
    t->m_scratch = options.scratch && options.mode == OpenMode::Exclusive;
    t->m_journal = journal::PathFor(t->m_path);
    const std::string p = t->m_path.string();
    const int flags = (options.mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const auto kind = options.mode == OpenMode::Exclusive ? FileLock::OpenKind::Exclusive
                                                          : FileLock::OpenKind::Shared;
    for (int attempt = 0;; ++attempt) {
        if (attempt == kOpenAttempts)
            throw XbaseError(p, "Tabelle kann nicht geöffnet werden: sie wird laufend ersetzt");
        t->m_fd = ::open(p.c_str(), flags);
        if (t->m_fd < 0) throw XbaseError(p, "Tabelle kann nicht geöffnet werden: " + ErrnoText());
        t->m_lock = std::make_unique<FileLock>(t->m_fd, p, kind, options.waitForLock);
        // While this open waited for its lock, a pack may have put a new file at the path.
        if (!t->SameFileAsPath()) {
            t->CloseFile();
            continue;
        }
        if (!t->JournalIsHot()) break;
        if (t->m_mode != OpenMode::Exclusive &&
            journal::Read(t->m_journal).kind == journal::Contents::Kind::Redo) {
            // Finishing a pack or an index build renames files: that needs the table alone.
            t->CloseFile();
            Open(t->m_path, {OpenMode::Exclusive, false, nullptr, options.waitForLock});
            continue;
        }
        t->RecoverJournal(false);
        // Nobody may write here: the table is read as it is.
        if (t->JournalIsHot()) break;
        t->CloseFile();  // open again: the files may have been replaced
    }
    t->ReadHeader();
    t->m_codePage =
        options.codePage ? options.codePage : &CodePage::ByHeaderMark(t->m_codePageMark);
    if (options.openIndex && t->HasStructuralIndex()) t->OpenIndex();
    return t;
}

DbfTable::~DbfTable() {
    // The changes of a statement that did not commit are dropped with it.
    m_pending.reset();
    m_index.reset();
    if (m_lock) CloseJournal();
    CloseFile();
}

void DbfTable::CloseFile() {
    m_lock.reset();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_fileId = {0, 0};
}

bool DbfTable::SameFileAsPath() {
    if (m_fileId.first == 0 && m_fileId.second == 0) {
        struct stat held;
        if (::fstat(m_fd, &held) != 0) return false;
        m_fileId = {held.st_dev, held.st_ino};
    }
    struct stat named;
    if (::stat(m_path.c_str(), &named) != 0) return false;
    return m_fileId.first == named.st_dev && m_fileId.second == named.st_ino;
}

bool DbfTable::JournalIsHot() {
    struct stat st;
    const bool present = ::stat(m_journal.c_str(), &st) == 0;
    m_journalSeen = present ? std::pair<uint64_t, uint64_t>(st.st_dev, st.st_ino)
                            : std::pair<uint64_t, uint64_t>(0, 0);
    return present && st.st_size > 0;
}

int DbfTable::JournalForWriting() {
    // Another process may have removed the journal this table kept open: use the one at the
    // path, so that a crash leaves it where the next user looks.
    // The statement looked at the journal when it began, under its lock.
    struct stat st;
    if (m_journalFd >= 0) {
        if (m_journalSeen == m_journalId) return m_journalFd;
        ::close(m_journalFd);
        m_journalFd = -1;
    }
    const int fd = ::open(m_journal.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw XbaseError(m_journal.string(), "Journal kann nicht angelegt werden: " + ErrnoText());
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        throw XbaseError(m_journal.string(), "Journal kann nicht geöffnet werden: " + ErrnoText());
    }
    m_journalFd = fd;
    m_journalId = {st.st_dev, st.st_ino};
    m_journalSeen = m_journalId;
    if (CurrentEngineSettings().syncJournal) journal::SyncDirectory(m_path.parent_path());
    return fd;
}

void DbfTable::CloseJournal() {
    if (m_journalFd < 0) return;
    // The emptied journal goes with the last writer; one that is busy keeps it.
    FileLock* lock = WriteLock();
    if (!lock || lock->TryLockWrite()) {
        struct stat st;
        if (::stat(m_journal.c_str(), &st) == 0 && st.st_size == 0 &&
            st.st_dev == m_journalId.first && st.st_ino == m_journalId.second)
            ::unlink(m_journal.c_str());
        if (lock) lock->UnlockWrite();
    }
    ::close(m_journalFd);
    m_journalFd = -1;
}

fs::path DbfTable::IndexPath() const {
    return m_index ? m_index->Path() : SiblingWithExtension(m_path, ".CDX");
}

void DbfTable::RecoverJournal(bool holdingWrite) {
    if (m_mode == OpenMode::Exclusive) {
        RecoverWith(m_fd);
        return;
    }
    if (m_mode == OpenMode::Shared) {
        if (!holdingWrite) m_lock->LockWrite();
        try {
            if (JournalIsHot()) {
                m_lock->LockCommit();
                try {
                    RecoverWith(m_fd);
                } catch (...) {
                    m_lock->UnlockCommit();
                    throw;
                }
                m_lock->UnlockCommit();
            }
        } catch (...) {
            if (!holdingWrite) m_lock->UnlockWrite();
            throw;
        }
        if (!holdingWrite) m_lock->UnlockWrite();
        return;
    }
    // Read-only: a descriptor for writing of its own, under the same locks.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;  // nobody may write here: the table is read as it is
    struct stat a, b;
    if (::fstat(fd, &a) != 0 || ::fstat(m_fd, &b) != 0 || a.st_dev != b.st_dev ||
        a.st_ino != b.st_ino) {
        ::close(fd);
        return;
    }
    try {
        FileLock lock(fd, m_path.string(), FileLock::OpenKind::None);
        lock.LockWrite();
        if (JournalIsHot()) {
            lock.LockCommit();
            RecoverWith(fd);
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void DbfTable::RecoverWith(int fd) {
    const journal::Contents found = journal::Read(m_journal);
    const bool sync = CurrentEngineSettings().syncJournal;
    switch (found.kind) {
        case journal::Contents::Kind::Incomplete:
            break;  // its statement had not written anything yet
        case journal::Contents::Kind::Undo:
            journal::ApplyUndo(found.undo, fd, m_path.string(), IndexPath(), sync);
            break;
        case journal::Contents::Kind::Redo:
            if (m_mode != OpenMode::Exclusive)
                Fail(
                    "ein unterbrochenes Packen oder Indizieren kann nur bei exklusivem Zugriff "
                    "beendet werden");
            journal::ApplyRedo(found.redo, m_path.parent_path(), m_path, sync);
            break;
    }
    journal::Remove(m_journal);
    m_journalSeen = {0, 0};
    if (m_index) m_index->Reload();
}

void DbfTable::EnterRead() {
    if (m_readDepth++ > 0) return;
    if (m_mode == OpenMode::Exclusive || m_pending || m_lock->HoldsWrite()) return;
    try {
        m_lock->LockRead();
        m_readLocked = true;
        if (JournalIsHot()) {
            m_lock->UnlockRead();
            m_readLocked = false;
            RecoverJournal(false);
            m_lock->LockRead();
            m_readLocked = true;
        }
        if (m_index) m_index->RefreshIfChanged();
    } catch (...) {
        if (m_readLocked) m_lock->UnlockRead();
        m_readLocked = false;
        --m_readDepth;
        throw;
    }
}

void DbfTable::LeaveRead() {
    if (m_readDepth == 0 || --m_readDepth > 0) return;
    if (m_readLocked) m_lock->UnlockRead();
    m_readLocked = false;
}

DbfTable::ReadScope DbfTable::BeginRead() {
    EnterRead();
    return ReadScope(this);
}

DbfTable::ReadScope::~ReadScope() {
    if (m_table) m_table->LeaveRead();
}

void DbfTable::Fail(const std::string& what) const {
    throw XbaseError(m_path.string(), what);
}

void DbfTable::ReadAt(uint64_t offset, char* dst, size_t n) const {
    const int64_t got = PreadFully(m_fd, offset, dst, n);
    if (got < 0) Fail("Lesen fehlgeschlagen: " + ErrnoText());
    if (static_cast<size_t>(got) < n)
        Fail("Datei endet unerwartet bei Byte " + std::to_string(offset + got));
}

void DbfTable::WriteAt(uint64_t offset, const char* src, size_t n) const {
    if (!PwriteFully(m_fd, offset, src, n)) Fail("Schreiben fehlgeschlagen: " + ErrnoText());
}

namespace {

// One field descriptor as the file has it; the checks are the caller's.
FieldDef DecodeDescriptor(const unsigned char* d) {
    FieldDef f;
    size_t nameLen = 0;
    while (nameLen < 11 && d[nameLen] != 0) ++nameLen;
    f.name =
        UpperAscii(TrimRightBlanks(std::string_view(reinterpret_cast<const char*>(d), nameLen)));
    f.type = static_cast<char>(d[11]);
    f.length = d[16];
    f.decimals = d[17];
    if (f.type == 'C' && f.decimals > 0) {
        f.length += 256 * f.decimals;  // wide character fields of FoxPro
        f.decimals = 0;
    }
    return f;
}

}  // namespace

void DbfTable::ReadHeader() {
    const uint64_t fileSize = FileSize();
    if (fileSize < 32)
        Fail("keine DBF-Tabelle: die Datei ist kürzer als ein Dateikopf (" +
             std::to_string(fileSize) + " Bytes)");
    unsigned char h[32];
    ReadAt(0, reinterpret_cast<char*>(h), 32);
    m_version = h[0];
    if ((m_version & 0x07) != 0x03 && m_version != 0x30 && m_version != 0x31 && m_version != 0x32)
        Fail("keine DBF-Tabelle: unbekanntes Versionsbyte " + std::to_string(m_version));
    m_lastUpdate = Date{1900 + h[1], h[2], h[3]};
    m_count = ReadLe32(h + 4);
    m_headerLength = ReadLe16(h + 8);
    m_recordLength = ReadLe16(h + 10);
    m_tableFlags = h[28];
    m_codePageMark = h[29];
    if (m_headerLength < 32 + kDescriptorSize + 1)
        Fail("beschädigter Dateikopf: Kopflänge " + std::to_string(m_headerLength) +
             " ist zu klein");
    if (static_cast<uint64_t>(m_headerLength) > fileSize)
        Fail("beschädigter Dateikopf: Kopflänge " + std::to_string(m_headerLength) +
             " übersteigt die Dateigröße " + std::to_string(fileSize));
    if (m_recordLength < 2)
        Fail("beschädigter Dateikopf: Satzlänge " + std::to_string(m_recordLength));
    ReadFieldDescriptors();
    CheckFieldLayout();
}

void DbfTable::ReadFieldDescriptors() {
    std::string desc(static_cast<size_t>(m_headerLength) - 32, '\0');
    ReadAt(32, desc.data(), desc.size());
    m_fields.clear();
    size_t pos = 0;
    bool terminated = false;
    while (pos < desc.size()) {
        if (static_cast<uint8_t>(desc[pos]) == kTerminator) {
            terminated = true;
            break;
        }
        if (pos + kDescriptorSize > desc.size()) break;
        const FieldDef f =
            DecodeDescriptor(reinterpret_cast<const unsigned char*>(desc.data() + pos));
        if (f.name.empty())
            Fail("beschädigter Dateikopf: Feld " + std::to_string(m_fields.size() + 1) +
                 " hat keinen Namen");
        if (f.length == 0) Fail("beschädigter Dateikopf: Feld " + f.name + " hat die Länge 0");
        m_fields.push_back(f);
        pos += kDescriptorSize;
    }
    if (!terminated) Fail("beschädigter Dateikopf: den Feldbeschreibungen fehlt die Endmarke");
    if (m_fields.empty()) Fail("beschädigter Dateikopf: keine Felder");
}

// The fields must fill the record length exactly; fills in their offsets.
void DbfTable::CheckFieldLayout() {
    std::vector<FieldDef> laid = m_fields;
    const int expected = LayoutFields(laid, m_path.string());
    if (expected != m_recordLength)
        Fail("beschädigter Dateikopf: Satzlänge " + std::to_string(m_recordLength) +
             " passt nicht zu den Feldern (" + std::to_string(expected) + ")");
    m_fields = std::move(laid);
    for (const auto& f : m_fields) {
        if ((f.type == 'N' || f.type == 'F') && (f.length > 32 || f.decimals >= f.length))
            Fail("beschädigter Dateikopf: Zahlenfeld " + f.name + " hat Breite " +
                 std::to_string(f.length) + " und " + std::to_string(f.decimals) +
                 " Dezimalstellen");
    }
}

void DbfTable::OpenIndex() {
    const fs::path cdx = SiblingWithExtension(m_path, ".CDX");
    std::error_code ec;
    if (!fs::exists(cdx, ec)) return;  // a lost index is rebuilt by reindexing
    AdoptIndex(CdxFile::Open(cdx, m_mode != OpenMode::ReadOnly));
}

void DbfTable::AdoptIndex(std::unique_ptr<CdxFile> index) {
    if (!m_gate) m_gate = std::make_unique<Gate>(*this);
    m_index = std::move(index);
    m_index->SetReadGate(m_gate.get());
}

// ---------------------------------------------------------------------------------------------
// Counting

uint64_t DbfTable::FileSize() const {
    struct stat st;
    if (::fstat(m_fd, &st) != 0) Fail("Dateigröße kann nicht gelesen werden: " + ErrnoText());
    return static_cast<uint64_t>(st.st_size);
}

uint32_t DbfTable::HeaderCount() const {
    unsigned char c[4];
    ReadAt(4, reinterpret_cast<char*>(c), 4);
    return ReadLe32(c);
}

uint64_t DbfTable::RecordsOnDisk(uint64_t fileSize) const {
    const auto header = static_cast<uint64_t>(m_headerLength);
    return fileSize > header ? (fileSize - header) / m_recordLength : 0;
}

uint64_t DbfTable::RecordOffset(uint64_t recno) const {
    return m_headerLength + (recno - 1) * m_recordLength;
}

uint32_t DbfTable::RecordCount() {
    if (m_pending) {
        m_count = m_pending->baseCount + static_cast<uint32_t>(m_pending->appended.Size());
        return m_count;
    }
    const ReadScope reading = BeginRead();
    const uint32_t header = HeaderCount();
    m_count = static_cast<uint32_t>(std::min<uint64_t>(header, RecordsOnDisk(FileSize())));
    return m_count;
}

DbfHealth DbfTable::Health() {
    DbfHealth h;
    h.headerCount = HeaderCount();
    const uint64_t size = FileSize();
    h.recordsOnDisk = static_cast<uint32_t>(RecordsOnDisk(size));
    const uint64_t endPos = RecordOffset(h.headerCount + uint64_t(1));
    if (endPos < size) {
        char b = 0;
        ReadAt(endPos, &b, 1);
        h.hasEndMark = b == kEndMark;
    }
    return h;
}

// ---------------------------------------------------------------------------------------------
// Fields

bool DbfTable::HasStructuralIndex() const {
    return (m_tableFlags & kFlagStructuralIndex) != 0;
}

int DbfTable::FieldIndex(std::string_view name) const {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (EqualsNoCase(m_fields[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

bool DbfTable::DecodeNumber(const char* rec, int field, double& out) const {
    const FieldDef& f = m_fields[field];
    bool blank = false;
    return ParseNumericField(std::string_view(rec + f.offset, f.length), out, blank);
}

Value DbfTable::DecodeField(const char* rec, int field) const {
    const FieldDef& f = m_fields.at(field);
    const std::string_view raw(rec + f.offset, f.length);
    switch (f.type) {
        case 'N':
        case 'F': {
            double v = 0;
            bool blank = false;
            if (!ParseNumericField(raw, v, blank))
                Fail("Feld " + f.name + " enthält '" + m_codePage->ToUtf8(TrimRightBlanks(raw)) +
                     "', das ist keine Zahl");
            return blank ? Value() : Value(v);
        }
        case 'D': {
            Date d;
            if (!Date::FromDbf(raw, d))
                Fail("Feld " + f.name + " enthält '" + m_codePage->ToUtf8(raw) +
                     "', das ist kein Datum");
            return d.IsNull() ? Value() : Value(d);
        }
        case 'L':
            switch (raw[0]) {
                case 'T':
                case 't':
                case 'Y':
                case 'y':
                    return Value(true);
                case 'F':
                case 'f':
                case 'N':
                case 'n':
                    return Value(false);
                default:
                    return Value();
            }
        default:
            return Value(m_codePage->ToUtf8(TrimRightBlanks(raw)));
    }
}

namespace {

[[noreturn]] void FailField(const fs::path& path, const FieldDef& f, const std::string& why) {
    throw ValueError(path.string(), "Feld " + f.name + ": " + why);
}

void EncodeText(char* dst, const FieldDef& f, const Value& value, const CodePage& codePage,
                const fs::path& path) {
    if (value.IsNull()) {
        std::memset(dst, ' ', f.length);
        return;
    }
    if (!value.IsText()) FailField(path, f, "erwartet Text, gefunden: '" + value.ToString() + "'");
    std::string bytes;
    std::string bad;
    if (!codePage.FromUtf8(value.Text(), bytes, &bad))
        FailField(path, f,
                  "das Zeichen '" + bad + "' in '" + value.Text() + "' gibt es nicht in Codepage " +
                      std::to_string(codePage.Number()));
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    if (static_cast<int>(bytes.size()) > f.length)
        FailField(path, f,
                  "'" + value.Text() + "' ist länger als " + std::to_string(f.length) + " Zeichen");
    std::memcpy(dst, bytes.data(), bytes.size());
    std::memset(dst + bytes.size(), ' ', f.length - bytes.size());
}

void EncodeNumber(char* dst, const FieldDef& f, const Value& value, const fs::path& path) {
    if (value.IsNull()) {
        std::memset(dst, ' ', f.length);
        return;
    }
    if (!value.IsNumber())
        FailField(path, f, "erwartet eine Zahl, gefunden: '" + value.ToString() + "'");
    const std::string text = DecimalText(value.Number(), f.decimals);
    if (text.empty()) FailField(path, f, "'" + value.ToString() + "' ist keine endliche Zahl");
    if (static_cast<int>(text.size()) > f.length)
        FailField(path, f,
                  "der Wert " + text + " passt nicht in Breite " + std::to_string(f.length) +
                      " mit " + std::to_string(f.decimals) + " Dezimalstellen");
    std::memset(dst, ' ', f.length - text.size());
    std::memcpy(dst + f.length - text.size(), text.data(), text.size());
}

void EncodeDate(char* dst, const FieldDef& f, const Value& value, const fs::path& path) {
    if (value.IsNull()) {
        std::memset(dst, ' ', 8);
        return;
    }
    if (!value.IsDate())
        FailField(path, f, "erwartet ein Datum, gefunden: '" + value.ToString() + "'");
    if (!value.AsDate().IsNull() && !value.AsDate().IsValid())
        FailField(path, f, "ungültiges Datum " + value.AsDate().ToDbf());
    const std::string text = value.AsDate().ToDbf();
    std::memcpy(dst, text.data(), 8);
}

void EncodeLogical(char* dst, const FieldDef& f, const Value& value, const fs::path& path) {
    if (value.IsNull()) {
        dst[0] = ' ';
        return;
    }
    if (!value.IsBool())
        FailField(path, f, "erwartet einen Wahrheitswert, gefunden: '" + value.ToString() + "'");
    dst[0] = value.Bool() ? 'T' : 'F';
}

}  // namespace

void DbfTable::EncodeField(char* rec, int field, const Value& value) const {
    const FieldDef& f = m_fields.at(field);
    char* dst = rec + f.offset;
    switch (f.type) {
        case 'C':
            return EncodeText(dst, f, value, *m_codePage, m_path);
        case 'N':
        case 'F':
            return EncodeNumber(dst, f, value, m_path);
        case 'D':
            return EncodeDate(dst, f, value, m_path);
        case 'L':
            return EncodeLogical(dst, f, value, m_path);
        default:
            FailField(
                m_path, f,
                "Felder vom Typ '" + std::string(1, f.type) + "' können nicht geschrieben werden");
    }
}

// ---------------------------------------------------------------------------------------------
// Records

Record DbfTable::NewRecord() const {
    Record r;
    r.m_table = this;
    r.m_bytes.assign(static_cast<size_t>(m_recordLength), ' ');
    return r;
}

Record DbfTable::Read(uint32_t recno) {
    Record r;
    r.m_table = this;
    r.m_bytes.resize(static_cast<size_t>(m_recordLength));
    ReadRaw(recno, 1, r.m_bytes.data());
    return r;
}

void DbfTable::ReadRaw(uint32_t recno, uint32_t count, char* buffer) {
    if (count == 0) return;
    const ReadScope reading = BeginRead();
    const uint64_t last = recno - 1 + uint64_t(count);
    if (recno == 0 || last > m_count) {
        if (recno == 0 || last > RecordCount())
            Fail("Datensatz " + std::to_string(last) + " existiert nicht (" +
                 std::to_string(m_count) + " Datensätze)");
    }
    const auto length = static_cast<size_t>(m_recordLength);
    if (!m_pending) {
        ReadAt(RecordOffset(recno), buffer, size_t(count) * length);
        return;
    }
    // In a statement: the file as it was, with the statement's changes over it.
    const Pending& p = *m_pending;
    if (recno <= p.baseCount) {
        const uint64_t onDisk = std::min<uint64_t>(last, p.baseCount);
        ReadAt(RecordOffset(recno), buffer, size_t(onDisk - recno + 1) * length);
        if (!p.slots.empty()) {
            for (uint64_t r = recno; r <= onDisk; ++r) {
                const auto it = p.slots.find(static_cast<uint32_t>(r));
                if (it != p.slots.end())
                    std::memcpy(buffer + (r - recno) * length, p.changed.At(it->second), length);
            }
        }
    }
    for (uint64_t r = std::max<uint64_t>(recno, p.baseCount + uint64_t(1)); r <= last; ++r)
        std::memcpy(buffer + (r - recno) * length, p.appended.At(r - p.baseCount - 1), length);
}

void DbfTable::RequireWritable(const char* what) const {
    if (m_mode == OpenMode::ReadOnly)
        Fail(std::string(what) + ": Tabelle ist nur zum Lesen geöffnet");
}

void DbfTable::RequireExclusive(const char* what) const {
    if (m_mode != OpenMode::Exclusive)
        Fail(std::string(what) + ": Tabelle muss exklusiv geöffnet sein");
}

FileLock* DbfTable::WriteLock() const {
    return m_mode == OpenMode::Exclusive ? nullptr : m_lock.get();
}

void DbfTable::RequireRecord(uint32_t recno) {
    if (recno == 0 || recno > RecordCount())
        Fail("Datensatz " + std::to_string(recno) + " existiert nicht");
}

int DbfTable::TagField(const CdxTag& tag) const {
    const int i = FieldIndex(tag.Expression());
    if (i < 0 || m_fields[i].type != 'C')
        Fail("Indextag " + tag.Name() + ": der Schlüsselausdruck '" + tag.Expression() +
             "' kann nicht gepflegt werden");
    return i;
}

std::string DbfTable::KeyOf(const CdxTag& tag, const Record& record) const {
    const FieldDef& f = m_fields[TagField(tag)];
    return record.Bytes().substr(f.offset, f.length);
}

void DbfTable::UpdateIndexForWrite(uint32_t recno, std::string_view oldBytes,
                                   std::string_view newBytes) {
    if (!m_index) return;
    for (const auto& name : m_index->TagNames()) {
        CdxTag* tag = m_index->FindTag(name);
        const FieldDef& f = m_fields[TagField(*tag)];
        const std::string_view newKey = newBytes.substr(f.offset, f.length);
        if (oldBytes.empty()) {
            tag->Insert(newKey, recno);
            continue;
        }
        const std::string_view oldKey = oldBytes.substr(f.offset, f.length);
        if (oldKey == newKey) continue;
        tag->Remove(oldKey, recno);
        tag->Insert(newKey, recno);
    }
}

// ---------------------------------------------------------------------------------------------
// Statements

template <class Change>
auto DbfTable::InStatement(Change&& change) {
    if (m_pending) return change();
    Statement statement = BeginStatement();
    if constexpr (std::is_void_v<decltype(change())>) {
        change();
        statement.Commit();
    } else {
        auto result = change();
        statement.Commit();
        return result;
    }
}

DbfTable::Statement DbfTable::BeginStatement() {
    RequireWritable("Schreiben");
    if (m_pending) Fail("auf dieser Tabelle läuft bereits eine Anweisung");
    FileLock* lock = WriteLock();
    if (lock) lock->LockWrite();
    try {
        // Holding the open lock, nobody packs the table; a file replaced by other means is
        // not written to.
        if (lock && !SameFileAsPath())
            Fail("die Tabelle wurde inzwischen ersetzt; sie muss neu geöffnet werden");
        if (JournalIsHot()) RecoverJournal(true);
        if (m_index && lock) m_index->RefreshIfChanged();
        auto pending = std::make_unique<Pending>(static_cast<size_t>(m_recordLength));
        ReadAt(kStampOffset, pending->stamp.data(), pending->stamp.size());
        pending->baseLength = FileSize();
        uint8_t count[4];
        std::memcpy(count, pending->stamp.data() + 3, 4);
        pending->baseCount = static_cast<uint32_t>(
            std::min<uint64_t>(ReadLe32(count), RecordsOnDisk(pending->baseLength)));
        m_pending = std::move(pending);
    } catch (...) {
        if (lock) lock->UnlockWrite();
        throw;
    }
    return Statement(this);
}

DbfTable::Statement::~Statement() {
    if (m_table) m_table->EndStatement(false);
}

void DbfTable::Statement::Commit() {
    DbfTable* table = m_table;
    m_table = nullptr;
    if (table) table->EndStatement(true);
}

void DbfTable::EndStatement(bool commit) {
    std::unique_ptr<Pending> pending = std::move(m_pending);
    FileLock* lock = WriteLock();
    try {
        if (commit) {
            Apply(*pending);
        } else {
            DiscardIndexChanges();
            m_count = pending->baseCount;
        }
    } catch (...) {
        m_count = pending->baseCount;
        if (lock) lock->UnlockWrite();
        throw;
    }
    if (lock) lock->UnlockWrite();
}

void DbfTable::DiscardIndexChanges() {
    if (m_index && m_index->HasChanges()) m_index->Reload();
}

// What a statement writes into the table, as runs of bytes in file order, with what the
// runs point into besides the pending records.
struct DbfTable::CommitPlan {
    struct Run {
        uint64_t offset;
        const char* data;
        size_t size;
    };
    std::vector<Run> runs;
    std::vector<std::pair<uint32_t, size_t>> changed;  // (record, slot) in record order
    uint64_t appendAt = 0;                             // where the first new record goes
    uint32_t appendedCount = 0;
    std::array<char, 7> stamp{};
    char flags = 0;
};

void DbfTable::Apply(Pending& p) {
    const bool indexChanged = m_index && m_index->HasChanges();
    const auto appendedCount = static_cast<uint32_t>(p.appended.Size());
    if (p.slots.empty() && appendedCount == 0 && p.flags < 0 && !indexChanged) return;
    const EngineSettings& settings = CurrentEngineSettings();
    const bool journaled = settings.journal && !m_scratch;
    const bool synced = settings.syncJournal && !m_scratch;

    CommitPlan plan;
    PlanCommit(p, plan);

    // Readers wait until the statement is whole.
    FileLock* lock = WriteLock();
    if (lock) lock->LockCommit();
    struct CommitUnlock {
        FileLock* lock;
        ~CommitUnlock() {
            if (lock) lock->UnlockCommit();
        }
    } unlockCommit{lock};

    journal::Undo undo;
    if (journaled) {
        CollectUndo(p, plan, indexChanged, undo);
        // When this fails, nothing was written.
        journal::WriteTo(JournalForWriting(), m_journal, undo, synced);
    }
    WriteCommit(plan, undo, indexChanged, journaled, synced);
    if (p.flags >= 0) m_tableFlags = static_cast<uint8_t>(p.flags);
    m_count = p.baseCount + appendedCount;
}

// The runs: changed records (neighbours in one run), the appended ones, the end mark, the
// header.
void DbfTable::PlanCommit(Pending& p, CommitPlan& plan) const {
    const auto length = static_cast<size_t>(m_recordLength);
    auto& runs = plan.runs;
    auto& changed = plan.changed;
    changed.assign(p.slots.begin(), p.slots.end());
    std::sort(changed.begin(), changed.end());
    for (size_t i = 0; i < changed.size(); ++i) {
        const char* data = p.changed.At(changed[i].second);
        if (i > 0 && changed[i].first == changed[i - 1].first + 1 &&
            runs.back().data + runs.back().size == data) {
            runs.back().size += length;
        } else {
            runs.push_back({RecordOffset(changed[i].first), data, length});
        }
    }
    plan.appendedCount = static_cast<uint32_t>(p.appended.Size());
    plan.appendAt = RecordOffset(p.baseCount + uint64_t(1));
    for (size_t i = 0; i < plan.appendedCount;) {
        const size_t n = p.appended.RunFrom(i);
        runs.push_back({plan.appendAt + i * length, p.appended.At(i), n * length});
        i += n;
    }
    if (plan.appendedCount > 0) {
        // The end mark goes with the last record.
        p.appended.At(plan.appendedCount - 1)[length] = kEndMark;
        ++runs.back().size;
        plan.stamp = ChangeStamp(p.baseCount + plan.appendedCount);
        runs.push_back({kStampOffset, plan.stamp.data(), plan.stamp.size()});
    }
    plan.flags = static_cast<char>(p.flags);
    if (p.flags >= 0) runs.push_back({kFlagsOffset, &plan.flags, 1});
}

// What the disk holds where the plan writes, for the journal.
void DbfTable::CollectUndo(const Pending& p, const CommitPlan& plan, bool indexChanged,
                           journal::Undo& undo) const {
    const auto length = static_cast<size_t>(m_recordLength);
    undo.tableLength = p.baseLength;
    auto keep = [&](uint64_t offset, uint64_t end) {
        end = std::min(end, undo.tableLength);
        if (offset >= end) return;
        journal::UndoEntry entry{journal::kTableFile, offset,
                                 std::string(static_cast<size_t>(end - offset), '\0')};
        ReadAt(offset, entry.bytes.data(), entry.bytes.size());
        undo.entries.push_back(std::move(entry));
    };
    for (const auto& [recno, slot] : plan.changed) {
        const Pending::Span& span = p.spans[slot];
        if (span.lo < span.hi)
            undo.entries.push_back({journal::kTableFile, RecordOffset(recno) + span.lo,
                                    p.originals.substr(span.at, span.hi - span.lo)});
    }
    if (plan.appendedCount > 0) {
        keep(plan.appendAt, plan.appendAt + uint64_t(plan.appendedCount) * length + 1);
        undo.entries.push_back(
            {journal::kTableFile, kStampOffset, std::string(p.stamp.data(), p.stamp.size())});
    }
    if (p.flags >= 0) keep(kFlagsOffset, kFlagsOffset + 1);
    if (indexChanged) {
        undo.indexLength = m_index->DiskLength();
        m_index->ForEachOverwrittenPage([&](uint32_t offset, std::string bytes) {
            undo.entries.push_back({journal::kIndexFile, offset, std::move(bytes)});
        });
    }
}

void DbfTable::WriteCommit(const CommitPlan& plan, const journal::Undo& undo, bool indexChanged,
                           bool journaled, bool synced) {
    try {
        for (const CommitPlan::Run& run : plan.runs) WriteAt(run.offset, run.data, run.size);
        if (indexChanged) m_index->Flush();
        if (synced) {
            journal::SyncFile(m_fd, m_path.string());
            if (indexChanged) m_index->Sync();
        }
        if (journaled) journal::Clear(m_journalFd, m_journal, synced);
    } catch (...) {
        // Put everything back; when that fails too, the journal stays for the next user.
        if (journaled) {
            try {
                journal::ApplyUndo(undo, m_fd, m_path.string(), IndexPath(), synced);
                journal::Clear(m_journalFd, m_journal, synced);
            } catch (...) {
            }
        }
        if (m_index) m_index->Reload();
        throw;
    }
}

void DbfTable::StageRecord(uint32_t recno, std::string_view oldBytes, std::string_view newBytes) {
    Pending& p = *m_pending;
    const auto length = static_cast<size_t>(m_recordLength);
    UpdateIndexForWrite(recno, oldBytes, newBytes);
    if (recno > p.baseCount) {
        std::memcpy(p.appended.At(recno - p.baseCount - 1), newBytes.data(), length);
        return;
    }
    // The bytes in which `a` and `b` differ: [lo, hi), empty when none.
    auto differ = [length](const char* a, const char* b) {
        size_t lo = 0;
        while (lo < length && a[lo] == b[lo]) ++lo;
        size_t hi = length;
        while (hi > lo && a[hi - 1] == b[hi - 1]) --hi;
        return std::pair<uint32_t, uint32_t>(static_cast<uint32_t>(lo), static_cast<uint32_t>(hi));
    };
    const auto [it, added] = p.slots.try_emplace(recno, p.changed.Size());
    if (added) {
        std::memcpy(p.changed.Add(), newBytes.data(), length);
        const auto [lo, hi] = differ(oldBytes.data(), newBytes.data());
        p.spans.push_back({lo, hi, p.originals.size()});
        p.originals.append(oldBytes.data() + lo, hi - lo);
        return;
    }
    // Changed again: the span grows by what differs now; outside the old span the staged
    // bytes are still those of the disk.
    char* staged = p.changed.At(it->second);
    Pending::Span& span = p.spans[it->second];
    const auto [lo, hi] = differ(staged, newBytes.data());
    if (lo < hi) {
        const uint32_t from = span.lo < span.hi ? std::min(span.lo, lo) : lo;
        const uint32_t to = span.lo < span.hi ? std::max(span.hi, hi) : hi;
        std::string original(staged + from, to - from);
        if (span.lo < span.hi)
            original.replace(span.lo - from, span.hi - span.lo, p.originals, span.at,
                             span.hi - span.lo);
        span = {from, to, p.originals.size()};
        p.originals += original;
    }
    std::memcpy(staged, newBytes.data(), length);
}

uint32_t DbfTable::Append(const Record& record) {
    if (record.m_bytes.size() != static_cast<size_t>(m_recordLength))
        Fail("Anfügen: der Datensatz gehört nicht zu dieser Tabelle");
    return AppendRaw(record.m_bytes.data(), 1);
}

uint32_t DbfTable::AppendRaw(const char* records, uint32_t count) {
    RequireWritable("Anfügen");
    if (count == 0) return 0;
    return InStatement([&] {
        const uint32_t before = RecordCount();
        if (uint64_t(before) + count > 0xFFFFFFFFull) Fail("Anfügen: zu viele Datensätze");
        const auto length = static_cast<size_t>(m_recordLength);
        RecordArena& appended = m_pending->appended;
        const size_t at = appended.Size();
        for (uint32_t i = 0; i < count; ++i) {
            char* record = appended.Add();
            std::memcpy(record, records + size_t(i) * length, length);
            record[0] = record[0] == '*' ? '*' : ' ';
        }
        m_count = before + count;
        if (m_index) {
            for (const auto& name : m_index->TagNames()) {
                CdxTag* tag = m_index->FindTag(name);
                const FieldDef& f = m_fields[TagField(*tag)];
                for (uint32_t i = 0; i < count; ++i) {
                    tag->Insert(std::string_view(appended.At(at + i) + f.offset, f.length),
                                before + 1 + i);
                }
            }
        }
        return before + 1;
    });
}

void DbfTable::Write(uint32_t recno, const Record& record) {
    RequireWritable("Schreiben");
    if (record.m_bytes.size() != static_cast<size_t>(m_recordLength))
        Fail("Schreiben: der Datensatz gehört nicht zu dieser Tabelle");
    InStatement([&] {
        std::string old(static_cast<size_t>(m_recordLength), '\0');
        ReadRaw(recno, 1, old.data());
        StageRecord(recno, old, record.m_bytes);
    });
}

void DbfTable::Replace(uint32_t recno, const char* current, const Record& record) {
    if (!m_pending) Fail("Ersetzen: keine Anweisung offen");
    if (record.m_bytes.size() != static_cast<size_t>(m_recordLength))
        Fail("Schreiben: der Datensatz gehört nicht zu dieser Tabelle");
    RequireRecord(recno);
    StageRecord(recno, std::string_view(current, static_cast<size_t>(m_recordLength)),
                record.m_bytes);
}

bool DbfTable::IsDeleted(uint32_t recno) {
    RequireRecord(recno);
    std::string bytes(static_cast<size_t>(m_recordLength), '\0');
    ReadRaw(recno, 1, bytes.data());
    return bytes[0] == '*';
}

void DbfTable::WriteDeletionFlag(uint32_t recno, char flag, const char* what) {
    RequireWritable(what);
    InStatement([&] {
        RequireRecord(recno);
        std::string bytes(static_cast<size_t>(m_recordLength), '\0');
        ReadRaw(recno, 1, bytes.data());
        if (bytes[0] == flag) return;
        std::string changed = bytes;
        changed[0] = flag;
        StageRecord(recno, bytes, changed);
    });
}

void DbfTable::Delete(uint32_t recno) {
    WriteDeletionFlag(recno, '*', "Löschen");
}

void DbfTable::Recall(uint32_t recno) {
    WriteDeletionFlag(recno, ' ', "Zurückholen");
}

// ---------------------------------------------------------------------------------------------
// Record locks

bool DbfTable::LockRecord(uint32_t recno, std::chrono::milliseconds wait) {
    return LockRecords({recno}, wait) == 0;
}

void DbfTable::UnlockRecord(uint32_t recno) {
    UnlockRecords({recno});
}

uint32_t DbfTable::LockRecords(const std::vector<uint32_t>& recnos,
                               std::chrono::milliseconds wait) {
    if (m_mode != OpenMode::Shared || !CurrentEngineSettings().recordLocks) return 0;
    return m_lock->LockRecords(recnos, wait);
}

void DbfTable::UnlockRecords(const std::vector<uint32_t>& recnos) {
    if (m_mode != OpenMode::Shared || !CurrentEngineSettings().recordLocks || !m_lock) return;
    m_lock->UnlockRecords(recnos);
}

// ---------------------------------------------------------------------------------------------
// Index

std::vector<std::string> DbfTable::TagNames() {
    return m_index ? m_index->TagNames() : std::vector<std::string>{};
}

std::vector<std::pair<std::string, std::string>> DbfTable::RebuildableTags(const char* what) {
    std::vector<std::pair<std::string, std::string>> tags;
    if (!m_index) return tags;
    for (const auto& name : m_index->TagNames()) {
        const CdxTag* tag = m_index->FindTag(name);
        const int field = FieldIndex(tag->Expression());
        if (tag->IsDescending() || tag->IsUnique() || tag->HasForExpression() || field < 0 ||
            m_fields[field].type != 'C')
            Fail(std::string(what) + ": Indextag " + name + " (" + tag->Expression() +
                 ") kann nicht neu aufgebaut werden");
        tags.emplace_back(name, m_fields[field].name);
    }
    return tags;
}

namespace {

// Writes a new compound index file with the tags (name, field) and their entries.
void WriteIndexFile(const fs::path& path,
                    const std::vector<std::pair<std::string, std::string>>& tags,
                    const std::vector<int>& keyLengths,
                    std::vector<std::vector<CdxEntry>> entries) {
    ::unlink(path.c_str());
    try {
        auto file = CdxFile::Create(path);
        for (size_t i = 0; i < tags.size(); ++i)
            file->CreateTag(UpperAscii(tags[i].first), tags[i].second, keyLengths[i],
                            std::move(entries[i]));
        file->Flush();
        if (CurrentEngineSettings().syncJournal) file->Sync();
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
}

}  // namespace

void DbfTable::CreateTag(std::string_view tagName, std::string_view fieldName) {
    RequireExclusive("Index anlegen");
    const int field = FieldIndex(fieldName);
    if (field < 0) Fail("Index: unbekanntes Feld " + std::string(fieldName));
    if (m_fields[field].type != 'C')
        Fail("Index: nur Textfelder können Schlüssel sein (" + m_fields[field].name + ")");
    const FieldDef& f = m_fields[field];
    if (!m_index) {
        RebuildIndex({{std::string(tagName), f.name}});
        return;
    }
    std::vector<CdxEntry> entries;
    entries.reserve(RecordCount());
    ScanRaw([&](uint32_t recno, const char* rec) {
        entries.push_back({std::string(rec + f.offset, static_cast<size_t>(f.length)), recno});
    });
    Statement statement = BeginStatement();
    m_index->CreateTag(UpperAscii(tagName), f.name, f.length, std::move(entries));
    if (!HasStructuralIndex()) m_pending->flags = m_tableFlags | kFlagStructuralIndex;
    statement.Commit();
}

void DbfTable::RebuildIndex(const std::vector<std::pair<std::string, std::string>>& tags) {
    RequireExclusive("Index aufbauen");
    if (m_pending) Fail("Index aufbauen: eine Anweisung läuft noch");
    if (tags.empty()) Fail("Index aufbauen: kein Tag angegeben");
    std::vector<int> fields;
    std::vector<int> keyLengths;
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& [name, fieldName] : tags) {
        const int field = FieldIndex(fieldName);
        if (field < 0) Fail("Index: unbekanntes Feld " + fieldName);
        if (m_fields[field].type != 'C')
            Fail("Index: nur Textfelder können Schlüssel sein (" + m_fields[field].name + ")");
        fields.push_back(field);
        keyLengths.push_back(m_fields[field].length);
        named.emplace_back(name, m_fields[field].name);
    }
    std::vector<std::vector<CdxEntry>> entries(tags.size());
    ScanRaw([&](uint32_t recno, const char* rec) {
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldDef& f = m_fields[fields[i]];
            entries[i].push_back(
                {std::string(rec + f.offset, static_cast<size_t>(f.length)), recno});
        }
    });
    // The old index is not read: whatever state it is in, the new one takes its place.
    const fs::path cdx = IndexPath();
    const fs::path fresh = TempSibling(cdx);
    WriteIndexFile(fresh, named, keyLengths, std::move(entries));
    m_index.reset();
    journal::Redo redo;
    redo.steps.push_back(
        {journal::RedoStep::Rename, fresh.filename().string(), cdx.filename().string(), 0, {}});
    redo.steps.push_back({journal::RedoStep::Remove,
                          SiblingWithExtension(m_path, ".MDX").filename().string(),
                          {},
                          0,
                          {}});
    const auto flags = static_cast<uint8_t>(m_tableFlags | kFlagStructuralIndex);
    redo.steps.push_back({journal::RedoStep::WriteTable,
                          {},
                          {},
                          kFlagsOffset,
                          std::string(1, static_cast<char>(flags))});
    CommitRedo(redo);
    m_tableFlags = flags;
    AdoptIndex(CdxFile::Open(cdx, true));
}

void DbfTable::DropIndexes() {
    RequireExclusive("Index löschen");
    if (m_pending) Fail("Index löschen: eine Anweisung läuft noch");
    m_index.reset();
    const auto flags = static_cast<uint8_t>(m_tableFlags & ~kFlagStructuralIndex);
    journal::Redo redo;
    redo.steps.push_back({journal::RedoStep::WriteTable,
                          {},
                          {},
                          kFlagsOffset,
                          std::string(1, static_cast<char>(flags))});
    for (const char* ext : {".CDX", ".MDX"}) {
        redo.steps.push_back({journal::RedoStep::Remove,
                              SiblingWithExtension(m_path, ext).filename().string(),
                              {},
                              0,
                              {}});
    }
    CommitRedo(redo);
    m_tableFlags = flags;
}

void DbfTable::CommitRedo(const journal::Redo& redo) {
    const EngineSettings& settings = CurrentEngineSettings();
    if (settings.journal) journal::Write(m_journal, redo, settings.syncJournal);
    // When a step fails, the journal stays and the next open finishes the steps.
    journal::ApplyRedo(redo, m_path.parent_path(), m_path, settings.syncJournal);
    if (settings.journal) journal::Remove(m_journal);
}

// ---------------------------------------------------------------------------------------------
// Pack

void DbfTable::Pack() {
    RequireExclusive("Packen");
    if (m_pending) Fail("Packen: eine Anweisung läuft noch");
    // Every reason to fail comes before the first write.
    const auto tags = RebuildableTags("Packen");
    const fs::path cdx = IndexPath();
    std::error_code ec;
    if (!m_index && HasStructuralIndex() && fs::exists(cdx, ec))
        Fail("Packen: der Index ist nicht geöffnet und würde ungültig");

    const fs::path tmpPath = TempSibling(m_path);
    const std::string tp = tmpPath.string();
    ::unlink(tp.c_str());
    const int tfd = ::open(tp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (tfd < 0) Fail("Packen: " + tp + " kann nicht angelegt werden: " + ErrnoText());
    const fs::path cdxTmp = TempSibling(cdx);
    uint32_t kept = 0;
    try {
        kept = WritePacked(tfd, tp, tags, cdxTmp);
    } catch (...) {
        ::close(tfd);
        ::unlink(tp.c_str());
        throw;
    }
    SwitchToPacked(tfd, tmpPath, cdx, cdxTmp, !tags.empty(), kept);
}

// Writes the table without its deleted records into `tfd`, and their tags into `cdxTmp`.
// Returns how many records it kept.
uint32_t DbfTable::WritePacked(int tfd, const std::string& tp,
                               const std::vector<std::pair<std::string, std::string>>& tags,
                               const fs::path& cdxTmp) {
    std::vector<int> fields;
    std::vector<int> keyLengths;
    for (const auto& tag : tags) {
        fields.push_back(FieldIndex(tag.second));
        keyLengths.push_back(m_fields[fields.back()].length);
    }
    const bool sync = CurrentEngineSettings().syncJournal;
    uint32_t kept = 0;
    auto writeAll = [&](uint64_t offset, const char* src, size_t n) {
        if (!PwriteFully(tfd, offset, src, n))
            Fail("Packen: " + tp + " kann nicht geschrieben werden: " + ErrnoText());
    };
    std::string header(static_cast<size_t>(m_headerLength), '\0');
    ReadAt(0, header.data(), header.size());
    writeAll(0, header.data(), header.size());
    // Copy the records that are not deleted, in blocks, and collect their keys.
    std::vector<std::vector<CdxEntry>> entries(tags.size());
    std::string out;
    auto writeOut = [&] {
        writeAll(RecordOffset(kept + uint64_t(1)) - out.size(), out.data(), out.size());
        out.clear();
    };
    ScanRaw([&](uint32_t, const char* rec) {
        if (rec[0] == '*') return;
        out.append(rec, static_cast<size_t>(m_recordLength));
        ++kept;
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldDef& f = m_fields[fields[i]];
            entries[i].push_back(
                {std::string(rec + f.offset, static_cast<size_t>(f.length)), kept});
        }
        if (out.size() >= kScanBlockBytes) writeOut();
    });
    writeOut();
    const char end = kEndMark;
    writeAll(RecordOffset(kept + uint64_t(1)), &end, 1);
    const auto stamp = ChangeStamp(kept);
    writeAll(kStampOffset, stamp.data(), stamp.size());
    if (sync) journal::SyncFile(tfd, tp);
    if (!tags.empty()) WriteIndexFile(cdxTmp, tags, keyLengths, std::move(entries));
    return kept;
}

// The packed files take the names of the old ones.
void DbfTable::SwitchToPacked(int tfd, const fs::path& tmpPath, const fs::path& cdx,
                              const fs::path& cdxTmp, bool withIndex, uint32_t kept) {
    // The new file holds the open lock before it takes the name; the old one keeps its own
    // until it is closed, so that nobody writes into it meanwhile.
    m_lock->MoveTo(tfd);
    m_index.reset();
    journal::Redo redo;
    redo.steps.push_back({journal::RedoStep::Rename,
                          tmpPath.filename().string(),
                          m_path.filename().string(),
                          0,
                          {}});
    if (withIndex)
        redo.steps.push_back({journal::RedoStep::Rename,
                              cdxTmp.filename().string(),
                              cdx.filename().string(),
                              0,
                              {}});
    try {
        CommitRedo(redo);
    } catch (...) {
        std::error_code ec;
        if (!JournalIsHot() && fs::exists(tmpPath, ec)) {
            // Nothing was replaced: go on with the old files.
            m_lock->MoveTo(m_fd);
            ::close(tfd);
            ::unlink(tmpPath.c_str());
            ::unlink(cdxTmp.c_str());
            if (withIndex) AdoptIndex(CdxFile::Open(cdx, true));
        } else {
            ::close(m_fd);
            m_fd = tfd;
            m_fileId = {0, 0};
        }
        throw;
    }
    ::close(m_fd);
    m_fd = tfd;
    m_fileId = {0, 0};
    m_count = kept;
    if (withIndex) AdoptIndex(CdxFile::Open(cdx, true));
}

}  // namespace xbase
