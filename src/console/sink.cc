// SPDX-License-Identifier: MIT
#include "console/sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/descriptor.h"

namespace tfo {
namespace {

void write_stream(Stream& s, const char* data, std::size_t size) {
  if (!s.failed && !write_all(s.fd, {data, size})) s.failed = true;
}

void flush_stream(Stream& s) {
  if (s.text == nullptr && s.used > 0) write_stream(s, s.buffer, s.used);
  s.used = 0;
}

void put(Stream& s, std::string_view t) {
  if (s.text != nullptr) {
    s.text->append(t);
    return;
  }
  if (s.failed) return;
  if (s.used + t.size() > sizeof s.buffer) {
    flush_stream(s);
    if (t.size() >= sizeof s.buffer) {
      write_stream(s, t.data(), t.size());
      return;
    }
  }
  std::memcpy(s.buffer + s.used, t.data(), t.size());
  s.used += t.size();
}

// Two descriptors reach the same place when both are one regular file, pipe
// or socket. /dev/null and other devices count as separate places, so that
// each stream keeps its own buffer there; a terminal on standard error is
// handled by the caller.
bool same_place(int a, int b) {
  struct stat sa {
  }, sb{};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  if (sa.st_dev != sb.st_dev || sa.st_ino != sb.st_ino) return false;
  return S_ISREG(sa.st_mode) || S_ISFIFO(sa.st_mode) || S_ISSOCK(sa.st_mode);
}

}  // namespace

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write_waiting(fd, text.data(), text.size());
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void bind_descriptors(Sink& sink, int out_fd, int err_fd) {
  sink.out.fd = out_fd;
  sink.err.fd = err_fd;
  sink.out.text = sink.err.text = nullptr;
  sink.merged = ::isatty(err_fd) == 1 || same_place(out_fd, err_fd);
}

void bind_strings(Sink& sink, std::string* out, std::string* err) {
  sink.out.text = out;
  sink.err.text = err;
  sink.merged = false;
}

void emit_slow(Sink& sink, std::string_view text) { put(sink.out, text); }

char* reserve_slow(Sink& sink, std::size_t size) {
  Stream& s = sink.out;
  // A string target gets the bytes from the front of the buffer, at commit.
  if (s.text != nullptr) return s.buffer;
  if (size > sizeof s.buffer - s.used) flush_stream(s);
  return s.buffer + s.used;
}

void commit_slow(Sink& sink, const char* end) {
  Stream& s = sink.out;
  s.text->append(s.buffer, static_cast<std::size_t>(end - s.buffer));
}

void emit_error(Sink& sink, std::string_view text) {
  if (sink.merged) flush_stream(sink.out);
  put(sink.err, text);
  if (sink.merged) flush_stream(sink.err);
}

void flush(Sink& sink) {
  flush_stream(sink.out);
  flush_stream(sink.err);
}

}  // namespace tfo
