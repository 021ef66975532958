// SPDX-License-Identifier: MIT
// The verdicts' texts and names: one of each for every verdict; the
// rejections' messages.
#include <gtest/gtest.h>

#include <set>
#include <string>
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

// The message of a rejection is its text without the bells, the line feed
// and the blank before it; each is the text's words, in the text's order.
TEST(Texts, RejectionMessageIsTheTextWithoutBellsAndTrailingBlank) {
  const struct {
    Rejection rejection;
    std::string_view message;
  } cases[] = {
      {Rejection::not_supported,
       "ERROR! This combination of parameters is not supported by this program"},
      {Rejection::unknown_distant_type, "ERROR: unknown distant codec type"},
      {Rejection::local_preferred_not_allowed,
       "ERROR in local Codec Type: This Preferred Configuration is not allowed"},
      {Rejection::distant_preferred_not_allowed,
       "ERROR in distant Codec Type: This Preferred Configuration is not allowed"},
      {Rejection::local_too_many_modes, "ERROR: More modes in l_ACS than what l_MACS allows"},
      {Rejection::distant_too_many_modes, "ERROR: More modes in d_ACS than what d_MACS allows"},
      {Rejection::local_HR_AMR_modes, "ERROR: Highest two AMR modes not allowed in local HR_AMR:"},
      {Rejection::none, ""},
      {static_cast<Rejection>(200), ""},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(rejection_message(k.rejection), k.message) << rejection_name(k.rejection);
  }
  // Every rejection but none.
  for (int r = 1; r <= static_cast<int>(Rejection::distant_HR_AMR_modes); ++r) {
    auto rejection = static_cast<Rejection>(r);
    std::string_view message = rejection_message(rejection);
    SCOPED_TRACE(message);
    ASSERT_FALSE(message.empty()) << rejection_name(rejection);
    EXPECT_EQ(message.find_first_of("\a\n"), std::string_view::npos);
    EXPECT_NE(message.back(), ' ');
    EXPECT_EQ(rejection_text(rejection).substr(2, message.size()), message);
  }
}

}  // namespace
}  // namespace tfo
