// SPDX-License-Identifier: MIT
// One line of words for each step of a decision, and a side as it is typed.
#include <string>

#include "model/codec_type.h"
#include "model/mode_set_ops.h"
#include "tfo/explain.h"
#include "tfo/text.h"

namespace tfo {
namespace {

// A one-mode set as its name; "no mode" when empty.
std::string one_mode(ModeSet mode, bool wideband) {
  // Wideband sets use bits 4 to 0 and narrowband ones bits 7 to 0. The scan runs from the top bit
  // down and stops at the first bit set, so a set of several modes would give its highest:
  // narrowband 0x81 gives the name of bit 7.
  for (int bit = wideband ? 4 : 7; bit >= 0; --bit) {
    if ((mode >> bit & 1) != 0) return std::string(bare_mode_name(bit, wideband));
  }
  // step_text asks for this name on every step, also for kinds that carry no mode, so an empty set
  // has to be accepted here.
  return "no mode";
}

std::string_view class_words(PairClass c) {
  // The switch has no default, so a compiler that checks enum switches can point out a class
  // without words. The incompatible class breaks out to the return below it, which also keeps the
  // function from running off its end.
  switch (c) {
    case PairClass::wb_fixed_rate:
      return "AMR-WB with FR_AMR-WB or OHR_AMR-WB on a side";
    case PairClass::wb_adaptive:
      return "OFR_AMR-WB or UMTS_AMR-WB on both sides";
    case PairClass::amr:
      return "narrowband AMR types, decided on their mode sets";
    case PairClass::umts_single_mode:
      return "UMTS_AMR against UMTS_AMR_2, compatible only in single-mode configurations";
    case PairClass::same_gsm:
      return "the same GSM type on both sides";
    case PairClass::incompatible:
      break;
  }
  return "types that cannot run TFO with each other";
}

// Why a rule of the selection drops its mode; the rules are numbered 1 to 6
// in the order the general stage tries them.
std::string_view drop_condition(std::int32_t rule) {
  switch (rule) {
    case 1:
      return "10.2 is a candidate";
    case 2:
      return "4.75 is a candidate";
    case 3:
      return "5.15 is a candidate";
    case 4:
      return "5.90 is a candidate and 4.75 is not";
    case 5:
      return "7.40 is a candidate, and so is 12.2 or 10.2";
    // Rule 6, and any number outside 1 to 5, ends here.
    default:
      return "7.95 is a candidate";
  }
}

// Why a candidate loses its highest mode: it is not the lowest modes of `of`.
std::string not_lowest(ModeSet set, bool wideband, std::string_view of) {
  std::int32_t n = count_modes(set);
  // The count picks singular or plural: one mode gives "is not the lowest mode of", three give
  // "are not the 3 lowest modes of".
  return set_text(set, wideband) +
         (n == 1 ? " is not the lowest mode of "
                 : " are not the " + std::to_string(n) + " lowest modes of ") +
         std::string(of);
}

// "1 mode", "3 modes".
std::string modes(std::int32_t n) { return std::to_string(n) + (n == 1 ? " mode" : " modes"); }

}  // namespace

// Lists the modes from the highest to the lowest, separated by blanks. An empty set gives "{}",
// and in a wideband set bits 5 to 7 are passed over.
std::string set_text(ModeSet set, bool wideband) {
  std::string out = "{";
  for (int bit = wideband ? 4 : 7; bit >= 0; --bit) {
    if ((set >> bit & 1) == 0) continue;
    // The opening brace is the first character, so a length above 1 means a mode already stands
    // there and a blank must come before the next.
    if (out.size() > 1) out += ' ';
    out += bare_mode_name(bit, wideband);
  }
  return out + "}";
}

std::string side_text(const Side& side) {
  std::string out(bare_type_name(side.type));
  // A type outside the AMR family is shown by its name alone; its mode sets, MACS and OM are left
  // out.
  if (!is_amr_type(side.type)) return out;
  // ACS goes before SCS, the field order of the written-out form "TYPE ACS SCS MACS OM". Both are
  // printed in the same notation, so a swap would not show in the text.
  for (ModeSet set : {side.ACS, side.SCS}) {
    out += ' ';
    out += mode_marks(set);
  }
  out += ' ';
  out += std::to_string(side.MACS);
  // Any OM other than 0 counts as yes, as in the header of the report.
  out += side.OM != 0 ? " y" : " n";
  return out;
}

// What the fields of a step mean depends on its kind: `value` is a number of modes in some, a rule
// number or a one-mode set in others. A new kind must be read here the way the code that records
// it fills it in.
std::string step_text(const Step& s) {
  const bool wb = s.wideband;
  // The three texts are made before the switch, whether the kind uses them or not, so the helpers
  // must cope with empty sets and zero.
  const std::string set = set_text(s.set, wb);
  const std::string mode = one_mode(s.mode, wb);
  const std::string value = std::to_string(s.value);
  switch (s.kind) {
    case StepKind::pair_class:
      return "pair class " + std::string(pair_class_name(s.pair_class)) + ": " +
             std::string(class_words(s.pair_class));
    case StepKind::verdict:
      return "verdict: " + std::string(verdict_name(s.verdict));
    case StepKind::wb_basic_set:
      return "a fixed-rate side runs only the basic set: iACS, oACS and cSCS are " + set;
    case StepKind::wb_wider_than_basic:
      return "iACS holds more than the basic set: oACS = iACS = " + set;
    case StepKind::wb_none_may_modify:
      return "neither side may modify (OM no on both): oACS = the basic set " + set;
    case StepKind::wb_local_takes_ACS:
      return "only the local side may modify: it takes the distant ACS, oACS = " + set;
    case StepKind::wb_distant_takes_ACS:
      return "only the distant side may modify: it takes the local ACS, oACS = " + set;
    case StepKind::wb_local_ACS_wider:
      return "both sides may modify, cSCS holds every mode and the local ACS is the wider: "
             "the distant side takes it, oACS = " +
             set;
    case StepKind::wb_distant_ACS_wider:
      return "both sides may modify, cSCS holds every mode and the distant ACS is the wider: "
             "the local side takes it, oACS = " +
             set;
    case StepKind::wb_both_stay:
      // Two different reasons end in this one step, and the step does not tell which of them held.
      return "both sides may modify, but cSCS lacks a mode or neither ACS is the wider: "
             "both stay, oACS = iACS = " +
             set;
    case StepKind::common_ACS:
      return "modes in both ACSs: " + set;
    case StepKind::common_SCS:
      return "cSCS = modes in both SCSs: " + set;
    case StepKind::common_MACS:
      return "cMACS = " + value + ", the smaller MACS";
    case StepKind::iACS:
      return "iACS = " + set;
    case StepKind::removed_not_lowest_local:
      // The set shown is the one that failed the comparison, and the mode is what it loses for
      // that.
      return mode + " removed: " + not_lowest(s.set, wb, "the local ACS");
    case StepKind::removed_not_lowest_distant:
      return mode + " removed: " + not_lowest(s.set, wb, "the distant ACS");
    case StepKind::removed_over_limit:
      // The limit goes through modes() to get its noun: 1 gives "the 1 mode cMACS allows", 4 gives
      // "the 4 modes cMACS allows".
      return mode + " removed: " + set + " has more than the " + modes(s.value) + " cMACS allows";
    case StepKind::same_ACS:
      return "both sides have the same ACS";
    case StepKind::FR_HR_pair:
      return "HR_AMR against a full-rate type: FR-HR matching is tried on iACS";
    case StepKind::FR_HR_matching:
      return "FR-HR matching holds on iACS " + set;
    case StepKind::FR_HR_no_iACS:
      return "no FR-HR matching: iACS is empty";
    case StepKind::lowest_rule_failed:
      // Here `value` holds a one-mode set, not a number, so it is cast and named by one_mode. The
      // ready-made text would print the bits: 16 in place of the name of the mode at bit 4.
      return "lowest-mode rule fails for " + set + ": its lowest mode " + mode + " lies above " +
             one_mode(static_cast<ModeSet>(s.value), wb) +
             " and above the lower of the two ACSs' lowest modes";
    case StepKind::highest_rule_failed:
      // A step without a mode needs its own wording, since one_mode would put "no mode" in the
      // middle of the sentence. The bound after it is again a one-mode set held in `value`.
      return "highest-mode rule fails for " + set + ": " +
             (s.mode == 0 ? std::string("it has no mode at or above ")
                          : "its highest mode " + mode + " lies below ") +
             one_mode(static_cast<ModeSet>(s.value), wb) +
             ", the mode just under the lower of the two ACSs' highest modes";
    case StepKind::rate_rules_held:
      return set + " passes the lowest-mode and the highest-mode rules";
    case StepKind::oACS_empty:
      return "oACS is empty: nothing to run TFO on";
    case StepKind::a_side_may_adapt:
      return "a side may adapt (OM yes): the codec mismatch is to be resolved first";
    case StepKind::no_side_may_adapt:
      return "no side may adapt (OM no on both)";
    case StepKind::iACS_is_oACS:
      return "iACS equals oACS: no optimisation follows";
    case StepKind::iACS_lower_subset:
      return "iACS is made of the lowest modes of oACS: TFO starts on iACS, then moves to oACS";
    case StepKind::iACS_not_lower_subset:
      return "iACS is not made of the lowest modes of oACS: the ACS must change first";
    case StepKind::oACS_none_adapts:
      return "oACS: neither side may adapt (OM no on both): from the modes both ACSs hold";
    case StepKind::oACS_local_adapts:
      return "oACS: only the local side may adapt: the distant ACS as far as the local SCS "
             "holds it";
    case StepKind::oACS_distant_adapts:
      return "oACS: only the distant side may adapt: the local ACS as far as the distant SCS "
             "holds it";
    case StepKind::oACS_both_adapt:
      // The set is cSCS, from which the choice starts, and `value` is the most modes the result
      // may have; the chosen oACS is not part of this line.
      return "oACS: both sides may adapt: chosen afresh from cSCS " + set + ", at most " +
             modes(s.value);
    case StepKind::oACS_both_adapt_HR:
      return "oACS: both sides may adapt: chosen afresh from cSCS " + set + ", at most " +
             modes(s.value) + ", by the orders for an HR_AMR side";
    case StepKind::oACS_candidate:
      return "candidate " + set;
    case StepKind::oACS_candidate_kept:
      return "the candidate fits: kept as it is";
    case StepKind::oACS:
      return "oACS = " + set;
    case StepKind::stage_single_mode:
      return "single-mode stage (one mode allowed): candidates taken in the preference order";
    case StepKind::stage_two_modes:
      return "two-mode stage (two modes allowed)";
    case StepKind::stage_general:
      return "general stage: candidates dropped by six rules, then the lowest, the highest, "
             "6.70 and 5.90 selected, until enough are selected";
    case StepKind::dropped:
      // `value` is the number of the rule that dropped the mode, as drop_condition takes it.
      return mode + " dropped: " + std::string(drop_condition(s.value));
    case StepKind::selected_lowest:
      return mode + " selected: the lowest candidate";
    case StepKind::selected_highest:
      return mode + " selected: the highest candidate";
    case StepKind::selected_rule:
      return mode + " selected: after the lowest and the highest come 6.70, then 5.90";
    case StepKind::selected_preferred:
      return mode + " selected: the first candidate in the preference order";
    case StepKind::enough_modes:
      // Selection can end in two ways, told apart by counting the set. With 4 allowed, 4 selected
      // modes give "enough modes"; 2 selected modes mean that the candidates left fit in the room
      // that remains.
      if (count_modes(s.set) >= s.value) {
        return "enough modes: " + set + " selected, " + value + " allowed";
      }
      return "selection ends: " + set + " selected, and the candidates left fit within the " +
             modes(s.value) + " allowed";
    case StepKind::candidates_join:
      // The set holds the candidates still left, not the modes selected so far, unlike in the step
      // above.
      return "fewer than " + modes(s.value) + " selected: the remaining candidates " + set +
             " join them";
    case StepKind::single_mode_common:
      return "both ACSs are the one mode " + mode;
    case StepKind::single_mode_iACS:
      return "iACS of the single-mode rules = modes in both ACSs: " + set;
    case StepKind::single_mode_none_adapts:
      return "the ACSs are not the same one mode, and neither side may adapt (OM no on both)";
    case StepKind::distant_has_several:
      // The set is the ACS of the side that stays as it is; the other side can adapt only to a
      // single mode.
      return "only the local side may adapt, but the distant ACS " + set +
             " has more than one mode";
    case StepKind::local_has_several:
      return "only the distant side may adapt, but the local ACS " + set +
             " has more than one mode";
    case StepKind::local_adapts_to:
      // In the four steps from here the mode belongs to the side that does not move: the distant
      // mode where the local side adapts or lacks it, the local mode in the other two.
      return "the local side adapts to the distant mode " + mode + ", which its SCS holds";
    case StepKind::local_lacks:
      return "the local SCS lacks the distant mode " + mode;
    case StepKind::distant_adapts_to:
      return "the distant side adapts to the local mode " + mode + ", which its SCS holds";
    case StepKind::distant_lacks:
      return "the distant SCS lacks the local mode " + mode;
    case StepKind::both_adapt_to:
      return "both sides adapt to " + mode + ", the first mode of the preference list in cSCS " +
             set;
    case StepKind::preference_none:
      // No mode is named because none was found; an empty cSCS shows as "{}".
      return "cSCS " + set + " holds no mode of the preference list";
  }
  // Each case above returns, so only a kind without a case gets here. It yields an empty text
  // instead of running off the end of the function, which would be undefined behaviour.
  return "";
}

}  // namespace tfo
