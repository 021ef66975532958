#include "console/scanner.h"

#include <limits>

namespace tfo {
namespace {

enum class Step { converted, failed, ended };

// The unread rest of the line.
struct Cursor {
  const char* p;
  const char* end;

  void skip_space() {
    while (p != end && is_space(*p)) ++p;
  }
  void skip_token() {
    while (p != end && !is_space(*p)) ++p;
  }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

Step take_number(Cursor& c, std::int32_t& out) {
  bool negative = *c.p == '-';
  if (*c.p == '+' || *c.p == '-') ++c.p;
  if (c.p == c.end) return Step::ended;
  if (!is_digit(*c.p)) return Step::failed;
  // The magnitude stops growing once it is past every 32-bit value: from
  // there on the result saturates, however many digits follow.
  constexpr std::int64_t kPast = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; c.p != c.end && is_digit(*c.p); ++c.p) {
    if (magnitude <= kPast) magnitude = magnitude * 10 + (*c.p - '0');
  }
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
  Cursor c{keep > 0 ? r.field[keep - 1].end : line.data(), end};
  int converted = keep;
  for (std::size_t i = static_cast<std::size_t>(keep); i < format.size() && i < kMaxFields; ++i) {
    c.skip_space();
    Step step = Step::ended;
    Field& f = r.field[i];
    if (c.p != c.end) {
      switch (format[i]) {
        case 's':
          f.data = c.p;
          c.skip_token();
          f.size = static_cast<std::size_t>(c.p - f.data);
          step = Step::converted;
          break;
        case 'd':
          step = take_number(c, f.number);
          break;
        default:
          f.character = *c.p++;
          step = Step::converted;
          break;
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

std::string_view first_token(std::string_view line) {
  Cursor c{line.data(), line.data() + line.size()};
  c.skip_space();
  const char* start = c.p;
  c.skip_token();
  return {start, static_cast<std::size_t>(c.p - start)};
}

}  // namespace tfo
