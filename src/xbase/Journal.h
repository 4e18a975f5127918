#pragma once

// The statement journal of a table. Every change of a table (an append, a posted record, an
// UPDATE, DELETE or INSERT, a pack, an index build) is one statement. Before a statement
// writes anything, its journal lies complete beside the table; when the statement is done the
// journal is emptied (or removed). A journal with content belongs to a statement that did not
// end: whoever opens or next uses the table finishes it first, so the table and its index are
// always as before a statement or as after it.
//
// File: the table's name with the extension ".TJN" ("F900Y24U.DBF" -> "F900Y24U.TJN"; the
// extension in the case of the table's own). Other xBase programs do not know the extension and
// leave the file alone; its 8.3 name never matches a "*.DBF" or "*.CDX" mask.
//
// Layout, numbers little-endian:
//   offset  size  content
//        0     8  "TAVOJRNL"
//        8     4  format version, 1
//       12     4  kind: 1 undo, 2 redo
//       16     8  length of the whole journal in bytes
//       24     8  check sum of the bytes from offset 32 to the end (see Checksum in the .cpp)
//       32        the body of the kind
// A journal that is shorter than its length or whose check sum does not match was not written
// to the end; then its statement had not written anything yet, and the journal is dropped.
// An empty file is no journal: a writer keeps its journal file between statements, emptied,
// and removes it when it closes the table.
//
// Undo (original bytes, written before a statement changes records and index pages in place):
//        0     8  length of the table file before the statement
//        8     8  length of the index file before it (all bits set: the index is not touched)
//       16     4  number of entries, then per entry:
//                   1 byte file (0 table, 1 index), 3 bytes zero, 4 bytes length n,
//                   8 bytes offset, n bytes: what the file held there before the statement
// Undoing writes every entry back and cuts both files to their former lengths.
//
// Redo (steps that finish a pack or an index build, whose new files were written completely
// under temporary names before the journal):
//        0     4  number of steps, then per step:
//                   1 byte kind (1 rename, 2 remove, 3 write into the table), 3 bytes zero,
//                   4 bytes length a, 4 bytes length b, 8 bytes offset, a bytes, b bytes
//                 rename: a = the temporary file name, b = the name it gets;
//                 remove: a = the file name; write: b = the bytes for the offset in the table.
//                 File names are names in the table's directory.
// Redoing repeats the steps: a rename whose source is gone was done, a missing file was
// removed, and writing the same bytes again changes nothing.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace xbase::journal {

constexpr uint64_t kIndexUntouched = ~uint64_t(0);
constexpr uint8_t kTableFile = 0;
constexpr uint8_t kIndexFile = 1;

struct UndoEntry {
    uint8_t file = kTableFile;
    uint64_t offset = 0;
    std::string bytes;
};

struct Undo {
    uint64_t tableLength = 0;
    uint64_t indexLength = kIndexUntouched;
    std::vector<UndoEntry> entries;
};

struct RedoStep {
    enum Kind : uint8_t { Rename = 1, Remove = 2, WriteTable = 3 };
    Kind kind = Rename;
    std::string name;    // rename: source; remove: the file
    std::string target;  // rename: new name
    uint64_t offset = 0;
    std::string bytes;  // write
};

struct Redo {
    std::vector<RedoStep> steps;
};

// The journal of the table at `table` (it may not exist).
std::filesystem::path PathFor(const std::filesystem::path& table);

// Writes the journal in one piece (and syncs it and its directory when `sync`). Throws
// XbaseError naming the journal; then no journal is left behind.
void Write(const std::filesystem::path& path, const Undo& undo, bool sync);
void Write(const std::filesystem::path& path, const Redo& redo, bool sync);
// The same through `fd`, open for reading and writing on the (empty) journal at `path`; when it
// fails, the journal is left empty.
void WriteTo(int fd, const std::filesystem::path& path, const Undo& undo, bool sync);
// Empties the journal: its statement is done. When that fails the journal is removed; throws
// XbaseError when it stays.
void Clear(int fd, const std::filesystem::path& path, bool sync);

struct Contents {
    enum class Kind { Incomplete, Undo, Redo };
    Kind kind = Kind::Incomplete;
    Undo undo;
    Redo redo;
};
// Reads a journal; one that cannot be read to the end counts as incomplete.
Contents Read(const std::filesystem::path& path);

// Puts the table file (`tableFd`, open for writing) and the index file at `indexPath` back as
// they were. Throws XbaseError when a write fails; then the journal must stay.
void ApplyUndo(const Undo& undo, int tableFd, const std::string& tablePath,
               const std::filesystem::path& indexPath, bool sync);
// Finishes the steps in the directory `dir`.
void ApplyRedo(const Redo& redo, const std::filesystem::path& dir,
               const std::filesystem::path& table, bool sync);

// Removes the journal. Throws XbaseError when it stays.
void Remove(const std::filesystem::path& path);

// Syncs a file's data (fdatasync) or a directory's entries (fsync); throws XbaseError naming it.
void SyncFile(int fd, const std::string& path);
void SyncDirectory(const std::filesystem::path& dir);

}  // namespace xbase::journal
