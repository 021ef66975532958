// SPDX-License-Identifier: MIT
#include "decision/optimised_acs.h"

#include "decision/select_oacs.h"
#include "model/codec_type.h"
#include "model/mode_set_ops.h"

namespace tfo {

ModeSet calc_OACS(const Case& c, ModeSet cSCS, std::int32_t cMACS) {
  bool l_adapts = c.local.OM != 0;
  bool d_adapts = c.distant.OM != 0;
  if (!l_adapts && !d_adapts) return calc_OACS_case1(c, cMACS);
  if (l_adapts && d_adapts) return calc_OACS_case3(cSCS, cMACS, no_hr(c));
  return calc_OACS_case2(c, l_adapts, cMACS);
}

ModeSet calc_OACS_case1(const Case& c, std::int32_t cMACS) {
  ModeSet l_ACS = c.local.ACS;
  ModeSet d_ACS = c.distant.ACS;
  ModeSet candidate = l_ACS & d_ACS;
  // No count test here: when each ACS fits its own MACS, a common lower
  // subset fits cMACS too.
  if (is_lower_subset(candidate, l_ACS) && is_lower_subset(candidate, d_ACS)) return candidate;
  return reduce_ACS(candidate, false, false, l_ACS, d_ACS, cMACS);
}

ModeSet calc_OACS_case2(const Case& c, bool local_adapts, std::int32_t cMACS) {
  const Side& adapting = local_adapts ? c.local : c.distant;
  const Side& fixed = local_adapts ? c.distant : c.local;
  ModeSet candidate = fixed.ACS & adapting.SCS;
  if (is_lower_subset(candidate, fixed.ACS) && count_modes(candidate) <= cMACS) return candidate;
  return reduce_ACS(candidate, local_adapts, !local_adapts, c.local.ACS, c.distant.ACS, cMACS);
}

}  // namespace tfo
