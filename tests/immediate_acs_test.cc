// SPDX-License-Identifier: MIT
#include "decision/immediate_acs.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace tfo {
namespace {

using test::record;
using test::set;

// Checks the steps that lead to the immediate ACS: calc_iACS fills a Decision from a pair of
// sides, the rate rules judge a candidate set, and is_FR_HR_matching judges the iACS that
// calc_iACS has just worked out. Sets are written as eight characters from the highest AMR mode to
// the lowest, so x------- is 12.2 and -------x is 4.75.
TEST(CalcIACS, CommonSetsAndLimit) {
  Decision d;
  calc_iACS(record({FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 1}, {HR_AMR, "---x-x-x", "--xxxxxx", 3, 0}),
            d);
  EXPECT_EQ(d.cSCS, set("--xxxxxx"));
  EXPECT_EQ(d.cMACS, 3);
  EXPECT_EQ(d.iACS, set("---x-x-x"));

  // 10.2 is on one side and 7.40 on the other, so both drop out. The common modes 6.70, 5.90 and
  // 4.75 are three, within the limit of 4.
  calc_iACS(record({FR_AMR, "-x--xx-x", nullptr, 4, 0}, {HR_AMR, "---xxx-x", nullptr, 4, 0}), d);
  EXPECT_EQ(d.iACS, set("----xx-x"));

  calc_iACS(record({FR_AMR, "x-------", nullptr, 1, 0}, {FR_AMR, "---x----", nullptr, 1, 0}), d);
  EXPECT_EQ(d.iACS, 0);
}

TEST(CalcIACS, SmallerMacsIsSignedMinimum) {
  Decision d;
  calc_iACS(record({UMTS_AMR, "-------x", nullptr, -3, 0}, {UMTS_AMR, "-------x", nullptr, 2, 0}),
            d);
  // The minimum is signed: -3 wins over 2. No set has so few modes, so even the shared 4.75 is
  // dropped and the iACS ends up empty.
  EXPECT_EQ(d.cMACS, -3);
  EXPECT_EQ(d.iACS, 0);
}

TEST(RateRules, CheckLowestMode) {
  // With no_hr set the threshold is 7.40. In the second row 7.95 still passes, as neither side has
  // a lower mode; with an empty local set the same candidate fails.
  struct Case {
    const char* l;
    const char* d;
    const char* candidate;
    int no_hr;
    int expected;
  } cases[] = {
      {"xx------", "x-x-----", "x-------", 1, 0}, {"xx------", "x-x-----", "--x-----", 1, 1},
      {"xx------", "x-x-----", "", 1, 1},         {"x--x-x-x", "-----xxx", "---x----", 1, 1},
      {"x--x-x-x", "-----xxx", "--x-----", 1, 0}, {"x--x-x-x", "-----xxx", "----x---", 0, 0},
      {"x--x-x-x", "-----xxx", "-----x--", 0, 1}, {"", "x-x-----", "---x----", 1, 1},
      {"", "x-x-----", "--x-----", 1, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(check_lowest_mode(set(k.l), set(k.d), set(k.candidate), k.no_hr != 0),
              k.expected != 0)
        << k.l << " " << k.d << " " << k.candidate << " no_hr " << k.no_hr;
  }
}

TEST(RateRules, CheckHighestMode) {
  // The candidate may start at most one mode below the lower of the two highest modes. For 12.2
  // and 7.40 that is 7.40: 6.70 passes and 5.90 fails. An empty candidate passes when a side's
  // highest mode is 4.75.
  struct Case {
    const char* l;
    const char* d;
    const char* candidate;
    int expected;
  } cases[] = {
      {"x--x-x-x", "---x-x-x", "----xx--", 1}, {"x--x-x-x", "---x-x-x", "-----x-x", 0},
      {"x--x-x-x", "---x-x-x", "", 0},         {"xx------", "x-x-----", "-x------", 1},
      {"xx------", "x-x-----", "--x-----", 0}, {"-------x", "x-------", "", 1},
      {"------x-", "x-------", "", 0},         {"", "x-------", "", 1},
      {"", "x-------", "-------x", 1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(check_highest_mode(set(k.l), set(k.d), set(k.candidate)), k.expected != 0)
        << k.l << " " << k.d << " " << k.candidate;
  }
}

TEST(RateRules, CheckACSRulesUsesHrThreshold) {
  // Lowest mode 6.70 passes with the 7.40 threshold, fails with 5.90.
  Case r = record({FR_AMR, "x--x-x-x", nullptr, 4, 0}, {FR_AMR, "-----xxx", nullptr, 4, 0});
  EXPECT_TRUE(check_ACS_rules(r, set("x---x---")));
  // HR_AMR brings in the stricter threshold; OHR_AMR below does not.
  r.distant.type = HR_AMR;
  EXPECT_FALSE(check_ACS_rules(r, set("x---x---")));
  r.distant.type = OHR_AMR;
  EXPECT_TRUE(check_ACS_rules(r, set("x---x---")));
}

TEST(FrHrMatching, PairsAndSets) {
  struct Case {
    const char* name;
    CodecType l, d;
    const char* l_acs;
    const char* d_acs;
    int expected;
  } cases[] = {
      {"FR against HR", FR_AMR, HR_AMR, "-x--xx-x", "---xxx-x", 1},
      {"HR against OHR", HR_AMR, OHR_AMR, "---xxx-x", "-x--xx-x", 1},
      {"UMTS_AMR_2 against HR", UMTS_AMR_2, HR_AMR, "-x--xx-x", "---xxx-x", 1},
      {"iACS too low", FR_AMR, HR_AMR, "xx-----x", "---xx--x", 0},
      {"UMTS_AMR does not count", HR_AMR, UMTS_AMR, "---xxx-x", "-x--xx-x", 0},
      {"HR against HR", HR_AMR, HR_AMR, "---xxx-x", "----xx-x", 0},
      {"FR against FR", FR_AMR, FR_AMR, "-x--xx-x", "---xxx-x", 0},
      {"empty iACS", FR_AMR, HR_AMR, "x-------", "---x----", 0},
      // Only the narrowband AMR types count: the same sets fail on another family.
      {"FR_AMR-WB against HR", FR_AMR_WB, HR_AMR, "-x--xx-x", "---xxx-x", 0},
      {"HR against OHR_AMR-WB", HR_AMR, OHR_AMR_WB, "---xxx-x", "-x--xx-x", 0},
      {"GSM_FR against HR", GSM_FR, HR_AMR, "-x--xx-x", "---xxx-x", 0},
      {"HR against GSM_HR", HR_AMR, GSM_HR, "---xxx-x", "-x--xx-x", 0},
      {"type no type against HR", CodecType(99), HR_AMR, "-x--xx-x", "---xxx-x", 0},
  };
  for (const Case& k : cases) {
    // The qualified name is needed because the table's own struct Case hides tfo::Case in this
    // scope.
    tfo::Case r = record({k.l, k.l_acs, nullptr, 4, 0}, {k.d, k.d_acs, nullptr, 4, 0});
    Decision d;
    calc_iACS(r, d);
    EXPECT_EQ(is_FR_HR_matching(r, d.iACS), k.expected != 0) << k.name;
  }
}

}  // namespace
}  // namespace tfo
