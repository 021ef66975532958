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

// Kept out of line: its loop is short and rarely long, while inlined into
// calc_iACS it made that too large to be inlined into the dialogue, which
// then ran 2% more instructions.
template <class Trace>
TFO_NOINLINE ModeSet reduce_ACS(ModeSet candidate, bool l_flag, bool d_flag, ModeSet l_ACS,
                                ModeSet d_ACS, std::int32_t limit, Trace trace) {
  // Dropping a bit the candidate lacks changes nothing, so only its own modes
  // are dropped, highest first; once it is empty the answer is empty.
  while (candidate != 0) {
    bool local_ok = l_flag || is_lower_subset(candidate, l_ACS);
    bool distant_ok = d_flag || is_lower_subset(candidate, d_ACS);
    if (local_ok && distant_ok && count_modes(candidate) <= limit) return candidate;
    note(trace,
         !local_ok     ? StepKind::removed_not_lowest_local
         : !distant_ok ? StepKind::removed_not_lowest_distant
                       : StepKind::removed_over_limit,
         highest_mode(candidate), candidate, limit);
    candidate = static_cast<ModeSet>(candidate & ~highest_mode(candidate));
  }
  return 0;
}

template ModeSet reduce_ACS(ModeSet, bool, bool, ModeSet, ModeSet, std::int32_t, NoTrace);
template ModeSet reduce_ACS(ModeSet, bool, bool, ModeSet, ModeSet, std::int32_t, StepTrace);

}  // namespace tfo
