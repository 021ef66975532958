// SPDX-License-Identifier: MIT
#include "engine/block_source.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/descriptor.h"

namespace tfo {

// Adds to `n` the bytes it puts at `buffer`, which already points past those held. `size` must not
// be 0, as a count of 0 means the end.
BlockSource::Got BlockSource::read(char* buffer, std::size_t size, std::size_t& n, bool wait) {
  if (fd < 0) {
    std::size_t got = std::min(size, memory.size());
    if (got > 0) std::memcpy(buffer, memory.data(), got);
    memory.remove_prefix(got);
    n += got;
    return got == 0 ? Got::end : Got::bytes;
  }
  if (streams && !wait) {
    pollfd p{fd, POLLIN, 0};
    // A timeout of 0 only looks. A hang-up or an error also makes poll return nonzero, and the
    // read below then reports it.
    int ready = ::poll(&p, 1, 0);
    if (ready == 0) return Got::nothing_yet;
  }
  ssize_t got = read_waiting(fd, buffer, size);
  if (got < 0) {
    failed = true;
    // Saved at once, before another call can change errno.
    error = errno;
    return Got::end;
  }
  if (got == 0) return Got::end;
  n += static_cast<std::size_t>(got);
  return Got::bytes;
}

BlockSource descriptor_source(int fd) {
  BlockSource source;
  source.fd = fd;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    // A terminal is neither, so reading it may block even without `wait`.
    source.streams = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
    source.seekable = S_ISREG(st.st_mode);
  }
  // The blocks' offsets count from where the descriptor stood.
  if (source.seekable) source.start = ::lseek(fd, 0, SEEK_CUR);
  return source;
}

BlockSource memory_source(std::string_view bytes) {
  BlockSource source;
  // Only the view is kept: the bytes must outlive the source.
  source.memory = bytes;
  return source;
}

}  // namespace tfo
