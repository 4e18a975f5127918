#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

// One key of a tag with the record it points to. Keys are the raw bytes of the field as stored
// in the table (OEM code page), exactly KeyLength() bytes, blank-filled.
struct CdxEntry {
    std::string key;
    uint32_t recno = 0;
};

class CdxFile;

// One tag of a compound index: a B-tree of compact 512-byte pages. Entries are ordered by key
// bytes (unsigned), then by record number. Only character keys are maintained.
class CdxTag {
public:
    virtual ~CdxTag() = default;

    virtual const std::string& Name() const = 0;
    virtual const std::string& Expression() const = 0;
    virtual int KeyLength() const = 0;
    virtual bool IsDescending() const = 0;
    virtual bool IsUnique() const = 0;
    virtual bool HasForExpression() const = 0;
    // Byte that pads keys and is dropped from their end in leaves: a blank for character keys
    // (the default). A reader of a tag over numeric or date keys sets 0 before walking it.
    virtual uint8_t KeyFiller() const = 0;
    virtual void SetKeyFiller(uint8_t filler) = 0;

    // Adds an entry / removes the entry (key, recno). A key shorter than KeyLength() is padded
    // with blanks; a longer one is an error. Remove returns false when the entry is absent.
    // O(log n) pages per call.
    // Inserting an entry that is there already changes nothing. Descending, unique and FOR
    // tags (written by other programs) are not maintained: both throw XbaseError for them.
    virtual void Insert(std::string_view key, uint32_t recno) = 0;
    virtual bool Remove(std::string_view key, uint32_t recno) = 0;

    // Walks the tag in key order. A cursor must not outlive its file. When another process
    // changed the index between two moves, the next move goes on from the current entry in the
    // changed index (see CdxFile::ReadGate).
    class Cursor {
    public:
        virtual ~Cursor() = default;
        virtual bool Valid() const = 0;
        virtual const std::string& Key() const = 0;
        virtual uint32_t RecNo() const = 0;
        virtual void Next() = 0;
        virtual void Prev() = 0;
    };
    virtual std::unique_ptr<Cursor> First() = 0;
    virtual std::unique_ptr<Cursor> Last() = 0;
    // First entry whose key is >= `key` (compared on the given bytes; a shorter key is a prefix
    // search). Invalid cursor when there is none.
    virtual std::unique_ptr<Cursor> Seek(std::string_view key) = 0;

    // Every entry in key order (a walk of the leaf level).
    virtual std::vector<CdxEntry> Entries() = 0;
    // Structural check: sibling links without loops, keys in order, children inside the file.
    // Throws XbaseError naming the fault.
    virtual void Check() = 0;
};

// A compound (.CDX) index file: a tag directory and its tags.
class CdxFile {
public:
    virtual ~CdxFile() = default;

    // Creates an empty compound index (replacing an existing file).
    static std::unique_ptr<CdxFile> Create(const std::filesystem::path& path);
    // Opens an existing file. Damaged input gives XbaseError naming the file and the fault.
    static std::unique_ptr<CdxFile> Open(const std::filesystem::path& path, bool writable);

    virtual const std::filesystem::path& Path() const = 0;
    virtual std::vector<std::string> TagNames() = 0;
    // Case-insensitive; nullptr when absent.
    virtual CdxTag* FindTag(std::string_view name) = 0;
    // Builds a new tag (replacing one of the same name) from entries in any order; they are
    // sorted by key bytes, then record number. `expression` is stored as the key expression.
    virtual CdxTag& CreateTag(std::string_view name, std::string_view expression, int keyLength,
                              std::vector<CdxEntry> entries) = 0;
    // Nothing happens when there is no such tag.
    virtual void DropTag(std::string_view name) = 0;
    // Checks the tag directory, every tag and the free list, and that no page is used twice.
    // Throws XbaseError naming the fault.
    virtual void Check() = 0;

    // Writes changed pages to the file. Changes reach the file only here (not on destruction).
    // Every Flush that writes counts up the version number of the file header.
    virtual void Flush() = 0;
    // Forgets every cached page: another process may have changed the file. Changes not yet
    // flushed are dropped. Tag objects stay valid; a tag that is gone throws on use.
    virtual void Reload() = 0;
    // Reloads when another process changed the file (its header version or length differs
    // from what this one last saw) and nothing waits for Flush. True when it reloaded.
    virtual bool RefreshIfChanged() = 0;

    // Every read of the tags (First, Last, Seek, Entries, Check and each move of a cursor) runs
    // between EnterRead and LeaveRead of the gate. The table of the index sets one that holds its
    // read lock meanwhile and calls RefreshIfChanged, so that a read never mixes cached pages
    // with newer ones and sees every change another process completed.
    class ReadGate {
    public:
        virtual ~ReadGate() = default;
        virtual void EnterRead() = 0;
        virtual void LeaveRead() = 0;
    };
    virtual void SetReadGate(ReadGate* gate) = 0;

    // For a journal of the changes not yet flushed: whether there are any, the file length on
    // disk, and the bytes on disk of every page the next Flush overwrites.
    virtual bool HasChanges() const = 0;
    virtual uint64_t DiskLength() const = 0;
    virtual void ForEachOverwrittenPage(
        const std::function<void(uint32_t offset, std::string bytes)>& f) = 0;
    // Makes flushed pages durable.
    virtual void Sync() = 0;
};

}  // namespace xbase
