// SPDX-License-Identifier: MIT
// How many columns text takes on a terminal, without the C library's locale:
// UTF-8 read by hand, widths from a table of Unicode ranges.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tfo {

/// The columns a code point takes: 2 for East Asian wide and fullwidth
/// characters, 0 for combining marks, format characters (not U+00AD) and
/// Hangul jamo vowels and finals, 1 for every other, controls included.
int code_point_width(char32_t c);

/// One character of a text as a column shows it: a code point with the
/// zero-width code points after it, or one byte that is no UTF-8 (a stray
/// continuation byte, a sequence cut short, overlong or beyond U+10FFFF, a
/// surrogate), which counts one column.
struct TextPiece {
  std::string_view bytes;
  int width;
};

/// The pieces of `text` in order; their bytes joined are `text`. A zero-width
/// code point at the start, or after a byte that is no UTF-8, is a piece of
/// its own of width 0.
std::vector<TextPiece> text_pieces(std::string_view text);

/// The columns `text` takes: the sum of its pieces' widths.
std::size_t text_width(std::string_view text);

}  // namespace tfo
