// SPDX-License-Identifier: MIT
#include "console/scanner.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tfo {
namespace {

enum class Step { converted, failed, ended };

// Eight bytes at a time: bit 7 of each byte of the result is set exactly
// where that byte of the word is whitespace, and no other bit is. The sums
// are taken on the low seven bits of each byte, so no carry crosses a byte
// and every flag is exact, not just the first; bytes from 0x80 up are
// cleared at the end.
std::uint64_t space_flags(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = kOnes * 0x7f;
  constexpr std::uint64_t kHigh = kOnes * 0x80;
  std::uint64_t low = word & kLow7;
  std::uint64_t from_tab = low + kOnes * (128 - '\t');      // bit 7: at least 9
  std::uint64_t past_cr = low + kOnes * (128 - '\r' - 1);   // bit 7: at least 14
  std::uint64_t not_blank = (low ^ (kOnes * ' ')) + kLow7;  // bit 7: not 32
  return ((from_tab & ~past_cr) | ~not_blank) & ~word & kHigh;
}

#if defined(__SSE2__)
// Bit i set where byte i of the sixteen at p is whitespace: the same test as
// is_space, one comparison per byte lane.
unsigned spaces16(const char* p) {
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i span = _mm_set1_epi8('\r' - '\t');
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i above_tab = _mm_sub_epi8(bytes, tab);  // wraps below 9
  __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(above_tab, span), above_tab);
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(bytes, blank))));
}
#endif

// The first byte from p on that is whitespace (`space` true) or is not, or
// end; `begin` is the line's first byte. Inlined into each search of the scan.
[[gnu::always_inline]] inline const char* find(const char* begin, const char* p, const char* end,
                                               bool space) {
#if defined(__SSE2__)
  // Sixteen bytes at a time where the line has them.
  while (end - p >= 16) {
    unsigned mask = spaces16(p);
    if (!space) mask = ~mask & 0xffffu;
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
  // Fewer are left: the sixteen bytes that end the line, moved down so that
  // bit 0 is p, when the line is that long.
  if (p != end && end - begin >= 16) {
    auto left = static_cast<unsigned>(end - p);
    unsigned mask = spaces16(end - 16) >> (16 - left);
    mask = space ? mask | (~0u << left) : ~mask & ((1u << left) - 1);
    return mask != 0 ? p + std::countr_zero(mask) : end;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      std::uint64_t hits = space ? space_flags(word) : ~space_flags(word) & kHigh;
      if (hits != 0) return p + std::countr_zero(hits) / 8;
      p += 8;
    }
  }
  while (p != end && is_space(*p) != space) ++p;
  return p;
}

// The unread rest of the line, and where the line begins.
struct Cursor {
  const char* begin;
  const char* p;
  const char* end;

  void skip_space() { p = find(begin, p, end, false); }
  void skip_token() { p = find(begin, p, end, true); }

  // Skips whitespace and then the token there, whose first byte goes to
  // `first`; false when the line ends first.
  bool take_token(const char*& first) {
#if defined(__SSE2__)
    // Most often the token begins and ends within the next sixteen bytes:
    // one mask then gives both of its edges.
    if (end - p >= 16) {
      unsigned spaces = spaces16(p);
      auto start = static_cast<unsigned>(std::countr_zero(~spaces));
      if (start < 16) {
        first = p + start;
        // The first whitespace from the token on; 16 when it runs past the block.
        unsigned after = (spaces | ~0xffffu) & (~0u << start);
        auto stop = static_cast<unsigned>(std::countr_zero(after));
        p += stop;
        if (stop == 16) skip_token();  // the token goes on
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
[[gnu::always_inline]] inline Step take_number(Cursor& c, std::int32_t& out) {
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
