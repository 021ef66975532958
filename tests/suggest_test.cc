// SPDX-License-Identifier: MIT
// Changes of one side that give immediate TFO: found through the decision,
// best first, and each one, typed back, decides as promised.
#include "tfo/suggest.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>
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
          for (bool changes_local : {true, false}) {
            const std::vector<Suggestion>& list = changes_local ? s.local : s.distant;
            for (std::size_t i = 0; i < list.size(); ++i) {
              const Suggestion& one = list[i];
              std::string line = changes_local ? side_text(one.side) + " " + side_text(*distant)
                                               : side_text(*local) + " " + side_text(one.side);
              ParsedCase typed = parse_case(line);
              ASSERT_TRUE(typed) << line << ": " << rejection_name(typed.rejection);
              Decision again = decide(typed.value);
              EXPECT_TRUE(is_immediate(again.verdict)) << line;
              EXPECT_EQ(again, one.decision) << line;
              const Side& before = changes_local ? *local : *distant;
              EXPECT_EQ(one.side.SCS, before.SCS);
              EXPECT_EQ(one.side.OM, before.OM);
              if (i > 0) {
                int prev = std::popcount(list[i - 1].decision.iACS);
                int here = std::popcount(one.decision.iACS);
                EXPECT_GE(prev, here) << line;
              }
              ++checked;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tfo
