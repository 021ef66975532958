// SPDX-License-Identifier: MIT
// The words of each step on hand-made steps: every field a step's words
// read (its mode, set, value, family) set to values a decision rarely or
// never gives, each text written out whole.
#include <gtest/gtest.h>

#include <string>

#include "test_util.h"
#include "tfo/explain.h"
#include "tfo/text.h"

namespace tfo {
namespace {

using test::set;

Step step(StepKind kind, std::string_view mode, std::string_view modes, std::int32_t value = 0,
          bool wideband = false) {
  Step s;
  s.kind = kind;
  s.mode = set(mode);
  s.set = set(modes);
  s.value = value;
  s.wideband = wideband;
  return s;
}

TEST(StepText, HandMadeStepsInWholeWords) {
  struct Row {
    Step step;
    const char* text;
  };
  Step pair = step(StepKind::pair_class, "", "");
  pair.pair_class = PairClass::umts_single_mode;
  Step verdict = step(StepKind::verdict, "", "");
  verdict.verdict = Verdict::single_mode_distant_no_common;
  const Row rows[] = {
      {pair,
       "pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
       "configurations"},
      {verdict, "verdict: single_mode_distant_no_common"},
      // One mode and several: "is not the lowest mode", "are not the 3 lowest modes".
      {step(StepKind::removed_not_lowest_local, "x-------", "x-------"),
       "12.2 removed: {12.2} is not the lowest mode of the local ACS"},
      {step(StepKind::removed_not_lowest_distant, "---x----", "---x-x-x"),
       "7.40 removed: {7.40 5.90 4.75} are not the 3 lowest modes of the distant ACS"},
      // AMR-WB names for the same bits.
      {step(StepKind::removed_not_lowest_local, "x----", "x---x", 0, true),
       "23.85 removed: {23.85 6.60} are not the 2 lowest modes of the local ACS"},
      {step(StepKind::removed_over_limit, "--x--", "--xxx", 1, true),
       "12.65 removed: {12.65 8.85 6.60} has more than the 1 mode cMACS allows"},
      {step(StepKind::removed_over_limit, "-x------", "-x-x-x-x", 3),
       "10.2 removed: {10.2 7.40 5.90 4.75} has more than the 3 modes cMACS allows"},
      // The rules name the mode that bounds them, by its bit in `value`.
      {step(StepKind::lowest_rule_failed, "-----x--", "x----x--", 0b00010000),
       "lowest-mode rule fails for {12.2 5.90}: its lowest mode 5.90 lies above 7.40 and above "
       "the lower of the two ACSs' lowest modes"},
      {step(StepKind::highest_rule_failed, "---x-", "---xx", 0b00100, true),
       "highest-mode rule fails for {8.85 6.60}: its highest mode 8.85 lies below 12.65, the mode "
       "just under the lower of the two ACSs' highest modes"},
      {step(StepKind::highest_rule_failed, "", "", 0b01000000),
       "highest-mode rule fails for {}: it has no mode at or above 10.2, the mode just under the "
       "lower of the two ACSs' highest modes"},
      {step(StepKind::rate_rules_held, "", "xxxxx", 0, true),
       "{23.85 15.85 12.65 8.85 6.60} passes the lowest-mode and the highest-mode rules"},
      {step(StepKind::common_MACS, "", "", 7), "cMACS = 7, the smaller MACS"},
      {step(StepKind::iACS, "", "", 0, true), "iACS = {}"},
      {step(StepKind::oACS_both_adapt, "", "xxxxxxxx", 1),
       "oACS: both sides may adapt: chosen afresh from cSCS {12.2 10.2 7.95 7.40 6.70 5.90 5.15 "
       "4.75}, at most 1 mode"},
      {step(StepKind::oACS_both_adapt_HR, "", "--x-x-x-", 3),
       "oACS: both sides may adapt: chosen afresh from cSCS {7.95 6.70 5.15}, at most 3 modes, by "
       "the orders for an HR_AMR side"},
      // Each of the six rules of the general stage by its number.
      {step(StepKind::dropped, "x-------", "", 1), "12.2 dropped: 10.2 is a candidate"},
      {step(StepKind::dropped, "------x-", "", 2), "5.15 dropped: 4.75 is a candidate"},
      {step(StepKind::dropped, "-----x--", "", 3), "5.90 dropped: 5.15 is a candidate"},
      {step(StepKind::dropped, "----x---", "", 4),
       "6.70 dropped: 5.90 is a candidate and 4.75 is not"},
      {step(StepKind::dropped, "--x-----", "", 5),
       "7.95 dropped: 7.40 is a candidate, and so is 12.2 or 10.2"},
      {step(StepKind::dropped, "---x----", "", 6), "7.40 dropped: 7.95 is a candidate"},
      {step(StepKind::selected_lowest, "-------x", ""), "4.75 selected: the lowest candidate"},
      {step(StepKind::selected_highest, "x----", "", 0, true),
       "23.85 selected: the highest candidate"},
      {step(StepKind::selected_rule, "-----x--", ""),
       "5.90 selected: after the lowest and the highest come 6.70, then 5.90"},
      // Enough when as many as allowed are selected; else the candidates left fit.
      {step(StepKind::enough_modes, "", "x------x", 2),
       "enough modes: {12.2 4.75} selected, 2 allowed"},
      {step(StepKind::enough_modes, "", "x------x", 3),
       "selection ends: {12.2 4.75} selected, and the candidates left fit within the 3 modes "
       "allowed"},
      {step(StepKind::enough_modes, "", "", 1),
       "selection ends: {} selected, and the candidates left fit within the 1 mode allowed"},
      {step(StepKind::candidates_join, "", "-x-x-", 1, true),
       "fewer than 1 mode selected: the remaining candidates {15.85 8.85} join them"},
      {step(StepKind::candidates_join, "", "--xx----", 4),
       "fewer than 4 modes selected: the remaining candidates {7.95 7.40} join them"},
      // A step that names a mode it was not given says so.
      {step(StepKind::local_adapts_to, "", ""),
       "the local side adapts to the distant mode no mode, which its SCS holds"},
      {step(StepKind::distant_lacks, "x----", "", 0, true),
       "the distant SCS lacks the local mode 23.85"},
      {step(StepKind::both_adapt_to, "----x---", "xxxx----"),
       "both sides adapt to 6.70, the first mode of the preference list in cSCS {12.2 10.2 7.95 "
       "7.40}"},
      {step(StepKind::wb_both_stay, "", "---xx", 0, true),
       "both sides may modify, but cSCS lacks a mode or neither ACS is the wider: both stay, oACS "
       "= iACS = {8.85 6.60}"},
  };
  for (const Row& row : rows) EXPECT_EQ(step_text(row.step), row.text);
}

}  // namespace
}  // namespace tfo
