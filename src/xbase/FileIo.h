#pragma once

#include <cstddef>
#include <cstdint>

namespace xbase {

// Positional reads and writes of whole buffers on a file descriptor: short transfers are
// continued and calls interrupted by a signal are repeated.

// Reads `n` bytes at `offset` into `dst`. Returns the number of bytes read, fewer than `n` only
// where the file ends; -1 on an error, with errno set.
int64_t PreadFully(int fd, uint64_t offset, char* dst, size_t n);
// Writes the `n` bytes of `src` at `offset`. Returns false on an error, with errno set.
bool PwriteFully(int fd, uint64_t offset, const char* src, size_t n);

}  // namespace xbase
