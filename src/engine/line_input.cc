// SPDX-License-Identifier: MIT
#include "engine/line_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/descriptor.h"
#include "parse/byte_paths.h"

namespace tfo {
namespace {

// "tfo-decide: NAME: REASON" for a named source that failed.
void report_source(LineInput& in, Sink& sink, int error) {
  std::string message = "tfo-decide: ";
  message.append(in.source);
  message += ": ";
  message += std::strerror(error);
  message += '\n';
  emit_error(sink, message);
  in.source_failed = true;
}

// Moves the unread bytes to the front of the block and reads more behind them.
void refill(LineInput& in, Sink& sink) {
  std::size_t left = in.end - in.begin;
  std::memmove(in.block, in.block + in.begin, left);
  in.begin = 0;
  in.end = left;
  // Whoever drives the program sees everything up to here before it answers
  // (a writer thread, which only a regular file as input gets, is not waited for).
  hand_over(sink);
  for (;;) {
    std::size_t room = sizeof in.block - in.end;
    ssize_t n = in.read_more != nullptr ? in.read_more(in.read_context, in.block + in.end, room)
                                        : read_waiting(in.fd, in.block + in.end, room);
    if (n > 0) {
      in.end += static_cast<std::size_t>(n);
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) in.error = errno;
    if (n < 0 && in.named) {
      report_source(in, sink, errno);
    } else if (n < 0) {
      in.failed = true;
    }
    in.ended = true;
    return;
  }
}

// Goes on to the next named source, if any is left: closes the one read so
// far (unless it is standard input) and opens the next. Returns false when
// none is left.
bool next_source(LineInput& in, Sink& sink) {
  while (in.pending_count > 0) {
    if (in.fd >= 0 && in.fd != in.stdin_fd) ::close(in.fd);
    in.fd = -1;
    in.source = *in.pending++;
    --in.pending_count;
    in.next_line = in.first_line;
    in.first_line = 1;
    in.fresh = true;
    in.begin = in.end = 0;
    in.ended = false;
    if (in.source == "-") {
      in.fd = in.stdin_fd;
      return true;
    }
    // The name is a file to read, nothing else: no terminal or device
    // becomes ours to keep open.
    std::string path(in.source);
    in.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in.fd >= 0) return true;
    report_source(in, sink, errno);
  }
  if (in.fd >= 0 && in.fd != in.stdin_fd) ::close(in.fd);
  in.fd = -1;
  in.ended = true;
  return false;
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
  in.ended = in.failed = in.named = in.source_failed = false;
  in.begin = in.end = 0;
  in.source = "-";
  in.next_line = in.first_line = 1;
  in.fresh = true;
}

void bind_files(LineInput& in, const std::string_view* names, std::size_t count, int stdin_fd) {
  in.from_memory = false;
  in.failed = in.source_failed = false;
  in.named = true;
  in.stdin_fd = stdin_fd;
  in.fd = -1;
  in.pending = names;
  in.pending_count = count;
  in.first_line = 1;
  in.begin = in.end = 0;
  // Nothing is read until the first line is asked for; then the first file opens.
  in.ended = true;
}

void bind_memory(LineInput& in, std::string_view bytes) {
  in.from_memory = true;
  in.named = in.source_failed = false;
  in.source = "-";
  in.next_line = in.first_line = 1;
  in.fresh = true;
  in.memory = bytes;
  in.ended = true;
  in.failed = false;
  in.begin = 0;
  in.end = bytes.size();
}

bool read_line(LineInput& in, Sink& sink, std::string_view& line) {
  const char* base = in.from_memory ? in.memory.data() : in.block;
  std::size_t len = line_length(base + in.begin, in.end - in.begin);
  for (;;) {
    while (len == 0 && !in.ended) {
      refill(in, sink);
      len = line_length(in.block + in.begin, in.end - in.begin);
    }
    if (len == 0) len = in.end - in.begin;  // the last line, without a line feed
    if (len != 0) break;
    // Each named source ends its last line at its own end.
    if (!in.named || !next_source(in, sink)) return false;
  }
  line = std::string_view((in.from_memory ? in.memory.data() : in.block) + in.begin, len);
  in.begin += len;
  in.line_number = in.next_line;
  if (line.back() == '\n') ++in.next_line;
  return true;
}

bool skip_rest_of_line(LineInput& in, Sink& sink, std::size_t& bytes) {
  for (;;) {
    const char* base = (in.from_memory ? in.memory.data() : in.block) + in.begin;
    std::size_t size = in.end - in.begin;
    if (const void* feed = std::memchr(base, '\n', size)) {
      auto len = static_cast<std::size_t>(static_cast<const char*>(feed) - base);
      bytes += len;
      in.begin += len + 1;
      ++in.next_line;
      return true;
    }
    bytes += size;
    in.begin = in.end;
    if (in.ended) return false;
    refill(in, sink);
  }
}

}  // namespace tfo
