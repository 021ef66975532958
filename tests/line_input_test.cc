// SPDX-License-Identifier: MIT
#include "engine/line_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "parse/byte_paths.h"
#include "test_util.h"

namespace tfo {
namespace {

std::vector<std::string> lines_of(const std::string& bytes) {
  auto in = std::make_unique<LineInput>();
  auto sink = std::make_unique<Sink>();
  std::string out, err;
  bind_strings(*sink, &out, &err);
  bind_memory(*in, bytes);
  std::vector<std::string> lines;
  std::string_view line;
  while (read_line(*in, *sink, line)) lines.emplace_back(line);
  return lines;
}

// The fast search for the line feed against the byte loop: every byte value at
// every position of 0 to 80 bytes, on other bytes and on line feeds; then a
// line feed at every position, or none, in up to kMaxLine bytes, the most a
// search is given.
TEST(LineInput, LineFeedSearchAgreesWithTheByteLoop) {
  auto agree = [](const char* data, std::size_t n, std::size_t) -> testing::AssertionResult {
    std::size_t fast = line_feed_end(data, n);
    std::size_t plain = line_feed_end_plain(data, n);
    if (fast == plain) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "line feed end " << fast << ", not " << plain;
  };
  test::sweep_every_byte_at_every_position("a\n", agree);
  for (std::size_t n = 0; n <= kMaxLine; ++n) {
    auto data = std::make_unique<char[]>(n);
    for (std::size_t at = 0; at <= n; ++at) {
      std::fill_n(data.get(), n, 'a');
      if (at < n) data[at] = '\n';
      ASSERT_TRUE(agree(data.get(), n, at)) << n << " bytes, line feed at " << at;
    }
  }
}

// The count of line feeds, sixteen bytes at a time, against the byte loop:
// every byte value at every position; then lengths around the 16-byte steps
// and past the 255 steps after which the counters are summed, with line feeds
// at every k-th byte.
TEST(LineInput, LineFeedCountAgreesWithTheByteLoop) {
  auto agree = [](const char* data, std::size_t n, std::size_t) -> testing::AssertionResult {
    std::size_t fast = count_line_feeds(data, n);
    std::size_t plain = count_line_feeds_plain(data, n);
    if (fast == plain) return testing::AssertionSuccess();
    return testing::AssertionFailure() << fast << " line feeds counted, not " << plain;
  };
  test::sweep_every_byte_at_every_position("a\n", agree);
  for (std::size_t n : {15, 16, 17, 4079, 4080, 4081, 4096, 16 * 255 * 3 + 7}) {
    for (std::size_t k : {1, 2, 3, 16, 97}) {
      std::string data(n, 'a');
      for (std::size_t at = 0; at < n; at += k) data[at] = '\n';
      ASSERT_TRUE(agree(data.data(), n, 0)) << n << " bytes, a line feed every " << k;
    }
  }
}

// The line feed is searched in blocks and then byte by byte: a line feed at
// every position up to past three of the longest pieces must end the line
// exactly there, and a longer line is cut into pieces of kMaxLine bytes.
TEST(LineInput, LineFeedAtEveryPositionEndsTheLine) {
  for (std::size_t length = 1; length <= 3 * kMaxLine + 20; ++length) {
    std::string line(length - 1, 'a');
    line += '\n';
    std::vector<std::string> lines = lines_of(line + "next\n");
    std::vector<std::string> expected;
    for (std::size_t at = 0; at < line.size(); at += kMaxLine)
      expected.push_back(line.substr(at, kMaxLine));
    expected.push_back("next\n");
    EXPECT_EQ(lines, expected) << "line of " << length << " bytes";
  }
}

TEST(LineInput, LastLineWithoutLineFeed) {
  EXPECT_EQ(lines_of("one\ntwo"), (std::vector<std::string>{"one\n", "two"}));
  EXPECT_EQ(lines_of(std::string(kMaxLine + 3, 'b')),
            (std::vector<std::string>{std::string(kMaxLine, 'b'), "bbb"}));
  EXPECT_TRUE(lines_of("").empty());
}

}  // namespace
}  // namespace tfo
