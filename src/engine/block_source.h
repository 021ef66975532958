// SPDX-License-Identifier: MIT
// The bytes that the answers in blocks cut into blocks: a descriptor (a
// regular file, a pipe or a socket) or bytes in memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace tfo {

/// Bytes from a descriptor or from memory.
struct BlockSource {
  int fd = -1;              ///< the descriptor read; -1 for `memory`
  std::string_view memory;  ///< the bytes not yet read, without a descriptor
  bool streams = false;     ///< a pipe or socket: read what has come, do not wait for a block
  bool seekable = false;    ///< a regular file, whose offset can be set back
  off_t start = 0;          ///< where a seekable descriptor stood before the first block
  bool failed = false;      ///< reading stopped on an error
  int error = 0;            ///< its errno

  enum class Got { bytes, end, nothing_yet };

  /// Reads up to `size` bytes into `buffer`, adding their count to `n`.
  /// Returns `end` at the end of the bytes or on a read error (`failed` and
  /// `error` set). With `wait` false, a stream that has nothing yet gives
  /// nothing_yet; else a read waits for bytes.
  Got read(char* buffer, std::size_t size, std::size_t& n, bool wait);
};

/// The source of a descriptor: whether it streams, whether it is seekable,
/// and, if so, where it stands now.
BlockSource descriptor_source(int fd);

/// The source of bytes in memory, which stay owned by the caller.
BlockSource memory_source(std::string_view bytes);

}  // namespace tfo
