// SPDX-License-Identifier: MIT
// The modes' names, narrowband and AMR-WB, and the fallback for a value
// that is no one mode.
#include <gtest/gtest.h>

#include "model/mode_set_ops.h"
#include "tfo/types.h"

namespace tfo {
namespace {

TEST(ModeName, AmrAndWbNames) {
  EXPECT_EQ(amr_mode_name(128), "12.2");
  EXPECT_EQ(amr_mode_name(1), "4.75");
  EXPECT_EQ(wb_mode_name(16), "23.85");
  EXPECT_EQ(wb_mode_name(2), " 8.85");
  EXPECT_EQ(wb_mode_name(1), " 6.60");
  EXPECT_EQ(bare_mode_name(7, false), "12.2");
  EXPECT_EQ(bare_mode_name(1, true), "8.85");
}

TEST(ModeName, NotOneModeGivesFallback) {
  for (ModeSet value : {0, 3}) EXPECT_EQ(amr_mode_name(value), "????");
  for (ModeSet value : {0, 32, 128}) EXPECT_EQ(wb_mode_name(value), "????");
  for (int bit : {-1, 8, 99}) EXPECT_EQ(bare_mode_name(bit, false), "????") << bit;
  for (int bit : {-1, 5, 7}) EXPECT_EQ(bare_mode_name(bit, true), "????") << bit;
}

// The marks a line writes a set with, highest mode first: 8 for AMR, 5 for
// AMR-WB; bits above the family's modes are not shown.
TEST(ModeMarks, EightOrFiveHighestFirst) {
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

}  // namespace
}  // namespace tfo
