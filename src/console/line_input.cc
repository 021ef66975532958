// SPDX-License-Identifier: MIT
#include "console/line_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/byte_paths.h"

namespace tfo {
namespace {

// Moves the unread bytes to the front of the block and reads more behind them.
void refill(LineInput& in, Sink& sink) {
  std::size_t left = in.end - in.begin;
  std::memmove(in.block, in.block + in.begin, left);
  in.begin = 0;
  in.end = left;
  // Whoever drives the program sees everything up to here before it answers.
  flush(sink);
  for (;;) {
    ssize_t n = ::read(in.fd, in.block + in.end, sizeof in.block - in.end);
    if (n > 0) {
      in.end += static_cast<std::size_t>(n);
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) in.failed = true;
    in.ended = true;
    return;
  }
}

// The length of the line starting at `data`, of which `size` bytes are known.
// Returns 0 when no line feed lies within the first kMaxLine bytes and fewer
// than kMaxLine bytes are known.
std::size_t line_length(const char* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t found = line_feed_end(data, size < kMaxLine ? size : kMaxLine);
  if (found != 0) return found;
  return size >= kMaxLine ? kMaxLine : 0;
}

}  // namespace

void bind_descriptor(LineInput& in, int fd) {
  in.fd = fd;
  in.from_memory = false;
  in.ended = in.failed = false;
  in.begin = in.end = 0;
}

void bind_memory(LineInput& in, std::string_view bytes) {
  in.from_memory = true;
  in.memory = bytes;
  in.ended = true;
  in.failed = false;
  in.begin = 0;
  in.end = bytes.size();
}

bool read_line(LineInput& in, Sink& sink, std::string_view& line) {
  const char* base = in.from_memory ? in.memory.data() : in.block;
  std::size_t len = line_length(base + in.begin, in.end - in.begin);
  while (len == 0 && !in.ended) {
    refill(in, sink);
    len = line_length(in.block + in.begin, in.end - in.begin);
  }
  if (len == 0) len = in.end - in.begin;  // the last line, without a line feed
  if (len == 0) return false;
  line = std::string_view((in.from_memory ? in.memory.data() : in.block) + in.begin, len);
  in.begin += len;
  return true;
}

}  // namespace tfo
