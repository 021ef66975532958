// The scanner that takes an input line apart into fields.
//
// A format is a string of directives: 's' takes a token, 'd' a signed decimal
// integer, 'c' one character. Every directive first skips whitespace (blank,
// tab, LF, CR, VT, FF; nothing else, NUL and bytes 0x80-0xFF included).
// Scanning stops at the first directive that fails or at the end of the line.
#pragma once

#include <cstdint>
#include <string_view>

namespace tfo {

/// At most this many fields in one format.
inline constexpr int kMaxFields = 10;

/// What one scan converted. Field i holds `text`, `number` or `character`
/// according to directive i of the format.
struct ScanResult {
  /// Fields converted; -1 when the line ended before the first field.
  int count = -1;
  std::string_view text[kMaxFields];
  std::int32_t number[kMaxFields] = {};
  char character[kMaxFields] = {};
};

/// True for the six whitespace bytes.
inline bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// Scans the line with the format. Tokens are views into the line. A number
/// too large for 32 bits saturates to the largest or smallest value and still
/// counts as converted; a sign not followed by a digit fails the directive.
ScanResult scan_line(std::string_view line, std::string_view format);

/// The first token of the line, or an empty view when it has none.
std::string_view first_token(std::string_view line);

}  // namespace tfo
