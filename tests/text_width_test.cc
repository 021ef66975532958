// SPDX-License-Identifier: MIT
// Terminal columns of UTF-8 text without a locale: each code point's width at
// the edges of its range, and text cut into the characters a column shows.
#include "views/text_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tfo {
namespace {

TEST(TextWidth, CodePointsAtTheEdgesOfTheirRanges) {
  struct Row {
    char32_t c;
    int width;
  };
  // clang-format off
  const std::vector<Row> rows = {
      {0x00, 1}, {0x1B, 1}, {'A', 1}, {0x7F, 1}, {0x9F, 1},  // controls count as one
      {0xAD, 1},                                             // soft hyphen: shown
      {0xE9, 1}, {0x2FF, 1},
      {0x300, 0}, {0x36F, 0}, {0x370, 1},     // combining diacritical marks
      {0x483, 0}, {0x489, 0},                 // Cyrillic marks, enclosing ones included
      {0x591, 0}, {0x5D0, 1},                 // Hebrew points, then a letter
      {0x600, 1}, {0x605, 1}, {0x610, 0},     // Arabic number signs are shown
      {0x1100, 2}, {0x115F, 2},               // Hangul leading consonants
      {0x1160, 0}, {0x11FF, 0}, {0x1200, 1},  // vowels and finals join them
      {0xD7B0, 0}, {0xD7FB, 0}, {0xD7FC, 1},  // and so do the extended ones
      {0x200B, 0}, {0x200D, 0}, {0x2010, 1},  // zero width space, joiner
      {0x2060, 0}, {0xFEFF, 0},               // word joiner, byte-order mark
      {0x231A, 2}, {0x231C, 1},               // watch: emoji presentation
      {0x2E7F, 1}, {0x2E80, 2},               // CJK radicals
      {0x3000, 2}, {0x3029, 2}, {0x302A, 0},  // ideographic space; tone marks
      {0x303F, 1}, {0x3040, 1},               // half fill space; unassigned
      {0x3041, 2}, {0x3099, 0}, {0x309B, 2},  // hiragana; combining voiced mark
      {0x4DBF, 2}, {0x4DC0, 1}, {0x4E00, 2}, {0x9FFF, 2}, {0xA4C6, 2}, {0xA4D0, 1},
      {0xAC00, 2}, {0xD7A3, 2}, {0xD7A4, 1},  // Hangul syllables
      {0xF900, 2}, {0xFAFF, 2},               // compatibility ideographs
      {0xFE00, 0}, {0xFE0F, 0},               // variation selectors
      {0xFE10, 2}, {0xFE19, 2}, {0xFE1A, 1},  // vertical forms
      {0xFE20, 0}, {0xFE30, 2},
      {0xFF01, 2}, {0xFF60, 2}, {0xFF61, 1},  // fullwidth forms, then halfwidth
      {0xFFE0, 2}, {0xFFE6, 2}, {0xFFE8, 1},
      {0x1F300, 2}, {0x1F600, 2}, {0x1F64F, 2}, {0x1F650, 1},  // emoji
      {0x1F3FB, 2},                                            // skin tone modifier
      {0xE0001, 0}, {0xE0100, 0}, {0xE01EF, 0},                // tags, selectors
      {0x20000, 2}, {0x2FFFD, 2}, {0x30000, 2}, {0x3FFFD, 2}, {0x3FFFE, 1},
      {0x10FFFF, 1},
  };
  // clang-format on
  for (const Row& row : rows) {
    EXPECT_EQ(code_point_width(row.c), row.width) << std::hex << static_cast<unsigned>(row.c);
  }
}

TEST(TextWidth, TextCutIntoCharacters) {
  struct Row {
    std::string text;
    std::vector<std::string> pieces;  // each piece's bytes
    std::vector<int> widths;
    std::size_t width;
  };
  const std::vector<Row> rows = {
      {"", {}, {}, 0},
      {"ab", {"a", "b"}, {1, 1}, 2},
      {"caf\xc3\xa9", {"c", "a", "f", "\xc3\xa9"}, {1, 1, 1, 1}, 4},
      // e and a combining acute accent are one character.
      {"e\xcc\x81t", {"e\xcc\x81", "t"}, {1, 1}, 2},
      {"\xe6\x9d\xb1\xe4\xba\xac", {"\xe6\x9d\xb1", "\xe4\xba\xac"}, {2, 2}, 4},  // 東京
      {"\xef\xbc\xa1"
       "1",
       {"\xef\xbc\xa1", "1"},
       {2, 1},
       3},                                                 // fullwidth A
      {"\xf0\x9f\x98\x80", {"\xf0\x9f\x98\x80"}, {2}, 2},  // an emoji of four bytes
      // An emoji with a variation selector; two joined by a zero width joiner.
      {"\xe2\x9c\x88\xef\xb8\x8f", {"\xe2\x9c\x88\xef\xb8\x8f"}, {1}, 1},
      {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9",
       {"\xf0\x9f\x91\xa8\xe2\x80\x8d", "\xf0\x9f\x91\xa9"},
       {2, 2},
       4},
      // A mark with nothing before it stands alone, of no width.
      {"\xcc\x81"
       "a",
       {"\xcc\x81", "a"},
       {0, 1},
       1},
      // Bytes that are no UTF-8: one column each, a mark after one alone.
      {"\xff", {"\xff"}, {1}, 1},
      {"a\x80"
       "b",
       {"a", "\x80", "b"},
       {1, 1, 1},
       3},
      {"\xc3", {"\xc3"}, {1}, 1},                 // cut short
      {"\xe6\x9d", {"\xe6", "\x9d"}, {1, 1}, 2},  // cut short
      {"\xe6\x9d"
       "a",
       {"\xe6", "\x9d", "a"},
       {1, 1, 1},
       3},
      {"\xc0\xaf", {"\xc0", "\xaf"}, {1, 1}, 2},                                // overlong /
      {"\xe0\x80\xaf", {"\xe0", "\x80", "\xaf"}, {1, 1, 1}, 3},                 // overlong /
      {"\xed\xa0\x80", {"\xed", "\xa0", "\x80"}, {1, 1, 1}, 3},                 // a surrogate
      {"\xf4\x90\x80\x80", {"\xf4", "\x90", "\x80", "\x80"}, {1, 1, 1, 1}, 4},  // > U+10FFFF
      {"\xf5\x80", {"\xf5", "\x80"}, {1, 1}, 2},
      {"\xff\xcc\x81", {"\xff", "\xcc\x81"}, {1, 0}, 1},
      {"\xf4\x8f\xbf\xbf", {"\xf4\x8f\xbf\xbf"}, {1}, 1},  // U+10FFFF itself
  };
  for (const Row& row : rows) {
    std::vector<std::string> pieces;
    std::vector<int> widths;
    for (const TextPiece& p : text_pieces(row.text)) {
      pieces.emplace_back(p.bytes);
      widths.push_back(p.width);
    }
    EXPECT_EQ(pieces, row.pieces) << row.text;
    EXPECT_EQ(widths, row.widths) << row.text;
    EXPECT_EQ(text_width(row.text), row.width) << row.text;
  }
}

// Every byte string of up to three bytes from a set that mixes lead,
// continuation and stray bytes: the pieces join to the text, none is empty,
// and a piece of no UTF-8 is one byte.
TEST(TextWidth, AnyBytesCutWithoutLoss) {
  const std::string bytes = {'a',    '\x80', '\xbf', '\xc2', '\xcc', '\xe0',
                             '\xe6', '\xed', '\xf0', '\xf4', '\xff', '\x81'};
  std::vector<std::string> texts = {""};
  for (int length = 0; length < 3; ++length) {
    std::vector<std::string> longer;
    for (const std::string& t : texts) {
      for (char b : bytes) longer.push_back(t + b);
    }
    texts.insert(texts.end(), longer.begin(), longer.end());
  }
  for (const std::string& text : texts) {
    std::string joined;
    for (const TextPiece& p : text_pieces(text)) {
      ASSERT_FALSE(p.bytes.empty());
      ASSERT_GE(p.width, 0);
      ASSERT_LE(p.width, 2);
      joined += p.bytes;
    }
    EXPECT_EQ(joined, text);
  }
}

}  // namespace
}  // namespace tfo
