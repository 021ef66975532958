// SPDX-License-Identifier: MIT
// The console's byte-level fast paths, each next to the plain version that
// says what it computes: whitespace and token edges for the scanner, the line
// feed for line input and the line count of a block, the marks of a mode string for a written-out side.
// The tests compare every fast path with its plain version, byte value by
// byte value and position by position, in every build.
//
// SSE2 code is compiled where the compiler targets SSE2 and TFO_NO_SIMD is not
// defined (the CMake option TFO_SIMD, on by default, leaves it undefined).
// With TFO_NO_SIMD, mode strings are also read one character at a time, as on
// a big-endian machine, so that this path is built and run; the scanner's
// eight-bytes-at-a-time search is plain C++ and stays, as on aarch64.
//
// What a fast path is worth is given beside it as measured: the whole-process
// time of the bench build without it over the time with it, on the accepted
// and on the mixed workload of 1,000,000 lines (bench/tfo-workload, seed
// 20261222), as "accepted / mixed"; medians of 21 paired runs pinned to one
// core, in two sessions, on a 15-core x86-64 virtual machine (AMD EPYC),
// 2026-12-22. Runs of one binary pair within about 1 %; but leaving out code
// that a workload never runs has moved its figure by 2 %.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tfo/types.h"

#if defined(__SSE2__) && !defined(TFO_NO_SIMD)
#include <emmintrin.h>
#define TFO_SSE2 1
#else
#define TFO_SSE2 0
#endif

namespace tfo {

// ---------------------------------------------------------------------------
// Whitespace and token edges

/// True for the six whitespace bytes: blank, and tab, LF, VT, FF, CR (9 to 13);
/// never for NUL or bytes from 0x80 up. Arithmetic rather than a table, so the
/// scanning loops carry no load from one byte to the next.
inline bool is_space(char c) {
  auto b = static_cast<unsigned char>(c);
  return b == ' ' || static_cast<unsigned char>(b - '\t') < 5;
}

/// Eight bytes at a time: bit 7 of each byte of the result is set exactly
/// where that byte of the word is whitespace, and no other bit is. The sums
/// are taken on the low seven bits of each byte, so no carry crosses a byte
/// and every flag is exact, not just the first; bytes from 0x80 up are
/// cleared at the end.
inline std::uint64_t space_flags(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = kOnes * 0x7f;
  constexpr std::uint64_t kHigh = kOnes * 0x80;
  std::uint64_t low = word & kLow7;
  std::uint64_t from_tab = low + kOnes * (128 - '\t');      // bit 7: at least 9
  std::uint64_t past_cr = low + kOnes * (128 - '\r' - 1);   // bit 7: at least 14
  std::uint64_t not_blank = (low ^ (kOnes * ' ')) + kLow7;  // bit 7: not 32
  return ((from_tab & ~past_cr) | ~not_blank) & ~word & kHigh;
}

#if TFO_SSE2
/// Bit i set where byte i of the sixteen at p is whitespace: the same test as
/// is_space, one comparison per byte lane.
inline unsigned spaces16(const char* p) {
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i span = _mm_set1_epi8('\r' - '\t');
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i above_tab = _mm_sub_epi8(bytes, tab);  // wraps below 9
  __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(above_tab, span), above_tab);
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(bytes, blank))));
}

/// Where, within the sixteen bytes at some p, the first token from p begins
/// and where the whitespace after it begins; 16 for either when the block
/// has none.
struct BlockToken {
  unsigned start;
  unsigned stop;
};

/// Both edges of the first token from p from one mask, for a token that
/// begins and ends within the sixteen bytes at p, as most do. Worth 6 to 8 %
/// (1.06 / 1.07 to 1.08).
[[gnu::always_inline]] inline BlockToken block_token(const char* p) {
  unsigned spaces = spaces16(p);
  auto start = static_cast<unsigned>(std::countr_zero(~spaces));
  unsigned after = (spaces | ~0xffffu) & (~0u << start);
  return {start, static_cast<unsigned>(std::countr_zero(after))};
}
#endif

/// The first byte from p on that is whitespace (`space` true) or is not, or
/// end: one byte at a time.
inline const char* find_edge_plain(const char* p, const char* end, bool space) {
  while (p != end && is_space(*p) != space) ++p;
  return p;
}

/// What find_edge_plain finds, faster; `begin` is the first byte of the line,
/// so that the last bytes of a long line can be read as one block ending at
/// its end. Inlined into each search of the scan. Its SSE2 code and
/// block_token together are worth 9 to 10 % against the word loop alone
/// (1.09 / 1.10), and against the byte loop alone 3 % on the accepted
/// workload and -1 % on the mixed one (1.03 / 0.99).
[[gnu::always_inline]] inline const char* find_edge([[maybe_unused]] const char* begin,
                                                    const char* p, const char* end, bool space) {
#if TFO_SSE2
  // Sixteen bytes at a time where the line has them.
  while (end - p >= 16) {
    unsigned mask = spaces16(p);
    if (!space) mask = ~mask & 0xffffu;
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
  // Fewer are left: the sixteen bytes that end the line, moved down so that
  // bit 0 is p, when the line is that long. Worth 2 to 3 % (1.02 / 1.03).
  if (p != end && end - begin >= 16) {
    auto left = static_cast<unsigned>(end - p);
    unsigned mask = spaces16(end - 16) >> (16 - left);
    mask = space ? mask | (~0u << left) : ~mask & ((1u << left) - 1);
    return mask != 0 ? p + std::countr_zero(mask) : end;
  }
#endif
  // Eight bytes at a time. Measured here, this costs more than it saves:
  // without SSE2, where it does most of the searching, the byte loop alone
  // takes 6 % and 10 % less time (1.06 / 1.11 with the word loop). With
  // SSE2 only lines under 16 bytes reach it (none of the accepted workload),
  // yet the build without it takes 2 % and 1.5 % less (0.98 / 0.985).
  // Not measured on a machine without SSE2.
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
  return find_edge_plain(p, end, space);
}

// ---------------------------------------------------------------------------
// The line feed

/// One past the first line feed among the n bytes at data; 0 when they hold
/// none. One byte at a time.
inline std::size_t line_feed_end_plain(const char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (data[i] == '\n') return i + 1;
  }
  return 0;
}

/// What line_feed_end_plain finds, faster. memchr alone, the path without
/// SSE2, is worth 11 % against the byte loop (1.11 / 1.11).
inline std::size_t line_feed_end(const char* data, std::size_t n) {
  std::size_t i = 0;
#if TFO_SSE2
  // Lines are short: sixteen bytes at a time beats a call to memchr, by 3 to
  // 4 % (1.03 / 1.03 to 1.04). Bit k of line_feeds(at) is set when byte
  // at + k is a line feed.
  const __m128i newline = _mm_set1_epi8('\n');
  auto line_feeds = [&](std::size_t at) -> std::uint64_t {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)));
  };
  // Most lines end within 64 bytes: one test for four blocks spares a guess
  // at which of them holds the line feed. Worth 1 to 2 % (1.015 / 1.01).
  for (; n - i >= 64; i += 64) {
    std::uint64_t mask = line_feeds(i) | line_feeds(i + 16) << 16 | line_feeds(i + 32) << 32 |
                         line_feeds(i + 48) << 48;
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask)) + 1;
  }
  for (; n - i >= 16; i += 16) {
    std::uint64_t mask = line_feeds(i);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask)) + 1;
  }
#endif
  const void* lf = std::memchr(data + i, '\n', n - i);
  return lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1 : 0;
}

/// The line feeds among the n bytes at data. One byte at a time.
inline std::size_t count_line_feeds_plain(const char* data, std::size_t n) {
  std::size_t feeds = 0;
  for (std::size_t i = 0; i < n; ++i) feeds += data[i] == '\n';
  return feeds;
}

/// What count_line_feeds_plain counts, sixteen bytes at a time: the engine
/// counts the lines of every block it hands out to a script's answers.
inline std::size_t count_line_feeds(const char* data, std::size_t n) {
  std::size_t feeds = 0, i = 0;
#if TFO_SSE2
  // Each comparison adds one to a byte counter where a line feed is; the
  // counters are summed before any can pass 255.
  const __m128i newline = _mm_set1_epi8('\n');
  while (n - i >= 16) {
    __m128i counters = _mm_setzero_si128();
    for (int k = 0; k < 255 && n - i >= 16; ++k, i += 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, newline));
    }
    __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    feeds += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  return feeds + count_line_feeds_plain(data + i, n - i);
}

// ---------------------------------------------------------------------------
// Mode strings

/// The set the eight characters at p describe: the highest mode where the
/// first is 'x' or 'X', down to the lowest where the last is. One character
/// at a time.
inline ModeSet mode_string_plain(const char* p) {
  ModeSet set = 0;
  ModeSet mode = 128;
  for (int i = 0; i < 8; ++i) {
    if (p[i] == 'x' || p[i] == 'X') set = static_cast<ModeSet>(set | mode);
    mode = static_cast<ModeSet>(mode >> 1);
  }
  return set;
}

/// What mode_string_plain gives, from all eight characters at once; on a
/// little-endian machine only, where byte i of the word is character i.
/// Worth 4 to 6 % (1.06 / 1.04).
inline ModeSet mode_string_word(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = kOnes * 0x7f;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  // 'x' and 'X' differ only in bit 5: both become zero bytes here.
  std::uint64_t x = (word | (kOnes * 0x20)) ^ (kOnes * 'x');
  // Bit 7 of each byte set where the byte is zero (no carry crosses a byte).
  std::uint64_t marks = ~(((x & kLow7) + kLow7) | x) & (kOnes * 0x80);
  // The multiplication moves the mark of byte i to bit 7 - i of the top byte.
  return static_cast<ModeSet>(((marks >> 7) * 0x8040201008040201u) >> 56);
}

/// Whether mode strings are read as one word.
#if defined(TFO_NO_SIMD)
inline constexpr bool kModeStringByWord = false;
#else
inline constexpr bool kModeStringByWord = std::endian::native == std::endian::little;
#endif

}  // namespace tfo
