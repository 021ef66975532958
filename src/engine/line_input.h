// SPDX-License-Identifier: MIT
// Input lines: standard input or named files, read in large blocks and cut
// into lines in memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/sink.h"
#include "parse/line_limits.h"

namespace tfo {

/// Where more bytes come from instead of read(2) on the descriptor (a line
/// editor): puts up to `size` bytes at `buffer` and returns how many, 0 at the
/// end of input, or -1 after an error.
using ReadMore = long (*)(void* context, char* buffer, std::size_t size);

/// A source of lines: a file descriptor read in blocks, a list of named files
/// read one after another, or bytes in memory.
struct LineInput {
  int fd = -1;                   ///< source descriptor, when `memory` is not used
  bool from_memory = false;      ///< read `memory` instead of `fd`
  std::string_view memory;       ///< the whole input, when from_memory
  bool ended = false;            ///< no more bytes will come from this source
  bool failed = false;           ///< standard input stopped on an error, not at the end
  int error = 0;                 ///< the errno of the last read that failed
  std::size_t begin = 0;         ///< first unread byte in `block` (or `memory`)
  std::size_t end = 0;           ///< one past the last byte read into `block`
  ReadMore read_more = nullptr;  ///< reads in place of read(2) when set
  void* read_context = nullptr;  ///< what `read_more` is given
  /// Named sources still to read after this one ("-" is standard input), when
  /// the input is a list of files; each ends its last line at its end.
  const std::string_view* pending = nullptr;
  std::size_t pending_count = 0;
  std::string_view source = "-";  ///< name of the source being read
  bool named = false;             ///< reading a list of named sources
  int stdin_fd = 0;               ///< the descriptor "-" names
  /// A named source could not be opened or read: its message was written to
  /// standard error and the next one taken.
  bool source_failed = false;
  std::size_t next_line = 1;    ///< number in its source of the line after the last one taken
  std::size_t line_number = 0;  ///< number in its source of the line last taken
  /// The number the first line of the first named source gets (--first-line);
  /// the sources after it count from 1.
  std::size_t first_line = 1;
  /// No line of the source being read was taken yet; set when a source
  /// begins, and cleared by the answers for scripts, which skip a UTF-8
  /// byte-order mark at the start of a source.
  bool fresh = true;
  char block[1 << 16];
};

/// Reads lines from a descriptor.
void bind_descriptor(LineInput& in, int fd);
/// Reads lines from bytes in memory, which must outlive the input.
void bind_memory(LineInput& in, std::string_view bytes);
/// Reads lines from the named files in order, "-" meaning the descriptor
/// `stdin_fd`; the names must outlive the input. A file that cannot be opened
/// or read gets "tfo-decide: NAME: REASON\n" on standard error when its turn
/// comes, and sets `source_failed`.
void bind_files(LineInput& in, const std::string_view* names, std::size_t count, int stdin_fd);

/// Takes the next line: the bytes up to and including the next line feed, at
/// most kMaxLine of them, or what is left at the end. The view stays valid until
/// the next call. Flushes the sink before it waits for input. Returns false when
/// no byte is left, at the end of input or after a read error (`failed` set).
/// `source` and `line_number` then tell where the line came from; a piece of
/// a longer line has that line's number.
bool read_line(LineInput& in, Sink& sink, std::string_view& line);

/// Skips the rest of the line whose piece was taken last, up to and including
/// its line feed or to the end of its source, reading more as it needs (the
/// bytes are not kept: memory stays bounded, however long the line) and adds
/// the bytes skipped before the line feed to `bytes`. Returns true when a line
/// feed ended the line. Does not go on to the next named source. When it
/// returns false and adds nothing, the view of the piece stays valid.
bool skip_rest_of_line(LineInput& in, Sink& sink, std::size_t& bytes);

}  // namespace tfo
