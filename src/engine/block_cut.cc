// SPDX-License-Identifier: MIT
#include "engine/block_cut.h"

#include <algorithm>
#include <cstring>

#include "parse/byte_paths.h"
#include "parse/line_limits.h"

namespace tfo {
namespace {

// Where the reader's next piece ends, of the `size` bytes at `data`: after
// the first line feed within kMaxLine bytes, or after kMaxLine bytes.
std::size_t piece_length(const char* data, std::size_t size) {
  std::size_t found = line_feed_end(data, std::min(size, kMaxLine));
  if (found != 0) return found;
  return std::min(size, kMaxLine);
}

// The first token of a piece: the reader's comment state after it is
// `token == ";"` when it has one, unchanged otherwise.
std::string_view first_token(const char* p, const char* end) {
  p = find_edge_plain(p, end, false);
  const char* stop = find_edge_plain(p, end, true);
  return {p, static_cast<std::size_t>(stop - p)};
}

// The comment state after the pieces of data[0, size), from `comment` before them.
bool comment_after(const char* data, std::size_t size, bool comment) {
  for (std::size_t at = 0; at < size;) {
    std::size_t len = piece_length(data + at, size - at);
    std::string_view token = first_token(data + at, data + at + len);
    if (!token.empty()) comment = token == ";";
    at += len;
  }
  return comment;
}

// Where the `count`-th line feed of data[0, size) ends, or `size` when there
// are fewer; `count` is at least 1.
std::size_t end_of_feeds(const char* data, std::size_t size, std::size_t count) {
  if (count_line_feeds(data, size) < count) return size;
  std::size_t at = 0;
  for (std::size_t seen = 0; seen < count; ++seen) {
    const void* feed = std::memchr(data + at, '\n', size - at);
    if (feed == nullptr) return size;
    at = static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1;
  }
  return at;
}

// How many lines back from the end of a block a line to cut after is looked for.
constexpr int kLinesLookedBack = 64;

// Where a block ending at data[last_end], just after a line feed, is best cut:
// the end of the last of its final kLinesLookedBack lines that is one piece
// and whose first token is there and is no ";", so that the comment state
// after it is known to be off; 0 when there is none. The block's first line
// may be the rest of a longer one and is never taken.
std::size_t cut_of_known_state(const char* data, std::size_t last_end) {
  std::size_t line_end = last_end;
  for (int k = 0; k < kLinesLookedBack; ++k) {
    const void* before = line_end > 1 ? ::memrchr(data, '\n', line_end - 1) : nullptr;
    if (before == nullptr) break;
    std::size_t line_start = static_cast<std::size_t>(static_cast<const char*>(before) - data) + 1;
    if (line_end - line_start <= kMaxLine) {
      std::string_view token = first_token(data + line_start, data + line_end);
      if (!token.empty() && token != ";") return line_end;
    }
    line_end = line_start;
  }
  return 0;
}

// The comment state after the whole lines of data[0, size), for the answers
// for scripts, from `comment` before them: a line too long for one piece
// changes nothing, nor does the rest of one that an earlier block began
// (`partial` bytes of it came before). With `at_start` the bytes begin the
// input, and a byte-order mark before the first line is no part of it.
bool comment_after_lines(const char* data, std::size_t size, bool comment, std::size_t partial,
                         bool at_start) {
  std::size_t at = 0;
  if (partial != 0) {
    const void* feed = std::memchr(data, '\n', size);
    if (feed == nullptr) return comment;
    at = static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1;
  }
  while (at < size) {
    const void* feed = std::memchr(data + at, '\n', size - at);
    if (feed == nullptr) break;
    std::size_t end = static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1;
    if (end - at <= kMaxLine) {
      std::string_view line(data + at, end - at);
      if (at == 0 && at_start) skip_byte_order_mark(line);
      std::string_view token = first_token(line.data(), data + end);
      if (!token.empty()) comment = token == ";";
    }
    at = end;
  }
  return comment;
}

}  // namespace

BlockCut find_cut(std::string_view bytes, std::size_t max_pieces, bool comment) {
  if (bytes.empty()) return {0, comment};
  const char* data = bytes.data();
  // At most max_pieces line feeds, so that the answer of a block stays bounded
  // (a line of two bytes can have a help text of two kilobytes as its answer).
  std::size_t limit = end_of_feeds(data, bytes.size(), max_pieces);
  const void* last = ::memrchr(data, '\n', limit);
  if (last == nullptr) {
    if (limit < kMaxLine) return {0, comment};
    std::size_t cut = limit / kMaxLine * kMaxLine;
    return {cut, comment_after(data, cut, comment)};
  }
  const std::size_t last_end = static_cast<std::size_t>(static_cast<const char*>(last) - data) + 1;
  if (std::size_t cut = cut_of_known_state(data, last_end); cut != 0) return {cut, false};
  return {last_end, comment_after(data, last_end, comment)};
}

BlockCut find_line_cut(std::string_view bytes, std::size_t max_lines, bool comment,
                       std::size_t partial, bool at_start) {
  if (bytes.empty()) return {0, comment};
  const char* data = bytes.data();
  std::size_t limit = end_of_feeds(data, bytes.size(), max_lines);
  const void* last = ::memrchr(data, '\n', limit);
  if (last == nullptr) {
    // More than a piece without a line feed: surely too long, whatever follows.
    if (partial == 0 && limit <= kMaxLine) return {0, comment};
    return {limit, comment};
  }
  const std::size_t last_end = static_cast<std::size_t>(static_cast<const char*>(last) - data) + 1;
  if (std::size_t cut = cut_of_known_state(data, last_end); cut != 0) return {cut, false};
  return {last_end, comment_after_lines(data, last_end, comment, partial, at_start)};
}

std::size_t open_line_bytes(std::string_view bytes, std::size_t partial) {
  std::size_t feed = bytes.rfind('\n');
  return feed == std::string_view::npos ? partial + bytes.size() : bytes.size() - (feed + 1);
}

}  // namespace tfo
