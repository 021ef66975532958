// SPDX-License-Identifier: MIT
// Terminal columns of UTF-8 text without a locale: each code point's width at
// the edges of its range, and text cut into the characters a column shows.
#include "report/text_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tfo/text.h"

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

// What a label looks like on a terminal: every byte that could steer one
// escaped, each escape read back to one byte (or a backslash), the rest kept.
TEST(TextWidth, PrintableTextEscapesWhatCouldSteerATerminal) {
  struct Row {
    std::string text;
    std::string shown;
  };
  const std::vector<Row> rows = {
      {"", ""},
      {"bsc-north", "bsc-north"},
      {"zz\x1b]0;title\a", "zz\\e]0;title\\x07"},  // a title set by ESC ] ... BEL
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\n\r\v\f", "\\t\\n\\r\\x0b\\x0c"},
      {"\x1f\x20\x7e\x7f", "\\x1f ~\\x7f"},
      {"a\\x07", "a\\\\x07"},  // a backslash is doubled
      {"\xc2\x80\xc2\x9b[2J\xc2\x9f", "\\xc2\\x80\\xc2\\x9b[2J\\xc2\\x9f"},  // C1 controls
      {"\xc2\xa0\xc3\xa9\xe6\x9d\xb1", "\xc2\xa0\xc3\xa9\xe6\x9d\xb1"},      // NBSP, é, 東
      {"e\xcc\x81", "e\xcc\x81"},  // a combining mark stays
      {"\x9b"
       "2J",
       "\\x9b2J"},  // a lone byte: CSI in a one-byte charset
      {"Z\xfc"
       "rich",
       "Z\\xfcrich"},                                         // Latin-1, no UTF-8
      {"\xe6\x9d", "\\xe6\\x9d"},                             // a character cut short
      {"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},  // overlong, surrogate
  };
  for (const Row& row : rows) {
    EXPECT_EQ(printable_text(row.text), row.shown) << row.shown;
  }
}

TEST(TextWidth, QuotedTextIsShortAndCutOnACharacter) {
  const std::string kEllipsis = "\xe2\x80\xa6";
  struct Row {
    std::string token;
    std::string quoted;
  };
  const std::vector<Row> rows = {
      {"", "''"},
      {"Q", "'Q'"},
      {"zz\x1b", "'zz\\e'"},
      {std::string(40, '1'), "'" + std::string(40, '1') + "'"},
      {std::string(41, '1'), "'" + std::string(40, '1') + kEllipsis + "' (41 bytes)"},
      {std::string(100000000, '1'), "'" + std::string(40, '1') + kEllipsis + "' (100000000 bytes)"},
      // 39 bytes, then a character of three that would pass the 40th byte.
      {std::string(39, 'a') + "\xe6\x9d\xb1" + "b",
       "'" + std::string(39, 'a') + kEllipsis + "' (43 bytes)"},
      {std::string(37, 'a') + "\xe6\x9d\xb1" + "b",
       "'" + std::string(37, 'a') + "\xe6\x9d\xb1" + kEllipsis + "' (41 bytes)"},
      // Bytes that are no UTF-8 are characters of one byte, cut anywhere;
      // the 40 bytes kept are escaped.
      {std::string(45, '\x1b'), "'" +
                                    [] {
                                      std::string e;
                                      for (int i = 0; i < 40; ++i) e += "\\e";
                                      return e;
                                    }() +
                                    kEllipsis + "' (45 bytes)"},
      {std::string(39, 'a') + "\xff\xff",
       "'" + std::string(39, 'a') + "\\xff" + kEllipsis + "' (41 bytes)"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(quoted_text(row.token), row.quoted) << row.quoted.substr(0, 60);
  }
}

}  // namespace
}  // namespace tfo
