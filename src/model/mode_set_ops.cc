// SPDX-License-Identifier: MIT
#include "model/mode_set_ops.h"

#include <array>
#include <bit>

#include "model/inline.h"

namespace tfo {

int count_modes(ModeSet set) {
  // A table, since a portable build has no population-count instruction.
  static constexpr auto kCounts = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v) t[v] = static_cast<std::uint8_t>(std::popcount(v));
    return t;
  }();
  return kCounts[set];
}

ModeSet highest_mode(ModeSet set) {
  return set == 0 ? 0 : static_cast<ModeSet>(std::bit_floor(set));
}

ModeSet lowest_mode(ModeSet set) { return static_cast<ModeSet>(set & -set); }

bool is_lower_subset(ModeSet a, ModeSet b) {
  if (a == 0) return false;
  // Keep b only at and below a's highest mode.
  ModeSet below = static_cast<ModeSet>((highest_mode(a) << 1) - 1);
  return a == (b & below);
}

}  // namespace tfo
