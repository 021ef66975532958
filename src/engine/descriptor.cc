// SPDX-License-Identifier: MIT
#include "engine/descriptor.h"

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace tfo {
namespace {

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits until the descriptor is ready for `events`, or reports a hang-up or
// an error, which the next read or write then meets. False when poll itself
// fails for a reason other than an interruption.
bool wait_for(int fd, short events) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, -1);
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

}  // namespace

ssize_t read_waiting(int fd, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (!would_block(errno)) return n;
    int error = errno;
    if (!wait_for(fd, POLLIN)) {
      errno = error;
      return -1;
    }
  }
}

ssize_t write_waiting(int fd, const char* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::write(fd, data, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (!would_block(errno)) return n;
    int error = errno;
    if (!wait_for(fd, POLLOUT)) {
      errno = error;
      return -1;
    }
  }
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write_waiting(fd, text.data(), text.size());
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool write_all_pieces(int fd, iovec* pieces, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::writev(fd, pieces, static_cast<int>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && would_block(errno)) {
      if (!wait_for(fd, POLLOUT)) return false;
      continue;
    }
    if (n <= 0) return false;
    auto done = static_cast<std::size_t>(n);
    while (count > 0 && done >= pieces->iov_len) {
      done -= pieces->iov_len;
      ++pieces;
      --count;
    }
    if (count > 0) {
      pieces->iov_base = static_cast<char*>(pieces->iov_base) + done;
      pieces->iov_len -= done;
    }
  }
  return true;
}

}  // namespace tfo
