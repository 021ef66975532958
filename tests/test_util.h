// SPDX-License-Identifier: MIT
// Helpers shared by the tests: sets written as in the report, a sink that
// captures both streams, and a sweep of every byte value at every position.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/sink.h"
#include "tfo/types.h"

namespace tfo::test {

/// A set written highest mode first, one character per bit ('x' present), as
/// in the report: 8 characters for AMR, 5 for AMR-WB, "" for the empty set.
inline ModeSet set(std::string_view marks) {
  unsigned value = 0;
  for (char c : marks) value = (value << 1) | (c == 'x' ? 1u : 0u);
  return static_cast<ModeSet>(value);
}

/// A sink whose two streams are captured in strings.
struct Capture {
  std::string out;
  std::string err;
  std::unique_ptr<Sink> sink = std::make_unique<Sink>();
  Capture() { bind_strings(*sink, &out, &err); }
  operator Sink&() { return *sink; }
};

/// One side of a case.
struct SideSpec {
  CodecType type;
  const char* acs;
  const char* scs;  // nullptr: the same as the ACS
  int macs;
  int om;
};

/// The side a SideSpec describes.
inline Side side(const SideSpec& s) {
  return {s.type, set(s.acs), set(s.scs != nullptr ? s.scs : s.acs), s.macs, s.om};
}

/// A case of the two sides.
inline Case record(const SideSpec& l, const SideSpec& d) { return {side(l), side(d)}; }

/// Runs `agree(line, length, position)` on lines of 0 to 80 bytes of each
/// background byte, first as they are (position == length), then with the
/// byte at each position set to each of the 256 values in turn. The line is
/// on the heap and exactly `length` bytes long, so that the sanitizers see a
/// read past its end. `agree` compares a fast path with its plain version and
/// returns an AssertionResult; the first failure fails the test, saying which
/// line it was, and ends the sweep.
template <typename Agree>
void sweep_every_byte_at_every_position(std::string_view backgrounds, Agree agree) {
  constexpr std::size_t kLongest = 80;
  for (char background : backgrounds) {
    for (std::size_t length = 0; length <= kLongest; ++length) {
      auto line = std::make_unique<char[]>(length);
      std::fill_n(line.get(), length, background);
      for (std::size_t pos = 0; pos <= length; ++pos) {
        for (int value = 0; value < (pos < length ? 256 : 1); ++value) {
          if (pos < length) line[pos] = static_cast<char>(value);
          testing::AssertionResult result =
              agree(static_cast<const char*>(line.get()), length, pos);
          if (!result) {
            ADD_FAILURE() << result.message() << "\n  on " << length << " bytes of "
                          << static_cast<int>(static_cast<unsigned char>(background))
                          << (pos < length
                                  ? ", byte " + std::to_string(value) + " at " + std::to_string(pos)
                                  : std::string());
            return;
          }
        }
        if (pos < length) line[pos] = background;
      }
    }
  }
}

}  // namespace tfo::test
