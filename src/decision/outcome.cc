// SPDX-License-Identifier: MIT
// The kinds of outcome: the kind of each verdict, and each kind's letter,
// meaning and name.
#include "tfo/outcome.h"

#include <array>
#include <cstddef>

namespace tfo {
namespace {

// Sorts verdicts into outcome kinds and gives each kind its letter, meaning and name. A verdict
// becomes a kind through one switch, and a kind becomes text through one constant table, which the
// three text functions read by way of a shared lookup. Nothing here changes state, so calls may
// come in any order.
struct KindText {
  char letter;
  std::string_view meaning;
  std::string_view name;
};

// Indexed by the numeric value of OutcomeKind, so the rows must stand in the order of its
// enumerators; a row out of place gives a kind another's letter and words. The last row is also
// the fallback for values out of range.
constexpr std::array<KindText, kOutcomeKindCount> kKindTexts = {{
    {'I', "immediate TFO, no change needed", "immediate"},
    {'O', "immediate TFO, then optimisation of the modes", "optimised"},
    {'M', "TFO after modification of one or both sides", "modified"},
    {'R', "codec mismatch resolution first", "mismatch"},
    {'-', "TFO not possible", "impossible"},
}};

const KindText& text_of(OutcomeKind kind) {
  auto index = static_cast<std::size_t>(kind);
  // A negative value turns into a huge index in the cast, so this one comparison catches both
  // ends.
  return kKindTexts[index < kKindTexts.size() ? index : kKindTexts.size() - 1];
}

}  // namespace

OutcomeKind outcome_kind(Verdict verdict) {
  switch (verdict) {
    case Verdict::immediate_no_modification:
    case Verdict::immediate_same_ACS:
    case Verdict::immediate_FR_HR_matching:
    case Verdict::immediate_on_iACS:
    case Verdict::single_mode_common:
    case Verdict::immediate_same_gsm:
      return OutcomeKind::immediate;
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
  // Reached only by a value that is none of the cases, such as a number cast to Verdict.
  return OutcomeKind::impossible;
}

char outcome_letter(OutcomeKind kind) { return text_of(kind).letter; }
std::string_view outcome_meaning(OutcomeKind kind) { return text_of(kind).meaning; }
std::string_view outcome_name(OutcomeKind kind) { return text_of(kind).name; }
bool is_immediate(Verdict verdict) { return is_immediate(outcome_kind(verdict)); }

}  // namespace tfo
