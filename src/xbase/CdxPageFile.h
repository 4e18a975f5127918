#pragma once

// The page store under a compound index: reads 512-byte pages through a cache, keeps changed
// pages until Flush, allocates and releases pages through the file's free list.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CdxFormat.h"

namespace xbase::cdx {

// Order in which dirty pages reach the disk: pages nobody on disk points to yet first, then
// leaves, interior nodes, tag headers, the file header, and released pages last. A reader that
// looks at the file in between finds the old tree or the new one, never a pointer to a page that
// was not written yet.
enum class WriteOrder : int {
    Fresh = 0,
    Leaf = 1,
    Interior = 2,
    TagHeader = 3,
    FileHeader = 4,
    Released = 5
};

class PageFile {
public:
    // Opens (or creates, replacing) the file. Throws XbaseError naming the file.
    PageFile(const std::filesystem::path& path, bool writable, bool create);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    const std::string& Name() const { return m_name; }
    bool Writable() const { return m_writable; }
    uint64_t Size() const { return m_size; }
    uint32_t PageCount() const { return static_cast<uint32_t>(m_size / kPageSize); }

    // A page for reading. The offset must be page aligned and the page inside the file.
    const uint8_t* Read(uint32_t offset);
    // A page for changing; it is written at the next Flush.
    uint8_t* Write(uint32_t offset, WriteOrder order);
    // Throws unless `offset` can be a tree node (aligned, inside the file, behind the header).
    void CheckNodeOffset(uint32_t offset, const char* what) const;

    // A zeroed node page: from the free list when it holds a page released before the last
    // Flush, else appended.
    uint32_t Allocate();
    // `count` zeroed contiguous pages at the end of the file.
    uint32_t Append(int count);
    // Puts a node page on the free list.
    void Release(uint32_t offset);

    bool Dirty() const { return !m_dirty.empty(); }
    void Flush();
    // Forgets every cached page (also unwritten ones) and reads the file length again.
    void Reload();
    // Counts the Reloads: pages read before a change of the count may be out of date.
    uint64_t Generation() const { return m_generation; }
    // Whether another process changed the file since this one last read its state: the
    // version number of the file header or the length differs.
    bool ChangedOnDisk() const;
    // The length of the file on disk as this one last read or wrote it (pages appended since
    // the last Flush not counted).
    uint64_t DiskLength() const { return m_diskLength; }
    // For every changed page that exists on disk, calls f(offset, bytes the disk holds there
    // now), before Flush writes it: what a journal must keep to undo the Flush.
    void ForEachOverwrittenPage(
        const std::function<void(uint32_t offset, std::string bytes)>& f) const;
    // Makes the written pages durable. Throws XbaseError naming the file.
    void Sync();
    // Drops clean pages when the cache has grown large. Page pointers become invalid.
    void Trim();

    [[noreturn]] void Fail(const std::string& what) const;

private:
    struct CachedPage {
        std::array<uint8_t, kPageSize> bytes;
        bool dirty = false;
        int order = 0;
    };
    CachedPage& Load(uint32_t offset);
    void CheckOffset(uint32_t offset) const;
    uint64_t FileLength() const;

    std::filesystem::path m_path;
    std::string m_name;
    int m_fd = -1;
    bool m_writable = false;
    uint64_t m_size = 0;  // including pages appended since the last Flush
    std::unordered_map<uint32_t, CachedPage> m_cache;
    std::vector<uint32_t> m_dirty;  // offsets of the dirty pages
    std::unordered_set<uint32_t> m_releasedSinceFlush;
    // Changed pages as the disk holds them, kept when they first change.
    std::unordered_map<uint32_t, std::array<uint8_t, kPageSize>> m_originals;
    uint64_t m_generation = 0;
    // What ChangedOnDisk compares with: version number and length as last read or written.
    uint32_t m_diskVersion = 0;
    uint64_t m_diskLength = 0;
    void RememberDiskState();
    uint32_t DiskVersion() const;
};

}  // namespace xbase::cdx
