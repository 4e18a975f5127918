#pragma once

#include <string>

namespace xbase {

// Locks of one open table file, shared between processes through open-file-description locks
// on bytes far beyond the data (they never cover real content and never block reads):
//   - the open lock: shared while the table is open shared or read-only, exclusive while it is
//     open exclusively, taken without waiting;
//   - the write lock: exclusive, taken (waiting) around every append, record write and index
//     change, so that writers of several processes take turns.
class FileLock {
public:
    enum class OpenKind { Shared, Exclusive };

    // Takes the open lock on `fd`; throws LockError naming `path` when another process holds a
    // conflicting one.
    FileLock(int fd, std::string path, OpenKind kind);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void LockWrite();
    void UnlockWrite();

    // Moves the locks to another descriptor of the same table (after a pack replaced the file).
    void Rebind(int fd);

    class WriteGuard {
    public:
        explicit WriteGuard(FileLock* lock) : m_lock(lock) {
            if (m_lock) m_lock->LockWrite();
        }
        ~WriteGuard() {
            if (m_lock) m_lock->UnlockWrite();
        }
        WriteGuard(const WriteGuard&) = delete;
        WriteGuard& operator=(const WriteGuard&) = delete;

    private:
        FileLock* m_lock;
    };

private:
    int m_fd;
    std::string m_path;
    OpenKind m_kind;
    int m_writeDepth = 0;
};

}  // namespace xbase
