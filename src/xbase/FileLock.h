#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace xbase {

// Locks of one open table file, shared between processes through open-file-description locks
// on bytes far beyond the data (they never cover real content and never block reads):
//   - the open lock: shared while the table is open shared or read-only, exclusive while it is
//     open exclusively (packing, index building);
//   - the write lock: exclusive for the whole of a statement that changes the table, so that
//     writers of several processes take turns;
//   - the commit lock: exclusive while a statement's changes reach the files, shared while a
//     reader reads, so that readers see a statement all or not at all;
//   - record locks, one byte per record: exclusive while a user edits the record or a statement
//     changes it.
// No wait lasts longer than the engine's lock wait (EngineSettings); then a LockError names the
// file and says that another workplace holds it.
class FileLock {
public:
    enum class OpenKind { None, Shared, Exclusive };

    // Takes the open lock on `fd` (none for OpenKind::None). A shared open waits up to the lock
    // wait while another workplace has the table open exclusively (a pack ends by itself); an
    // exclusive open waits only briefly, as others keep tables open for long. With `wait` false
    // it fails at once. Throws LockError naming `path`.
    FileLock(int fd, std::string path, OpenKind kind, bool wait = true);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Re-entrant. Throws LockError after the lock wait.
    void LockWrite();
    // Without waiting; false when another holder has it.
    bool TryLockWrite();
    void UnlockWrite();
    bool HoldsWrite() const { return m_writeDepth > 0; }

    // Throws LockError after the lock wait.
    void LockCommit();
    void UnlockCommit();
    // Shared on the commit byte; nothing while this holder writes. Re-entrant.
    void LockRead();
    void UnlockRead();

    // Locks the records `recnos` (ascending, without repeats), waiting up to `wait`. Returns 0
    // when all are held; else the number of a record that another holder keeps, and none of
    // `recnos` is held.
    uint32_t LockRecords(const std::vector<uint32_t>& recnos, std::chrono::milliseconds wait);
    void UnlockRecords(const std::vector<uint32_t>& recnos);

    // After a pack: takes the open lock on the new file `fd` (not yet at the table's path) and
    // makes it this lock's file. The old file keeps its locks until its descriptor is closed,
    // so that nobody gets hold of it between now and the rename.
    void MoveTo(int fd);

    // "10 Sekunden", "0,5 Sekunden": a wait as the messages give it.
    static std::string WaitText(std::chrono::milliseconds wait);

private:
    [[noreturn]] void Busy(const std::string& what) const;

    int m_fd;
    std::string m_path;
    OpenKind m_kind;
    int m_writeDepth = 0;
    int m_readDepth = 0;
    bool m_committing = false;
};

}  // namespace xbase
