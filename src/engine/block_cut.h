// SPDX-License-Identifier: MIT
// Where a large input is cut into blocks that workers may answer apart: a
// pure function of the bytes. A block begins where the reader begins a piece
// of a line (after a line feed, or kMaxLine bytes into a longer line for the
// dialogue); the state the answer loop carries across the cut is worked out
// from the bytes alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace tfo {

/// Where a block ends, and the comment state of the answer loop after it
/// (whether the first token of the latest line that had one was ";").
struct BlockCut {
  std::size_t end = 0;  ///< bytes of the block; 0 when it cannot end yet
  bool comment = false;
  bool operator==(const BlockCut&) const = default;
};

/// For the dialogue, which reads lines in pieces of at most kMaxLine bytes:
/// where to end a block of `bytes`, which begin a piece and are not the end
/// of the input, with `comment` the state before them. The block holds at
/// most `max_pieces` line feeds (at least 1). It ends after a line of one
/// piece whose first token is there and is no ";" when one of its last 64
/// lines is such (the state after it is then off at once), else after its
/// last line feed, else, with no line feed, after its last whole piece; and
/// the state is worked out from its pieces. `end` is 0 when the bytes hold
/// neither a line feed nor a whole piece.
BlockCut find_cut(std::string_view bytes, std::size_t max_pieces, bool comment);

/// For the answers for scripts, which read whole lines: as find_cut, but a
/// block ends only after a line feed, or, within a line too long for one
/// piece, anywhere (the loop skips such a line). A line too long changes no
/// state, nor does the rest of a line that `partial` bytes of earlier blocks
/// began. With `at_start` the bytes begin the input, and a byte-order mark
/// before the first line is no part of it. `end` is 0 when the bytes hold
/// no line feed and may still be the start of a line of one piece.
BlockCut find_line_cut(std::string_view bytes, std::size_t max_lines, bool comment,
                       std::size_t partial, bool at_start);

/// For the answers for scripts: the bytes of the line that a block of
/// `bytes` leaves open at its end (those after its last line feed), counting
/// the `partial` bytes that earlier blocks held of it when the block has no
/// line feed.
std::size_t open_line_bytes(std::string_view bytes, std::size_t partial);

}  // namespace tfo
