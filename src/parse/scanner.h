// SPDX-License-Identifier: MIT
// The scanner that takes an input line apart into fields.
//
// A format is a string of directives: 's' takes a token, 'd' a signed decimal
// integer, 'c' one character. Every directive first skips whitespace (blank,
// tab, LF, CR, VT, FF; nothing else, NUL and bytes 0x80-0xFF included: see
// is_space in parse/byte_paths.h).
// Scanning stops at the first directive that fails or at the end of the line.
#pragma once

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
  const char* end;      ///< one past the field's last byte in the line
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

/// Scans the line with the format. Tokens are views into the line. A number
/// too large for 32 bits saturates to the largest or smallest value and still
/// counts as converted; a sign not followed by a digit fails the directive.
ScanResult scan_line(std::string_view line, std::string_view format);

/// Goes on with another format whose first `keep` directives are those of the
/// format `r` was scanned with, when `r` converted at least `keep` fields: those
/// fields are kept and the scan resumes after them, as if it had started afresh.
void scan_on(std::string_view line, std::string_view format, int keep, ScanResult& r);

}  // namespace tfo
