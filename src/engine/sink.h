// SPDX-License-Identifier: MIT
// Output sink: the one way the console prints.
//
// A Sink holds two streams, standard output and standard error. Each stream
// either appends to a string (tests, fuzzing) or gathers bytes in a buffer
// that is handed to a file descriptor in large writes (the program). Nothing
// is written to a global stream.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "model/inline.h"

namespace tfo {

class OutputThread;

/// One stream: a buffer in front of a file descriptor, or a string to append to.
struct Stream {
  int fd = -1;                  ///< target descriptor when `text` is null
  std::string* text = nullptr;  ///< target string (tests); bytes go there unbuffered
  /// With no descriptor: where the buffered bytes go when they are handed over.
  std::string* spill = nullptr;
  /// When set, a thread that writes the buffered bytes to `fd` (engine/output_thread.h).
  OutputThread* writer = nullptr;
  bool failed = false;   ///< a write to `fd` failed; later bytes are dropped
  std::size_t used = 0;  ///< bytes waiting in `buffer`
  char buffer[1 << 16];
};

/// Standard output and standard error as the program sees them.
struct Sink {
  Stream out;
  Stream err;
  /// Both streams reach the same place (a terminal, one file or one pipe):
  /// output is flushed before each error text, and error texts go out at once,
  /// so a merged transcript keeps the order of events.
  bool merged = false;
  /// Both streams are one open file description or one pipe or socket, and no
  /// terminal: error texts join standard output's buffer in order, so a merged
  /// run makes as few writes as a separate one.
  bool shared = false;
};

/// Binds the sink to two descriptors and finds out whether they reach the same place.
void bind_descriptors(Sink& sink, int out_fd, int err_fd);
/// Whether a writer thread (engine/output_thread.h) may write standard
/// output's buffers and keep every byte in its place: standard output is a
/// descriptor, and error texts do not have to be written between its bytes
/// (separate places, or one shared buffer).
bool writer_fits(const Sink& sink);
/// Binds the sink to two strings; every byte is appended at once.
void bind_strings(Sink& sink, std::string* out, std::string* err);
/// Binds the sink to two strings that get the bytes each time the buffers are
/// handed over (flush, or a full buffer), as a descriptor would; with
/// `shared`, error texts go into standard output's buffer, and `err` gets
/// nothing.
void bind_spills(Sink& sink, std::string* out, std::string* err, bool shared);

/// Writes text to standard output when it does not fit the buffer, or for strings.
TFO_NOINLINE void emit_slow(Sink& sink, std::string_view text);
/// Writes text to standard output.
TFO_INLINE void emit(Sink& sink, std::string_view text) {
  Stream& s = sink.out;
  if (s.text == nullptr && text.size() <= sizeof s.buffer - s.used) {
    std::memcpy(s.buffer + s.used, text.data(), text.size());
    s.used += text.size();
    return;
  }
  emit_slow(sink, text);
}
/// Makes room for `size` bytes (at most the buffer's size) at the end of standard
/// output's buffer, handing the buffered bytes over first when they leave too
/// little, and returns where they go. Nothing counts as written until `commit`.
char* reserve_slow(Sink& sink, std::size_t size);
inline char* reserve(Sink& sink, std::size_t size) {
  Stream& s = sink.out;
  if (s.text == nullptr && size <= sizeof s.buffer - s.used) return s.buffer + s.used;
  return reserve_slow(sink, size);
}
/// Writes the bytes put from the last `reserve` up to `end` to standard output.
void commit_slow(Sink& sink, const char* end);
inline void commit(Sink& sink, const char* end) {
  Stream& s = sink.out;
  if (s.text == nullptr) {
    s.used = static_cast<std::size_t>(end - s.buffer);
    return;
  }
  commit_slow(sink, end);
}
/// Writes text to standard error, keeping the order of a merged transcript.
void emit_error(Sink& sink, std::string_view text);
/// Hands everything buffered to its descriptor, and waits until a writer
/// thread has written it.
void flush(Sink& sink);
/// Hands everything buffered over without waiting for a writer thread.
void hand_over(Sink& sink);
/// The bytes standard output has taken: those spilled so far and those
/// buffered, for a sink bound with bind_spills; those buffered otherwise.
inline std::size_t output_size(const Sink& sink) {
  return sink.out.used + (sink.out.spill != nullptr ? sink.out.spill->size() : 0);
}
/// True once standard output can no longer be written.
inline bool output_failed(const Sink& sink) { return sink.out.failed; }

}  // namespace tfo
