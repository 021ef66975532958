// SPDX-License-Identifier: MIT
// The answers of blocks on their way to standard output, in input order:
// through the sink (strings in tests, or a descriptor with a writer thread),
// or, where standard output is a descriptor that no writer thread serves,
// gathered and handed to writev(2) as they are, not copied again.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/sink.h"

namespace tfo {

/// The answers of the blocks taken, sent on in the order they are taken.
class OrderedOutput {
 public:
  /// The most answers one writev(2) takes.
  static constexpr std::size_t kBlocksPerWrite = 16;

  /// Writes to the sink's standard output, and flushes what the sink holds
  /// when the answers bypass its buffer.
  explicit OrderedOutput(Sink& sink);

  /// Sends an answer on, after those sent before. Its bytes must stay as they
  /// are until released() counts it.
  void send(std::string& answer);
  /// Writes `answer` at once, after everything sent before, then `errors`
  /// to standard error. Does not count as sent.
  void put_now(std::string_view answer, std::string_view errors);
  /// Writes the answers gathered for writev, in order.
  void write_pending();
  /// How many answers sent are out, so that their bytes may change.
  std::size_t released() const { return released_count; }

 private:
  // How the answers reach standard output.
  enum class Path {
    sink,    // through the sink
    writev,  // gathered for writev(2)
  };
  Sink& sink;
  const Path path;
  iovec pending[kBlocksPerWrite];
  std::size_t pending_count = 0;  // answers gathered, empty ones too
  std::size_t pending_pieces = 0;
  std::size_t released_count = 0;
};

}  // namespace tfo
