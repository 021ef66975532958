// SPDX-License-Identifier: MIT
#include <array>
#include <cstddef>

#include "tfo/text.h"

namespace tfo {
namespace {

// Maps the verdict, rejection, case-error and pair-class enumerators to fixed strings. Each public
// function passes a constant table and a value to one template, which uses the value as the index,
// so a string's place in its table is its whole link to its enumerator. The views returned point
// into string literals, so they need no owner and stay valid for the whole run. Texts are worded
// for people, some with bells and line feeds; names are short keys for the JSON output. A value
// past the end of its table gives an empty view instead of a read out of bounds.
template <typename Enum, std::size_t N>
std::string_view look_up(const std::array<std::string_view, N>& table, Enum value) {
  // A negative enumerator value would become a huge unsigned index here, so the one comparison
  // below covers both ends of the table.
  auto index = static_cast<std::size_t>(value);
  return index < N ? table[index] : std::string_view();
}

// Every UMTS_AMR against UMTS_AMR_2 verdict starts with this note, and those
// where both sides may adapt go on with the preference list.
#define TFO_SINGLE_MODE_NOTE                                                                      \
  "Since Dec 2004: UMTS_AMR and UMTS_AMR_2 are only compatible \nin single mode configurations! " \
  "\n\n"
// A macro, not a constant, because the compiler joins adjacent string literals but cannot join a
// string_view to one. The list is text to print; no code here reads the modes from it.
#define TFO_PREFERENCE_LIST                                     \
  "Both sides can adapt, this is the most difficult decision\n" \
  "Select one mode according to preference list: \n"            \
  " 6.7  7.4  5.9  5.15  4.75  7.95  10.2  12.2\n"

// By Verdict, in the order of its enumerators.
constexpr std::array<std::string_view, kVerdictCount> kVerdictTexts = {
    "Immediate TFO - no Modification necessary\n",
    "Immediate TFO - then Modification of local Configuration\n",
    "Immediate TFO - then Modification of distant Configuration\n",
    "Immediate TFO on iACS; no further optimisation\n\n",
    "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n",
    "First Codec Mismatch Resolution, then TFO might be possible.\n",
    "TFO not possible for various reasons.\n",
    "Immediate TFO on iACS\n\n",
    "Immediate TFO on iACS, then Codec Mode Optimization to oACS.\n\n",
    "TFO is possible after change to oACS.\n",
    TFO_SINGLE_MODE_NOTE "Immediate TFO: Exactly one mode, common to both sides\n\n",
    TFO_SINGLE_MODE_NOTE
    "TFO is not possible: No commmon valid Single-Mode Configuration, no side can adapt\n\n",
    TFO_SINGLE_MODE_NOTE
    "TFO is not possible: Distant side has more than one mode and can not adapt\n"
    "The case that Rate Control could exclude the higher mode is not considered!\n\n",
    TFO_SINGLE_MODE_NOTE
    "TFO is possible after Modification: Local side can adapt to Distant side\n\n",
    TFO_SINGLE_MODE_NOTE "No common mode\nTFO is not possible\n\n",
    // This one has two line feeds after its first line, unlike its twin above.
    TFO_SINGLE_MODE_NOTE
    "TFO is not possible: Local side has more than one mode and can not adapt\n\n"
    "The case that Rate Control could exclude the higher mode is not considered!\n\n",
    TFO_SINGLE_MODE_NOTE
    "TFO is possible after Modification: Distant side can adapt to Local side\n\n",
    TFO_SINGLE_MODE_NOTE "TFO is not possible: No common mode\n\n",
    TFO_SINGLE_MODE_NOTE TFO_PREFERENCE_LIST "TFO is possible after Modification\n\n",
    TFO_SINGLE_MODE_NOTE TFO_PREFERENCE_LIST "TFO is not possible\n\n",
    "Immediate TFO\n\n",
    "TFO is not possible\n\n",
};

#undef TFO_SINGLE_MODE_NOTE
#undef TFO_PREFERENCE_LIST

// Parallel to kVerdictTexts: a new verdict needs an entry at the same position in both. An entry
// too many does not compile, but one too few leaves an empty view at the end without an error. The
// names are written as values in the JSON output, so renaming one changes what its readers see.
constexpr std::array<std::string_view, kVerdictCount> kVerdictNames = {
    "immediate_no_modification",
    "immediate_then_local_modification",
    "immediate_then_distant_modification",
    "immediate_same_ACS",
    "immediate_FR_HR_matching",
    "mismatch_resolution_first",
    "not_possible_various_reasons",
    "immediate_on_iACS",
    "immediate_then_oACS",
    "after_change_to_oACS",
    "single_mode_common",
    "single_mode_none_can_adapt",
    "single_mode_distant_has_several",
    "single_mode_local_adapts",
    "single_mode_local_no_common",
    "single_mode_local_has_several",
    "single_mode_distant_adapts",
    "single_mode_distant_no_common",
    "single_mode_both_adapt",
    "single_mode_both_no_common",
    "immediate_same_gsm",
    "not_possible",
};

// By Rejection, in the order of its enumerators.
constexpr std::array<std::string_view, 24> kRejectionTexts = {
    "",
    "\a\aERROR! This combination of parameters is not supported by this program\n",
    "\a\aERROR: unknown local Codec Type\n",
    "\a\aERROR: unknown distant codec type\n",
    "\a\aERROR: local Codec Type not allowed here\n",
    "\a\aERROR: distant Codec Type not allowed here\n",
    "\a\aERROR in local Codec Type: This Preferred Configuration is not allowed \n",
    "\a\aERROR in distant Codec Type: This Preferred Configuration is not allowed \n",
    "\a\aERROR: l_ACS not 8 chars long\n",
    "\a\aERROR: l_SCS not 8 chars long\n",
    "\a\aERROR: l_MACS bigger than 4\n",
    "\a\aERROR: l_MACS not between 1 and 8\n",
    "\a\aERROR: l_OM not 'y' or 'n'\n",
    "\a\aERROR: l_ACS not in l_SCS\n",
    "\a\aERROR: More modes in l_ACS than what l_MACS allows \n",
    "\a\aERROR: Highest two AMR modes not allowed in local HR_AMR:\n",
    "\a\aERROR: d_ACS not 8 chars long\n",
    "\a\aERROR: d_SCS not 8 chars long\n",
    "\a\aERROR: d_MACS bigger than 4\n",
    "\a\aERROR: d_MACS not between 1 and 8\n",
    "\a\aERROR: d_OM not 'y' or 'n'\n",
    "\a\aERROR: d_ACS not in d_SCS\n",
    "\a\aERROR: More modes in d_ACS than what d_MACS allows \n",
    "\a\aERROR: Highest two AMR modes not allowed in distant HR_AMR:\n",
};

// Entry for entry the same order as kRejectionTexts, and its size must be changed together with
// that table's. Entries 8 to 15 concern the local side and 16 to 23 repeat them for the distant
// side, so index 10 is local_MACS_above_4 and index 18 is distant_MACS_above_4.
constexpr std::array<std::string_view, 24> kRejectionNames = {
    "none",
    "not_supported",
    "unknown_local_type",
    "unknown_distant_type",
    "local_type_not_allowed",
    "distant_type_not_allowed",
    "local_preferred_not_allowed",
    "distant_preferred_not_allowed",
    "local_ACS_length",
    "local_SCS_length",
    "local_MACS_above_4",
    "local_MACS_range",
    "local_OM",
    "local_ACS_not_in_SCS",
    "local_too_many_modes",
    "local_HR_AMR_modes",
    "distant_ACS_length",
    "distant_SCS_length",
    "distant_MACS_above_4",
    "distant_MACS_range",
    "distant_OM",
    "distant_ACS_not_in_SCS",
    "distant_too_many_modes",
    "distant_HR_AMR_modes",
};
// With 24 texts the last enumerator must have the value 23, so an enumerator inserted before it
// stops the build until the table grows. The check compares sizes alone: two strings swapped by
// mistake still compile.
static_assert(static_cast<std::size_t>(Rejection::distant_HR_AMR_modes) + 1 ==
              kRejectionTexts.size());
// The table's size is kVerdictCount by declaration, so this ties that constant to the last
// enumerator. It covers kVerdictNames as well, which is declared with the same size.
static_assert(static_cast<std::size_t>(Verdict::not_possible) + 1 == kVerdictTexts.size());

// Index 0 means no error and has an empty text. Then come type, OM and configuration, for the
// local side at 1 to 3 and the distant side at 4 to 6. Unlike the rejection texts, these have no
// bells and no line feeds to strip.
constexpr std::array<std::string_view, 7> kCaseErrorTexts = {
    "",
    "the local codec type is none of the twelve",
    "the local OM is neither 0 nor 1",
    "the local ACS, SCS or MACS is no configuration of its codec type",
    "the distant codec type is none of the twelve",
    "the distant OM is neither 0 nor 1",
    "the distant ACS, SCS or MACS is no configuration of its codec type",
};
static_assert(static_cast<std::size_t>(CaseError::distant_config) + 1 == kCaseErrorTexts.size());

// The value 0 has an empty name, so a caller cannot tell it from a value outside the table.
constexpr std::array<std::string_view, 7> kPairClassNames = {
    "", "wb_fixed_rate", "wb_adaptive", "amr", "umts_single_mode", "same_gsm", "incompatible",
};

}  // namespace

std::string_view pair_class_name(PairClass pair_class) {
  return look_up(kPairClassNames, pair_class);
}
std::string_view verdict_text(Verdict verdict) { return look_up(kVerdictTexts, verdict); }
std::string_view verdict_name(Verdict verdict) { return look_up(kVerdictNames, verdict); }
std::string_view rejection_text(Rejection rejection) { return look_up(kRejectionTexts, rejection); }
// Makes a one-line message of the terminal text by moving the ends of the view, without a copy.
// Some texts end in a space before the line feed, so both characters are stripped in one loop. The
// text of index 10 loses its two bells and its line feed and becomes "ERROR: l_MACS bigger than
// 4". The tests for empty come first because Rejection 0 has an empty text, on which front() and
// back() are undefined.
std::string_view rejection_message(Rejection rejection) {
  std::string_view text = rejection_text(rejection);
  while (!text.empty() && text.front() == '\a') text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}
std::string_view rejection_name(Rejection rejection) { return look_up(kRejectionNames, rejection); }
std::string_view case_error_text(CaseError error) { return look_up(kCaseErrorTexts, error); }

}  // namespace tfo
