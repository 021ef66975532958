// SPDX-License-Identifier: MIT
// Where a large input is cut into blocks: the end of a block and the comment
// state after it, for the dialogue (pieces of at most kMaxLine bytes) and for
// the answers for scripts (whole lines), on a table of edges, and against a
// plain walk over every piece or line of the bytes that a block keeps.
#include "engine/block_cut.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "parse/line_limits.h"

namespace tfo {
namespace {

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// The first token of a piece or line: bytes up to the first blank, after the
// blanks before it ("\t\n\v\f\r" and space are blanks).
std::string_view first_token(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  std::size_t stop = text.find_first_of(kBlanks, start);
  return text.substr(start, stop == std::string_view::npos ? stop : stop - start);
}

// The comment state after the dialogue reads `bytes` in pieces: each piece
// ends after a line feed or after kMaxLine bytes, and a piece with a first
// token sets the state to whether that token is ";".
bool dialogue_comment(std::string_view bytes, bool comment) {
  while (!bytes.empty()) {
    std::size_t feed = bytes.find('\n');
    std::size_t len = feed == std::string_view::npos ? bytes.size() : feed + 1;
    if (len > kMaxLine) len = kMaxLine;
    std::string_view token = first_token(bytes.substr(0, len));
    if (!token.empty()) comment = token == ";";
    bytes.remove_prefix(len);
  }
  return comment;
}

// The same for the answers for scripts, which read the whole lines of
// `bytes` (those ending in a line feed): a line longer than a piece changes
// nothing, nor does the rest of a line that earlier blocks began (`partial`);
// with `at_start`, a byte-order mark before the first line is skipped.
bool script_comment(std::string_view bytes, bool comment, std::size_t partial, bool at_start) {
  bool first = true;
  while (true) {
    std::size_t feed = bytes.find('\n');
    if (feed == std::string_view::npos) return comment;
    std::string_view line = bytes.substr(0, feed + 1);
    bytes.remove_prefix(feed + 1);
    bool rest = first && partial != 0;
    bool bom = first && at_start;
    first = false;
    if (rest || line.size() > kMaxLine) continue;
    if (bom) skip_byte_order_mark(line);
    std::string_view token = first_token(line);
    if (!token.empty()) comment = token == ";";
  }
}

struct DialogueCase {
  const char* what;
  std::string bytes;
  std::size_t max_pieces;
  bool comment_in;
  BlockCut want;
};

TEST(BlockCut, DialogueEdges) {
  const std::string piece = "b " + repeat('x', kMaxLine - 3) + "\n";       // one piece
  const std::string two_pieces = "b " + repeat('x', kMaxLine - 2) + "\n";  // a byte more
  const std::string semicolons = "; " + repeat('x', kMaxLine - 2) + "\n";  // ";" piece, then "\n"
  const std::vector<DialogueCase> cases = {
      {"empty input", "", 8, true, {0, true}},
      {"no line feed, shorter than a piece", "GSM_FR 1 GSM_HR 1", 8, false, {0, false}},
      {"no line feed, a byte short of a piece", repeat('a', kMaxLine - 1), 8, true, {0, true}},
      {"no line feed, one piece", repeat('a', kMaxLine), 8, true, {kMaxLine, false}},
      {"no line feed, a piece starting with ;",
       "; " + repeat('a', kMaxLine - 2),
       8,
       false,
       {kMaxLine, true}},
      {"no line feed, cut after the last whole piece",
       repeat('a', 2 * kMaxLine + 10),
       8,
       true,
       {2 * kMaxLine, false}},
      {"a line with a word after the first: cut there", "a\nb\n", 8, true, {4, false}},
      {"the first line is never taken as known", "x\n", 8, true, {2, false}},
      {"a blank line keeps the state", "\n", 8, true, {1, true}},
      {"a comment and a blank line: worked out", "; x\n\n", 8, false, {5, true}},
      {"cut before a trailing comment", "a\nb\n;\n", 8, false, {4, false}},
      {"the rest after the last line feed stays", "a\nb\nGSM", 8, true, {4, false}},
      {"CR LF: the carriage return is a blank", "a\r\n;\r\n", 8, false, {6, true}},
      {"CR LF: a word before it", "a\r\nb\r\n;\r\n", 8, true, {6, false}},
      {"at most max_pieces line feeds", "a\nb\nc\nd\n", 2, true, {4, false}},
      {"one line feed at most", "a\nb\n", 1, true, {2, false}},
      {"a line of one piece before a comment is a known cut",
       "a\n" + piece + ";\n",
       8,
       true,
       {2 + piece.size(), false}},
      {"a line a byte longer is two pieces, and no known cut",
       "a\n" + two_pieces + ";\n",
       8,
       false,
       {2 + two_pieces.size() + 2, true}},
      {"a long comment line: its first piece sets the state",
       "a\n" + semicolons,
       8,
       false,
       {2 + semicolons.size(), true}},
  };
  for (const DialogueCase& c : cases) {
    BlockCut got = find_cut(c.bytes, c.max_pieces, c.comment_in);
    EXPECT_EQ(got.end, c.want.end) << c.what;
    EXPECT_EQ(got.comment, c.want.comment) << c.what;
  }
}

struct ScriptCase {
  const char* what;
  std::string bytes;
  std::size_t max_lines;
  bool comment_in;
  std::size_t partial;
  bool at_start;
  BlockCut want;
};

TEST(BlockCut, ScriptEdges) {
  const std::string bom(kByteOrderMark);
  const std::string longest = "; " + repeat('x', kMaxLine - 3) + "\n";  // kMaxLine bytes
  const std::string too_long = "; " + repeat('x', kMaxLine - 2) + "\n";
  const std::vector<ScriptCase> cases = {
      {"empty input", "", 8, true, 0, false, {0, true}},
      {"no line feed, a piece or less: may be a whole line",
       repeat('a', kMaxLine),
       8,
       false,
       0,
       false,
       {0, false}},
      {"no line feed, more than a piece: too long, cut anywhere",
       repeat('a', kMaxLine + 1),
       8,
       true,
       0,
       false,
       {kMaxLine + 1, true}},
      {"no line feed within a line begun before", "abc", 8, true, 5, false, {3, true}},
      {"a word line ends a comment", "x\n", 8, true, 0, false, {2, false}},
      {"the rest of a line begun before changes nothing",
       "; tail\n\n",
       8,
       false,
       3,
       false,
       {8, false}},
      {"the same bytes at the start of a line", "; tail\n\n", 8, false, 0, false, {8, true}},
      {"a byte-order mark on the first line is skipped",
       bom + ";\n\n",
       8,
       false,
       0,
       true,
       {bom.size() + 3, true}},
      {"a byte-order mark not at the start is a word",
       bom + ";\n\n",
       8,
       false,
       0,
       false,
       {bom.size() + 3, false}},
      {"CR LF", "x\r\n;\r\n", 8, false, 0, false, {6, true}},
      {"a line of kMaxLine bytes counts",
       "a\n" + longest + "\n",
       8,
       false,
       0,
       false,
       {3 + longest.size(), true}},
      {"a line a byte longer is skipped",
       "a\n" + too_long + "\n",
       8,
       false,
       0,
       false,
       {3 + too_long.size(), false}},
      {"at most max_lines line feeds", "a\nb\nc\n", 2, true, 0, false, {4, false}},
      {"the rest after the last line feed stays", "a\nb\n;", 8, true, 0, false, {4, false}},
  };
  for (const ScriptCase& c : cases) {
    BlockCut got = find_line_cut(c.bytes, c.max_lines, c.comment_in, c.partial, c.at_start);
    EXPECT_EQ(got.end, c.want.end) << c.what;
    EXPECT_EQ(got.comment, c.want.comment) << c.what;
  }
}

TEST(BlockCut, OpenLineBytes) {
  struct Case {
    std::string_view bytes;
    std::size_t partial;
    std::size_t want;
  };
  const Case cases[] = {
      {"", 3, 3},     {"abc", 0, 3},    {"abc", 5, 8},
      {"ab\n", 7, 0}, {"ab\ncd", 7, 2}, {"a\nb\ncde", 0, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open_line_bytes(c.bytes, c.partial), c.want) << c.bytes << " after " << c.partial;
  }
}

// Lines of every kind, joined in many orders: each cut ends after a line
// feed (or, where the bytes hold none, after whole pieces or within a line
// too long), and its state is what a walk over all the bytes it keeps finds.
TEST(BlockCut, CutsAgreeWithAWalkOverTheirBytes) {
  const std::vector<std::string> lines = {"GSM_FR 1 GSM_HR 1\n",
                                          std::string(kByteOrderMark) + ";\n",
                                          ";\n",
                                          "; note\n",
                                          "\n",
                                          "  \t\n",
                                          "# x\n",
                                          "h\r\n",
                                          "; " + repeat('x', kMaxLine - 3) + "\n",
                                          "w " + repeat('y', kMaxLine) + "\n",
                                          repeat('z', 3 * kMaxLine)};
  for (std::size_t a = 0; a < lines.size(); ++a) {
    for (std::size_t b = 0; b < lines.size(); ++b) {
      for (std::size_t c = 0; c < lines.size(); ++c) {
        const std::string bytes = lines[a] + lines[b] + lines[c] + lines[(a + b) % lines.size()];
        for (std::size_t max = 1; max <= 4; ++max) {
          for (bool comment : {false, true}) {
            const std::string what = "\"" + bytes + "\", max " + std::to_string(max);
            BlockCut d = find_cut(bytes, max, comment);
            if (d.end != 0) {
              std::string_view kept(bytes.data(), d.end);
              ASSERT_TRUE(kept.back() == '\n' ||
                          (kept.find('\n') == std::string_view::npos && d.end % kMaxLine == 0))
                  << what;
              ASSERT_EQ(d.comment, dialogue_comment(kept, comment)) << what;
            }
            for (std::size_t partial : {std::size_t{0}, std::size_t{7}}) {
              for (bool at_start : {false, true}) {
                BlockCut s = find_line_cut(bytes, max, comment, partial, at_start);
                if (s.end == 0) continue;
                std::string_view kept(bytes.data(), s.end);
                ASSERT_TRUE(kept.back() == '\n' || kept.find('\n') == std::string_view::npos)
                    << what;
                ASSERT_EQ(s.comment, script_comment(kept, comment, partial, at_start)) << what;
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tfo
