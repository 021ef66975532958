// SPDX-License-Identifier: MIT
#include "parse/scanner.h"

#include <cstdint>
#include <limits>

#include "model/inline.h"
#include "parse/byte_paths.h"

namespace tfo {
namespace {

enum class Step { converted, failed, ended };

// The unread rest of the line, and where the line begins.
struct Cursor {
  const char* begin;
  const char* p;
  const char* end;

  void skip_space() { p = find_edge(begin, p, end, false); }
  void skip_token() { p = find_edge(begin, p, end, true); }

  // Skips whitespace and then the token there, whose first byte goes to
  // `first`; false when the line ends first.
  bool take_token(const char*& first) {
#if TFO_SSE2
    // Most often the token begins and ends within the next sixteen bytes:
    // one mask then gives both of its edges.
    if (end - p >= 16) {
      BlockToken t = block_token(p);
      if (t.start < 16) {
        first = p + t.start;
        p += t.stop;
        if (t.stop == 16) skip_token();  // the token goes on
        return true;
      }
    }
#endif
    skip_space();
    if (p == end) return false;
    first = p;
    skip_token();
    return true;
  }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Inlined into the scan, so that the cursor stays in registers from the search
// for the number to its digits.
TFO_INLINE Step take_number(Cursor& c, std::int32_t& out) {
  // A local cursor, so that the digit loop keeps it in a register.
  const char* p = c.p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  c.p = p;
  if (p == c.end) return Step::ended;
  if (!is_digit(*p)) return Step::failed;
  // The magnitude stops growing once it is past every 32-bit value: from
  // there on the result saturates, however many digits follow.
  constexpr std::int64_t kPast = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; p != c.end && is_digit(*p); ++p) {
    if (magnitude <= kPast) magnitude = magnitude * 10 + (*p - '0');
  }
  c.p = p;
  if (negative) {
    out = magnitude >= kPast ? std::numeric_limits<std::int32_t>::min()
                             : static_cast<std::int32_t>(-magnitude);
  } else {
    out = magnitude >= kPast ? std::numeric_limits<std::int32_t>::max()
                             : static_cast<std::int32_t>(magnitude);
  }
  return Step::converted;
}

}  // namespace

void scan_on(std::string_view line, std::string_view format, int keep, ScanResult& r) {
  const char* end = line.data() + line.size();
  Cursor c{line.data(), keep > 0 ? r.field[keep - 1].end : line.data(), end};
  int converted = keep;
  for (std::size_t i = static_cast<std::size_t>(keep); i < format.size() && i < kMaxFields; ++i) {
    Step step = Step::ended;
    Field& f = r.field[i];
    if (format[i] == 's') {
      if (c.take_token(f.data)) {
        f.size = static_cast<std::size_t>(c.p - f.data);
        step = Step::converted;
      }
    } else {
      c.skip_space();
      if (c.p != c.end) {
        if (format[i] == 'd') {
          step = take_number(c, f.number);
        } else {
          f.character = *c.p++;
          step = Step::converted;
        }
      }
    }
    if (step == Step::ended && converted == 0) {
      r.count = -1;
      return;
    }
    if (step != Step::converted) break;
    f.end = c.p;
    ++converted;
  }
  r.count = converted;
}

ScanResult scan_line(std::string_view line, std::string_view format) {
  ScanResult result;
  scan_on(line, format, 0, result);
  return result;
}

}  // namespace tfo
