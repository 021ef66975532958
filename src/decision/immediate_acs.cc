// SPDX-License-Identifier: MIT
#include "decision/immediate_acs.h"

#include <algorithm>

#include "decision/reduce_acs.h"
#include "model/codec_type.h"
#include "model/mode_set_ops.h"

namespace tfo {

// Computes the immediate ACS of a pair and tests a proposed ACS against the two rate rules. The
// common modes of the two ACSs go through reduce_ACS, which needs cMACS already set; calc_iACS
// does not apply the rate rules itself. These are applied by check_ACS_rules, which
// is_FR_HR_matching calls on an iACS it is handed. Mode sets are bit masks with a higher bit for a
// higher rate, so single modes compare as plain numbers.
template <class Trace>
void calc_iACS(const Case& c, Decision& d, Trace trace) {
  d.cSCS = c.local.SCS & c.distant.SCS;
  d.cMACS = std::min(c.local.MACS, c.distant.MACS);
  note(trace, StepKind::common_SCS, 0, d.cSCS);
  note(trace, StepKind::common_MACS, 0, 0, d.cMACS);
  ModeSet common = c.local.ACS & c.distant.ACS;
  note(trace, StepKind::common_ACS, 0, common);
  d.iACS = reduce_ACS(common, false, false, c.local.ACS, c.distant.ACS, d.cMACS, trace);
  note(trace, StepKind::iACS, 0, d.iACS);
}

template <class Trace>
bool check_lowest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate, bool no_hr, Trace trace) {
  ModeSet threshold = no_hr ? kAmr7_40 : kAmr5_90;
  ModeSet lowest = lowest_mode(candidate);
  ModeSet floor = std::min(lowest_mode(l_ACS), lowest_mode(d_ACS));
  // Both comparisons must be true to fail. With the threshold at 5.90, a candidate starting at
  // 7.40 fails when one ACS starts at 4.75, but holds when both ACSs start at 7.40.
  bool held = !(lowest > threshold && lowest > floor);
  if (!held) note(trace, StepKind::lowest_rule_failed, lowest, candidate, threshold);
  return held;
}

template <class Trace>
bool check_highest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate, Trace trace) {
  ModeSet top = std::min(highest_mode(l_ACS), highest_mode(d_ACS));
  // Halving a single-bit mode gives the next lower one: a top of 0x80 accepts a highest mode of
  // 0x40 or above.
  bool held = highest_mode(candidate) >= top / 2;
  if (!held)
    note(trace, StepKind::highest_rule_failed, highest_mode(candidate), candidate, top / 2);
  return held;
}

template <class Trace>
bool check_ACS_rules(const Case& c, ModeSet candidate, Trace trace) {
  // The highest-mode rule is not evaluated once the lowest fails, so a trace shows at most one
  // failed rule.
  bool held = check_lowest_mode(c.local.ACS, c.distant.ACS, candidate, no_hr(c), trace) &&
              check_highest_mode(c.local.ACS, c.distant.ACS, candidate, trace);
  if (held) note(trace, StepKind::rate_rules_held, 0, candidate);
  return held;
}

template <class Trace>
bool is_FR_HR_matching(const Case& c, ModeSet iACS, Trace trace) {
  auto full_rate = [](CodecType t) { return t == FR_AMR || t == OHR_AMR || t == UMTS_AMR_2; };
  CodecType l = c.local.type;
  CodecType d = c.distant.type;
  bool pair = (l == HR_AMR && full_rate(d)) || (d == HR_AMR && full_rate(l));
  if (!pair) return false;
  note(trace, StepKind::FR_HR_pair);
  // Returning here means the rate rules below only ever see a candidate with at least one mode.
  if (iACS == 0) {
    note(trace, StepKind::FR_HR_no_iACS);
    return false;
  }
  bool held = check_ACS_rules(c, iACS, trace);
  if (held) note(trace, StepKind::FR_HR_matching, 0, iACS);
  return held;
}

// The templates are defined in this source file, so both trace types must be instantiated here for
// callers elsewhere to link.
template void calc_iACS(const Case&, Decision&, NoTrace);
template void calc_iACS(const Case&, Decision&, StepTrace);
template bool check_lowest_mode(ModeSet, ModeSet, ModeSet, bool, NoTrace);
template bool check_lowest_mode(ModeSet, ModeSet, ModeSet, bool, StepTrace);
template bool check_highest_mode(ModeSet, ModeSet, ModeSet, NoTrace);
template bool check_highest_mode(ModeSet, ModeSet, ModeSet, StepTrace);
template bool check_ACS_rules(const Case&, ModeSet, NoTrace);
template bool check_ACS_rules(const Case&, ModeSet, StepTrace);
template bool is_FR_HR_matching(const Case&, ModeSet, NoTrace);
template bool is_FR_HR_matching(const Case&, ModeSet, StepTrace);

}  // namespace tfo
