#include "FileLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "SystemError.h"
#include "XbaseError.h"

namespace xbase {

namespace {

// Lock bytes far beyond any real table content.
constexpr off_t kOpenLockOffset = 0x7FFFFFF0;
constexpr off_t kWriteLockOffset = 0x7FFFFFF1;
// A brief open by another process (one SQL statement) should not make an exclusive open fail.
constexpr auto kOpenRetryTime = std::chrono::milliseconds(500);

bool SetLock(int fd, short type, off_t offset, bool wait) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        return false;
    }
}

}  // namespace

FileLock::FileLock(int fd, std::string path, OpenKind kind)
    : m_fd(fd), m_path(std::move(path)), m_kind(kind) {
    const short type = kind == OpenKind::Exclusive ? F_WRLCK : F_RDLCK;
    const auto deadline = std::chrono::steady_clock::now() + kOpenRetryTime;
    while (!SetLock(m_fd, type, kOpenLockOffset, false)) {
        if (errno != EAGAIN && errno != EACCES) {
            throw LockError(m_path, std::string("Sperren nicht möglich: ") + ErrnoText());
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw LockError(m_path,
                            kind == OpenKind::Exclusive
                                ? "Tabelle wird von einem anderen Programm benutzt; "
                                  "exklusiver Zugriff ist nicht möglich"
                                : "Tabelle ist von einem anderen Programm exklusiv geöffnet");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FileLock::~FileLock() {
    if (m_writeDepth > 0) SetLock(m_fd, F_UNLCK, kWriteLockOffset, false);
    SetLock(m_fd, F_UNLCK, kOpenLockOffset, false);
}

void FileLock::LockWrite() {
    if (m_writeDepth++ > 0) return;
    if (!SetLock(m_fd, F_WRLCK, kWriteLockOffset, true)) {
        m_writeDepth = 0;
        throw LockError(m_path, std::string("Schreibsperre nicht möglich: ") + ErrnoText());
    }
}

void FileLock::UnlockWrite() {
    if (m_writeDepth == 0) return;
    if (--m_writeDepth == 0) SetLock(m_fd, F_UNLCK, kWriteLockOffset, false);
}

void FileLock::Rebind(int fd) {
    const short type = m_kind == OpenKind::Exclusive ? F_WRLCK : F_RDLCK;
    if (!SetLock(fd, type, kOpenLockOffset, false)) {
        throw LockError(m_path, "die neu geschriebene Tabelle kann nicht gesperrt werden");
    }
    SetLock(m_fd, F_UNLCK, kOpenLockOffset, false);
    m_fd = fd;
}

}  // namespace xbase
