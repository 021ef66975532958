// SPDX-License-Identifier: MIT
// Why a case got its verdict: the steps the decision took, recorded while it
// decides. step_text (tfo/text.h) writes a step as one line.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tfo/decide.h"
#include "tfo/types.h"

namespace tfo {

/// What a step did. The fields of Step that a kind uses are named beside it:
/// `mode` a one-mode set, `set` a mode set, `value` a number.
enum class StepKind : std::uint8_t {
  pair_class,  ///< the pair's class (`pair_class`); always the first step
  verdict,     ///< the verdict (`verdict`); always the last step

  // AMR-WB pairs.
  wb_basic_set,          ///< a fixed-rate side: everything is the basic set (`set`)
  wb_wider_than_basic,   ///< iACS holds more than the basic set: oACS is iACS (`set`)
  wb_none_may_modify,    ///< both OM no: oACS is the basic set (`set`)
  wb_local_takes_ACS,    ///< only the local side may modify: it takes the distant ACS (`set`)
  wb_distant_takes_ACS,  ///< only the distant side may modify: it takes the local ACS (`set`)
  wb_local_ACS_wider,    ///< both may modify, cSCS holds every mode, the local ACS is the wider
  wb_distant_ACS_wider,  ///< the same with the distant ACS the wider
  wb_both_stay,          ///< both may modify, neither ACS is wider: oACS is iACS (`set`)

  // The sets every AMR pair starts from.
  common_ACS,   ///< the modes both ACSs hold (`set`); iACS starts from them
  common_SCS,   ///< cSCS, the modes both SCSs hold (`set`)
  common_MACS,  ///< cMACS, the smaller MACS (`value`)
  iACS,         ///< the immediate ACS found (`set`)

  // Cutting a candidate from the top (iACS, and oACS when a side is fixed).
  removed_not_lowest_local,    ///< `mode` removed: `set` is not the lowest modes of the local ACS
  removed_not_lowest_distant,  ///< the same for the distant ACS
  removed_over_limit,          ///< `mode` removed: `set` has more than `value` modes

  // Narrowband AMR verdicts.
  same_ACS,               ///< both sides have the same ACS
  FR_HR_pair,             ///< HR_AMR against a full-rate type: FR-HR matching is tried
  FR_HR_matching,         ///< iACS passes the rate rules: FR-HR matching holds
  FR_HR_no_iACS,          ///< FR-HR matching fails: iACS is empty
  lowest_rule_failed,     ///< `set`'s lowest mode `mode` lies above `value`'s mode and both ACSs'
                          ///< lowest
  highest_rule_failed,    ///< `set`'s highest mode `mode` lies below `value`'s mode
  rate_rules_held,        ///< `set` passes both rate rules
  oACS_empty,             ///< nothing to run TFO on after the modifications
  a_side_may_adapt,       ///< a side may adapt: the codec mismatch is to be resolved first
  no_side_may_adapt,      ///< neither side may adapt
  iACS_is_oACS,           ///< iACS and oACS are the same
  iACS_lower_subset,      ///< iACS is the lowest modes of oACS
  iACS_not_lower_subset,  ///< iACS is not the lowest modes of oACS

  // The optimised ACS.
  oACS_none_adapts,     ///< both OM no: oACS from the two ACSs as they are
  oACS_local_adapts,    ///< the local side adapts to the distant ACS
  oACS_distant_adapts,  ///< the distant side adapts to the local ACS
  oACS_both_adapt,      ///< both may adapt: oACS chosen afresh from cSCS, `value` modes at most
  oACS_both_adapt_HR,   ///< the same with an HR_AMR side, by the HR_AMR orders
  oACS_candidate,       ///< the candidate (`set`)
  oACS_candidate_kept,  ///< the candidate already fits
  oACS,                 ///< the optimised ACS found (`set`)

  // Choosing afresh: stages, drops and moves, each with the rule that made it.
  stage_single_mode,   ///< one mode allowed: the preference order
  stage_two_modes,     ///< two modes allowed: the two-mode stage
  stage_general,       ///< the general stage
  dropped,             ///< `mode` dropped by rule `value` (1 to 6, in the general stage's order)
  selected_lowest,     ///< `mode` selected: the lowest candidate
  selected_highest,    ///< `mode` selected: the highest candidate
  selected_rule,       ///< `mode` selected by name (6.70, then 5.90)
  selected_preferred,  ///< `mode` selected: first candidate of the preference order
  enough_modes,        ///< selection ends: `set` selected, `value` modes allowed
  candidates_join,     ///< fewer than `value` selected: the candidates `set` join them

  // UMTS_AMR against UMTS_AMR_2.
  single_mode_common,       ///< both ACSs are the one mode `mode`
  single_mode_none_adapts,  ///< neither side may adapt
  distant_has_several,      ///< only the local side may adapt, the distant ACS has several modes
  local_has_several,        ///< only the distant side may adapt, the local ACS has several modes
  local_adapts_to,          ///< the local side adapts to the distant mode `mode`
  local_lacks,              ///< the local SCS lacks the distant mode `mode`
  distant_adapts_to,        ///< the distant side adapts to the local mode `mode`
  distant_lacks,            ///< the distant SCS lacks the local mode `mode`
  both_adapt_to,            ///< both adapt to `mode`, the first of the preference list in cSCS
  preference_none,          ///< cSCS (`set`) holds no mode of the preference list
  single_mode_iACS,         ///< iACS anew, after the other AMR steps: the modes both ACSs
                            ///< hold (`set`)
};

/// One step of a decision.
struct Step {
  StepKind kind = StepKind::verdict;
  ModeSet mode = 0;        ///< the mode the step removes, drops, selects or names
  ModeSet set = 0;         ///< the set the step makes or tests
  std::int32_t value = 0;  ///< a MACS, a limit or a rule number
  bool wideband = false;   ///< the sets are AMR-WB modes
  PairClass pair_class = PairClass::incompatible;  ///< for StepKind::pair_class
  Verdict verdict = Verdict::not_possible;         ///< for StepKind::verdict

  /// Equal when every field is equal.
  friend bool operator==(const Step& a, const Step& b) {
    return a.kind == b.kind && a.mode == b.mode && a.set == b.set && a.value == b.value &&
           a.wideband == b.wideband && a.pair_class == b.pair_class && a.verdict == b.verdict;
  }
  friend bool operator!=(const Step& a, const Step& b) { return !(a == b); }
};

/// A decision with the path that led to it.
struct Explanation {
  Decision decision;
  /// From the pair class to the verdict, in the order the decision took them;
  /// empty when the decision has an error.
  std::vector<Step> steps;
};

/// Decides the case as decide does, recording every step.
Explanation explain(const Side& local, const Side& distant);
inline Explanation explain(const Case& c) { return explain(c.local, c.distant); }

/// Explains each pair of a local side of `rows` and a distant side of
/// `columns`, row after row as decide_matrix (tfo/decide.h) holds them,
/// handing each explanation to `take` as it is made; none is kept. Stops
/// after a call of `take` that returns false. Returns true when every cell
/// was handed over.
bool explain_matrix(const std::vector<Side>& rows, const std::vector<Side>& columns,
                    const std::function<bool(const Explanation&)>& take);

}  // namespace tfo
