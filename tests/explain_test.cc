// SPDX-License-Identifier: MIT
// The steps of a decision: each names the rule that decided, and the traced
// decision decides exactly as the plain one.
#include "tfo/explain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tfo/decide.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo {
namespace {

std::vector<std::string> step_lines(const Case& c) {
  std::vector<std::string> lines;
  for (const Step& step : explain(c).steps) lines.push_back(step_text(step));
  return lines;
}

Case parsed(const std::string& line) {
  ParsedCase p = parse_case(line);
  EXPECT_TRUE(p) << line << ": " << rejection_name(p.rejection);
  return p.value;
}

// Each case: a line, its verdict, and steps that must appear in this order
// (others may come between).
struct ExplainCase {
  const char* name;
  const char* line;
  Verdict verdict;
  std::vector<std::string> steps;
};

void PrintTo(const ExplainCase& c, std::ostream* os) { *os << c.name; }

class ExplainTable : public testing::TestWithParam<ExplainCase> {};

TEST_P(ExplainTable, NamesTheRuleThatDecided) {
  const ExplainCase& t = GetParam();
  Case c = parsed(t.line);
  EXPECT_EQ(decide(c).verdict, t.verdict);
  std::vector<std::string> lines = step_lines(c);
  auto at = lines.begin();
  for (const std::string& step : t.steps) {
    auto found = std::find(at, lines.end(), step);
    ASSERT_NE(found, lines.end()) << "missing, or out of order: " << step << "\nsteps:\n"
                                  << testing::PrintToString(lines);
    at = found + 1;
  }
  EXPECT_EQ(lines.back(), "verdict: " + std::string(verdict_name(t.verdict)));
}

const ExplainCase kCases[] = {
    {"wb_fixed_rate_side",
     "FR_AMR-WB 0 UMTS_AMR-WB 5",
     Verdict::immediate_no_modification,
     {"pair class wb_fixed_rate: AMR-WB with FR_AMR-WB or OHR_AMR-WB on a side",
      "a fixed-rate side runs only the basic set: iACS, oACS and cSCS are {12.65 8.85 6.60}"}},
    {"wb_local_takes_the_distant_ACS",
     "OFR_AMR-WB 1 UMTS_AMR-WB 2",
     Verdict::immediate_then_local_modification,
     {"pair class wb_adaptive: OFR_AMR-WB or UMTS_AMR-WB on both sides",
      "modes in both ACSs: {12.65 8.85 6.60}",
      "only the local side may modify: it takes the distant ACS, oACS = {15.85 12.65 8.85 6.60}"}},
    {"amr_same_ACS",
     "FR_AMR 1 FR_AMR 1",
     Verdict::immediate_same_ACS,
     {"pair class amr: narrowband AMR types, decided on their mode sets",
      "both sides have the same ACS"}},
    {"amr_FR_HR_matching",
     "FR_AMR 12 HR_AMR 10",
     Verdict::immediate_FR_HR_matching,
     {"iACS = {6.70 5.90 4.75}", "HR_AMR against a full-rate type: FR-HR matching is tried on iACS",
      "{6.70 5.90 4.75} passes both rate rules", "FR-HR matching holds on iACS {6.70 5.90 4.75}"}},
    // Neither side adapts; the gap of the local ACS at 7.40 cuts 12.2, and
    // what is left fails the highest-mode rule.
    {"amr_none_adapts_cut_and_highest_rule",
     "FR_AMR x--x-x-x xxxxxxxx 4 n FR_AMR x-x--x-x xxxxxxxx 4 n",
     Verdict::not_possible_various_reasons,
     {"modes in both ACSs: {12.2 5.90 4.75}",
      "12.2 removed: {12.2 5.90 4.75} is not the lowest modes of the local ACS",
      "iACS = {5.90 4.75}",
      "oACS: neither side may adapt (OM no on both): from the modes of both ACSs",
      "oACS = {5.90 4.75}",
      "highest-mode rule fails for {5.90 4.75}: its highest mode 5.90 lies below 10.2, one below "
      "the lower of the two ACSs' highest modes",
      "no side may adapt (OM yes on neither)"}},
    // The local side takes the whole distant ACS: iACS is its lowest three modes.
    {"amr_local_adapts",
     "FR_AMR ---xxx-x xxxxxx-x 4 y FR_AMR -x--xx-x xxxxxxxx 4 n",
     Verdict::immediate_then_oACS,
     {"oACS: only the local side may adapt: the distant ACS as far as the local SCS holds it",
      "candidate {10.2 6.70 5.90 4.75}", "the candidate fits: kept as it is",
      "{10.2 6.70 5.90 4.75} passes both rate rules",
      "iACS is the lowest modes of oACS: TFO starts on iACS, then moves to oACS"}},
    // HR_AMR's cMACS of 3 cuts the local ACS's fourth mode.
    {"amr_distant_adapts_over_the_limit",
     "FR_AMR ---xxx-x xxxxxxxx 4 n HR_AMR ---x-x-x --xxxxxx 3 y",
     Verdict::immediate_then_oACS,
     {"cMACS = 3, the smaller MACS",
      "oACS: only the distant side may adapt: the local ACS as far as the distant SCS holds it",
      "candidate {7.40 6.70 5.90 4.75}",
      "7.40 removed: {7.40 6.70 5.90 4.75} has more than 3 modes (cMACS)",
      "oACS = {6.70 5.90 4.75}"}},
    // Both adapt with an HR_AMR side: the general stage by its rules.
    {"amr_both_adapt_general_stage",
     "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 y",
     Verdict::immediate_FR_HR_matching,
     {"oACS: both sides may adapt: chosen afresh from cSCS {7.95 7.40 6.70 5.90 5.15 4.75}, at "
      "most 3 modes, by the HR_AMR orders",
      "the general stage", "5.15 dropped (rule 2): 4.75 is a candidate",
      "7.40 dropped (rule 6): 7.95 is a candidate", "4.75 selected: the lowest candidate",
      "7.95 selected: the highest candidate",
      "6.70 selected: the general stage takes 6.70, then 5.90",
      "enough modes: {7.95 6.70 4.75} selected, 3 allowed", "oACS = {7.95 6.70 4.75}"}},
    {"amr_both_adapt_two_modes",
     "FR_AMR xx------ xxxxxxxx 2 y FR_AMR x----x-- xxxxxxxx 2 y",
     Verdict::after_change_to_oACS,
     {"two modes allowed: the two-mode stage", "12.2 dropped (rule 1): 10.2 is a candidate",
      "10.2 selected: the highest candidate",
      "6.70 selected: the first candidate in the preference order", "oACS = {10.2 6.70}",
      "iACS is not the lowest modes of oACS: the ACS must change first"}},
    {"amr_both_adapt_one_mode",
     "FR_AMR x------- xxxxxxxx 1 y FR_AMR ----x--- xxxxxxxx 1 y",
     Verdict::after_change_to_oACS,
     {"one mode allowed: the preference order",
      "6.70 selected: the first candidate in the preference order",
      "enough modes: {6.70} selected, 1 allowed"}},
    {"amr_mismatch_resolution",
     "FR_AMR x------- x-xxxxxx 1 y FR_AMR -x------ -xxxxxxx 1 n",
     Verdict::mismatch_resolution_first,
     {"candidate {}", "oACS is empty: nothing to run TFO on",
      "a side may adapt (OM yes): the codec mismatch is to be resolved first"}},
    {"single_mode_local_adapts",
     "UMTS_AMR x------- xxxxxxxx 1 y UMTS_AMR_2 ----x--- xxxxxxxx 1 n",
     Verdict::single_mode_local_adapts,
     {"pair class umts_single_mode: UMTS_AMR against UMTS_AMR_2, compatible only in single-mode "
      "configurations",
      "the local side adapts to the distant mode 6.70, which its SCS holds"}},
    {"single_mode_distant_lacks_the_mode",
     "UMTS_AMR x------- x------- 1 n UMTS_AMR_2 ----x--- ----xxxx 1 y",
     Verdict::single_mode_distant_no_common,
     {"the distant SCS lacks the local mode 12.2"}},
    {"single_mode_local_has_several",
     "UMTS_AMR xx------ xxxxxxxx 2 n UMTS_AMR_2 ----x--- xxxxxxxx 1 y",
     Verdict::single_mode_local_has_several,
     {"only the distant side may adapt, but the local ACS {12.2 10.2} has more than one mode"}},
    {"single_mode_both_adapt",
     "UMTS_AMR x------- x--x-xxx 1 y UMTS_AMR_2 ----x--- x---xxxx 1 y",
     Verdict::single_mode_both_adapt,
     {"both adapt to 5.90, the first mode of the preference list in cSCS {12.2 5.90 5.15 4.75}"}},
    {"same_gsm",
     "GSM_EFR 1 GSM_EFR 1",
     Verdict::immediate_same_gsm,
     {"pair class same_gsm: the same GSM type on both sides"}},
    {"incompatible",
     "GSM_EFR 1 FR_AMR 1",
     Verdict::not_possible,
     {"pair class incompatible: types that cannot run TFO with each other"}},
};

INSTANTIATE_TEST_SUITE_P(Steps, ExplainTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One explanation whole, so that a change of any step's words shows.
TEST(Explain, WholeExplanationOfTwoFixedSides) {
  Case c = parsed("FR_AMR x--x-x-x xxxxxxxx 4 n FR_AMR x-x--x-x xxxxxxxx 4 n");
  std::vector<std::string> expected = {
      "pair class amr: narrowband AMR types, decided on their mode sets",
      "cSCS = modes in both SCSs: {12.2 10.2 7.95 7.40 6.70 5.90 5.15 4.75}",
      "cMACS = 4, the smaller MACS",
      "modes in both ACSs: {12.2 5.90 4.75}",
      "12.2 removed: {12.2 5.90 4.75} is not the lowest modes of the local ACS",
      "iACS = {5.90 4.75}",
      "oACS: neither side may adapt (OM no on both): from the modes of both ACSs",
      "candidate {12.2 5.90 4.75}",
      "12.2 removed: {12.2 5.90 4.75} is not the lowest modes of the local ACS",
      "oACS = {5.90 4.75}",
      "highest-mode rule fails for {5.90 4.75}: its highest mode 5.90 lies below 10.2, one below "
      "the lower of the two ACSs' highest modes",
      "no side may adapt (OM yes on neither)",
      "verdict: not_possible_various_reasons",
  };
  EXPECT_EQ(step_lines(c), expected);
}

// Every pair of preferred configurations of every two types: the traced
// decision is the plain one, from the class to the verdict.
TEST(Explain, DecidesAsDecideOnEveryPreferredPair) {
  int pairs = 0;
  for (int l = 0; l < 12; ++l) {
    for (int d = 0; d < 12; ++d) {
      for (int ln = 0; ln <= 15; ++ln) {
        for (int dn = 0; dn <= 15; ++dn) {
          std::optional<Side> local = preferred_side(static_cast<CodecType>(l), ln);
          std::optional<Side> distant = preferred_side(static_cast<CodecType>(d), dn);
          if (!local || !distant) continue;
          Explanation e = explain(*local, *distant);
          Decision plain = decide(*local, *distant);
          ASSERT_EQ(e.decision, plain);
          ASSERT_GE(e.steps.size(), 2U);
          EXPECT_EQ(e.steps.front().kind, StepKind::pair_class);
          EXPECT_EQ(e.steps.front().pair_class, plain.pair_class);
          EXPECT_EQ(e.steps.back().kind, StepKind::verdict);
          EXPECT_EQ(e.steps.back().verdict, plain.verdict);
          ++pairs;
        }
      }
    }
  }
  EXPECT_GT(pairs, 1000);
}

// A case no line gives has an error and no steps.
TEST(Explain, NoStepsForACaseWithAnError) {
  Case c = parsed("FR_AMR 12 HR_AMR 10");
  c.distant.OM = 2;
  Explanation e = explain(c);
  EXPECT_EQ(e.decision.error, CaseError::distant_OM);
  EXPECT_TRUE(e.steps.empty());
}

}  // namespace
}  // namespace tfo
