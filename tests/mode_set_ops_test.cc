// SPDX-License-Identifier: MIT
// The operations on mode sets: counts, highest and lowest modes, lower
// subsets and the reduction of a candidate ACS.
#include "model/mode_set_ops.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace tfo {
namespace {

using test::set;

// highest_mode and lowest_mode return a set holding one bit, not the number of that bit. With the
// highest mode written first, ---x-x-x is 0b00010101, so its highest mode is 16 and not 4. The
// empty set gives 0 from both.
TEST(ModeSetOps, CountHighestLowest) {
  EXPECT_EQ(count_modes(0), 0);
  EXPECT_EQ(count_modes(255), 8);
  EXPECT_EQ(count_modes(set("x--x-x-x")), 4);
  EXPECT_EQ(highest_mode(set("---x-x-x")), set("---x----"));
  EXPECT_EQ(lowest_mode(set("x--x-x--")), set("-----x--"));
  EXPECT_EQ(highest_mode(0), 0);
  EXPECT_EQ(lowest_mode(0), 0);
  EXPECT_EQ(highest_mode(1), 1);
  EXPECT_EQ(lowest_mode(1), 1);
}

// A lower subset must hold at least one mode and equal b once the modes above its own highest are
// cut from b. So ----xx-x passes in -x--xx-x, which adds only 10.2 at the top. An empty a fails in
// a full b and in an empty one.
TEST(ModeSetOps, IsLowerSubset) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"", "xxxxxxxx", 0},         {"", "", 0},
      {"x-------", "", 0},         {"x--x-x-x", "x--x-x-x", 1},
      {"----xx-x", "-x--xx-x", 1}, {"-------x", "xxxxxxxx", 1},
      {"-----x--", "x----x--", 1}, {"---xxx-x", "----xx-x", 0},  // 7.40 is not in b
      {"----x---", "----xx--", 0},                               // b has 5.90 below 6.70
  };
  for (const Case& k : cases) {
    EXPECT_EQ(is_lower_subset(set(k.a), set(k.b)), k.expected != 0) << k.a << " in " << k.b;
  }
}

// The reduction as first written: drop bit 7, then bit 6, and so on, testing
// before each drop. The library skips the bits the candidate lacks.
ModeSet reduce_bit_by_bit(ModeSet candidate, int l_flag, int d_flag, ModeSet l_acs, ModeSet d_acs,
                          int limit) {
  // A flag other than 0 waives the subset test for its side, but the limit on the count still
  // holds. Bits go from the top because a lower subset that loses its highest mode remains one as
  // long as a mode is left.
  for (int bit = 7; bit >= 0; --bit) {
    bool local_ok = l_flag != 0 || is_lower_subset(candidate, l_acs);
    bool distant_ok = d_flag != 0 || is_lower_subset(candidate, d_acs);
    if (local_ok && distant_ok && count_modes(candidate) <= limit) return candidate;
    candidate = static_cast<ModeSet>(candidate & ~(1u << bit));
  }
  // Reached only after bit 0 has been dropped too, so the candidate is 0 here: no part of it met
  // the conditions.
  return candidate;
}

TEST(ModeSetOps, ReduceACSMatchesTheBitByBitReduction) {
  const ModeSet acs_values[] = {0, 1, 5, 21, 29, 77, 149, 165, 253, 255, 128, 12};
  for (unsigned candidate = 0; candidate < 256; ++candidate) {
    for (ModeSet l_acs : acs_values) {
      for (ModeSet d_acs : acs_values) {
        for (int flags = 0; flags < 4; ++flags) {
          // At limit -1 no count is small enough, not even that of the empty set, so the result
          // must be 0. At 8 the limit cuts nothing.
          for (int limit = -1; limit <= 8; ++limit) {
            auto c = static_cast<ModeSet>(candidate);
            ASSERT_EQ(reduce_ACS(c, (flags & 1) != 0, (flags >> 1) != 0, l_acs, d_acs, limit),
                      reduce_bit_by_bit(c, flags & 1, flags >> 1, l_acs, d_acs, limit))
                << "candidate " << candidate << " l_ACS " << int{l_acs} << " d_ACS " << int{d_acs}
                << " flags " << flags << " limit " << limit;
          }
        }
      }
    }
  }
}

// In the distant gap rows the candidate -x--xx-x lacks 7.40, which the distant set holds below
// 10.2. Dropping 10.2 leaves ----xx-x, a lower subset of both sets. A limit of 8 changes nothing,
// so it is the gap and not the count that forces the drop.
TEST(ModeSetOps, ReduceACS) {
  struct Case {
    const char* name;
    const char* candidate;
    int l_flag, d_flag;
    const char* l_acs;
    const char* d_acs;
    int limit;
    const char* expected;
  } cases[] = {
      {"fits", "---x-x-x", 0, 0, "x--x-x-x", "---x-x-x", 3, "---x-x-x"},
      {"limit2", "---x-x-x", 0, 0, "x--x-x-x", "---x-x-x", 2, "-----x-x"},
      {"limit1", "---x-x-x", 0, 0, "x--x-x-x", "---x-x-x", 1, "-------x"},
      {"distant gap", "-x--xx-x", 0, 0, "xx--xx-x", "-x-xxx-x", 4, "----xx-x"},
      {"distant gap limit8", "-x--xx-x", 0, 0, "xx--xx-x", "-x-xxx-x", 8, "----xx-x"},
      {"no common lowest", "----x---", 0, 0, "----x--x", "----xx--", 4, ""},
      {"local adapts", "----x---", 1, 0, "----x--x", "----xx--", 4, ""},
      {"both adapt", "----x---", 1, 1, "----x--x", "----xx--", 4, "----x---"},
      {"both adapt all", "xxxxxxxx", 1, 1, "", "", 3, "-----xxx"},
      {"both adapt top cut", "x-x-x-x-", 1, 1, "", "", 2, "----x-x-"},
      {"empty candidate", "", 1, 1, "", "", 8, ""},
      {"empty candidate fixed", "", 0, 0, "x--x-x-x", "x--x-x-x", 8, ""},
      {"distant adapts", "x--x-x-x", 0, 1, "x--x-x-x", "", 4, "x--x-x-x"},
      {"distant adapts limit2", "x--x-x-x", 0, 1, "x--x-x-x", "", 2, "-----x-x"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(reduce_ACS(set(k.candidate), k.l_flag != 0, k.d_flag != 0, set(k.l_acs), set(k.d_acs),
                         k.limit),
              set(k.expected))
        << k.name;
  }
}

}  // namespace
}  // namespace tfo
