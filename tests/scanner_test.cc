// SPDX-License-Identifier: MIT
#include "parse/scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "parse/byte_paths.h"
#include "test_util.h"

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

// The first three tokens scan_line takes from the line, against the definition.
testing::AssertionResult scans_as_defined(std::string_view line) {
  std::vector<std::string_view> expected = tokens_by_definition(line);
  ScanResult r = scan_line(line, "sss");
  int count = expected.empty() ? -1 : static_cast<int>(std::min<std::size_t>(expected.size(), 3));
  if (r.count != count) return testing::AssertionFailure() << r.count << " tokens, not " << count;
  for (int i = 0; i < r.count; ++i) {
    std::string_view want = expected[static_cast<std::size_t>(i)];
    if (r.text(i).data() != want.data() || r.text(i).size() != want.size()) {
      return testing::AssertionFailure()
             << "token " << i << " at " << r.text(i).data() - line.data() << " of "
             << r.text(i).size() << " bytes, not at " << want.data() - line.data() << " of "
             << want.size();
    }
  }
  return testing::AssertionSuccess();
}

// Whitespace is these six bytes and no others.
TEST(Scanner, WhitespaceIsTheSixBytes) {
  for (int value = 0; value < 256; ++value) {
    auto b = static_cast<char>(value);
    EXPECT_EQ(is_space(b), b != '\0' && std::strchr(" \t\n\v\f\r", b) != nullptr) << value;
  }
}

// Token edges are found sixteen bytes at a time where the machine allows, in
// the sixteen bytes that end a line, eight bytes at a time, or byte by byte,
// depending on the line's length and on where the token lies. Every byte value
// at every position of lines of 0 to 80 bytes, on token bytes and on blanks,
// must give the tokens of the definition.
TEST(Scanner, EveryByteValueAtEveryPositionSplitsExactlyAtWhitespace) {
  test::sweep_every_byte_at_every_position("a ",
                                           [](const char* line, std::size_t length, std::size_t) {
                                             return scans_as_defined({line, length});
                                           });
}

// The searches of byte_paths.h against the byte loop, from the line's start,
// from its second byte, and from the changed byte and the one after it, for
// whitespace and for token bytes; and their masks against is_space.
TEST(Scanner, FastSearchesAgreeWithTheByteLoop) {
  test::sweep_every_byte_at_every_position(
      "a ", [](const char* line, std::size_t length, std::size_t pos) -> testing::AssertionResult {
        const char* end = line + length;
        for (std::size_t start : {std::size_t{0}, std::size_t{1}, pos, pos + 1}) {
          if (start > length) continue;
          for (bool space : {false, true}) {
            const char* fast = find_edge(line, line + start, end, space);
            const char* plain = find_edge_plain(line + start, end, space);
            if (fast != plain) {
              return testing::AssertionFailure()
                     << "the search for " << (space ? "whitespace" : "a token byte") << " from "
                     << start << " stops at " << fast - line << ", not " << plain - line;
            }
          }
        }
        if (std::endian::native == std::endian::little && length >= 8) {
          std::uint64_t word;
          std::memcpy(&word, line, 8);
          std::uint64_t expected = 0;
          for (int i = 0; i < 8; ++i) expected |= std::uint64_t{is_space(line[i])} << (8 * i + 7);
          if (space_flags(word) != expected) {
            return testing::AssertionFailure()
                   << "space_flags " << std::hex << space_flags(word) << ", not " << expected;
          }
        }
#if TFO_SSE2
        if (length >= 16) {
          unsigned expected = 0;
          for (unsigned i = 0; i < 16; ++i) expected |= unsigned{is_space(line[i])} << i;
          if (spaces16(line) != expected) {
            return testing::AssertionFailure()
                   << "spaces16 " << std::hex << spaces16(line) << ", not " << expected;
          }
          const char* start = find_edge_plain(line, line + 16, false);
          const char* stop = find_edge_plain(start, line + 16, true);
          BlockToken t = block_token(line);
          if (line + t.start != start || line + t.stop != stop) {
            return testing::AssertionFailure() << "block_token " << t.start << " to " << t.stop
                                               << ", not " << start - line << " to " << stop - line;
          }
        }
#endif
        return testing::AssertionSuccess();
      });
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
            ASSERT_TRUE(scans_as_defined(line))
                << "length " << length << " at " << first << ", " << second << " byte " << value;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tfo
