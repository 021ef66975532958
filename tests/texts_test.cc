// SPDX-License-Identifier: MIT
// The verdicts' texts and names: one of each for every verdict.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "tfo/text.h"

namespace tfo {
namespace {

TEST(Texts, EveryVerdictHasItsOwnTextAndName) {
  std::set<std::string_view> texts, names;
  for (int v = 0; v < kVerdictCount; ++v) {
    auto verdict = static_cast<Verdict>(v);
    EXPECT_FALSE(verdict_text(verdict).empty()) << v;
    EXPECT_TRUE(verdict_text(verdict).ends_with('\n')) << v;
    texts.insert(verdict_text(verdict));
    names.insert(verdict_name(verdict));
  }
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(kVerdictCount));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kVerdictCount));
  EXPECT_EQ(verdict_name(Verdict::immediate_FR_HR_matching), "immediate_FR_HR_matching");
  EXPECT_EQ(verdict_text(static_cast<Verdict>(kVerdictCount)), "");
}

}  // namespace
}  // namespace tfo
