// SPDX-License-Identifier: MIT
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// The line feed is searched sixteen bytes at a time and then byte by byte:
// a line feed at every position up to past the longest piece must end the line
// exactly there, and a longer line is cut into pieces of kMaxLine bytes.
TEST(LineInput, LineFeedAtEveryPositionEndsTheLine) {
  for (std::size_t length = 1; length <= kMaxLine + 20; ++length) {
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
