// SPDX-License-Identifier: MIT
#include "decision/reduce_acs.h"

#include "model/mode_set_ops.h"

namespace tfo {

// Left to the optimiser: the answer loop, flattened, inlines it; kept out of
// line, the dialogue ran 2% more instructions (107.9 M against 105.7 M per
// 100,000 accepted lines).
template <class Trace>
ModeSet reduce_ACS(ModeSet candidate, bool l_flag, bool d_flag, ModeSet l_ACS, ModeSet d_ACS,
                   std::int32_t limit, Trace trace) {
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
