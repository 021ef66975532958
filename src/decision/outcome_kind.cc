// SPDX-License-Identifier: MIT
// The kind of outcome of each verdict; its letters and words are in the report.
#include "tfo/outcome.h"

namespace tfo {

// Reduces a verdict to its outcome kind by a switch that names each verdict it knows, and answers
// whether a verdict is immediate by way of that same kind, so the two answers cannot disagree.
OutcomeKind outcome_kind(Verdict verdict) {
  switch (verdict) {
    case Verdict::immediate_no_modification:
    case Verdict::immediate_same_ACS:
    case Verdict::immediate_FR_HR_matching:
    case Verdict::immediate_on_iACS:
    case Verdict::single_mode_common:
    case Verdict::immediate_same_gsm:
      return OutcomeKind::immediate;
    // An immediate start followed by a change is a kind of its own, apart from the group above.
    case Verdict::immediate_then_local_modification:
    case Verdict::immediate_then_distant_modification:
    case Verdict::immediate_then_oACS:
      return OutcomeKind::optimised;
    case Verdict::after_change_to_oACS:
    case Verdict::single_mode_local_adapts:
    case Verdict::single_mode_distant_adapts:
    case Verdict::single_mode_both_adapt:
      return OutcomeKind::modified;
    case Verdict::mismatch_resolution_first:
      return OutcomeKind::mismatch;
    case Verdict::not_possible_various_reasons:
    case Verdict::single_mode_none_can_adapt:
    case Verdict::single_mode_distant_has_several:
    case Verdict::single_mode_local_no_common:
    case Verdict::single_mode_local_has_several:
    case Verdict::single_mode_distant_no_common:
    case Verdict::single_mode_both_no_common:
    case Verdict::not_possible:
      return OutcomeKind::impossible;
  }
  // With no default label above, a compiler can warn when a new verdict has no case; until it gets
  // one, it ends here as impossible.
  return OutcomeKind::impossible;
}

bool is_immediate(Verdict verdict) { return is_immediate(outcome_kind(verdict)); }

}  // namespace tfo
