// SPDX-License-Identifier: MIT
// The equality of the public value types, written out field by field: a
// change to any one field makes two values unequal, and == and != agree.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <vector>

#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/explain.h"
#include "tfo/types.h"

namespace tfo {
namespace {

// Changes one field of a public value at a time and requires the changed copy to differ from the
// original under both operators. The helper takes a base value and a list of small functions, and
// starts each round from a fresh copy, so the changes never add up. Each function must store
// something other than what the base holds, or its round fails. A field is covered only if a
// function for it is in the list. The last test takes the list of codec names through a span, a
// loop and an index.
template <typename T>
void expect_each_field_compared(const T& base,
                                const std::vector<std::function<void(T&)>>& changes) {
  // Without this first check, an == that returned false for everything would pass all the rounds
  // below.
  T same = base;
  EXPECT_TRUE(same == base);
  EXPECT_FALSE(same != base);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    T changed = base;
    changes[i](changed);
    EXPECT_FALSE(changed == base) << "field " << i;
    EXPECT_TRUE(changed != base) << "field " << i;
    // The operands are swapped here to catch a comparison that depends on their order.
    EXPECT_FALSE(base == changed) << "field " << i;
  }
}

TEST(PublicValues, EqualityComparesEveryField) {
  const Side side{FR_AMR, kAmr12_2, kAmr12_2 | kAmr4_75, 4, 1};
  expect_each_field_compared<Side>(side, {
                                             [](Side& s) { s.type = HR_AMR; },
                                             [](Side& s) { s.ACS = kAmr4_75; },
                                             [](Side& s) { s.SCS = kAmr12_2; },
                                             [](Side& s) { s.MACS = 3; },
                                             [](Side& s) { s.OM = 0; },
                                         });
  // The type argument is spelled out because T cannot be deduced from a braced pair. One change in
  // each half shows that both sides take part.
  expect_each_field_compared<Case>({side, side}, {
                                                     [](Case& c) { c.local.OM = 0; },
                                                     [](Case& c) { c.distant.ACS = 0; },
                                                 });
  // The four numbers differ from one another and from 8, so storing 8 in any of them is a real
  // change.
  const Decision decision{CaseError::none, PairClass::amr, Verdict::immediate_on_iACS, 1, 2, 3, 4};
  expect_each_field_compared<Decision>(
      decision, {
                    [](Decision& d) { d.error = CaseError::local_OM; },
                    [](Decision& d) { d.pair_class = PairClass::wb_adaptive; },
                    [](Decision& d) { d.verdict = Verdict::not_possible; },
                    [](Decision& d) { d.iACS = 8; },
                    [](Decision& d) { d.oACS = 8; },
                    [](Decision& d) { d.cSCS = 8; },
                    [](Decision& d) { d.cMACS = 8; },
                });
  const Step step{StepKind::dropped,         kAmr6_70, kAmr12_2, 2, false, PairClass::amr,
                  Verdict::immediate_on_iACS};
  expect_each_field_compared<Step>(step, {
                                             [](Step& s) { s.kind = StepKind::oACS; },
                                             [](Step& s) { s.mode = kAmr5_90; },
                                             [](Step& s) { s.set = 0; },
                                             [](Step& s) { s.value = 3; },
                                             [](Step& s) { s.wideband = true; },
                                             [](Step& s) { s.pair_class = PairClass::same_gsm; },
                                             [](Step& s) { s.verdict = Verdict::not_possible; },
                                         });
}

// The list of names, as C++17 code walks it and as C++20 code takes it.
TEST(PublicValues, CodecTypeNamesAreARangeAndASpan) {
  CodecTypeNameList names = codec_type_names();
  std::span<const CodecTypeName> span = names;
  // Seventeen names cover twelve types, as five types have a second spelling, such as UMTS_AMR_2
  // and UMTS_AMR2.
  ASSERT_EQ(span.size(), 17u);
  EXPECT_EQ(span.data(), names.data());
  EXPECT_FALSE(names.empty());
  std::size_t walked = 0;
  for (const CodecTypeName& name : names) {
    // Comparing addresses shows that the loop and the index reach the same stored elements, not
    // equal copies.
    EXPECT_EQ(&name, &names[walked]);
    ++walked;
  }
  EXPECT_EQ(walked, names.size());
  EXPECT_EQ(names.end() - names.begin(), 17);
}

}  // namespace
}  // namespace tfo
