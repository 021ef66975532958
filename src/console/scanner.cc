#include "console/scanner.h"

#include <limits>

namespace tfo {
namespace {

enum class Step { converted, failed, ended };

struct Cursor {
  std::string_view line;
  std::size_t pos = 0;

  bool at_end() const { return pos >= line.size(); }
  char peek() const { return line[pos]; }
  void skip_space() {
    while (!at_end() && is_space(peek())) ++pos;
  }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

Step take_token(Cursor& c, Field& out) {
  std::size_t start = c.pos;
  while (!c.at_end() && !is_space(c.peek())) ++c.pos;
  out.data = c.line.data() + start;
  out.size = c.pos - start;
  return Step::converted;
}

Step take_number(Cursor& c, std::int32_t& out) {
  bool negative = false;
  if (c.peek() == '+' || c.peek() == '-') {
    negative = c.peek() == '-';
    ++c.pos;
  }
  if (c.at_end()) return Step::ended;
  if (!is_digit(c.peek())) return Step::failed;
  // Accumulate as a negative value so that the smallest 32-bit number fits,
  // and stop growing once it can only saturate.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  while (!c.at_end() && is_digit(c.peek())) {
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (c.peek() - '0');
    ++c.pos;
  }
  if (negative) {
    out = magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min()
                              : static_cast<std::int32_t>(-magnitude);
  } else {
    out = magnitude >= kLimit ? std::numeric_limits<std::int32_t>::max()
                              : static_cast<std::int32_t>(magnitude);
  }
  return Step::converted;
}

}  // namespace

ScanResult scan_line(std::string_view line, std::string_view format) {
  ScanResult result;
  Cursor c{line};
  int converted = 0;
  for (std::size_t i = 0; i < format.size() && i < kMaxFields; ++i) {
    c.skip_space();
    Step step = Step::ended;
    if (!c.at_end()) {
      switch (format[i]) {
        case 's':
          step = take_token(c, result.field[i]);
          break;
        case 'd':
          step = take_number(c, result.field[i].number);
          break;
        default:
          result.field[i].character = c.peek();
          ++c.pos;
          step = Step::converted;
          break;
      }
    }
    if (step == Step::ended && converted == 0) {
      result.count = -1;
      return result;
    }
    if (step != Step::converted) break;
    ++converted;
  }
  result.count = converted;
  return result;
}

std::string_view first_token(std::string_view line) {
  Cursor c{line};
  c.skip_space();
  std::size_t start = c.pos;
  while (!c.at_end() && !is_space(c.peek())) ++c.pos;
  return line.substr(start, c.pos - start);
}

}  // namespace tfo
