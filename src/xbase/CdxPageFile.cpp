/*
 * Keeps 512-byte pages of an index file in memory and writes the changed ones back in a chosen
 * order. Read and Write go through Load, which fills m_cache; changed and appended pages are also
 * listed in m_dirty until Flush sorts that list and writes it out. Allocate and Release maintain a
 * chain of free pages that starts in the file header. The length and version noted on opening,
 * Flush and Reload let ChangedOnDisk notice a change by another process.
 */
#include "CdxPageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FileIo.h"
#include "SystemError.h"
#include "XbaseError.h"

namespace xbase::cdx {

namespace {

constexpr size_t kCacheLimit = 16384;  // pages (8 MB) before clean pages are dropped

}  // namespace

PageFile::PageFile(const std::filesystem::path& path, bool writable, bool create)
    : m_path(path), m_name(path.string()), m_writable(writable || create) {
    int flags = m_writable ? O_RDWR : O_RDONLY;
    if (create) flags |= O_CREAT | O_TRUNC;
    m_fd = ::open(m_name.c_str(), flags | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        throw XbaseError(m_name, std::string(create ? "Index kann nicht angelegt werden: "
                                                    : "Index kann nicht geöffnet werden: ") +
                                     ErrnoText());
    }
    // The destructor does not run when a constructor throws, so the descriptor has to be closed
    // here.
    try {
        m_size = FileLength();
        RememberDiskState();
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

PageFile::~PageFile() {
    if (m_fd >= 0) ::close(m_fd);
}

void PageFile::Fail(const std::string& what) const {
    throw XbaseError(m_name, what);
}

uint64_t PageFile::FileLength() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) Fail("Dateilänge kann nicht gelesen werden: " + ErrnoText());
    return static_cast<uint64_t>(st.st_size);
}

void PageFile::CheckOffset(uint32_t offset) const {
    if (offset % kPageSize != 0) {
        Fail("Seiten-Offset " + std::to_string(offset) + " ist kein Vielfaches von 512");
    }
    // Added in 64 bits because a 32-bit sum could wrap: 4294966784 + 512 would become 0 and pass.
    // m_size also counts appended pages that are not on disk yet.
    if (static_cast<uint64_t>(offset) + kPageSize > m_size) {
        Fail("Seiten-Offset " + std::to_string(offset) + " liegt außerhalb der Datei (" +
             std::to_string(m_size) + " Bytes)");
    }
}

// Stricter than CheckOffset: the file header area is refused too, and kNone is reported as a
// missing link. `what` names the link in the message.
void PageFile::CheckNodeOffset(uint32_t offset, const char* what) const {
    if (offset == kNone || offset < kHeaderSize || offset % kPageSize != 0 ||
        static_cast<uint64_t>(offset) + kPageSize > m_size) {
        Fail(std::string(what) + " " +
             (offset == kNone ? std::string("fehlt")
                              : "zeigt auf Offset " + std::to_string(offset)) +
             ", das ist keine Knotenseite der Datei (" + std::to_string(m_size) + " Bytes)");
    }
}

// The reference points into m_cache and ends when Trim drops the page or Reload clears the cache.
// Appended pages not yet flushed are found in the cache, so no read is tried for them.
PageFile::CachedPage& PageFile::Load(uint32_t offset) {
    CheckOffset(offset);
    auto it = m_cache.find(offset);
    if (it != m_cache.end()) return it->second;
    CachedPage page;
    const int64_t got =
        PreadFully(m_fd, offset, reinterpret_cast<char*>(page.bytes.data()), kPageSize);
    if (got < 0) {
        Fail("Seite " + std::to_string(offset) + " kann nicht gelesen werden: " + ErrnoText());
    }
    if (got < static_cast<int64_t>(kPageSize)) {
        // The file is shorter than its length said (another process truncated it).
        Fail("Seiten-Offset " + std::to_string(offset) + " liegt außerhalb der Datei");
    }
    return m_cache.emplace(offset, page).first->second;
}

const uint8_t* PageFile::Read(uint32_t offset) {
    return Load(offset).bytes.data();
}

// Marks the page dirty before the caller changes it. Fetch the pointer again after a Flush: the
// page is clean then, and changes through the old pointer would not be listed for writing.
uint8_t* PageFile::Write(uint32_t offset, WriteOrder order) {
    if (!m_writable) Fail("der Index ist nur zum Lesen geöffnet");
    CachedPage& p = Load(offset);
    if (!p.dirty) {
        // The page as the disk holds it, for a journal of the coming Flush.
        if (static_cast<uint64_t>(offset) + kPageSize <= m_diskLength)
            m_originals.emplace(offset, p.bytes);
        p.dirty = true;
        p.order = static_cast<int>(order);
        m_dirty.push_back(offset);
    } else {
        // A page changed for two purposes takes the lower order, so it is written at the earlier
        // of the two positions.
        p.order = std::min(p.order, static_cast<int>(order));
    }
    return p.bytes.data();
}

uint32_t PageFile::Append(int count) {
    if (!m_writable) Fail("der Index ist nur zum Lesen geöffnet");
    // Rounds an odd length up to a page boundary: at 1000 bytes the first new page starts at 1024,
    // and two pages bring m_size to 2048.
    if (m_size % kPageSize != 0) m_size += kPageSize - m_size % kPageSize;
    if (m_size + static_cast<uint64_t>(count) * kPageSize >= kNone) {
        Fail("die Indexdatei würde größer als 4 GB");
    }
    const uint32_t first = static_cast<uint32_t>(m_size);
    m_size += static_cast<uint64_t>(count) * kPageSize;
    for (int i = 0; i < count; ++i) {
        const uint32_t off = first + static_cast<uint32_t>(i) * kPageSize;
        CachedPage& page = m_cache[off];
        page.bytes.fill(0);
        page.order = static_cast<int>(WriteOrder::Fresh);
        if (!page.dirty) m_dirty.push_back(off);
        page.dirty = true;
    }
    return first;
}

// Takes the first page of the free list, or appends one when the list is empty or its head cannot
// be used. With header -> 1024 -> 2048 it returns 1024 and leaves the header at 2048.
uint32_t PageFile::Allocate() {
    const uint8_t* header = Read(0);
    const uint32_t head = GetLe32(header + kHdrFreeList);
    // A head released since the last Flush is not reused, because the disk may still hold it as a
    // page in use. The list stays as it is and the file grows instead.
    bool usable = head != kNone && head != 0 && head >= kHeaderSize && head % kPageSize == 0 &&
                  static_cast<uint64_t>(head) + kPageSize <= m_size &&
                  m_releasedSinceFlush.count(head) == 0;
    if (usable) {
        const uint8_t* page = Read(head);
        usable = GetLe16(page) == kAttrFree && GetLe16(page + 2) == 0;
        if (usable) {
            // Read before the page is cleared, since page and fresh point to the same cached
            // bytes.
            const uint32_t next = GetLe32(page + 4);
            PutLe32(Write(0, WriteOrder::FileHeader) + kHdrFreeList, next);
            uint8_t* fresh = Write(head, WriteOrder::Fresh);
            std::memset(fresh, 0, kPageSize);
            return head;
        }
        // Not a list this engine wrote: leave those pages alone rather than reuse a live one.
        PutLe32(Write(0, WriteOrder::FileHeader) + kHdrFreeList, kNone);
    }
    return Append(1);
}

// Puts the page at the front of the free list. The header pointer is used again after the second
// Write, so loading a page into m_cache must not move the others.
void PageFile::Release(uint32_t offset) {
    CheckNodeOffset(offset, "freigegebene Seite");
    uint8_t* header = Write(0, WriteOrder::FileHeader);
    uint32_t head = GetLe32(header + kHdrFreeList);
    // Both 0 and kNone mean an empty list; the link stored in the page is kNone in either case.
    if (head == 0) head = kNone;
    uint8_t* page = Write(offset, WriteOrder::Released);
    std::memset(page, 0, kPageSize);
    PutLe16(page, kAttrFree);
    PutLe32(page + 4, head);
    PutLe32(page + 8, kNone);
    PutLe32(header + kHdrFreeList, offset);
    m_releasedSinceFlush.insert(offset);
}

void PageFile::Flush() {
    // Pairs sort by order, then by offset: (1, 512), (0, 2048), (1, 0) are written as 2048, 0,
    // 512.
    std::vector<std::pair<int, uint32_t>> order;
    order.reserve(m_dirty.size());
    for (uint32_t off : m_dirty) order.emplace_back(m_cache.at(off).order, off);
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size(); ++i) {
        const uint32_t off = order[i].second;
        CachedPage& page = m_cache.at(off);
        if (!PwriteFully(m_fd, off, reinterpret_cast<const char*>(page.bytes.data()), kPageSize)) {
            const std::string error = ErrnoText();
            // Keep what is not written yet for another attempt.
            m_dirty.clear();
            // Starts at i, so the failed page is retried too; those before it are already written
            // and clean.
            for (size_t j = i; j < order.size(); ++j) m_dirty.push_back(order[j].second);
            Fail("Seite " + std::to_string(off) + " kann nicht geschrieben werden: " + error);
        }
        page.dirty = false;
    }
    const bool wrote = !order.empty();
    m_dirty.clear();
    m_releasedSinceFlush.clear();
    m_originals.clear();
    if (wrote) {
        // Every page appended since the last Flush was written now.
        m_diskLength = std::max(m_diskLength, m_size);
        const auto header = m_cache.find(0);
        // Remembers the version just written, so ChangedOnDisk does not mistake this Flush for
        // another process's change. The number is not raised here; that must happen in the header
        // page beforehand.
        m_diskVersion = header != m_cache.end() ? GetLe32(header->second.bytes.data() + kHdrVersion)
                                                : DiskVersion();
    }
}

void PageFile::Reload() {
    // Destroys the cached pages, so pointers from Read or Write must not be used afterwards.
    m_cache.clear();
    m_originals.clear();
    m_dirty.clear();
    m_releasedSinceFlush.clear();
    m_size = FileLength();
    RememberDiskState();
    ++m_generation;
}

uint32_t PageFile::DiskVersion() const {
    // Zeroed first, so an empty file, such as one just created, yields version 0.
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (PreadFully(m_fd, kHdrVersion, reinterpret_cast<char*>(bytes), 4) < 0) {
        Fail("Dateikopf kann nicht gelesen werden: " + ErrnoText());
    }
    return GetLe32(bytes);
}

void PageFile::RememberDiskState() {
    m_diskLength = FileLength();
    m_diskVersion = DiskVersion();
}

bool PageFile::ChangedOnDisk() const {
    return FileLength() != m_diskLength || DiskVersion() != m_diskVersion;
}

void PageFile::ForEachOverwrittenPage(
    const std::function<void(uint32_t offset, std::string bytes)>& f) const {
    const uint64_t length = m_diskLength;
    std::vector<uint32_t> offsets(m_dirty.begin(), m_dirty.end());
    std::sort(offsets.begin(), offsets.end());
    for (uint32_t off : offsets) {
        // Pages appended since the last Flush have no bytes on disk to save.
        if (off >= length) continue;
        const auto saved = m_originals.find(off);
        if (saved != m_originals.end()) {
            f(off, std::string(reinterpret_cast<const char*>(saved->second.data()), kPageSize));
            continue;
        }
        // Write saves whole pages, so a partial last page is read here: with length 1000, offset
        // 512 gives 488 bytes.
        std::string bytes(static_cast<size_t>(std::min<uint64_t>(kPageSize, length - off)), '\0');
        if (PreadFully(m_fd, off, bytes.data(), bytes.size()) !=
            static_cast<int64_t>(bytes.size())) {
            Fail("Seite " + std::to_string(off) + " kann nicht gelesen werden: " + ErrnoText());
        }
        f(off, std::move(bytes));
    }
}

void PageFile::Sync() {
    if (::fdatasync(m_fd) != 0) {
        Fail("kann nicht auf den Datenträger geschrieben werden: " + ErrnoText());
    }
}

// Call it only while no page pointer is in use, since all clean pages go at once. Dirty pages stay
// because their changes exist nowhere else.
void PageFile::Trim() {
    if (m_cache.size() <= kCacheLimit) return;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->second.dirty) {
            ++it;
        } else {
            it = m_cache.erase(it);
        }
    }
}

}  // namespace xbase::cdx
