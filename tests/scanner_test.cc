// SPDX-License-Identifier: MIT
#include "console/scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/byte_paths.h"

namespace tfo {
namespace {

using namespace std::string_literals;

// The first token of the line, or an empty view when it has none.
std::string_view first_token(std::string_view line) {
  ScanResult r = scan_line(line, "s");
  return r.count == 1 ? r.text(0) : std::string_view();
}

TEST(Scanner, CountsConvertedFields) {
  struct Case {
    std::string line;
    const char* format;
    int count;
  } cases[] = {
      {"FR_AMR 12 HR_AMR 10\n", "sdsd", 4},
      {"FR_AMR 12 HR_AMR 10 and more\n", "sdsd", 4},
      {"FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n\n", "sdsd", 1},
      {"FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n\n", "sssdcsssdc", 10},
      {"UMTS_AMR_2 1 HR_AMR ---x-x-x --xxxxxx 3 n\n", "sdsd", 3},
      {"UMTS_AMR_2 1 HR_AMR ---x-x-x --xxxxxx 3 n\n", "sdsssdc", 7},
      {"FR_AMR 12 HR_AMR 1x--x-x-x\n", "sdsd", 4},  // digits then more text
      {"", "sdsd", -1},
      {" \t\r\n", "sdsd", -1},
      {"\v\f word", "sdsd", 1},
      {"word", "sdsd", 1},
      {"FR_AMR +12 HR_AMR -0\n", "sdsd", 4},
      {"FR_AMR + 12\n", "sdsd", 1},
      {"FR_AMR -x\n", "sdsd", 1},
      {"FR_AMR 12 HR_AMR\n", "sdsd", 3},
      {"FR_AMR 12 HR_AMR -\n", "sdsd", 3},
      {"a b c 4 y\n", "sssdc", 5},
      {"a b c 4\n", "sssdc", 4},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(scan_line(k.line, k.format).count, k.count) << k.format << " on '" << k.line << "'";
  }
}

TEST(Scanner, FieldValues) {
  ScanResult s = scan_line("  GSM_EFR\t-12abc\r\n", "sds");
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(s.text(0), "GSM_EFR");
  EXPECT_EQ(s.number(1), -12);
  EXPECT_EQ(s.text(2), "abc");

  s = scan_line("a 1 no\n", "sdc");
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(s.character(2), 'n');
}

TEST(Scanner, NumbersSaturate) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"99999999999", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", -2147483647 - 1},
      {"-99999999999999999999999999", -2147483647 - 1},
      {"+0007", 7},
  };
  for (const auto& k : cases) {
    ScanResult s = scan_line("t "s + k.text, "sd");
    ASSERT_EQ(s.count, 2) << k.text;
    EXPECT_EQ(s.number(1), k.value) << k.text;
  }
}

TEST(Scanner, NulAndHighBytesAreTokenCharacters) {
  std::string line = "FR\0AMR \x80\xff 3\n"s;
  ScanResult s = scan_line(line, "ssd");
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(s.text(0), "FR\0AMR"s);
  EXPECT_EQ(s.text(1), "\x80\xff"s);
  EXPECT_EQ(first_token(" \0 x"s), "\0"s);
  EXPECT_EQ(first_token(" \t\n"), "");
}

}  // namespace
}  // namespace tfo

namespace tfo {
namespace {

// Token edges are found sixteen bytes at a time where the machine allows, then
// eight bytes at a time, then byte by byte. A 29-byte line has a 16-byte block,
// an 8-byte word and five bytes after them: every byte value at every position
// of each must split exactly where is_space says.
TEST(Scanner, EveryByteValueAtEveryPositionSplitsExactlyAtWhitespace) {
  constexpr std::size_t kLength = 16 + 8 + 5;
  for (int value = 0; value < 256; ++value) {
    char b = static_cast<char>(value);
    for (std::size_t pos = 0; pos < kLength; ++pos) {
      std::string word(kLength, 'a');
      word[pos] = b;
      std::string_view token = first_token(word);
      EXPECT_EQ(token.size(), is_space(b) ? (pos == 0 ? kLength - 1 : pos) : kLength)
          << "byte " << value << " at " << pos;

      std::string blanks(kLength, ' ');
      blanks[pos] = b;
      token = first_token(blanks);
      if (is_space(b)) {
        EXPECT_TRUE(token.empty()) << "byte " << value << " at " << pos;
      } else {
        EXPECT_EQ(token.data() - blanks.data(), static_cast<std::ptrdiff_t>(pos));
        EXPECT_EQ(token.size(), 1u) << "byte " << value << " at " << pos;
      }
    }
  }
  int spaces = 0;
  for (int value = 0; value < 256; ++value) spaces += is_space(static_cast<char>(value));
  EXPECT_EQ(spaces, 6);
}

// The tokens of a line by the definition: the longest runs of bytes that are
// not whitespace.
std::vector<std::string_view> tokens_by_definition(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_space(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !is_space(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// Token edges are found in blocks of sixteen bytes, in the sixteen bytes that
// end a line, eight bytes at a time, or byte by byte, depending on the
// machine, on where the search starts and on the line's length. Every byte
// value after a separator at any earlier position, on lines of these lengths,
// must give the tokens of the definition.
TEST(Scanner, TokensMatchTheDefinitionWhereverTheSearchStarts) {
  for (std::size_t length : {7u, 15u, 16u, 17u, 29u, 40u}) {
    for (char background : {'a', ' '}) {
      for (std::size_t first = 0; first < length; ++first) {
        for (std::size_t second = first + 1; second < length; ++second) {
          for (int value = 0; value < 256; ++value) {
            std::string line(length, background);
            line[first] = background == ' ' ? 'b' : ' ';
            line[second] = static_cast<char>(value);
            std::vector<std::string_view> expected = tokens_by_definition(line);
            ScanResult r = scan_line(line, "sss");
            int count =
                expected.empty() ? -1 : static_cast<int>(std::min<std::size_t>(expected.size(), 3));
            ASSERT_EQ(r.count, count)
                << "length " << length << " at " << first << ", " << second << " byte " << value;
            for (int i = 0; i < r.count; ++i) {
              ASSERT_EQ(r.text(i).data(), expected[static_cast<std::size_t>(i)].data())
                  << "length " << length << " at " << first << ", " << second << " byte " << value;
              ASSERT_EQ(r.text(i).size(), expected[static_cast<std::size_t>(i)].size())
                  << "length " << length << " at " << first << ", " << second << " byte " << value;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tfo
