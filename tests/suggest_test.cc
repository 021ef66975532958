// SPDX-License-Identifier: MIT
// Changes of one side that give immediate TFO: found through the decision,
// best first, and each one, typed back, decides as promised.
#include "tfo/suggest.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tfo/decide.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo {
namespace {

Case parsed(const std::string& line) {
  ParsedCase p = parse_case(line);
  EXPECT_TRUE(p) << line << ": " << rejection_name(p.rejection);
  return p.value;
}

std::vector<std::string> sides(const std::vector<Suggestion>& list) {
  std::vector<std::string> out;
  for (const Suggestion& s : list) {
    out.push_back(side_text(s.side) + " " + std::string(verdict_name(s.decision.verdict)) + " " +
                  set_text(s.decision.iACS));
  }
  return out;
}

// TFO runs at once under the kinds I and O; a verdict is immediate when its
// kind is, whatever its name says (single_mode_common is I).
TEST(IsImmediate, KindsIAndOAndTheirVerdicts) {
  const struct {
    OutcomeKind kind;
    bool immediate;
  } kinds[] = {
      {OutcomeKind::immediate, true},   {OutcomeKind::optimised, true},
      {OutcomeKind::modified, false},   {OutcomeKind::mismatch, false},
      {OutcomeKind::impossible, false},
  };
  for (const auto& k : kinds) EXPECT_EQ(is_immediate(k.kind), k.immediate) << int(k.kind);
  const struct {
    Verdict verdict;
    bool immediate;
  } verdicts[] = {
      {Verdict::immediate_no_modification, true},
      {Verdict::immediate_then_distant_modification, true},
      {Verdict::immediate_FR_HR_matching, true},
      {Verdict::immediate_then_oACS, true},
      {Verdict::single_mode_common, true},
      {Verdict::immediate_same_gsm, true},
      {Verdict::after_change_to_oACS, false},
      {Verdict::mismatch_resolution_first, false},
      {Verdict::single_mode_both_adapt, false},
      {Verdict::single_mode_none_can_adapt, false},
      {Verdict::not_possible, false},
  };
  for (const auto& k : verdicts) {
    EXPECT_EQ(is_immediate(k.verdict), k.immediate) << verdict_name(k.verdict);
  }
}

// The suggestions of a case whose decision is made already are those of the
// case alone.
TEST(Suggest, WithTheDecisionMadeAlready) {
  for (const char* line :
       {"FR_AMR 12 HR_AMR 10", "FR_AMR 1 FR_AMR ---x-x-x ---xxxxx 4 n",
        "UMTS_AMR x------- x------- 1 n UMTS_AMR_2 -------x xxxxxxxx 1 n", "GSM_FR 1 GSM_FR 1"}) {
    Case c = parsed(line);
    Suggestions alone = suggest(c);
    Suggestions given = suggest(c.local, c.distant, decide(c));
    EXPECT_EQ(given.needed, alone.needed) << line;
    EXPECT_EQ(sides(given.local), sides(alone.local)) << line;
    EXPECT_EQ(sides(given.distant), sides(alone.distant)) << line;
  }
}

// The order the suggestions promise, best first: more modes in iACS, higher
// rates, fewer changed modes, a MACS nearer today's. Smaller is better.
std::tuple<int, int, int, int> rank(const Suggestion& s, const Side& today) {
  return {-std::popcount(s.decision.iACS), -static_cast<int>(s.decision.iACS), s.changed_modes,
          std::abs(s.side.MACS - today.MACS)};
}

// Each suggestion, typed back as a line with the other side as it was, is
// accepted and decides to an immediate verdict, the one it promised; it
// changes only the ACS and the MACS, by the modes it counts; each list is
// best first.
void expect_typed_back_and_ranked(const Side& local, const Side& distant, const Suggestions& s) {
  for (bool changes_local : {true, false}) {
    const std::vector<Suggestion>& list = changes_local ? s.local : s.distant;
    const Side& before = changes_local ? local : distant;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Suggestion& one = list[i];
      std::string line = changes_local ? side_text(one.side) + " " + side_text(distant)
                                       : side_text(local) + " " + side_text(one.side);
      ParsedCase typed = parse_case(line);
      ASSERT_TRUE(typed) << line << ": " << rejection_name(typed.rejection);
      Decision again = decide(typed.value);
      EXPECT_TRUE(is_immediate(again.verdict)) << line;
      EXPECT_EQ(again, one.decision) << line;
      EXPECT_EQ(one.side.type, before.type) << line;
      EXPECT_EQ(one.side.SCS, before.SCS) << line;
      EXPECT_EQ(one.side.OM, before.OM) << line;
      EXPECT_EQ(one.changed_modes, std::popcount(static_cast<unsigned>(one.side.ACS ^ before.ACS)))
          << line;
      if (i > 0) {
        EXPECT_LE(rank(list[i - 1], before), rank(one, before)) << line;
      }
    }
  }
}

struct SuggestCase {
  const char* name;
  const char* line;
  bool needed;
  std::vector<std::string> local, distant;
};

void PrintTo(const SuggestCase& c, std::ostream* os) { *os << c.name; }

class SuggestTable : public testing::TestWithParam<SuggestCase> {};

TEST_P(SuggestTable, ChangesOfOneSide) {
  const SuggestCase& t = GetParam();
  Suggestions s = suggest(parsed(t.line));
  EXPECT_EQ(s.needed, t.needed);
  EXPECT_EQ(sides(s.local), t.local);
  EXPECT_EQ(sides(s.distant), t.distant);
}

TEST_P(SuggestTable, EachChangeTypedBackIsImmediateAndRankedBestFirst) {
  const SuggestCase& t = GetParam();
  Case c = parsed(t.line);
  expect_typed_back_and_ranked(c.local, c.distant, suggest(c));
}

const SuggestCase kCases[] = {
    // HR_AMR 3 runs 6.70 alone: the local FR_AMR side must reach down to it.
    // Its sets come written out, from its configuration number.
    {"fixed_by_the_local_side",
     "FR_AMR 10 HR_AMR 3",
     true,
     {"FR_AMR ---xx--- ---xxx-x 4 n immediate_FR_HR_matching {6.70}",
      "FR_AMR ----x--- ---xxx-x 4 n immediate_same_ACS {6.70}"},
     {}},
    {"fixed_by_the_distant_side",
     "HR_AMR 3 FR_AMR 10",
     true,
     {},
     {"FR_AMR ---xx--- ---xxx-x 4 n immediate_FR_HR_matching {6.70}",
      "FR_AMR ----x--- ---xxx-x 4 n immediate_same_ACS {6.70}"}},
    // The UMTS_AMR_2 side supports 6.70 only, which the FR_AMR side lacks.
    {"no_change_of_one_side_is_enough", "FR_AMR 1 UMTS_AMR_2 3", true, {}, {}},
    {"immediate_already", "FR_AMR 12 HR_AMR 10", false, {}, {}},
    // Two fixed UMTS sides: only one common single mode would do. Of the
    // MACS values that work, today's is the one shown.
    {"single_mode_pair",
     "UMTS_AMR x--x-x-x xxxxxxxx 4 n UMTS_AMR_2 -----x-- xxxxxxxx 1 n",
     true,
     {"UMTS_AMR -----x-- xxxxxxxx 4 n single_mode_common {5.90}"},
     {}},
    {"incompatible_types_get_nothing", "GSM_EFR 1 FR_AMR 1", true, {}, {}},
    // Every local change keeps iACS {5.15}: one changed mode first; of those
    // with two, today's MACS 3 before MACS 4. Only the local ACS, taken by the
    // distant side, gives two modes.
    {"both_sides_ranked_by_changed_modes_then_MACS",
     "FR_AMR --x--x-- -xx--xx- 3 y FR_AMR -xx-x-x- xxxxxxxx 4 y",
     true,
     {"FR_AMR --x--xx- -xx--xx- 3 y immediate_then_oACS {5.15}",
      "FR_AMR --x---x- -xx--xx- 3 y immediate_then_oACS {5.15}",
      "FR_AMR -----xx- -xx--xx- 3 y immediate_then_oACS {5.15}",
      "FR_AMR -xx--xx- -xx--xx- 4 y immediate_then_oACS {5.15}",
      "FR_AMR -xx---x- -xx--xx- 3 y immediate_then_oACS {5.15}"},
     {"FR_AMR --x--x-- xxxxxxxx 4 y immediate_same_ACS {7.95 5.90}",
      "FR_AMR -x---x-- xxxxxxxx 2 y immediate_then_oACS {5.90}",
      "FR_AMR ----xx-- xxxxxxxx 2 y immediate_then_oACS {5.90}",
      "FR_AMR -----x-- xxxxxxxx 2 y immediate_then_oACS {5.90}",
      "FR_AMR -----x-- xxxxxxxx 1 y immediate_on_iACS {5.90}"}},
    // The distant side's {4.75} alone is a change, with today's MACS 2 before 1.
    {"ACS_of_the_lowest_mode_alone_is_searched",
     "HR_AMR --x----x --x----x 2 n HR_AMR --x----- --xx-x-x 2 y",
     true,
     {"HR_AMR --x----- --x----x 2 n immediate_same_ACS {7.95}"},
     {"HR_AMR --x----x --xx-x-x 2 y immediate_same_ACS {7.95 4.75}",
      "HR_AMR -------x --xx-x-x 2 y immediate_then_oACS {4.75}",
      "HR_AMR --xx---x --xx-x-x 3 y immediate_then_oACS {4.75}",
      "HR_AMR --x--x-x --xx-x-x 3 y immediate_then_oACS {4.75}",
      "HR_AMR -------x --xx-x-x 1 y immediate_on_iACS {4.75}"}},
    // The distant UMTS_AMR_2 side keeps its MACS of 8.
    {"MACS_8_is_searched",
     "HR_AMR ---x---- --xx--xx 1 y UMTS_AMR_2 --xxxxxx xxxxxxxx 8 n",
     true,
     {"HR_AMR ------xx --xx--xx 2 y immediate_FR_HR_matching {5.15 4.75}",
      "HR_AMR -------x --xx--xx 1 y immediate_FR_HR_matching {4.75}"},
     {"UMTS_AMR_2 --xx---- xxxxxxxx 8 n immediate_FR_HR_matching {7.40}",
      "UMTS_AMR_2 x-xx---- xxxxxxxx 8 n immediate_FR_HR_matching {7.40}",
      "UMTS_AMR_2 -xxx---- xxxxxxxx 8 n immediate_FR_HR_matching {7.40}",
      "UMTS_AMR_2 ---x---- xxxxxxxx 8 n immediate_same_ACS {7.40}",
      "UMTS_AMR_2 xxxx---- xxxxxxxx 8 n immediate_FR_HR_matching {7.40}"}},
    {"only_the_local_side_can_reach_5_90",
     "FR_AMR 1 FR_AMR 2",
     true,
     {"FR_AMR x--x-x-- x--x-x-x 4 n immediate_on_iACS {5.90}",
      "FR_AMR x----x-- x--x-x-x 4 n immediate_on_iACS {5.90}",
      "FR_AMR ---x-x-- x--x-x-x 4 n immediate_on_iACS {5.90}",
      "FR_AMR -----x-- x--x-x-x 4 n immediate_same_ACS {5.90}"},
     {}},
    {"fewer_changed_modes_first",
     "FR_AMR 2 FR_AMR 11",
     true,
     {},
     {"FR_AMR ---xxx-- xxxxxx-x 4 y immediate_on_iACS {5.90}",
      "FR_AMR x--xxx-- xxxxxx-x 4 y immediate_on_iACS {5.90}",
      "FR_AMR -x-xxx-- xxxxxx-x 4 y immediate_on_iACS {5.90}",
      "FR_AMR --xxxx-- xxxxxx-x 4 y immediate_on_iACS {5.90}",
      "FR_AMR ---x-x-- xxxxxx-x 4 y immediate_on_iACS {5.90}"}},
    {"more_modes_first",
     "FR_AMR 1 FR_AMR 10",
     true,
     {"FR_AMR -----x-x x--x-x-x 4 n immediate_on_iACS {5.90 4.75}",
      "FR_AMR -------x x--x-x-x 4 n immediate_on_iACS {4.75}"},
     {"FR_AMR ---x-x-x ---xxx-x 4 n immediate_on_iACS {7.40 5.90 4.75}",
      "FR_AMR ----xx-x ---xxx-x 4 n immediate_on_iACS {5.90 4.75}",
      "FR_AMR -----x-x ---xxx-x 4 n immediate_on_iACS {5.90 4.75}",
      "FR_AMR -------x ---xxx-x 4 n immediate_on_iACS {4.75}"}},
    {"three_modes_before_fewer_changes",
     "UMTS_AMR_2 --x-x-x- xxx-xxx- 5 n UMTS_AMR_2 ---xxxx- ---xxxx- 4 n",
     true,
     {"UMTS_AMR_2 --x-xxx- xxx-xxx- 5 n immediate_on_iACS {6.70 5.90 5.15}",
      "UMTS_AMR_2 x-x-xxx- xxx-xxx- 5 n immediate_on_iACS {6.70 5.90 5.15}",
      "UMTS_AMR_2 -xx-xxx- xxx-xxx- 5 n immediate_on_iACS {6.70 5.90 5.15}",
      "UMTS_AMR_2 ----xxx- xxx-xxx- 5 n immediate_on_iACS {6.70 5.90 5.15}",
      "UMTS_AMR_2 x---xxx- xxx-xxx- 5 n immediate_on_iACS {6.70 5.90 5.15}"},
     {"UMTS_AMR_2 ---xx-x- ---xxxx- 4 n immediate_on_iACS {6.70 5.15}",
      "UMTS_AMR_2 ----x-x- ---xxxx- 4 n immediate_on_iACS {6.70 5.15}",
      "UMTS_AMR_2 -----xx- ---xxxx- 4 n immediate_on_iACS {5.15}",
      "UMTS_AMR_2 ------x- ---xxxx- 4 n immediate_on_iACS {5.15}"}},
    // The distant {5.15 4.75} changes two modes, yet comes before {4.75}, one.
    {"two_modes_before_fewer_changes",
     "UMTS_AMR_2 -x-x-xxx -x-x-xxx 8 n FR_AMR x------x x-x---xx 2 y",
     true,
     {"UMTS_AMR_2 -----xxx -x-x-xxx 8 n immediate_then_oACS {4.75}",
      "UMTS_AMR_2 ------xx -x-x-xxx 8 n immediate_then_oACS {4.75}",
      "UMTS_AMR_2 -------x -x-x-xxx 8 n immediate_on_iACS {4.75}"},
     {"FR_AMR ------xx x-x---xx 2 y immediate_on_iACS {5.15 4.75}",
      "FR_AMR -------x x-x---xx 2 y immediate_then_oACS {4.75}",
      "FR_AMR -------x x-x---xx 1 y immediate_on_iACS {4.75}"}},
    {"today_s_MACS_before_another",
     "OHR_AMR -x--x--x -x--x--x 3 n UMTS_AMR_2 ---xxx-- xxxxxxxx 3 y",
     true,
     {},
     {"UMTS_AMR_2 -x--x--x xxxxxxxx 3 y immediate_same_ACS {10.2 6.70 4.75}",
      "UMTS_AMR_2 xx--x--x xxxxxxxx 4 y immediate_on_iACS {10.2 6.70 4.75}",
      "UMTS_AMR_2 ---xx--x xxxxxxxx 3 y immediate_then_oACS {6.70 4.75}",
      "UMTS_AMR_2 ----x--x xxxxxxxx 3 y immediate_then_oACS {6.70 4.75}",
      "UMTS_AMR_2 x--xx--x xxxxxxxx 4 y immediate_then_oACS {6.70 4.75}"}},
    {"a_second_mode_raises_the_MACS",
     "FR_AMR x------- x-----x- 1 n OHR_AMR xx-x--x- xxxxxxxx 4 y",
     true,
     {"FR_AMR x-----x- x-----x- 2 n immediate_then_oACS {5.15}",
      "FR_AMR ------x- x-----x- 1 n immediate_on_iACS {5.15}"},
     {"OHR_AMR x------- xxxxxxxx 4 y immediate_same_ACS {12.2}"}},
};

INSTANTIATE_TEST_SUITE_P(Suggest, SuggestTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every pair of preferred narrowband configurations that is not immediate:
// each suggestion, typed back as a line with the other side as it was, is
// accepted and decides to an immediate verdict; the list is best first.
TEST(Suggest, EverySuggestionTypedBackIsImmediate) {
  const CodecType types[] = {HR_AMR, FR_AMR, OHR_AMR, UMTS_AMR, UMTS_AMR_2};
  int checked = 0;
  for (CodecType l : types) {
    for (CodecType d : types) {
      for (int ln = 0; ln <= 15; ++ln) {
        for (int dn = 0; dn <= 15; ++dn) {
          std::optional<Side> local = preferred_side(l, ln);
          std::optional<Side> distant = preferred_side(d, dn);
          if (!local || !distant || is_immediate(decide(*local, *distant).verdict)) continue;
          Suggestions s = suggest(*local, *distant);
          ASSERT_TRUE(s.needed);
          EXPECT_LE(s.local.size(), 5U);
          EXPECT_LE(s.distant.size(), 5U);
          ASSERT_NO_FATAL_FAILURE(expect_typed_back_and_ranked(*local, *distant, s));
          checked += static_cast<int>(s.local.size() + s.distant.size());
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tfo
