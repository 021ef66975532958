// SPDX-License-Identifier: MIT
#include "tfo/decide.h"

#include <cstdint>

#include "decision/decide_valid.h"
#include "decision/immediate_acs.h"
#include "decision/optimised_acs.h"
#include "decision/trace.h"
#include "model/codec_type.h"
#include "model/inline.h"
#include "model/mode_set_ops.h"
#include "tfo/explain.h"

namespace tfo {
namespace {

constexpr bool is_wb_fixed_rate(CodecType t) { return t == FR_AMR_WB || t == OHR_AMR_WB; }
constexpr bool is_wb_adaptive(CodecType t) { return t == OFR_AMR_WB || t == UMTS_AMR_WB; }

// Wideband with FR_AMR-WB or OHR_AMR-WB on a side: these always run the basic set.
template <class Trace>
void decide_wb_fixed_rate(Decision& d, Trace trace) {
  d.iACS = d.oACS = d.cSCS = kWbBasic;
  note(trace, StepKind::wb_basic_set, 0, kWbBasic);
  d.verdict = Verdict::immediate_no_modification;
}

// OFR_AMR-WB or UMTS_AMR-WB on both sides.
template <class Trace>
void decide_wb_adaptive(const Case& c, Decision& d, Trace trace) {
  const Side& l = c.local;
  const Side& r = c.distant;
  d.iACS = l.ACS & r.ACS;
  d.cSCS = l.SCS & r.SCS;
  note(trace, StepKind::common_ACS, 0, d.iACS);
  note(trace, StepKind::common_SCS, 0, d.cSCS);
  d.verdict = Verdict::immediate_no_modification;
  StepKind why;
  if (d.iACS > kWbBasic) {
    d.oACS = d.iACS;
    why = StepKind::wb_wider_than_basic;
  } else if (l.OM == 0 && r.OM == 0) {
    d.oACS = kWbBasic;
    why = StepKind::wb_none_may_modify;
  } else if (r.OM == 0) {
    d.oACS = r.ACS;
    d.verdict = Verdict::immediate_then_local_modification;
    why = StepKind::wb_local_takes_ACS;
  } else if (l.OM == 0) {
    d.oACS = l.ACS;
    d.verdict = Verdict::immediate_then_distant_modification;
    why = StepKind::wb_distant_takes_ACS;
  } else if (d.cSCS == kWbAll && l.ACS > r.ACS) {
    d.oACS = l.ACS;
    d.verdict = Verdict::immediate_then_distant_modification;
    why = StepKind::wb_local_ACS_wider;
  } else if (d.cSCS == kWbAll && r.ACS > l.ACS) {
    d.oACS = r.ACS;
    d.verdict = Verdict::immediate_then_local_modification;
    why = StepKind::wb_distant_ACS_wider;
  } else {
    // Both may adapt, yet neither side's ACS is wider: they stay as they are.
    d.oACS = d.iACS;
    why = StepKind::wb_both_stay;
  }
  note(trace, why, 0, d.oACS);
}

// The side whose OM is neither 0 nor 1, the local one first. The decision
// tests OM against both values, so it decides no case with another one.
CaseError om_error(const Case& c) {
  if (static_cast<std::uint32_t>(c.local.OM) > 1) return CaseError::local_OM;
  if (static_cast<std::uint32_t>(c.distant.OM) > 1) return CaseError::distant_OM;
  return CaseError::none;
}

// Narrowband AMR pairs that may run TFO on several modes. Forced inline, as
// are the single-mode pairs, pair_class and decide_case below: the optimiser
// leaves each of them out of the dialogue otherwise, which then runs more
// instructions a line (3.3% for this one, 2.1%, 1.3% and 4.3% for the others).
// The two wideband procedures gain nothing from it.
template <class Trace>
TFO_INLINE void decide_amr(const Case& c, Decision& d, Trace trace) {
  calc_iACS(c, d, trace);
  d.oACS = calc_OACS(c, d.cSCS, d.cMACS, trace);
  if (c.local.ACS == c.distant.ACS) {
    note(trace, StepKind::same_ACS);
    d.verdict = Verdict::immediate_same_ACS;
  } else if (is_FR_HR_matching(c, d.iACS, trace)) {
    d.verdict = Verdict::immediate_FR_HR_matching;
  } else if (d.oACS == 0 || !check_ACS_rules(c, d.oACS, trace)) {
    // An empty oACS passes the rate rules when the lower top mode is 4.75,
    // yet there is nothing to run TFO on.
    if (d.oACS == 0) note(trace, StepKind::oACS_empty);
    bool adapts = c.local.OM == 1 || c.distant.OM == 1;
    note(trace, adapts ? StepKind::a_side_may_adapt : StepKind::no_side_may_adapt);
    d.verdict = adapts ? Verdict::mismatch_resolution_first : Verdict::not_possible_various_reasons;
  } else if (d.iACS == d.oACS) {
    note(trace, StepKind::iACS_is_oACS);
    d.verdict = Verdict::immediate_on_iACS;
  } else if (is_lower_subset(d.iACS, d.oACS)) {
    note(trace, StepKind::iACS_lower_subset);
    d.verdict = Verdict::immediate_then_oACS;
  } else {
    note(trace, StepKind::iACS_not_lower_subset);
    d.verdict = Verdict::after_change_to_oACS;
  }
}

// UMTS_AMR against UMTS_AMR_2: compatible only in single-mode configurations.
template <class Trace>
TFO_INLINE void decide_umts_single_mode(const Case& c, Decision& d, Trace trace) {
  const Side& l = c.local;
  const Side& r = c.distant;
  calc_iACS(c, d, trace);
  d.oACS = calc_OACS(c, d.cSCS, d.cMACS, trace);
  // Here iACS is simply the modes both ACSs hold.
  d.iACS = l.ACS & r.ACS;
  note(trace, StepKind::single_mode_iACS, 0, d.iACS);
  if (count_modes(d.iACS) == 1 && l.ACS == r.ACS) {
    note(trace, StepKind::single_mode_common, d.iACS);
    d.verdict = Verdict::single_mode_common;
  } else if (l.OM == 0 && r.OM == 0) {
    note(trace, StepKind::single_mode_none_adapts);
    d.verdict = Verdict::single_mode_none_can_adapt;
  } else if (r.OM == 0) {
    // Only the local side adapts, to the distant side's single mode.
    if (count_modes(r.ACS) != 1) {
      note(trace, StepKind::distant_has_several, 0, r.ACS);
      d.verdict = Verdict::single_mode_distant_has_several;
      return;
    }
    d.iACS = l.SCS & r.ACS;
    bool one = count_modes(d.iACS) == 1;
    note(trace, one ? StepKind::local_adapts_to : StepKind::local_lacks, r.ACS);
    d.verdict = one ? Verdict::single_mode_local_adapts : Verdict::single_mode_local_no_common;
  } else if (l.OM == 0) {
    // Only the distant side adapts, to the local side's single mode.
    if (count_modes(l.ACS) != 1) {
      note(trace, StepKind::local_has_several, 0, l.ACS);
      d.verdict = Verdict::single_mode_local_has_several;
      return;
    }
    d.iACS = l.ACS & r.SCS;
    bool one = count_modes(d.iACS) == 1;
    note(trace, one ? StepKind::distant_adapts_to : StepKind::distant_lacks, l.ACS);
    d.verdict = one ? Verdict::single_mode_distant_adapts : Verdict::single_mode_distant_no_common;
  } else {
    // Both adapt: the first mode of the preference list they both support.
    d.cSCS = l.SCS & r.SCS;
    d.verdict = Verdict::single_mode_both_no_common;
    for (ModeSet mode :
         {kAmr6_70, kAmr7_40, kAmr5_90, kAmr5_15, kAmr4_75, kAmr7_95, kAmr10_2, kAmr12_2}) {
      d.oACS = d.cSCS & mode;
      if (d.oACS != 0) {
        note(trace, StepKind::both_adapt_to, mode, d.cSCS);
        d.verdict = Verdict::single_mode_both_adapt;
        return;
      }
    }
    note(trace, StepKind::preference_none, 0, d.cSCS);
  }
}

// The classes in the order they are tested; they do not overlap.
TFO_INLINE PairClass pair_class(CodecType l, CodecType d) {
  if (is_wb_type(l) && is_wb_type(d) && (is_wb_fixed_rate(l) || is_wb_fixed_rate(d))) {
    return PairClass::wb_fixed_rate;
  }
  if (is_wb_adaptive(l) && is_wb_adaptive(d)) return PairClass::wb_adaptive;
  if (is_umts_single_mode_pair(l, d)) return PairClass::umts_single_mode;
  if (is_amr_mode_set_pair(l, d)) return PairClass::amr;
  if (is_gsm_type(l) && l == d) return PairClass::same_gsm;
  return PairClass::incompatible;
}

// Inlined into each caller: the dialogue's decision is then one piece with it.
// An OM other than 0 or 1 is refused first, whatever the pair.
template <class Trace>
TFO_INLINE Decision decide_case(const Case& c, Trace trace) {
  if ((static_cast<std::uint32_t>(c.local.OM) | static_cast<std::uint32_t>(c.distant.OM)) > 1) {
    return Decision{om_error(c)};
  }
  Decision d;
  d.pair_class = pair_class(c.local.type, c.distant.type);
  note_pair_class(trace, d.pair_class);
  switch (d.pair_class) {
    case PairClass::wb_fixed_rate:
      decide_wb_fixed_rate(d, trace);
      break;
    case PairClass::wb_adaptive:
      decide_wb_adaptive(c, d, trace);
      break;
    case PairClass::amr:
      decide_amr(c, d, trace);
      break;
    case PairClass::umts_single_mode:
      decide_umts_single_mode(c, d, trace);
      break;
    case PairClass::same_gsm:
      d.verdict = Verdict::immediate_same_gsm;
      break;
    case PairClass::incompatible:
      d.verdict = Verdict::not_possible;
      break;
  }
  note_verdict(trace, d.verdict);
  return d;
}

}  // namespace

PairClass classify(CodecType l, CodecType d) { return pair_class(l, d); }

Decision decide(const Side& local, const Side& distant) {
  CaseError error = validate(local, distant);
  if (error != CaseError::none) return Decision{error};
  // Its own copy of the decision, so that the dialogue stays the one
  // ordinary caller of decide_valid.
  NoTrace trace;
  return decide_case(Case{local, distant}, trace);
}

Decision decide_valid(const Case& c) {
  NoTrace trace;
  return decide_case(c, trace);
}

// Never inlined: a caller that decides lines by the million (the flattened
// loops of engine/mode_loop.cc) calls it only on request and keeps its own code small.
TFO_NOINLINE Explanation explain(const Side& local, const Side& distant) {
  Explanation e;
  e.decision.error = validate(local, distant);
  if (e.decision.error != CaseError::none) return e;
  StepTrace trace{&e.steps};
  e.decision = decide_case(Case{local, distant}, trace);
  return e;
}

}  // namespace tfo
