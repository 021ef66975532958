// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>

#include "model/codec_type.h"
#include "model/mode_set_ops.h"
#include "test_util.h"
#include "tfo/decide.h"

namespace tfo {
namespace {

using test::set;

// codec_type_name pads with spaces on the right so that the names line up in columns: GSM_HR gets
// five spaces, UMTS_AMR_2 gets one and UMTS_AMR-WB fills the width by itself.
TEST(CodecTypeName, PrintedNamesAreElevenCharacters) {
  EXPECT_EQ(codec_type_name(UMTS_AMR_WB), "UMTS_AMR-WB");
  EXPECT_EQ(codec_type_name(UMTS_AMR_2), "UMTS_AMR_2 ");
  EXPECT_EQ(codec_type_name(HR_AMR), "HR_AMR     ");
  EXPECT_EQ(codec_type_name(GSM_HR), "GSM_HR     ");
  // Goes through the values 0 to 11, the whole range that has names; the next test expects 12 to
  // be outside it. A new codec type must move both bounds.
  for (int t = 0; t < 12; ++t) EXPECT_EQ(codec_type_name(CodecType(t)).size(), 11u) << t;
}

// Values below 0 and above 11 must both be caught before the name is looked up, hence the extremes
// of a 32-bit integer. bare_type_name shares the fallback text but otherwise gives the name
// without padding.
TEST(CodecTypeName, ValueOutsideTableGivesFallback) {
  for (int value : {12, -1, 99, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(codec_type_name(CodecType(value)), "????????????") << value;
    EXPECT_EQ(bare_type_name(CodecType(value)), "????????????") << value;
  }
  EXPECT_EQ(bare_type_name(UMTS_AMR_2), "UMTS_AMR_2");
  EXPECT_EQ(bare_type_name(UMTS_AMR_WB), "UMTS_AMR-WB");
}

// amr_mode_name and wb_mode_name take a one-bit set, while bare_mode_name takes the number of the
// bit: 128 and bit 7 both mean 12.2. The AMR-WB names are padded on the left to five characters,
// and the bare name drops that space.
TEST(ModeName, AmrAndWbNames) {
  EXPECT_EQ(amr_mode_name(128), "12.2");
  EXPECT_EQ(amr_mode_name(1), "4.75");
  EXPECT_EQ(wb_mode_name(16), "23.85");
  EXPECT_EQ(wb_mode_name(2), " 8.85");
  EXPECT_EQ(wb_mode_name(1), " 6.60");
  EXPECT_EQ(bare_mode_name(7, false), "12.2");
  EXPECT_EQ(bare_mode_name(1, true), "8.85");
}

// A set of 0 holds no mode and 3 holds two, so neither has one name. Bits 5 and 7 are modes in AMR
// but not in AMR-WB, which ends at bit 4, the value 16.
TEST(ModeName, NotOneModeGivesFallback) {
  for (ModeSet value : {0, 3}) EXPECT_EQ(amr_mode_name(value), "????");
  for (ModeSet value : {0, 32, 128}) EXPECT_EQ(wb_mode_name(value), "????");
  for (int bit : {-1, 8, 99}) EXPECT_EQ(bare_mode_name(bit, false), "????") << bit;
  for (int bit : {-1, 5, 7}) EXPECT_EQ(bare_mode_name(bit, true), "????") << bit;
}

// The marks a line writes a set with, highest mode first: 8 for AMR, 5 for
// AMR-WB; bits above the family's modes are not shown.
TEST(ModeMarks, EightOrFiveHighestFirst) {
  // The last row is 0b11100001 read as AMR-WB: the three upper bits lie outside the five modes and
  // are left out, so only the lowest mode is marked.
  const struct {
    ModeSet set;
    bool wideband;
    std::string_view marks;
  } cases[] = {
      {0, false, "--------"},  {255, false, "xxxxxxxx"},  {0b10010101, false, "x--x-x-x"},
      {1, false, "-------x"},  {128, false, "x-------"},  {0, true, "-----"},
      {kWbAll, true, "xxxxx"}, {kWbBasic, true, "--xxx"}, {kWb23_85, true, "x----"},
      {0xE1, true, "----x"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(mode_marks(k.set, k.wideband), k.marks) << int(k.set) << ' ' << k.wideband;
  }
}

// The two AMR-WB classes and no other.
TEST(PairClassOf, WidebandClasses) {
  // The last two rows are made from plain numbers instead of names, and is_wideband must answer
  // false for them as well.
  const struct {
    PairClass pair_class;
    bool wideband;
  } cases[] = {
      {PairClass::wb_fixed_rate, true},
      {PairClass::wb_adaptive, true},
      {PairClass::amr, false},
      {PairClass::umts_single_mode, false},
      {PairClass::same_gsm, false},
      {PairClass::incompatible, false},
      {PairClass{0}, false},
      {PairClass{7}, false},
  };
  for (const auto& k : cases) EXPECT_EQ(is_wideband(k.pair_class), k.wideband) << int(k.pair_class);
}

// Matching is exact, case included, so neither Fr_AMR nor a name with a trailing comma is found.
// Several spellings may give one type: FR_AMR_WB and FR_AMR-WB, for example. The list amr_and_gsm
// does not take the AMR-WB names, though it does take UMTS_AMR2.
TEST(FindCodecType, AcceptsExactNamesPerList) {
  struct Case {
    const char* token;
    NameList list;
    bool found;
    CodecType type;
  } cases[] = {
      {"FR_AMR_WB", NameList::all, true, FR_AMR_WB},
      {"FR_AMR-WB", NameList::all, true, FR_AMR_WB},
      {"UMTS_AMR2", NameList::all, true, UMTS_AMR_2},
      {"UMTS_AMR2", NameList::amr_and_gsm, true, UMTS_AMR_2},
      {"GSM_HR", NameList::amr_and_gsm, true, GSM_HR},
      {"OHR_AMR_WB", NameList::all, true, OHR_AMR_WB},
      {"UMTS_AMR-WB", NameList::amr_and_gsm, false, HR_AMR},
      {"FR_AMR_WB", NameList::amr_and_gsm, false, HR_AMR},
      {"Fr_AMR", NameList::all, false, HR_AMR},
      {"FR_AMR,", NameList::all, false, HR_AMR},
      {"", NameList::all, false, HR_AMR},
  };
  for (const Case& k : cases) {
    // The rows that are not found expect HR_AMR, so a failed search must leave the caller's
    // variable as it was. No row that is found expects HR_AMR, so a successful search must have
    // written it.
    CodecType t = HR_AMR;
    EXPECT_EQ(find_codec_type(k.token, k.list, t), k.found) << k.token;
    EXPECT_EQ(t, k.type) << k.token;
  }
}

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
  // Dropping a bit the candidate lacks leaves it unchanged, so the same set is merely tested
  // again. That is why skipping such bits cannot alter the result.
  for (int bit = 7; bit >= 0; --bit) {
    bool local_ok = l_flag != 0 || is_lower_subset(candidate, l_acs);
    bool distant_ok = d_flag != 0 || is_lower_subset(candidate, d_acs);
    if (local_ok && distant_ok && count_modes(candidate) <= limit) return candidate;
    candidate = static_cast<ModeSet>(candidate & ~(1u << bit));
  }
  return candidate;
}

// 256 candidates, 12 sets for each side, 4 flag pairs and 10 limits make 1,474,560 comparisons.
// ASSERT_EQ ends the test at the first difference, whose message holds all the inputs needed to
// repeat it.
TEST(ModeSetOps, ReduceACSMatchesTheBitByBitReduction) {
  const ModeSet acs_values[] = {0, 1, 5, 21, 29, 77, 149, 165, 253, 255, 128, 12};
  for (unsigned candidate = 0; candidate < 256; ++candidate) {
    for (ModeSet l_acs : acs_values) {
      for (ModeSet d_acs : acs_values) {
        // Bit 0 of flags is the local side's flag and bit 1 the distant side's, so 0 to 3 covers
        // the four pairs.
        for (int flags = 0; flags < 4; ++flags) {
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

// In the row where only the local side adapts, the distant set still has 5.90 below the
// candidate's 6.70, so the subset test fails and nothing is left. Once both sides adapt, the same
// candidate is kept whole, since only the limit of 4 applies.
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
