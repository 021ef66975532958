// SPDX-License-Identifier: MIT
// Relations that must hold between the sets of every decided case, over all
// 4-field lines of preferred configurations and a seeded sample of 7-field
// lines with written-out distant sides.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "decision/decide_valid.h"
#include "model/mode_set_ops.h"
#include "test_util.h"
#include "tfo/decide.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo {
namespace {

// Builds lines from type names, numbers and drawn sets and sends the accepted ones through
// check_case, which parses, validates and decides each and then tests relations instead of fixed
// answers. Which relations apply depends on the pair: two wideband types, a narrowband pair, or
// neither. Both tests stop at the first line that fails. The tests' 12 and 144 count these twelve
// names, so adding one means changing those numbers too.
const char* const kNames[] = {"HR_AMR",      "FR_AMR",    "UMTS_AMR",   "UMTS_AMR_2",
                              "OHR_AMR",     "FR_AMR-WB", "OHR_AMR-WB", "OFR_AMR-WB",
                              "UMTS_AMR-WB", "GSM_EFR",   "GSM_FR",     "GSM_HR"};

// True when no mode of a lies outside b; an empty a is within any set.
bool within(ModeSet a, ModeSet b) { return (a & ~b) == 0; }

// What every side configured from an accepted line holds.
void expect_side_invariants(CodecType type, ModeSet acs, ModeSet scs, int macs, int om,
                            const std::string& line) {
  EXPECT_TRUE(om == 0 || om == 1) << line;
  if (is_gsm_type(type)) {
    EXPECT_EQ(acs, 0) << line;
    EXPECT_EQ(scs, 0) << line;
    EXPECT_EQ(macs, 1) << line;
    EXPECT_EQ(om, 0) << line;
    // A GSM side has to leave here, since the checks below demand at least one mode.
    return;
  }
  EXPECT_NE(acs, 0) << line;
  EXPECT_TRUE(within(acs, scs)) << line;
  EXPECT_LE(count_modes(acs), macs) << line;
  int max_macs = type == FR_AMR || type == HR_AMR || type == OHR_AMR ? 4 : 8;
  EXPECT_GE(macs, 1) << line;
  EXPECT_LE(macs, max_macs) << line;
  if (type == HR_AMR) {
    // 63 is the six lowest modes, so this keeps out the two highest, bits 6 and 7, which parsing
    // refuses for HR_AMR.
    EXPECT_LE(scs, 63) << line;
  }
  if (is_wb_type(type)) {
    EXPECT_TRUE(within(scs, kWbAll)) << line;
  }
}

// UMTS_AMR matches only itself here, while the other types of the group match one another freely:
// UMTS_AMR_2 with HR_AMR is true, UMTS_AMR with FR_AMR is false.
bool narrowband_class(CodecType l, CodecType d) {
  auto group = [](CodecType t) { return is_amr_type(t) && t != UMTS_AMR; };
  return (l == UMTS_AMR && d == UMTS_AMR) || (group(l) && group(d));
}

// Decides the line (which must be accepted) and checks the relations.
void check_case(const std::string& line) {
  ParsedCase parsed = parse_case(line);
  ASSERT_TRUE(parsed) << line << rejection_text(parsed.rejection);
  const Case& s = parsed.value;
  expect_side_invariants(s.local.type, s.local.ACS, s.local.SCS, s.local.MACS, s.local.OM, line);
  expect_side_invariants(s.distant.type, s.distant.ACS, s.distant.SCS, s.distant.MACS, s.distant.OM,
                         line);
  // Every case a line gives validates, so the dialogue's unchecked path
  // decides it as decide does.
  ASSERT_EQ(validate(s.local, s.distant), CaseError::none) << line;
  Decision r = decide(s);
  ASSERT_TRUE(r) << line;
  EXPECT_EQ(decide_valid(s), r) << line;
  EXPECT_EQ(r.pair_class, classify(s.local.type, s.distant.type)) << line;
  const std::string_view v = verdict_text(r.verdict);
  if (is_wb_type(s.local.type) && is_wb_type(s.distant.type)) {
    EXPECT_TRUE(v.starts_with("Immediate TFO ")) << line;
    EXPECT_TRUE(within(r.oACS, s.local.SCS) || within(r.oACS, s.distant.SCS)) << line;
    return;
  }
  if (!narrowband_class(s.local.type, s.distant.type)) {
    // The sets must stay empty for these pairs, except for UMTS_AMR with UMTS_AMR_2 in either
    // order, whose sets are left unchecked.
    if (!(s.local.type == UMTS_AMR || s.distant.type == UMTS_AMR) ||
        !(s.local.type == UMTS_AMR_2 || s.distant.type == UMTS_AMR_2)) {
      EXPECT_EQ(r.iACS | r.oACS | r.cSCS, 0) << line;
    }
    return;
  }
  EXPECT_EQ(r.cSCS, s.local.SCS & s.distant.SCS) << line;
  EXPECT_EQ(r.cMACS, std::min(s.local.MACS, s.distant.MACS)) << line;
  if (r.iACS != 0) {
    EXPECT_TRUE(is_lower_subset(r.iACS, s.local.ACS)) << line;
    EXPECT_TRUE(is_lower_subset(r.iACS, s.distant.ACS)) << line;
  }
  EXPECT_LE(count_modes(r.iACS), r.cMACS) << line;
  if (s.local.OM == 0 && s.distant.OM == 0) {
    EXPECT_EQ(r.oACS, r.iACS) << line;
  }
  if (s.local.OM != s.distant.OM) {
    // The side with OM 0 keeps its ACS, so it sets the bound: oACS is either empty or the lowest
    // modes of that ACS, cut off at some point without gaps.
    ModeSet fixed = s.local.OM == 0 ? s.local.ACS : s.distant.ACS;
    EXPECT_TRUE(r.oACS == 0 || is_lower_subset(r.oACS, fixed)) << line;
    EXPECT_LE(count_modes(r.oACS), r.cMACS) << line;
  }
  if (s.local.OM == 1 && s.distant.OM == 1) {
    EXPECT_TRUE(within(r.oACS, r.cSCS)) << line;
    EXPECT_LE(count_modes(r.oACS), r.cMACS) << line;
  }
  // From here the verdict's text is the key, and each text promises something about the sets or
  // the OM flags. The final branch also pins the one text left over, so a narrowband pair with a
  // verdict not listed here fails.
  if (v == "Immediate TFO on iACS; no further optimisation\n\n") {
    EXPECT_EQ(s.local.ACS, s.distant.ACS) << line;
  } else if (v == "Immediate TFO on iACS\n\n") {
    EXPECT_EQ(r.iACS, r.oACS) << line;
    EXPECT_NE(r.iACS, 0) << line;
  } else if (v == "Immediate TFO on iACS, then Codec Mode Optimization to oACS.\n\n") {
    EXPECT_TRUE(is_lower_subset(r.iACS, r.oACS)) << line;
  } else if (v == "TFO is possible after change to oACS.\n") {
    EXPECT_NE(r.oACS, 0) << line;
    // This is what separates a change to oACS from the optimisation verdict above, where iACS must
    // be a lower subset of oACS.
    EXPECT_FALSE(is_lower_subset(r.iACS, r.oACS)) << line;
  } else if (v == "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n") {
    EXPECT_NE(r.iACS, 0) << line;
  } else if (v == "TFO not possible for various reasons.\n") {
    EXPECT_EQ(s.local.OM | s.distant.OM, 0) << line;
  } else {
    EXPECT_EQ(v, "First Codec Mismatch Resolution, then TFO might be possible.\n") << line;
    EXPECT_EQ(s.local.OM | s.distant.OM, 1) << line;
  }
}

TEST(Properties, EveryFourFieldLine) {
  int accepted = 0, rejected = 0;
  for (const char* l : kNames) {
    for (const char* d : kNames) {
      for (int ln = -1; ln <= 16; ++ln) {
        for (int dn = -1; dn <= 16; ++dn) {
          std::string line =
              std::string(l) + " " + std::to_string(ln) + " " + d + " " + std::to_string(dn);
          ParsedCase parsed = parse_case(line);
          if (parsed) {
            ++accepted;
            check_case(line);
          } else {
            ++rejected;
            // Type names and field count are right in all these lines, so only a number can be
            // refused.
            EXPECT_TRUE(parsed.rejection == Rejection::local_preferred_not_allowed ||
                        parsed.rejection == Rejection::distant_preferred_not_allowed)
                << line;
          }
          // An ASSERT in check_case leaves only that function, so the loops have to find out for
          // themselves that it failed.
          if (testing::Test::HasFailure()) return;
        }
      }
    }
  }
  // Allowed numbers per type: 16 for four AMR types, 9 for HR_AMR, 6 and 2
  // for the two pairs of AMR-WB types, 17 (-1 to 15) for the three GSM types.
  int per_side = 4 * 16 + 9 + 2 * 6 + 2 * 2 + 3 * 17;
  // Any allowed local number goes with any allowed distant one, so the count is a product: 64 + 9
  // + 12 + 4 + 51 = 140 per side, and 140 * 140 = 19600 of the 46656 lines.
  EXPECT_EQ(accepted, per_side * per_side);
  EXPECT_EQ(accepted + rejected, 144 * 18 * 18);
}

std::string marks(unsigned set) {
  std::string s(8, '-');
  for (int bit = 0; bit < 8; ++bit) {
    // Bit 7 is the first character: 21, which is bits 4, 2 and 0, gives ---x-x-x.
    if ((set >> bit) & 1u) s[static_cast<std::size_t>(7 - bit)] = 'x';
  }
  return s;
}

TEST(Properties, SevenFieldLinesWithSampledDistantSides) {
  // The standard fixes the sequence of mt19937 for a given seed, so every run draws the same
  // lines.
  std::mt19937 rnd(20261222);
  const char* const kWritable[] = {"HR_AMR",  "FR_AMR",  "UMTS_AMR", "UMTS_AMR_2",
                                   "OHR_AMR", "GSM_EFR", "GSM_FR",   "GSM_HR"};
  int accepted = 0;
  for (int i = 0; i < 40000; ++i) {
    const char* l = kNames[rnd() % 12];
    const char* d = kWritable[rnd() % 8];
    int number = static_cast<int>(rnd() % 16);
    unsigned acs = rnd() % 256, scs = rnd() % 256;
    int macs = static_cast<int>(rnd() % 9);
    // scs | acs puts every ACS mode into the SCS, so no line is lost to that rule. Others are
    // still refused, such as an AMR side with MACS 0 or with more modes than its MACS.
    std::string line = std::string(l) + " " + std::to_string(number) + " " + d + " " + marks(acs) +
                       " " + marks(scs | acs) + " " + std::to_string(macs) +
                       (rnd() % 2 ? " y" : " n");
    if (parse_case(line)) {
      ++accepted;
      check_case(line);
      if (testing::Test::HasFailure()) return;
    }
  }
  // Keeps the test from passing on a sample that was nearly all refused: more than a quarter of
  // the 40000 lines must reach check_case.
  EXPECT_GT(accepted, 10000);
}

}  // namespace
}  // namespace tfo
