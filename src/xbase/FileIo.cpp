#include "FileIo.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace xbase {

int64_t PreadFully(int fd, uint64_t offset, char* dst, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, dst + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
}

bool PwriteFully(int fd, uint64_t offset, const char* src, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pwrite(fd, src + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(r);
    }
    return true;
}

}  // namespace xbase
