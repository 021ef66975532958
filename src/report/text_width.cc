// SPDX-License-Identifier: MIT
#include "report/text_width.h"

#include <algorithm>
#include <string>

#include "report/text_width_table.h"
#include "tfo/text.h"

namespace tfo {
namespace {

template <std::size_t N>
bool in_ranges(const CodePointRange (&ranges)[N], char32_t c) {
  const CodePointRange* end = ranges + N;
  // The first range that does not end before c.
  const CodePointRange* r = std::lower_bound(
      ranges, end, c, [](const CodePointRange& a, char32_t b) { return a.last < b; });
  return r != end && r->first <= c;
}

// The code point at the start of `text` and its length in bytes, or length 0
// when the first byte starts no well-formed UTF-8 sequence.
struct Decoded {
  char32_t c;
  std::size_t length;
};

Decoded decode(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1};
  std::size_t length;
  char32_t c;
  char32_t least;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  if (text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0, 0};
    c = c << 6 | (byte(i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, length};
}

}  // namespace

int code_point_width(char32_t c) {
  // Below the combining marks every code point takes one column.
  if (c < 0x300) return 1;
  if (in_ranges(kZeroWidthRanges, c)) return 0;
  return in_ranges(kWideRanges, c) ? 2 : 1;
}

std::vector<TextPiece> text_pieces(std::string_view text) {
  std::vector<TextPiece> pieces;
  // Whether the last piece is a code point that zero-width ones join.
  bool joinable = false;
  std::size_t i = 0;
  while (i < text.size()) {
    Decoded d = decode(text.substr(i));
    if (d.length == 0) {
      pieces.push_back({text.substr(i, 1), 1});
      joinable = false;
      i += 1;
      continue;
    }
    int width = code_point_width(d.c);
    if (width == 0 && joinable) {
      TextPiece& last = pieces.back();
      last.bytes = std::string_view(last.bytes.data(), last.bytes.size() + d.length);
    } else {
      pieces.push_back({text.substr(i, d.length), width});
      joinable = true;
    }
    i += d.length;
  }
  return pieces;
}

std::size_t text_width(std::string_view text) {
  std::size_t width = 0;
  for (const TextPiece& piece : text_pieces(text)) width += static_cast<std::size_t>(piece.width);
  return width;
}

std::string printable_text(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto hex = [&](unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  };
  std::size_t i = 0;
  while (i < text.size()) {
    Decoded d = decode(text.substr(i));
    if (d.length == 0) {  // no UTF-8: the byte itself
      hex(static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    char32_t c = d.c;
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == 0x1B) {
      out += "\\e";
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {  // C0, DEL, C1: each byte
      for (std::size_t k = 0; k < d.length; ++k) hex(static_cast<unsigned char>(text[i + k]));
    } else {
      out.append(text.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

std::string quoted_text(std::string_view token) {
  std::string out(1, '\'');
  if (token.size() <= kQuotedBytes) {
    out += printable_text(token);
    out += '\'';
    return out;
  }
  // The prefix ends where a character of more than one byte would be cut.
  std::size_t end = 0;
  while (end < token.size()) {
    Decoded d = decode(token.substr(end));
    std::size_t length = d.length == 0 ? 1 : d.length;
    if (end + length > kQuotedBytes) break;
    end += length;
  }
  out += printable_text(token.substr(0, end));
  out += "\xe2\x80\xa6' (" + std::to_string(token.size()) + " bytes)";
  return out;
}

}  // namespace tfo
