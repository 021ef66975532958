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

}  // namespace
}  // namespace tfo
