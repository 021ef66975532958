// SPDX-License-Identifier: MIT
#include "decision/optimised_acs.h"

#include "decision/reduce_acs.h"
#include "decision/select_oacs.h"
#include "model/codec_type.h"
#include "model/mode_set_ops.h"

namespace tfo {
namespace {

// Computes the optimised ACS, choosing the method by which sides can change their ACS. calc_OACS
// reads each side's OM: with neither adapting, the ACSs' common modes are the candidate; with one,
// the fixed side's ACS is cut to what the other supports; with both, calc_OACS_case3 works from
// the common SCS. In the first two cases a candidate that passes its test is returned as it is,
// and otherwise reduce_ACS derives the result.
template <class Trace>
ModeSet none_adapts(const Case& c, std::int32_t cMACS, Trace trace) {
  ModeSet l_ACS = c.local.ACS;
  ModeSet d_ACS = c.distant.ACS;
  ModeSet candidate = l_ACS & d_ACS;
  note(trace, StepKind::oACS_candidate, 0, candidate);
  // No count test here: when each ACS fits its own MACS, a common lower
  // subset fits cMACS too.
  if (is_lower_subset(candidate, l_ACS) && is_lower_subset(candidate, d_ACS)) {
    note(trace, StepKind::oACS_candidate_kept);
    return candidate;
  }
  return reduce_ACS(candidate, false, false, l_ACS, d_ACS, cMACS, trace);
}

template <class Trace>
ModeSet one_adapts(const Case& c, bool local_adapts, std::int32_t cMACS, Trace trace) {
  const Side& adapting = local_adapts ? c.local : c.distant;
  const Side& fixed = local_adapts ? c.distant : c.local;
  // The adapting side can move to any modes in its SCS, so its present ACS does not limit the
  // candidate.
  ModeSet candidate = fixed.ACS & adapting.SCS;
  note(trace, StepKind::oACS_candidate, 0, candidate);
  // The count matters here because the adapting side's MACS may be smaller than the fixed ACS: six
  // common modes with a cMACS of 4 go on to reduce_ACS.
  if (is_lower_subset(candidate, fixed.ACS) && count_modes(candidate) <= cMACS) {
    note(trace, StepKind::oACS_candidate_kept);
    return candidate;
  }
  return reduce_ACS(candidate, local_adapts, !local_adapts, c.local.ACS, c.distant.ACS, cMACS,
                    trace);
}

}  // namespace

template <class Trace>
ModeSet calc_OACS(const Case& c, ModeSet cSCS, std::int32_t cMACS, Trace trace) {
  // Any nonzero OM counts as adapting.
  bool l_adapts = c.local.OM != 0;
  bool d_adapts = c.distant.OM != 0;
  ModeSet oACS;
  if (!l_adapts && !d_adapts) {
    note(trace, StepKind::oACS_none_adapts);
    oACS = none_adapts(c, cMACS, trace);
  } else if (l_adapts && d_adapts) {
    note(trace, no_hr(c) ? StepKind::oACS_both_adapt : StepKind::oACS_both_adapt_HR, 0, cSCS,
         cMACS);
    oACS = calc_OACS_case3(cSCS, cMACS, no_hr(c), trace);
  } else {
    note(trace, l_adapts ? StepKind::oACS_local_adapts : StepKind::oACS_distant_adapts);
    oACS = one_adapts(c, l_adapts, cMACS, trace);
  }
  note(trace, StepKind::oACS, 0, oACS);
  return oACS;
}

template ModeSet calc_OACS(const Case&, ModeSet, std::int32_t, NoTrace);
template ModeSet calc_OACS(const Case&, ModeSet, std::int32_t, StepTrace);

}  // namespace tfo
