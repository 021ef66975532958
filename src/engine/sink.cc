// SPDX-License-Identifier: MIT
#include "engine/sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/kcmp.h>
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <cstring>

#include "engine/descriptor.h"
#include "engine/output_thread.h"

namespace tfo {
namespace {

void write_stream(Stream& s, const char* data, std::size_t size) {
  if (s.spill != nullptr) {
    s.spill->append(data, size);
    return;
  }
  if (s.writer != nullptr) {
    if (!s.failed) s.writer->hand_over(data, size);
    if (s.writer->failed()) s.failed = true;
    return;
  }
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

// Where two descriptors lead, as far as the order of their bytes goes.
enum class Place {
  separate,  ///< two places, or devices such as /dev/null: each stream keeps its own buffer
  same,      ///< one regular file through two open file descriptions, each with its offset
  shared,    ///< one open file description, or one pipe or socket: one sequence of bytes
};

// Whether two descriptors of this process share one open file description:
// kcmp(2) where the kernel offers it, otherwise whether changing the status
// flags through one shows through the other. The flag changed is O_NONBLOCK,
// which means nothing for a regular file, and it is set back at once.
bool same_description(int a, int b) {
#if defined(__linux__)
  pid_t self = ::getpid();
  long same = ::syscall(SYS_kcmp, self, self, KCMP_FILE, a, b);
  if (same >= 0) return same == 0;
#endif
  int flags_a = ::fcntl(a, F_GETFL);
  int flags_b = ::fcntl(b, F_GETFL);
  if (flags_a < 0 || flags_a != flags_b) return false;
  if (::fcntl(a, F_SETFL, flags_a ^ O_NONBLOCK) != 0) return false;
  bool shows = ::fcntl(b, F_GETFL) == (flags_a ^ O_NONBLOCK);
  ::fcntl(a, F_SETFL, flags_a);
  return shows;
}

// A pipe or a socket is one sequence of bytes however it was opened; a regular
// file is one only through one open file description, since each description
// writes at its own offset.
Place place_of(int a, int b) {
  struct stat sa {
  }, sb{};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return Place::separate;
  if (sa.st_dev != sb.st_dev || sa.st_ino != sb.st_ino) return Place::separate;
  if (S_ISFIFO(sa.st_mode) || S_ISSOCK(sa.st_mode)) return Place::shared;
  if (!S_ISREG(sa.st_mode)) return Place::separate;
  return same_description(a, b) ? Place::shared : Place::same;
}

}  // namespace

void bind_descriptors(Sink& sink, int out_fd, int err_fd) {
  sink.out.fd = out_fd;
  sink.err.fd = err_fd;
  sink.out.text = sink.err.text = nullptr;
  sink.out.spill = sink.err.spill = nullptr;
  sink.out.writer = sink.err.writer = nullptr;
  sink.out.failed = sink.err.failed = false;
  sink.out.used = sink.err.used = 0;
  // A terminal on standard error sees each error text at once.
  Place place = ::isatty(err_fd) == 1 ? Place::same : place_of(out_fd, err_fd);
  sink.merged = place != Place::separate;
  sink.shared = place == Place::shared;
}

bool writer_fits(const Sink& sink) {
  return sink.out.text == nullptr && sink.out.spill == nullptr && sink.out.fd >= 0 &&
         (!sink.merged || sink.shared);
}

void bind_strings(Sink& sink, std::string* out, std::string* err) {
  sink.out.text = out;
  sink.err.text = err;
  sink.merged = sink.shared = false;
}

void bind_spills(Sink& sink, std::string* out, std::string* err, bool shared) {
  sink.out.fd = sink.err.fd = -1;
  sink.out.text = sink.err.text = nullptr;
  sink.out.spill = out;
  sink.err.spill = err;
  sink.out.writer = sink.err.writer = nullptr;
  sink.out.failed = sink.err.failed = false;
  sink.out.used = sink.err.used = 0;
  sink.merged = false;
  sink.shared = shared;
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
  // Once standard output has failed, error texts still go to standard error.
  if (sink.shared && !sink.out.failed) {
    put(sink.out, text);
    return;
  }
  if (sink.merged) flush_stream(sink.out);
  put(sink.err, text);
  if (sink.merged) flush_stream(sink.err);
}

void flush(Sink& sink) {
  flush_stream(sink.out);
  if (sink.out.writer != nullptr) {
    sink.out.writer->drain();
    if (sink.out.writer->failed()) sink.out.failed = true;
  }
  flush_stream(sink.err);
}

void hand_over(Sink& sink) {
  flush_stream(sink.out);
  flush_stream(sink.err);
}

}  // namespace tfo
