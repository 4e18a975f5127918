#include "FileLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "EngineSettings.h"
#include "SystemError.h"
#include "XbaseError.h"

namespace xbase {

namespace {

// Lock bytes far beyond any real table content.
constexpr off_t kOpenLockOffset = 0x7FFFFFF0;
constexpr off_t kWriteLockOffset = 0x7FFFFFF1;
constexpr off_t kCommitLockOffset = 0x7FFFFFF2;
// Record n is locked at kRecordLockBase + n.
constexpr off_t kRecordLockBase = 0x40000000;
constexpr uint32_t kMaxLockableRecord = 0x3FFFFFEF;
// Others keep a table open for long: an exclusive open waits only this long.
constexpr auto kExclusiveRetry = std::chrono::milliseconds(500);

using Clock = std::chrono::steady_clock;

bool SetLock(int fd, short type, off_t offset, off_t length = 1) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        return false;
    }
}

bool Conflict() {
    return errno == EAGAIN || errno == EACCES;
}

// Lock bytes by which waiters line up (see Acquire).
constexpr off_t kOpenQueueOffset = 0x7FFFFFF4;
constexpr off_t kWriteQueueOffset = 0x7FFFFFF5;
constexpr off_t kCommitQueueOffset = 0x7FFFFFF6;

// Polling alone would let a process that takes a lock again and again keep it from a waiter
// for ever. So a waiter lines up by a shared lock on a queue byte, and whoever wants a lock
// while others wait in line lets them go first.
struct Queue {
    off_t byte = -1;
    bool lineUp = false;   // wait in line (visible to the others)
    bool giveWay = false;  // let those in line go first
};

// Whether another holder waits in line at `byte`.
bool OthersInLine(int fd, off_t byte) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Takes the lock, trying again with short pauses until `wait` has passed. Returns false when
// others kept it that long; throws for errors other than a conflict.
bool Acquire(int fd, short type, off_t offset, off_t length, std::chrono::milliseconds wait,
             const std::string& path, Queue queue = {}) {
    using std::chrono::microseconds;
    const auto deadline = Clock::now() + wait;
    bool inLine = false;
    auto pause = microseconds(250);
    for (;;) {
        const bool giveWay = queue.giveWay && !inLine && OthersInLine(fd, queue.byte);
        if (!giveWay) {
            if (SetLock(fd, type, offset, length)) {
                if (inLine) SetLock(fd, F_UNLCK, queue.byte);
                return true;
            }
            if (!Conflict()) {
                if (inLine) SetLock(fd, F_UNLCK, queue.byte);
                throw LockError(path, "Sperren nicht möglich: " + ErrnoText());
            }
        } else {
            pause = microseconds(2000);  // those in line poll faster than this
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            if (inLine) SetLock(fd, F_UNLCK, queue.byte);
            return false;
        }
        if (queue.lineUp && !inLine) inLine = SetLock(fd, F_RDLCK, queue.byte);
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, microseconds(1000));
    }
}

// The first byte of [offset, offset + length) that another holder locks, or -1.
off_t FirstHeld(int fd, off_t offset, off_t length) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return -1;
    return std::max<off_t>(fl.l_start, offset);
}

std::chrono::milliseconds LockWait() {
    return CurrentEngineSettings().lockWait;
}

// Runs of consecutive records: (first, count).
std::vector<std::pair<uint32_t, uint32_t>> Runs(const std::vector<uint32_t>& recnos) {
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (uint32_t r : recnos) {
        if (!runs.empty() && runs.back().first + runs.back().second == r) {
            ++runs.back().second;
        } else {
            runs.emplace_back(r, 1);
        }
    }
    return runs;
}

}  // namespace

std::string FileLock::WaitText(std::chrono::milliseconds wait) {
    const auto ms = wait.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += "," + fraction;
    }
    return text + (ms == 1000 ? " Sekunde" : " Sekunden");
}

void FileLock::Busy(const std::string& what) const {
    throw LockError(m_path, what + "; nach " + WaitText(LockWait()) + " Wartezeit abgebrochen");
}

FileLock::FileLock(int fd, std::string path, OpenKind kind, bool wait)
    : m_fd(fd), m_path(std::move(path)), m_kind(kind) {
    if (kind == OpenKind::None) return;
    const bool exclusive = kind == OpenKind::Exclusive;
    const auto patience = !wait ? std::chrono::milliseconds(0)
                          : exclusive
                              ? std::min(LockWait(), std::chrono::milliseconds(kExclusiveRetry))
                              : LockWait();
    // An exclusive open lines up; shared ones let it go first.
    const Queue queue{kOpenQueueOffset, exclusive, !exclusive};
    if (Acquire(m_fd, exclusive ? F_WRLCK : F_RDLCK, kOpenLockOffset, 1, patience, m_path, queue))
        return;
    throw LockError(m_path, exclusive ? "Die Tabelle wird an einem anderen Arbeitsplatz benutzt; "
                                        "exklusiver Zugriff ist nicht möglich"
                                      : "Die Tabelle ist an einem anderen Arbeitsplatz exklusiv "
                                        "geöffnet; nach " +
                                            WaitText(patience) + " Wartezeit abgebrochen");
}

FileLock::~FileLock() {
    // Closing the descriptor releases every lock of it; a lock object may end before that.
    if (m_writeDepth > 0) SetLock(m_fd, F_UNLCK, kWriteLockOffset);
    if (m_readDepth > 0 || m_committing) SetLock(m_fd, F_UNLCK, kCommitLockOffset);
    if (m_kind != OpenKind::None) SetLock(m_fd, F_UNLCK, kOpenLockOffset);
}

void FileLock::LockWrite() {
    if (m_writeDepth > 0) {
        ++m_writeDepth;
        return;
    }
    if (!Acquire(m_fd, F_WRLCK, kWriteLockOffset, 1, LockWait(), m_path,
                 {kWriteQueueOffset, true, true}))
        Busy("Die Tabelle ist an einem anderen Arbeitsplatz gesperrt");
    m_writeDepth = 1;
}

bool FileLock::TryLockWrite() {
    if (m_writeDepth == 0 && !SetLock(m_fd, F_WRLCK, kWriteLockOffset)) return false;
    ++m_writeDepth;
    return true;
}

void FileLock::UnlockWrite() {
    if (m_writeDepth == 0) return;
    if (--m_writeDepth == 0) SetLock(m_fd, F_UNLCK, kWriteLockOffset);
}

void FileLock::LockCommit() {
    // Readers let a writer in line go first.
    if (!Acquire(m_fd, F_WRLCK, kCommitLockOffset, 1, LockWait(), m_path,
                 {kCommitQueueOffset, true, false}))
        Busy("Die Tabelle wird an einem anderen Arbeitsplatz gelesen und bleibt gesperrt");
    m_committing = true;
}

void FileLock::UnlockCommit() {
    if (!m_committing) return;
    m_committing = false;
    // A read of this holder that began before goes on under its shared lock.
    SetLock(m_fd, m_readDepth > 0 ? F_RDLCK : F_UNLCK, kCommitLockOffset);
}

void FileLock::LockRead() {
    if (m_readDepth > 0 || m_writeDepth > 0 || m_committing) {
        ++m_readDepth;
        return;
    }
    if (!Acquire(m_fd, F_RDLCK, kCommitLockOffset, 1, LockWait(), m_path,
                 {kCommitQueueOffset, false, true}))
        Busy("Die Tabelle wird an einem anderen Arbeitsplatz geändert und bleibt gesperrt");
    m_readDepth = 1;
}

void FileLock::UnlockRead() {
    if (m_readDepth == 0) return;
    if (--m_readDepth == 0 && !m_committing) SetLock(m_fd, F_UNLCK, kCommitLockOffset);
}

uint32_t FileLock::LockRecords(const std::vector<uint32_t>& recnos,
                               std::chrono::milliseconds wait) {
    if (!recnos.empty() && recnos.back() > kMaxLockableRecord)
        throw LockError(
            m_path, "Datensatz " + std::to_string(recnos.back()) + " kann nicht gesperrt werden");
    const auto runs = Runs(recnos);
    const auto deadline = Clock::now() + wait;
    size_t held = 0;
    auto pause = std::chrono::microseconds(500);
    while (held < runs.size()) {
        const off_t start = kRecordLockBase + runs[held].first;
        const off_t length = runs[held].second;
        if (SetLock(m_fd, F_WRLCK, start, length)) {
            ++held;
            continue;
        }
        if (!Conflict()) throw LockError(m_path, "Sperren nicht möglich: " + ErrnoText());
        const auto now = Clock::now();
        if (now >= deadline) {
            const off_t blocked = FirstHeld(m_fd, start, length);
            for (size_t i = 0; i < held; ++i)
                SetLock(m_fd, F_UNLCK, kRecordLockBase + runs[i].first, runs[i].second);
            return blocked < 0 ? runs[held].first
                               : static_cast<uint32_t>(blocked - kRecordLockBase);
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    return 0;
}

void FileLock::UnlockRecords(const std::vector<uint32_t>& recnos) {
    for (const auto& [first, count] : Runs(recnos))
        SetLock(m_fd, F_UNLCK, kRecordLockBase + first, count);
}

void FileLock::MoveTo(int fd) {
    const short type = m_kind == OpenKind::Exclusive ? F_WRLCK : F_RDLCK;
    if (m_kind != OpenKind::None && !SetLock(fd, type, kOpenLockOffset))
        throw LockError(m_path, "die neu geschriebene Tabelle kann nicht gesperrt werden");
    m_fd = fd;
    m_writeDepth = 0;
    m_readDepth = 0;
    m_committing = false;
}

}  // namespace xbase
