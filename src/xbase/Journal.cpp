#include "Journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileIo.h"
#include "SystemError.h"
#include "XbaseError.h"

namespace xbase::journal {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'T', 'A', 'V', 'O', 'J', 'R', 'N', 'L'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kKindUndo = 1;
constexpr uint32_t kKindRedo = 2;
constexpr size_t kHeaderSize = 32;
constexpr size_t kChecksumOffset = 24;

uint64_t LoadLe(const char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(p[i]);
    return v;
}

void PutLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void SetLe(std::string& out, size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// Check sum over `n` bytes: an FNV-style mix of 8-byte little-endian words, then of the bytes
// left. It tells a journal written to the end from one cut off or mixed with older bytes.
uint64_t Checksum(const char* p, size_t n) {
    constexpr uint64_t kPrime = 0x100000001b3ull;
    uint64_t h = 0xcbf29ce484222325ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        h = (h ^ LoadLe(p + i, 8)) * kPrime;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ static_cast<uint8_t>(p[i])) * kPrime;
    return h;
}

std::string Begin(uint32_t kind) {
    std::string out(kMagic, sizeof kMagic);
    PutLe(out, kVersion, 4);
    PutLe(out, kind, 4);
    PutLe(out, 0, 8);  // length
    PutLe(out, 0, 8);  // check sum
    return out;
}

void Finish(std::string& out) {
    SetLe(out, 16, out.size(), 8);
    SetLe(out, kChecksumOffset, Checksum(out.data() + kHeaderSize, out.size() - kHeaderSize), 8);
}

void WriteBytes(const fs::path& path, const std::string& bytes, bool sync) {
    const std::string p = path.string();
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw XbaseError(p, "Journal kann nicht angelegt werden: " + ErrnoText());
    bool ok = PwriteFully(fd, 0, bytes.data(), bytes.size());
    std::string error = ok ? std::string() : ErrnoText();
    if (ok && sync && ::fdatasync(fd) != 0) {
        ok = false;
        error = ErrnoText();
    }
    ::close(fd);
    if (!ok) {
        ::unlink(p.c_str());
        throw XbaseError(p, "Journal kann nicht geschrieben werden: " + error);
    }
    if (sync) SyncDirectory(path.parent_path());
}

// Reads the fields of a journal body in order; false once the body ends early.
class Reader {
public:
    Reader(const std::string& bytes, size_t at) : m_bytes(bytes), m_at(at) {}
    bool Number(uint64_t& v, int bytes) {
        if (m_bytes.size() - m_at < static_cast<size_t>(bytes)) return false;
        v = LoadLe(m_bytes.data() + m_at, bytes);
        m_at += static_cast<size_t>(bytes);
        return true;
    }
    bool Bytes(std::string& out, uint64_t n) {
        if (m_bytes.size() - m_at < n) return false;
        out.assign(m_bytes.data() + m_at, static_cast<size_t>(n));
        m_at += static_cast<size_t>(n);
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    const std::string& m_bytes;
    size_t m_at;
};

bool ParseUndo(Reader& r, Undo& undo) {
    uint64_t count = 0;
    if (!r.Number(undo.tableLength, 8) || !r.Number(undo.indexLength, 8) || !r.Number(count, 4))
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        UndoEntry e;
        uint64_t file = 0, zero = 0, length = 0;
        if (!r.Number(file, 1) || !r.Number(zero, 3) || !r.Number(length, 4) ||
            !r.Number(e.offset, 8) || !r.Bytes(e.bytes, length) || file > kIndexFile)
            return false;
        e.file = static_cast<uint8_t>(file);
        undo.entries.push_back(std::move(e));
    }
    return r.AtEnd();
}

bool ParseRedo(Reader& r, Redo& redo) {
    uint64_t count = 0;
    if (!r.Number(count, 4)) return false;
    for (uint64_t i = 0; i < count; ++i) {
        RedoStep s;
        uint64_t kind = 0, zero = 0, a = 0, b = 0;
        std::string first, second;
        if (!r.Number(kind, 1) || !r.Number(zero, 3) || !r.Number(a, 4) || !r.Number(b, 4) ||
            !r.Number(s.offset, 8) || !r.Bytes(first, a) || !r.Bytes(second, b))
            return false;
        if (kind < RedoStep::Rename || kind > RedoStep::WriteTable) return false;
        s.kind = static_cast<RedoStep::Kind>(kind);
        s.name = std::move(first);
        if (s.kind == RedoStep::WriteTable) {
            s.bytes = std::move(second);
        } else {
            s.target = std::move(second);
        }
        // Names stay in the table's directory.
        for (const std::string* n : {&s.name, &s.target}) {
            if (n->find('/') != std::string::npos || *n == "." || *n == "..") return false;
        }
        redo.steps.push_back(std::move(s));
    }
    return r.AtEnd();
}

bool Exists(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

}  // namespace

fs::path PathFor(const fs::path& table) {
    const std::string ext = table.extension().string();
    bool lower = !ext.empty();
    for (char c : ext) {
        if (c >= 'A' && c <= 'Z') lower = false;
    }
    return table.parent_path() / (table.stem().string() + (lower ? ".tjn" : ".TJN"));
}

static std::string UndoBytes(const Undo& undo) {
    std::string out = Begin(kKindUndo);
    size_t size = out.size() + 20;
    for (const UndoEntry& e : undo.entries) size += 16 + e.bytes.size();
    out.reserve(size);
    PutLe(out, undo.tableLength, 8);
    PutLe(out, undo.indexLength, 8);
    PutLe(out, undo.entries.size(), 4);
    for (const UndoEntry& e : undo.entries) {
        PutLe(out, e.file, 1);
        PutLe(out, 0, 3);
        PutLe(out, e.bytes.size(), 4);
        PutLe(out, e.offset, 8);
        out += e.bytes;
    }
    Finish(out);
    return out;
}

void Write(const fs::path& path, const Undo& undo, bool sync) {
    WriteBytes(path, UndoBytes(undo), sync);
}

void WriteTo(int fd, const fs::path& path, const Undo& undo, bool sync) {
    const std::string bytes = UndoBytes(undo);
    if (PwriteFully(fd, 0, bytes.data(), bytes.size()) && (!sync || ::fdatasync(fd) == 0)) return;
    const std::string error = ErrnoText();
    if (::ftruncate(fd, 0) != 0) ::unlink(path.c_str());
    throw XbaseError(path.string(), "Journal kann nicht geschrieben werden: " + error);
}

void Clear(int fd, const fs::path& path, bool sync) {
    if (::ftruncate(fd, 0) == 0 && (!sync || ::fdatasync(fd) == 0)) return;
    const std::string error = ErrnoText();
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
    throw XbaseError(path.string(), "Journal kann nicht geleert werden: " + error);
}

void Write(const fs::path& path, const Redo& redo, bool sync) {
    std::string out = Begin(kKindRedo);
    PutLe(out, redo.steps.size(), 4);
    for (const RedoStep& s : redo.steps) {
        const std::string& second = s.kind == RedoStep::WriteTable ? s.bytes : s.target;
        PutLe(out, s.kind, 1);
        PutLe(out, 0, 3);
        PutLe(out, s.name.size(), 4);
        PutLe(out, second.size(), 4);
        PutLe(out, s.offset, 8);
        out += s.name;
        out += second;
    }
    Finish(out);
    WriteBytes(path, out, sync);
}

Contents Read(const fs::path& path) {
    Contents c;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return c;
    struct stat st;
    std::string bytes;
    if (::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(kHeaderSize)) {
        bytes.resize(static_cast<size_t>(st.st_size));
        if (PreadFully(fd, 0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()))
            bytes.clear();
    }
    ::close(fd);
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        LoadLe(bytes.data() + 8, 4) != kVersion)
        return c;
    const uint64_t length = LoadLe(bytes.data() + 16, 8);
    if (length < kHeaderSize || length > bytes.size()) return c;
    bytes.resize(static_cast<size_t>(length));
    if (LoadLe(bytes.data() + kChecksumOffset, 8) !=
        Checksum(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize))
        return c;
    Reader r(bytes, kHeaderSize);
    const uint64_t kind = LoadLe(bytes.data() + 12, 4);
    if (kind == kKindUndo && ParseUndo(r, c.undo)) {
        c.kind = Contents::Kind::Undo;
    } else if (kind == kKindRedo && ParseRedo(r, c.redo)) {
        c.kind = Contents::Kind::Redo;
    } else {
        c = Contents();
    }
    return c;
}

void ApplyUndo(const Undo& undo, int tableFd, const std::string& tablePath,
               const fs::path& indexPath, bool sync) {
    auto put = [](int fd, const std::string& name, const UndoEntry& e) {
        if (!PwriteFully(fd, e.offset, e.bytes.data(), e.bytes.size()))
            throw XbaseError(name, "Rückschreiben fehlgeschlagen: " + ErrnoText());
    };
    auto cut = [](int fd, const std::string& name, uint64_t length) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) == length) return;
        if (::ftruncate(fd, static_cast<off_t>(length)) != 0)
            throw XbaseError(name, "Datei kann nicht gekürzt werden: " + ErrnoText());
    };
    for (const UndoEntry& e : undo.entries) {
        if (e.file == kTableFile) put(tableFd, tablePath, e);
    }
    cut(tableFd, tablePath, undo.tableLength);
    if (sync) SyncFile(tableFd, tablePath);
    if (undo.indexLength == kIndexUntouched) return;
    const std::string ip = indexPath.string();
    const int fd = ::open(ip.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && undo.indexLength == 0) return;
        throw XbaseError(ip, "Index kann nicht geöffnet werden: " + ErrnoText());
    }
    try {
        for (const UndoEntry& e : undo.entries) {
            if (e.file == kIndexFile) put(fd, ip, e);
        }
        cut(fd, ip, undo.indexLength);
        if (sync) SyncFile(fd, ip);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void ApplyRedo(const Redo& redo, const fs::path& dir, const fs::path& table, bool sync) {
    for (const RedoStep& s : redo.steps) {
        const fs::path from = dir / s.name;
        switch (s.kind) {
            case RedoStep::Rename: {
                if (!Exists(from)) break;  // done before
                const fs::path to = dir / s.target;
                if (::rename(from.c_str(), to.c_str()) != 0)
                    throw XbaseError(to.string(),
                                     "Datei kann nicht ersetzt werden: " + ErrnoText());
                break;
            }
            case RedoStep::Remove:
                if (::unlink(from.c_str()) != 0 && errno != ENOENT)
                    throw XbaseError(from.string(),
                                     "Datei kann nicht gelöscht werden: " + ErrnoText());
                break;
            case RedoStep::WriteTable: {
                const std::string tp = table.string();
                const int fd = ::open(tp.c_str(), O_RDWR | O_CLOEXEC);
                if (fd < 0)
                    throw XbaseError(tp, "Tabelle kann nicht geöffnet werden: " + ErrnoText());
                const bool ok = PwriteFully(fd, s.offset, s.bytes.data(), s.bytes.size());
                const std::string error = ok ? std::string() : ErrnoText();
                if (ok && sync) {
                    try {
                        SyncFile(fd, tp);
                    } catch (...) {
                        ::close(fd);
                        throw;
                    }
                }
                ::close(fd);
                if (!ok) throw XbaseError(tp, "Schreiben fehlgeschlagen: " + error);
                break;
            }
        }
    }
    if (sync) SyncDirectory(dir);
}

void Remove(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw XbaseError(path.string(), "Journal kann nicht gelöscht werden: " + ErrnoText());
}

void SyncFile(int fd, const std::string& path) {
    if (::fdatasync(fd) != 0)
        throw XbaseError(path, "kann nicht auf den Datenträger geschrieben werden: " + ErrnoText());
}

void SyncDirectory(const fs::path& dir) {
    const fs::path d = dir.empty() ? fs::path(".") : dir;
    const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // some file systems do not open directories; nothing to sync then
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const std::string error = ok ? std::string() : ErrnoText();
    ::close(fd);
    if (!ok) throw XbaseError(d.string(), "Verzeichnis kann nicht gesichert werden: " + error);
}

}  // namespace xbase::journal
