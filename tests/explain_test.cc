// SPDX-License-Identifier: MIT
// The steps of a decision: each names the rule that decided, and the traced
// decision decides exactly as the plain one.
#include "tfo/explain.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tfo/decide.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo {
namespace {

// Turns the trace into text, one string a step in the order taken, so that a whole decision can be
// compared as a list. It leaves out the decision that explain returns beside the steps; tests that
// need the verdict itself ask decide for it.
std::vector<std::string> step_lines(const Case& c) {
  std::vector<std::string> lines;
  // The loop binds to a data member of the result of explain, which keeps the whole result alive
  // until the loop ends. Going through a function that returns a reference into a temporary would
  // not give that guarantee before C++23.
  for (const Step& step : explain(c).steps) lines.push_back(step_text(step));
  return lines;
}

// Lets the tests write their cases as input lines and not build sides by hand. It is meant for
// lines that parse: a rejected one fails the running test, with the line and the name of the
// rejection in the message.
Case parsed(const std::string& line) {
  ParsedCase p = parse_case(line);
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot stand in
  // a function that returns a Case. The test is marked as failed but goes on.
  EXPECT_TRUE(p) << line << ": " << rejection_name(p.rejection);
  // The value is handed back even after a rejection. Failures that follow in the same test then
  // come from a case that was never properly read, so the first message is the one to look at.
  return p.value;
}

// Each case: a line, its verdict, and every step the decision takes, in
// order: a step too many, one missing or one out of place fails the case.
struct ExplainCase {
  // Ends the name of the generated test, so it must be unique in the table and hold only letters,
  // digits and underscores. The first word, such as wb, amr or single, tells which branch of the
  // decision the row goes through.
  const char* name;
  // The local side, then the distant side, each as a type with either a number or its ACS, SCS,
  // MACS and OM. A narrowband set has eight places, from 12.2 on the left through 10.2, 7.95,
  // 7.40, 6.70, 5.90 and 5.15 to 4.75 on the right, so x--x-x-x is {12.2 7.40 5.90 4.75}. An SCS
  // of xxxxxxxx leaves the other side's SCS as the only limit on cSCS.
  const char* line;
  // Checked against the plain decide, while the last entry of steps names the verdict of the
  // traced decision. A row thus holds both to the same answer, and the two must be changed
  // together.
  Verdict verdict;
  // The exact words of step_text, so a new wording there means changing every row that has the
  // step. The first entry is always the pair class and the last one the verdict. A GSM pair of one
  // type has just those two, because no mode sets are compared.
  std::vector<std::string> steps;
};

// Googletest finds the function by argument-dependent lookup, so it has to stay in the namespace
// of ExplainCase. Without it a failing row would be reported as a dump of the bytes of the struct;
// the name alone is enough to find the row.
void PrintTo(const ExplainCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing to its base, which supplies GetParam. The class is needed as a name of its own, to
// tie the test body below to the table that is instantiated further down.
class ExplainTable : public testing::TestWithParam<ExplainCase> {};

// Runs once for each row and takes the case through both ways of deciding: decide for the verdict
// alone, explain for the steps. A rule changed in only one of them shows up here as a mismatch on
// one side.
TEST_P(ExplainTable, NamesTheRuleThatDecided) {
  const ExplainCase& t = GetParam();
  // Parsed once and used for both checks, so they cannot differ because of the input.
  Case c = parsed(t.line);
  // EXPECT, so that a wrong verdict does not hide the list of steps: the next check still runs and
  // shows where the decision left its expected path.
  EXPECT_EQ(decide(c).verdict, t.verdict);
  // The lists are compared whole, so order and number count as much as the words. An unexpected
  // step in the middle is a failure even where the verdict is still right.
  EXPECT_EQ(step_lines(c), t.steps);
}

// The rows go by pair class: wideband, narrowband, single-mode, then GSM and incompatible types.
// One selection traced, from FR_AMR 11 against itself: seven modes are candidates and 4 are
// allowed. 12.2 goes because 10.2 is there, and 7.95 goes because 7.40 and 10.2 are. Then 4.75 is
// taken as the lowest, 10.2 as the highest, and 6.70 and 5.90 after them, which makes 4 and leaves
// 7.40 out. The verdict is still immediate_same_ACS, since the equal ACSs are what decides, not
// this oACS.
const ExplainCase kCases[] = {
    {"wb_fixed_rate_side",
     "FR_AMR-WB 0 UMTS_AMR-WB 5",
     Verdict::immediate_no_modification,
     {"pair class wb_fixed_rate: AMR-WB with FR_AMR-WB or OHR_AMR-WB on a side",
      "a fixed-rate side runs only the basic set: iACS, oACS and cSCS are {12.65 8.85 6.60}",
      "verdict: immediate_no_modification"}},
    {"wb_local_takes_the_distant_ACS",
     "OFR_AMR-WB 1 UMTS_AMR-WB 2",
     Verdict::immediate_then_local_modification,
     {"pair class wb_adaptive: OFR_AMR-WB or UMTS_AMR-WB on both sides",
      "modes in both ACSs: {12.65 8.85 6.60}", "cSCS = modes in both SCSs: {15.85 12.65 8.85 6.60}",
      "only the local side may modify: it takes the distant ACS, oACS = {15.85 12.65 8.85 6.60}",
      "verdict: immediate_then_local_modification"}},
    {"wb_neither_may_modify",
     "OFR_AMR-WB 0 OFR_AMR-WB 0",
     Verdict::immediate_no_modification,
     {"pair class wb_adaptive: OFR_AMR-WB or UMTS_AMR-WB on both sides",
      "modes in both ACSs: {12.65 8.85 6.60}", "cSCS = modes in both SCSs: {12.65 8.85 6.60}",
      "neither side may modify (OM no on both): oACS = the basic set {12.65 8.85 6.60}",
      "verdict: immediate_no_modification"}},
    {"amr_same_ACS",
     "FR_AMR 1 FR_AMR 1",
     Verdict::immediate_same_ACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {12.2 7.40 5.90 4.75}", "cMACS = 4, the smaller MACS",
      "modes in both ACSs: {12.2 7.40 5.90 4.75}", "iACS = {12.2 7.40 5.90 4.75}",
      "oACS: neither side may adapt (OM no on both): from the modes both ACSs hold",
      "candidate {12.2 7.40 5.90 4.75}", "the candidate fits: kept as it is",
      "oACS = {12.2 7.40 5.90 4.75}", "both sides have the same ACS",
      "verdict: immediate_same_ACS"}},
    {"amr_FR_HR_matching",
     "FR_AMR 12 HR_AMR 10",
     Verdict::immediate_FR_HR_matching,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {6.70 5.90 4.75}", "cMACS = 4, the smaller MACS",
      "modes in both ACSs: {6.70 5.90 4.75}", "iACS = {6.70 5.90 4.75}",
      "oACS: neither side may adapt (OM no on both): from the modes both ACSs hold",
      "candidate {6.70 5.90 4.75}", "the candidate fits: kept as it is", "oACS = {6.70 5.90 4.75}",
      "HR_AMR against a full-rate type: FR-HR matching is tried on iACS",
      "{6.70 5.90 4.75} passes the lowest-mode and the highest-mode rules",
      "FR-HR matching holds on iACS {6.70 5.90 4.75}", "verdict: immediate_FR_HR_matching"}},
    // Neither side adapts; the gap of the local ACS at 7.40 cuts 12.2, and
    // what is left fails the highest-mode rule.
    {"amr_none_adapts_cut_and_highest_rule",
     "FR_AMR x--x-x-x xxxxxxxx 4 n FR_AMR x-x--x-x xxxxxxxx 4 n",
     Verdict::not_possible_various_reasons,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 6.70 5.90 5.15 4.75}",
      "cMACS = 4, the smaller MACS", "modes in both ACSs: {12.2 5.90 4.75}",
      "12.2 removed: {12.2 5.90 4.75} are not the 3 lowest modes of the local ACS",
      "iACS = {5.90 4.75}",
      "oACS: neither side may adapt (OM no on both): from the modes both ACSs hold",
      "candidate {12.2 5.90 4.75}",
      "12.2 removed: {12.2 5.90 4.75} are not the 3 lowest modes of the local ACS",
      "oACS = {5.90 4.75}",
      "highest-mode rule fails for {5.90 4.75}: its highest mode 5.90 lies below 10.2, the mode "
      "just under the lower of the two ACSs' highest modes",
      "no side may adapt (OM no on both)", "verdict: not_possible_various_reasons"}},
    // The one common mode 4.75 lies far below 7.40, one below 7.95.
    {"amr_highest_rule_fails_on_the_lowest_mode",
     "UMTS_AMR_2 xx-xxx-x xxxxxxxx 8 n UMTS_AMR_2 --x----x -xx-xx-x 6 n",
     Verdict::not_possible_various_reasons,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {10.2 7.95 6.70 5.90 4.75}", "cMACS = 6, the smaller MACS",
      "modes in both ACSs: {4.75}", "iACS = {4.75}",
      "oACS: neither side may adapt (OM no on both): from the modes both ACSs hold",
      "candidate {4.75}", "the candidate fits: kept as it is", "oACS = {4.75}",
      "highest-mode rule fails for {4.75}: its highest mode 4.75 lies below 7.40, the mode just "
      "under the lower of the two ACSs' highest modes",
      "no side may adapt (OM no on both)", "verdict: not_possible_various_reasons"}},
    // With 4.75 the lower top mode, {4.75} passes the lowest-mode and the highest-mode rules.
    {"amr_immediate_on_iACS",
     "FR_AMR 0 FR_AMR 1",
     Verdict::immediate_on_iACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {4.75}", "cMACS = 1, the smaller MACS",
      "modes in both ACSs: {4.75}", "iACS = {4.75}",
      "oACS: neither side may adapt (OM no on both): from the modes both ACSs hold",
      "candidate {4.75}", "the candidate fits: kept as it is", "oACS = {4.75}",
      "{4.75} passes the lowest-mode and the highest-mode rules",
      "iACS equals oACS: no optimisation follows", "verdict: immediate_on_iACS"}},
    // The local side takes the whole distant ACS: iACS is its lowest three modes.
    {"amr_local_adapts",
     "FR_AMR ---xxx-x xxxxxx-x 4 y FR_AMR -x--xx-x xxxxxxxx 4 n",
     Verdict::immediate_then_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 6.70 5.90 4.75}",
      "cMACS = 4, the smaller MACS", "modes in both ACSs: {6.70 5.90 4.75}",
      "iACS = {6.70 5.90 4.75}",
      "oACS: only the local side may adapt: the distant ACS as far as the local SCS holds it",
      "candidate {10.2 6.70 5.90 4.75}", "the candidate fits: kept as it is",
      "oACS = {10.2 6.70 5.90 4.75}",
      "{10.2 6.70 5.90 4.75} passes the lowest-mode and the highest-mode rules",
      "iACS is made of the lowest modes of oACS: TFO starts on iACS, then moves to oACS",
      "verdict: immediate_then_oACS"}},
    // HR_AMR's cMACS of 3 cuts the local ACS's fourth mode; FR-HR matching fails
    // on iACS, and oACS passes the rules.
    {"amr_distant_adapts_over_the_limit",
     "FR_AMR ---xxx-x xxxxxxxx 4 n HR_AMR ---x-x-x --xxxxxx 3 y",
     Verdict::immediate_then_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.95 7.40 6.70 5.90 5.15 4.75}", "cMACS = 3, the smaller MACS",
      "modes in both ACSs: {7.40 5.90 4.75}",
      "7.40 removed: {7.40 5.90 4.75} are not the 3 lowest modes of the local ACS",
      "iACS = {5.90 4.75}",
      "oACS: only the distant side may adapt: the local ACS as far as the distant SCS holds it",
      "candidate {7.40 6.70 5.90 4.75}",
      "7.40 removed: {7.40 6.70 5.90 4.75} has more than the 3 modes cMACS allows",
      "oACS = {6.70 5.90 4.75}", "HR_AMR against a full-rate type: FR-HR matching is tried on iACS",
      "highest-mode rule fails for {5.90 4.75}: its highest mode 5.90 lies below 6.70, the mode "
      "just under the lower of the two ACSs' highest modes",
      "{6.70 5.90 4.75} passes the lowest-mode and the highest-mode rules",
      "iACS is made of the lowest modes of oACS: TFO starts on iACS, then moves to oACS",
      "verdict: immediate_then_oACS"}},
    // Both ACSs hold 10.2 and 6.70, which are not the distant ACS's lowest.
    {"amr_distant_adapts_cut_by_the_distant_ACS",
     "UMTS_AMR_2 -x--x--- -x--x--- 6 n FR_AMR -x-xx--x xxxxxxxx 4 y",
     Verdict::after_change_to_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {10.2 6.70}", "cMACS = 4, the smaller MACS",
      "modes in both ACSs: {10.2 6.70}",
      "10.2 removed: {10.2 6.70} are not the 2 lowest modes of the distant ACS",
      "6.70 removed: {6.70} is not the lowest mode of the distant ACS", "iACS = {}",
      "oACS: only the distant side may adapt: the local ACS as far as the distant SCS holds it",
      "candidate {10.2 6.70}", "the candidate fits: kept as it is", "oACS = {10.2 6.70}",
      "{10.2 6.70} passes the lowest-mode and the highest-mode rules",
      "iACS is not made of the lowest modes of oACS: the ACS must change first",
      "verdict: after_change_to_oACS"}},
    // The distant side may take 7.95, which lies above 7.40.
    {"amr_distant_adapts_lowest_rule_fails",
     "FR_AMR 5 FR_AMR 11",
     Verdict::mismatch_resolution_first,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.95}", "cMACS = 1, the smaller MACS", "modes in both ACSs: {}",
      "iACS = {}",
      "oACS: only the distant side may adapt: the local ACS as far as the distant SCS holds it",
      "candidate {7.95}", "the candidate fits: kept as it is", "oACS = {7.95}",
      "lowest-mode rule fails for {7.95}: its lowest mode 7.95 lies above 7.40 and above the lower "
      "of the two ACSs' lowest modes",
      "a side may adapt (OM yes): the codec mismatch is to be resolved first",
      "verdict: mismatch_resolution_first"}},
    // Both adapt with an HR_AMR side: the general stage by its rules.
    {"amr_both_adapt_general_stage",
     "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 y",
     Verdict::immediate_FR_HR_matching,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.95 7.40 6.70 5.90 5.15 4.75}", "cMACS = 3, the smaller MACS",
      "modes in both ACSs: {7.40 5.90 4.75}", "iACS = {7.40 5.90 4.75}",
      "oACS: both sides may adapt: chosen afresh from cSCS {7.95 7.40 6.70 5.90 5.15 4.75}, at "
      "most 3 modes, by the orders for an HR_AMR side",
      "general stage: candidates dropped by six rules, then the lowest, the highest, 6.70 and 5.90 "
      "selected, until enough are selected",
      "5.15 dropped: 4.75 is a candidate", "7.40 dropped: 7.95 is a candidate",
      "4.75 selected: the lowest candidate", "7.95 selected: the highest candidate",
      "6.70 selected: after the lowest and the highest come 6.70, then 5.90",
      "enough modes: {7.95 6.70 4.75} selected, 3 allowed", "oACS = {7.95 6.70 4.75}",
      "HR_AMR against a full-rate type: FR-HR matching is tried on iACS",
      "{7.40 5.90 4.75} passes the lowest-mode and the highest-mode rules",
      "FR-HR matching holds on iACS {7.40 5.90 4.75}", "verdict: immediate_FR_HR_matching"}},
    // Rules 1, 3 and 5 leave three candidates, which join the empty selection.
    {"amr_general_stage_three_drops_then_candidates_join",
     "UMTS_AMR ------x- xxxx-xx- 3 y UMTS_AMR x------- xxxx-xx- 3 y",
     Verdict::after_change_to_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 5.90 5.15}", "cMACS = 3, the smaller MACS",
      "modes in both ACSs: {}", "iACS = {}",
      "oACS: both sides may adapt: chosen afresh from cSCS {12.2 10.2 7.95 7.40 5.90 5.15}, at "
      "most 3 modes",
      "general stage: candidates dropped by six rules, then the lowest, the highest, 6.70 and 5.90 "
      "selected, until enough are selected",
      "12.2 dropped: 10.2 is a candidate", "5.90 dropped: 5.15 is a candidate",
      "7.95 dropped: 7.40 is a candidate, and so is 12.2 or 10.2",
      "selection ends: {} selected, and the candidates left fit within the 3 modes allowed",
      "fewer than 3 modes selected: the remaining candidates {10.2 7.40 5.15} join them",
      "oACS = {10.2 7.40 5.15}",
      "{10.2 7.40 5.15} passes the lowest-mode and the highest-mode rules",
      "iACS is not made of the lowest modes of oACS: the ACS must change first",
      "verdict: after_change_to_oACS"}},
    // Three candidates fit four modes before any drop.
    {"amr_general_stage_fits_at_once",
     "FR_AMR 15 UMTS_AMR_2 ---xx--x ---xx--x 4 y",
     Verdict::immediate_then_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.40 6.70 4.75}", "cMACS = 4, the smaller MACS",
      "modes in both ACSs: {4.75}", "iACS = {4.75}",
      "oACS: both sides may adapt: chosen afresh from cSCS {7.40 6.70 4.75}, at most 4 modes",
      "general stage: candidates dropped by six rules, then the lowest, the highest, 6.70 and 5.90 "
      "selected, until enough are selected",
      "selection ends: {} selected, and the candidates left fit within the 4 modes allowed",
      "fewer than 4 modes selected: the remaining candidates {7.40 6.70 4.75} join them",
      "oACS = {7.40 6.70 4.75}",
      "{7.40 6.70 4.75} passes the lowest-mode and the highest-mode rules",
      "iACS is made of the lowest modes of oACS: TFO starts on iACS, then moves to oACS",
      "verdict: immediate_then_oACS"}},
    // Rules 1 and 5, then 4.75, 10.2, 6.70 and 5.90; the equal ACSs decide.
    {"amr_same_ACS_after_the_general_stage",
     "FR_AMR 11 FR_AMR 11",
     Verdict::immediate_same_ACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 6.70 5.90 4.75}",
      "cMACS = 4, the smaller MACS", "modes in both ACSs: {7.40 6.70 5.90 4.75}",
      "iACS = {7.40 6.70 5.90 4.75}",
      "oACS: both sides may adapt: chosen afresh from cSCS {12.2 10.2 7.95 7.40 6.70 5.90 4.75}, "
      "at most 4 modes",
      "general stage: candidates dropped by six rules, then the lowest, the highest, 6.70 and 5.90 "
      "selected, until enough are selected",
      "12.2 dropped: 10.2 is a candidate",
      "7.95 dropped: 7.40 is a candidate, and so is 12.2 or 10.2",
      "4.75 selected: the lowest candidate", "10.2 selected: the highest candidate",
      "6.70 selected: after the lowest and the highest come 6.70, then 5.90",
      "5.90 selected: after the lowest and the highest come 6.70, then 5.90",
      "enough modes: {10.2 6.70 5.90 4.75} selected, 4 allowed", "oACS = {10.2 6.70 5.90 4.75}",
      "both sides have the same ACS", "verdict: immediate_same_ACS"}},
    {"amr_HR_general_stage_rule_4",
     "HR_AMR -----x-- --xxxx-- 3 y FR_AMR --x----- --xxxx-- 3 y",
     Verdict::after_change_to_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.95 7.40 6.70 5.90}", "cMACS = 3, the smaller MACS",
      "modes in both ACSs: {}", "iACS = {}",
      "oACS: both sides may adapt: chosen afresh from cSCS {7.95 7.40 6.70 5.90}, at most 3 modes, "
      "by the orders for an HR_AMR side",
      "general stage: candidates dropped by six rules, then the lowest, the highest, 6.70 and 5.90 "
      "selected, until enough are selected",
      "6.70 dropped: 5.90 is a candidate and 4.75 is not",
      "selection ends: {} selected, and the candidates left fit within the 3 modes allowed",
      "fewer than 3 modes selected: the remaining candidates {7.95 7.40 5.90} join them",
      "oACS = {7.95 7.40 5.90}", "HR_AMR against a full-rate type: FR-HR matching is tried on iACS",
      "no FR-HR matching: iACS is empty",
      "{7.95 7.40 5.90} passes the lowest-mode and the highest-mode rules",
      "iACS is not made of the lowest modes of oACS: the ACS must change first",
      "verdict: after_change_to_oACS"}},
    // Once rule 3 leaves four candidates, they join; no second pass.
    {"amr_HR_general_stage_stops_after_one_drop",
     "HR_AMR --xxxx-- --xxxxx- 4 y OHR_AMR xx-xx--- xxxxxxxx 4 y",
     Verdict::after_change_to_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.95 7.40 6.70 5.90 5.15}", "cMACS = 4, the smaller MACS",
      "modes in both ACSs: {7.40 6.70}",
      "7.40 removed: {7.40 6.70} are not the 2 lowest modes of the local ACS",
      "6.70 removed: {6.70} is not the lowest mode of the local ACS", "iACS = {}",
      "oACS: both sides may adapt: chosen afresh from cSCS {7.95 7.40 6.70 5.90 5.15}, at most 4 "
      "modes, by the orders for an HR_AMR side",
      "general stage: candidates dropped by six rules, then the lowest, the highest, 6.70 and 5.90 "
      "selected, until enough are selected",
      "5.90 dropped: 5.15 is a candidate",
      "selection ends: {} selected, and the candidates left fit within the 4 modes allowed",
      "fewer than 4 modes selected: the remaining candidates {7.95 7.40 6.70 5.15} join them",
      "oACS = {7.95 7.40 6.70 5.15}",
      "HR_AMR against a full-rate type: FR-HR matching is tried on iACS",
      "no FR-HR matching: iACS is empty",
      "{7.95 7.40 6.70 5.15} passes the lowest-mode and the highest-mode rules",
      "iACS is not made of the lowest modes of oACS: the ACS must change first",
      "verdict: after_change_to_oACS"}},
    {"amr_OHR_against_HR_iACS_cut_to_nothing",
     "OHR_AMR 15 HR_AMR ---xxx-- --xxxxx- 3 y",
     Verdict::after_change_to_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.95 7.40 6.70 5.90}", "cMACS = 3, the smaller MACS",
      "modes in both ACSs: {5.90}", "5.90 removed: {5.90} is not the lowest mode of the local ACS",
      "iACS = {}",
      "oACS: both sides may adapt: chosen afresh from cSCS {7.95 7.40 6.70 5.90}, at most 3 modes, "
      "by the orders for an HR_AMR side",
      "general stage: candidates dropped by six rules, then the lowest, the highest, 6.70 and 5.90 "
      "selected, until enough are selected",
      "6.70 dropped: 5.90 is a candidate and 4.75 is not",
      "selection ends: {} selected, and the candidates left fit within the 3 modes allowed",
      "fewer than 3 modes selected: the remaining candidates {7.95 7.40 5.90} join them",
      "oACS = {7.95 7.40 5.90}", "HR_AMR against a full-rate type: FR-HR matching is tried on iACS",
      "no FR-HR matching: iACS is empty",
      "{7.95 7.40 5.90} passes the lowest-mode and the highest-mode rules",
      "iACS is not made of the lowest modes of oACS: the ACS must change first",
      "verdict: after_change_to_oACS"}},
    {"amr_both_adapt_two_modes",
     "FR_AMR xx------ xxxxxxxx 2 y FR_AMR x----x-- xxxxxxxx 2 y",
     Verdict::after_change_to_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 6.70 5.90 5.15 4.75}",
      "cMACS = 2, the smaller MACS", "modes in both ACSs: {12.2}",
      "12.2 removed: {12.2} is not the lowest mode of the local ACS", "iACS = {}",
      "oACS: both sides may adapt: chosen afresh from cSCS {12.2 10.2 7.95 7.40 6.70 5.90 5.15 "
      "4.75}, at most 2 modes",
      "two-mode stage (two modes allowed)", "12.2 dropped: 10.2 is a candidate",
      "10.2 selected: the highest candidate",
      "6.70 selected: the first candidate in the preference order",
      "enough modes: {10.2 6.70} selected, 2 allowed", "oACS = {10.2 6.70}",
      "{10.2 6.70} passes the lowest-mode and the highest-mode rules",
      "iACS is not made of the lowest modes of oACS: the ACS must change first",
      "verdict: after_change_to_oACS"}},
    // The two-mode stage, neither 12.2 nor 10.2 among the candidates: no
    // drop, the highest, then the lowest, and it ends there; no other stage.
    {"amr_two_mode_stage_highest_then_lowest",
     "FR_AMR --x-x-x- --x-x-x- 3 y FR_AMR ----x-x- --x-x-x- 2 y",
     Verdict::after_change_to_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.95 6.70 5.15}", "cMACS = 2, the smaller MACS",
      "modes in both ACSs: {6.70 5.15}", "iACS = {6.70 5.15}",
      "oACS: both sides may adapt: chosen afresh from cSCS {7.95 6.70 5.15}, at most 2 modes",
      "two-mode stage (two modes allowed)", "7.95 selected: the highest candidate",
      "5.15 selected: the lowest candidate", "enough modes: {7.95 5.15} selected, 2 allowed",
      "oACS = {7.95 5.15}", "{7.95 5.15} passes the lowest-mode and the highest-mode rules",
      "iACS is not made of the lowest modes of oACS: the ACS must change first",
      "verdict: after_change_to_oACS"}},
    // OHR_AMR is not HR_AMR: after 10.2, the first of the preference order.
    {"amr_two_mode_stage_takes_the_preference_order",
     "OHR_AMR 15 OHR_AMR ----x--x xxxxxxxx 2 y",
     Verdict::after_change_to_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 6.70 5.90 4.75}",
      "cMACS = 2, the smaller MACS", "modes in both ACSs: {4.75}", "iACS = {4.75}",
      "oACS: both sides may adapt: chosen afresh from cSCS {12.2 10.2 7.95 7.40 6.70 5.90 4.75}, "
      "at most 2 modes",
      "two-mode stage (two modes allowed)", "12.2 dropped: 10.2 is a candidate",
      "10.2 selected: the highest candidate",
      "6.70 selected: the first candidate in the preference order",
      "enough modes: {10.2 6.70} selected, 2 allowed", "oACS = {10.2 6.70}",
      "{10.2 6.70} passes the lowest-mode and the highest-mode rules",
      "iACS is not made of the lowest modes of oACS: the ACS must change first",
      "verdict: after_change_to_oACS"}},
    {"amr_HR_two_mode_stage_lowest_rule_fails",
     "HR_AMR --x----- --x---x- 2 y FR_AMR ---x---- --xxxx-x 4 y",
     Verdict::mismatch_resolution_first,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.95}", "cMACS = 2, the smaller MACS", "modes in both ACSs: {}",
      "iACS = {}",
      "oACS: both sides may adapt: chosen afresh from cSCS {7.95}, at most 2 modes, by the orders "
      "for an HR_AMR side",
      "two-mode stage (two modes allowed)", "7.95 selected: the highest candidate",
      "selection ends: {7.95} selected, and the candidates left fit within the 2 modes allowed",
      "oACS = {7.95}", "HR_AMR against a full-rate type: FR-HR matching is tried on iACS",
      "no FR-HR matching: iACS is empty",
      "lowest-mode rule fails for {7.95}: its lowest mode 7.95 lies above 5.90 and above the lower "
      "of the two ACSs' lowest modes",
      "a side may adapt (OM yes): the codec mismatch is to be resolved first",
      "verdict: mismatch_resolution_first"}},
    {"amr_HR_two_mode_stage_one_candidate",
     "OHR_AMR -xx--xx- -xx--xx- 4 y HR_AMR --x----x --x----x 2 y",
     Verdict::mismatch_resolution_first,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.95}", "cMACS = 2, the smaller MACS",
      "modes in both ACSs: {7.95}", "7.95 removed: {7.95} is not the lowest mode of the local ACS",
      "iACS = {}",
      "oACS: both sides may adapt: chosen afresh from cSCS {7.95}, at most 2 modes, by the orders "
      "for an HR_AMR side",
      "two-mode stage (two modes allowed)", "7.95 selected: the highest candidate",
      "selection ends: {7.95} selected, and the candidates left fit within the 2 modes allowed",
      "oACS = {7.95}", "HR_AMR against a full-rate type: FR-HR matching is tried on iACS",
      "no FR-HR matching: iACS is empty",
      "lowest-mode rule fails for {7.95}: its lowest mode 7.95 lies above 5.90 and above the lower "
      "of the two ACSs' lowest modes",
      "a side may adapt (OM yes): the codec mismatch is to be resolved first",
      "verdict: mismatch_resolution_first"}},
    {"amr_both_adapt_one_mode",
     "FR_AMR x------- xxxxxxxx 1 y FR_AMR ----x--- xxxxxxxx 1 y",
     Verdict::after_change_to_oACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 6.70 5.90 5.15 4.75}",
      "cMACS = 1, the smaller MACS", "modes in both ACSs: {}", "iACS = {}",
      "oACS: both sides may adapt: chosen afresh from cSCS {12.2 10.2 7.95 7.40 6.70 5.90 5.15 "
      "4.75}, at most 1 mode",
      "single-mode stage (one mode allowed): candidates taken in the preference order",
      "6.70 selected: the first candidate in the preference order",
      "enough modes: {6.70} selected, 1 allowed", "oACS = {6.70}",
      "{6.70} passes the lowest-mode and the highest-mode rules",
      "iACS is not made of the lowest modes of oACS: the ACS must change first",
      "verdict: after_change_to_oACS"}},
    // 10.2, last in the preference order, is the one candidate.
    {"amr_single_mode_stage_candidate_joins",
     "FR_AMR 15 UMTS_AMR_2 -x------ -x------ 1 y",
     Verdict::mismatch_resolution_first,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {10.2}", "cMACS = 1, the smaller MACS", "modes in both ACSs: {}",
      "iACS = {}", "oACS: both sides may adapt: chosen afresh from cSCS {10.2}, at most 1 mode",
      "single-mode stage (one mode allowed): candidates taken in the preference order",
      "selection ends: {} selected, and the candidates left fit within the 1 mode allowed",
      "fewer than 1 mode selected: the remaining candidates {10.2} join them", "oACS = {10.2}",
      "lowest-mode rule fails for {10.2}: its lowest mode 10.2 lies above 7.40 and above the lower "
      "of the two ACSs' lowest modes",
      "a side may adapt (OM yes): the codec mismatch is to be resolved first",
      "verdict: mismatch_resolution_first"}},
    {"amr_mismatch_resolution",
     "FR_AMR x------- x-xxxxxx 1 y FR_AMR -x------ -xxxxxxx 1 n",
     Verdict::mismatch_resolution_first,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {7.95 7.40 6.70 5.90 5.15 4.75}", "cMACS = 1, the smaller MACS",
      "modes in both ACSs: {}", "iACS = {}",
      "oACS: only the local side may adapt: the distant ACS as far as the local SCS holds it",
      "candidate {}", "oACS = {}", "oACS is empty: nothing to run TFO on",
      "a side may adapt (OM yes): the codec mismatch is to be resolved first",
      "verdict: mismatch_resolution_first"}},
    {"single_mode_common",
     "UMTS_AMR 0 UMTS_AMR_2 0",
     Verdict::single_mode_common,
     {"pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
      "configurations",
      "cSCS = modes in both SCSs: {4.75}", "cMACS = 1, the smaller MACS",
      "modes in both ACSs: {4.75}", "iACS = {4.75}",
      "oACS: neither side may adapt (OM no on both): from the modes both ACSs hold",
      "candidate {4.75}", "the candidate fits: kept as it is", "oACS = {4.75}",
      "iACS of the single-mode rules = modes in both ACSs: {4.75}",
      "both ACSs are the one mode 4.75", "verdict: single_mode_common"}},
    {"single_mode_none_can_adapt",
     "UMTS_AMR 0 UMTS_AMR_2 1",
     Verdict::single_mode_none_can_adapt,
     {"pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
      "configurations",
      "cSCS = modes in both SCSs: {4.75}", "cMACS = 1, the smaller MACS",
      "modes in both ACSs: {4.75}", "iACS = {4.75}",
      "oACS: neither side may adapt (OM no on both): from the modes both ACSs hold",
      "candidate {4.75}", "the candidate fits: kept as it is", "oACS = {4.75}",
      "iACS of the single-mode rules = modes in both ACSs: {4.75}",
      "the ACSs are not the same one mode, and neither side may adapt (OM no on both)",
      "verdict: single_mode_none_can_adapt"}},
    {"single_mode_local_adapts",
     "UMTS_AMR x------- xxxxxxxx 1 y UMTS_AMR_2 ----x--- xxxxxxxx 1 n",
     Verdict::single_mode_local_adapts,
     {"pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
      "configurations",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 6.70 5.90 5.15 4.75}",
      "cMACS = 1, the smaller MACS", "modes in both ACSs: {}", "iACS = {}",
      "oACS: only the local side may adapt: the distant ACS as far as the local SCS holds it",
      "candidate {6.70}", "the candidate fits: kept as it is", "oACS = {6.70}",
      "iACS of the single-mode rules = modes in both ACSs: {}",
      "the local side adapts to the distant mode 6.70, which its SCS holds",
      "verdict: single_mode_local_adapts"}},
    {"single_mode_distant_has_several",
     "UMTS_AMR 11 UMTS_AMR_2 1",
     Verdict::single_mode_distant_has_several,
     {"pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
      "configurations",
      "cSCS = modes in both SCSs: {12.2 7.40 5.90 4.75}", "cMACS = 4, the smaller MACS",
      "modes in both ACSs: {7.40 5.90 4.75}",
      "7.40 removed: {7.40 5.90 4.75} are not the 3 lowest modes of the local ACS",
      "iACS = {5.90 4.75}",
      "oACS: only the local side may adapt: the distant ACS as far as the local SCS holds it",
      "candidate {12.2 7.40 5.90 4.75}", "the candidate fits: kept as it is",
      "oACS = {12.2 7.40 5.90 4.75}",
      "iACS of the single-mode rules = modes in both ACSs: {7.40 5.90 4.75}",
      "only the local side may adapt, but the distant ACS {12.2 7.40 5.90 4.75} has more than one "
      "mode",
      "verdict: single_mode_distant_has_several"}},
    {"single_mode_distant_lacks_the_mode",
     "UMTS_AMR x------- x------- 1 n UMTS_AMR_2 ----x--- ----xxxx 1 y",
     Verdict::single_mode_distant_no_common,
     {"pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
      "configurations",
      "cSCS = modes in both SCSs: {}", "cMACS = 1, the smaller MACS", "modes in both ACSs: {}",
      "iACS = {}",
      "oACS: only the distant side may adapt: the local ACS as far as the distant SCS holds it",
      "candidate {}", "oACS = {}", "iACS of the single-mode rules = modes in both ACSs: {}",
      "the distant SCS lacks the local mode 12.2", "verdict: single_mode_distant_no_common"}},
    {"single_mode_local_has_several",
     "UMTS_AMR xx------ xxxxxxxx 2 n UMTS_AMR_2 ----x--- xxxxxxxx 1 y",
     Verdict::single_mode_local_has_several,
     {"pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
      "configurations",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 6.70 5.90 5.15 4.75}",
      "cMACS = 1, the smaller MACS", "modes in both ACSs: {}", "iACS = {}",
      "oACS: only the distant side may adapt: the local ACS as far as the distant SCS holds it",
      "candidate {12.2 10.2}", "12.2 removed: {12.2 10.2} has more than the 1 mode cMACS allows",
      "oACS = {10.2}", "iACS of the single-mode rules = modes in both ACSs: {}",
      "only the distant side may adapt, but the local ACS {12.2 10.2} has more than one mode",
      "verdict: single_mode_local_has_several"}},
    {"single_mode_both_adapt",
     "UMTS_AMR x------- x--x-xxx 1 y UMTS_AMR_2 ----x--- x---xxxx 1 y",
     Verdict::single_mode_both_adapt,
     {"pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
      "configurations",
      "cSCS = modes in both SCSs: {12.2 5.90 5.15 4.75}", "cMACS = 1, the smaller MACS",
      "modes in both ACSs: {}", "iACS = {}",
      "oACS: both sides may adapt: chosen afresh from cSCS {12.2 5.90 5.15 4.75}, at most 1 mode",
      "single-mode stage (one mode allowed): candidates taken in the preference order",
      "5.90 selected: the first candidate in the preference order",
      "enough modes: {5.90} selected, 1 allowed", "oACS = {5.90}",
      "iACS of the single-mode rules = modes in both ACSs: {}",
      "both sides adapt to 5.90, the first mode of the preference list in cSCS {12.2 5.90 5.15 "
      "4.75}",
      "verdict: single_mode_both_adapt"}},
    {"single_mode_both_adapt_no_common_mode",
     "UMTS_AMR ----x--- ----x--- 1 y UMTS_AMR_2 -x---x-- -x-x-x-x 6 y",
     Verdict::single_mode_both_no_common,
     {"pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
      "configurations",
      "cSCS = modes in both SCSs: {}", "cMACS = 1, the smaller MACS", "modes in both ACSs: {}",
      "iACS = {}", "oACS: both sides may adapt: chosen afresh from cSCS {}, at most 1 mode",
      "single-mode stage (one mode allowed): candidates taken in the preference order",
      "selection ends: {} selected, and the candidates left fit within the 1 mode allowed",
      "oACS = {}", "iACS of the single-mode rules = modes in both ACSs: {}",
      "cSCS {} holds no mode of the preference list", "verdict: single_mode_both_no_common"}},
    {"single_mode_two_mode_stage_on_nothing",
     "UMTS_AMR --xx---- --xx---- 2 y UMTS_AMR_2 -x---x-- xx---xx- 6 y",
     Verdict::single_mode_both_no_common,
     {"pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
      "configurations",
      "cSCS = modes in both SCSs: {}", "cMACS = 2, the smaller MACS", "modes in both ACSs: {}",
      "iACS = {}", "oACS: both sides may adapt: chosen afresh from cSCS {}, at most 2 modes",
      "two-mode stage (two modes allowed)",
      "selection ends: {} selected, and the candidates left fit within the 2 modes allowed",
      "oACS = {}", "iACS of the single-mode rules = modes in both ACSs: {}",
      "cSCS {} holds no mode of the preference list", "verdict: single_mode_both_no_common"}},
    {"same_gsm",
     "GSM_EFR 1 GSM_EFR 1",
     Verdict::immediate_same_gsm,
     {"pair class same_gsm: the same GSM type on both sides", "verdict: immediate_same_gsm"}},
    {"incompatible",
     "GSM_EFR 1 FR_AMR 1",
     Verdict::not_possible,
     {"pair class incompatible: types that cannot run TFO with each other",
      "verdict: not_possible"}},
};

// The names in the table are C strings, while googletest wants a std::string from the function
// that names the tests, hence the conversion. The test names then end in a row's name and not in
// its index, so inserting a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Steps, ExplainTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One explanation whole, so that a change of any step's words shows.
TEST(Explain, WholeExplanationOfTwoFixedSides) {
  // Both ACSs hold 12.2, 5.90 and 4.75, but the local one also has 7.40 and the distant one 7.95.
  // Both SCSs are full and both OMs are n, so only the ACSs shape the outcome. The three lowest
  // local modes are 7.40, 5.90 and 4.75, which is not the common set, so 12.2 is cut. The
  // remaining 5.90 and 4.75 are the two lowest modes of both ACSs and stay.
  Case c = parsed("FR_AMR x--x-x-x xxxxxxxx 4 n FR_AMR x-x--x-x xxxxxxxx 4 n");
  // The cut of 12.2 stands here twice, once for iACS and once for oACS: with no side free to
  // adapt, oACS starts from the same common modes and meets the same limit. The highest-mode rule
  // then fails, since both ACSs reach up to 12.2, the mode just under that is 10.2, and 5.90 lies
  // below it. With OM n on both sides there is no mismatch resolution to fall back on, so the
  // verdict is that TFO is not possible.
  std::vector<std::string> expected = {
      "pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 6.70 5.90 5.15 4.75}",
      "cMACS = 4, the smaller MACS",
      "modes in both ACSs: {12.2 5.90 4.75}",
      "12.2 removed: {12.2 5.90 4.75} are not the 3 lowest modes of the local ACS",
      "iACS = {5.90 4.75}",
      "oACS: neither side may adapt (OM no on both): from the modes both ACSs hold",
      "candidate {12.2 5.90 4.75}",
      "12.2 removed: {12.2 5.90 4.75} are not the 3 lowest modes of the local ACS",
      "oACS = {5.90 4.75}",
      "highest-mode rule fails for {5.90 4.75}: its highest mode 5.90 lies below 10.2, the mode "
      "just under the lower of the two ACSs' highest modes",
      "no side may adapt (OM no on both)",
      "verdict: not_possible_various_reasons",
  };
  // Unlike a check for single phrases, comparing the full list also catches a step that is
  // repeated, lost or moved.
  EXPECT_EQ(step_lines(c), expected);
}

// An empty oACS passes the lowest-mode and the highest-mode rules when one ACS is 4.75 alone (the
// lower of the two top modes is 4.75, so no mode lies below it), and iACS would then equal oACS.
// TFO on no mode at all is no TFO: the decision stops at the empty oACS and says TFO is not
// possible, as decide_test's regression_empty_oacs cases pin.
TEST(Explain, EmptyOacsWhenAnAcsIsOnly475) {
  // HR_AMR 2 has 5.90 as its only mode and the FR_AMR side has 4.75, so the two have no mode in
  // common, in the ACSs or in the SCSs. Neither side may adapt, so nothing can fill the empty
  // oACS.
  Case c = parsed("FR_AMR 0 HR_AMR 2");
  // The plain decision is checked first and by itself, so a failure here tells that the rule is
  // wrong and not merely its explanation.
  EXPECT_EQ(decide(c).verdict, Verdict::not_possible_various_reasons);
  // No step about a fit or a cut follows "candidate {}", as there is no mode to test or remove.
  // FR-HR matching is still tried before the empty oACS is looked at, and it gives up on the empty
  // iACS. After that comes no step of the lowest-mode or highest-mode rule. The OM of both sides
  // chooses the ending: in the table, amr_mismatch_resolution also has an empty oACS, but a side
  // with OM y, and ends in mismatch_resolution_first.
  std::vector<std::string> expected = {
      "pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {}",
      "cMACS = 1, the smaller MACS",
      "modes in both ACSs: {}",
      "iACS = {}",
      "oACS: neither side may adapt (OM no on both): from the modes both ACSs hold",
      "candidate {}",
      "oACS = {}",
      "HR_AMR against a full-rate type: FR-HR matching is tried on iACS",
      "no FR-HR matching: iACS is empty",
      "oACS is empty: nothing to run TFO on",
      "no side may adapt (OM no on both)",
      "verdict: not_possible_various_reasons",
  };
  // A decision that went on past the empty oACS would add a line about the rules or about iACS
  // being equal to oACS, and the comparison would fail on it.
  EXPECT_EQ(step_lines(c), expected);
}

// Every pair of preferred configurations of every two types: the traced
// decision is the plain one, from the class to the verdict.
TEST(Explain, DecidesAsDecideOnEveryPreferredPair) {
  // Counts the pairs really compared. The loops skip what does not exist, so without the count the
  // test would pass even if every lookup came back empty.
  int pairs = 0;
  // The local type as a number, from 0 to 11, cast to CodecType below. The bound is written out
  // and not taken from the enumeration, so a type added after the twelfth is not covered until
  // both type loops are raised.
  for (int l = 0; l < 12; ++l) {
    // Runs over all types again and not only from l upwards, because the order of a pair matters:
    // the steps tell the local side from the distant one, and the verdict can depend on which of
    // them may adapt.
    for (int d = 0; d < 12; ++d) {
      // 0 to 15 is the whole range of configuration numbers. Together the four loops make 12 * 12
      // * 16 * 16 = 36864 combinations, the upper limit for the count.
      for (int ln = 0; ln <= 15; ++ln) {
        // The distant number runs through the same range on its own, so each local configuration
        // meets every distant one, its own equal included.
        for (int dn = 0; dn <= 15; ++dn) {
          // An empty optional stands for a number the type does not have, as with 6 and 7 of
          // HR_AMR, so the result must be tested before it is used.
          std::optional<Side> local = preferred_side(static_cast<CodecType>(l), ln);
          // Looked up separately from the local side, since either of the two may be missing
          // without the other.
          std::optional<Side> distant = preferred_side(static_cast<CodecType>(d), dn);
          // Passing over the gaps keeps the loops simple, with no table of the numbers each type
          // has. It also guards the dereferences below, which are undefined on an empty optional.
          if (!local || !distant) continue;
          // Goes through the overload that takes two sides, where the table above passes a Case.
          // Both ways in are thus tried by the tests in these loops and in the table.
          Explanation e = explain(*local, *distant);
          // Computed independently from the same two sides, as the reference for everything
          // checked below.
          Decision plain = decide(*local, *distant);
          // Compares the decisions as wholes and not only their verdicts. ASSERT ends the test at
          // the first pair that differs, as a single broken rule could otherwise fail thousands of
          // times.
          ASSERT_EQ(e.decision, plain);
          // Must come before front() and back(), which are undefined on an empty vector, and must
          // be an ASSERT so that they are not reached. Two is the least possible: the pair class
          // and the verdict are separate steps, and a GSM pair of one type has no others.
          ASSERT_GE(e.steps.size(), 2U);
          // The kind is checked beside the value, because a value read from a step of another kind
          // would say nothing about the class.
          EXPECT_EQ(e.steps.front().kind, StepKind::pair_class);
          // The class is compared with that of the plain decision and not with a fixed one, which
          // is what lets one check serve all combinations of types.
          EXPECT_EQ(e.steps.front().pair_class, plain.pair_class);
          // No step may follow the verdict; a trace that went on after deciding would be caught
          // here.
          EXPECT_EQ(e.steps.back().kind, StepKind::verdict);
          // Ties the text a user reads last to the answer of decide. The decision inside the
          // explanation was compared above, but the step carries its own copy of the verdict,
          // which could differ from it.
          EXPECT_EQ(e.steps.back().verdict, plain.verdict);
          // Reached only after the two ASSERTs have held, so skipped combinations are not counted.
          ++pairs;
        }
      }
    }
  }
  // A loose floor and not the exact number, so that a change to the tables of configurations does
  // not break the test, while a lookup that finds next to nothing still does.
  EXPECT_GT(pairs, 1000);
}

// A case no line gives has an error and no steps.
TEST(Explain, NoStepsForACaseWithAnError) {
  // Starts from a pair that is decided without an error, the one of amr_FR_HR_matching in the
  // table, so that the change in the next line is the only thing wrong with it.
  Case c = parsed("FR_AMR 12 HR_AMR 10");
  // In a line OM is either y or n, so the parser cannot produce this value and it has to be set in
  // the Case directly. Only the distant side is touched, which lets the test see that the error
  // names the right side.
  c.distant.OM = 2;
  // The Case overload is used here, and the bad value comes back as an error inside the decision,
  // not as an exception.
  Explanation e = explain(c);
  // The error names side and field together. The local side is untouched, so an error about it, or
  // about another field of the distant side, would be wrong.
  EXPECT_EQ(e.decision.error, CaseError::distant_OM);
  // Not even the pair class is traced, though both types are valid. A caller has to look at the
  // error, or at whether there are steps, before taking the first or the last one; only a decided
  // case is sure to have them.
  EXPECT_TRUE(e.steps.empty());
}

}  // namespace
}  // namespace tfo
