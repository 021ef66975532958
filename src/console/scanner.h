// The scanner that takes an input line apart into fields.
//
// A format is a string of directives: 's' takes a token, 'd' a signed decimal
// integer, 'c' one character. Every directive first skips whitespace (blank,
// tab, LF, CR, VT, FF; nothing else, NUL and bytes 0x80-0xFF included).
// Scanning stops at the first directive that fails or at the end of the line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tfo {

/// At most this many fields in one format.
inline constexpr int kMaxFields = 10;

/// One converted field. Left uninitialised until a directive converts it, so
/// that a scan costs no more than the bytes it reads.
struct Field {
  const char* data;     ///< 's': the token's first byte
  std::size_t size;     ///< 's': the token's length
  std::int32_t number;  ///< 'd': the value
  char character;       ///< 'c': the byte
};

/// What one scan converted: fields 0 to count - 1 are set, by directive.
struct ScanResult {
  /// Fields converted; -1 when the line ended before the first field.
  int count = -1;
  Field field[kMaxFields];

  std::string_view text(int i) const { return {field[i].data, field[i].size}; }
  std::int32_t number(int i) const { return field[i].number; }
  char character(int i) const { return field[i].character; }
};

/// Whitespace bytes, by unsigned byte value: blank, tab, LF, VT, FF, CR.
inline constexpr auto kSpaceTable = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) t[c] = true;
  return t;
}();

/// True for the six whitespace bytes; never for NUL or bytes from 0x80 up.
inline bool is_space(char c) { return kSpaceTable[static_cast<unsigned char>(c)]; }

/// Scans the line with the format. Tokens are views into the line. A number
/// too large for 32 bits saturates to the largest or smallest value and still
/// counts as converted; a sign not followed by a digit fails the directive.
ScanResult scan_line(std::string_view line, std::string_view format);

/// The first token of the line, or an empty view when it has none.
std::string_view first_token(std::string_view line);

}  // namespace tfo
