// SPDX-License-Identifier: MIT
// Standard input, read in large blocks and cut into lines in memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/sink.h"

namespace tfo {

/// Longest piece handed out as one line: what a 255-byte line buffer holds.
inline constexpr std::size_t kMaxLine = 254;

/// A source of lines: a file descriptor read in blocks, or bytes in memory.
struct LineInput {
  int fd = -1;               ///< source descriptor, when `memory` is not used
  bool from_memory = false;  ///< read `memory` instead of `fd`
  std::string_view memory;   ///< the whole input, when from_memory
  bool ended = false;        ///< no more bytes will come
  bool failed = false;       ///< reading stopped on an error, not at the end
  std::size_t begin = 0;     ///< first unread byte in `block` (or `memory`)
  std::size_t end = 0;       ///< one past the last byte read into `block`
  char block[1 << 16];
};

/// Reads lines from a descriptor.
void bind_descriptor(LineInput& in, int fd);
/// Reads lines from bytes in memory, which must outlive the input.
void bind_memory(LineInput& in, std::string_view bytes);

/// Takes the next line: the bytes up to and including the next line feed, at
/// most kMaxLine of them, or what is left at the end. The view stays valid until
/// the next call. Flushes the sink before it waits for input. Returns false when
/// no byte is left, at the end of input or after a read error (`failed` set).
bool read_line(LineInput& in, Sink& sink, std::string_view& line);

}  // namespace tfo
