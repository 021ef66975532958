// SPDX-License-Identifier: MIT
// What every reader of whole lines shares, --batch and --json as much as the
// files of sides and links: the longest line, its message, and the byte-order
// mark that a file may begin with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tfo {

/// Longest piece handed out as one line: what a 255-byte line buffer holds.
/// A whole line is too long when it needs more, its line feed included:
/// more than kMaxLine - 1 bytes before a line feed, or more than kMaxLine
/// bytes in a last line without one.
inline constexpr std::size_t kMaxLine = 254;

/// Whether a line of `bytes` bytes, without its line feed, is too long.
constexpr bool is_too_long(std::size_t bytes, bool has_line_feed) {
  return bytes + (has_line_feed ? 1 : 0) > kMaxLine;
}

/// "line too long: N bytes", N the line's bytes without its line feed.
inline std::string too_long_message(std::size_t bytes) {
  return "line too long: " + std::to_string(bytes) + " bytes";
}

/// The UTF-8 byte-order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Takes a byte-order mark off the front of `text`, if it begins with one.
inline void skip_byte_order_mark(std::string_view& text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
}

}  // namespace tfo
