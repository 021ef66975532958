// SPDX-License-Identifier: MIT
#include "decision/select_oacs.h"

#include <gtest/gtest.h>

#include <ostream>

#include "test_util.h"

namespace tfo {
namespace {

using test::set;

// Runs the mode selection over a table of candidate sets and limits, then tests its small steps on
// their own. Each row goes to the HR_AMR or the other selection function by its flag, and the
// chosen set must match exactly. The separate tests cover moving and dropping a mode, the stop
// condition, and the flag by which calc_OACS_case3 picks between the two orders.
struct SelectCase {
  const char* name;
  bool hr;  // select_OACS_HR, else select_OACS_no_HR
  const char* start;
  int limit;
  const char* expected;
};

/// Failing cases are shown by name, not as bytes.
inline void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class Select : public testing::TestWithParam<SelectCase> {};

// The strings become sets through the same helper on both sides, so a failure compares two mode
// sets and not two texts.
TEST_P(Select, ChoosesModes) {
  const SelectCase& k = GetParam();
  ModeSet got =
      k.hr ? select_OACS_HR(set(k.start), k.limit) : select_OACS_no_HR(set(k.start), k.limit);
  EXPECT_EQ(got, set(k.expected));
}

// A larger limit does not just add a mode to the smaller result. From {12.2, 7.40, 5.90, 4.75},
// limit 2 gives {12.2, 7.40}, but limit 3 gives {12.2, 5.90, 4.75}. Nor is the limit always
// filled: {12.2, 10.2} with limit 2 gives only 10.2. A limit of zero or less selects nothing.
const SelectCase kSelectCases[] = {
    // All eight modes, without HR_AMR.
    {"all_limit1", false, "xxxxxxxx", 1, "----x---"},
    {"all_limit2", false, "xxxxxxxx", 2, "-x--x---"},
    {"all_limit3", false, "xxxxxxxx", 3, "-x--x--x"},
    {"all_limit4", false, "xxxxxxxx", 4, "-x--xx-x"},
    {"all_limit5", false, "xxxxxxxx", 5, "-x-xxx-x"},
    {"all_limit6", false, "xxxxxxxx", 6, "-xxxxx-x"},
    {"all_limit7", false, "xxxxxxxx", 7, "-xxxxxxx"},
    {"all_limit8", false, "xxxxxxxx", 8, "-xxxxxxx"},
    // The six HR_AMR modes.
    {"hr_limit1", true, "--xxxxxx", 1, "-----x--"},
    {"hr_limit2", true, "--xxxxxx", 2, "--x----x"},
    {"hr_limit3", true, "--xxxxxx", 3, "--x-x--x"},
    {"hr_limit4", true, "--xxxxxx", 4, "--x-xx-x"},
    {"hr_limit5", true, "--xxxxxx", 5, "--xxxx-x"},
    {"hr_limit6", true, "--xxxxxx", 6, "--xxxxxx"},
    // {12.2, 7.40, 5.90, 4.75}.
    {"x_x_limit1", false, "x--x-x-x", 1, "---x----"},
    {"x_x_limit2", false, "x--x-x-x", 2, "x--x----"},
    {"x_x_limit3", false, "x--x-x-x", 3, "x----x-x"},
    {"x_x_limit4", false, "x--x-x-x", 4, "x--x-x-x"},
    // Further cases.
    {"top_two_limit1", false, "xx------", 1, "-x------"},
    {"top_two_limit2", false, "xx------", 2, "-x------"},
    {"top_two_limit3", false, "xx------", 3, "-x------"},
    {"top_three_limit2", false, "xxx-----", 2, "-xx-----"},
    {"mid_three_limit2", false, "--xxx---", 2, "--x-x---"},
    {"low_three_limit2", false, "-----xxx", 2, "-----x-x"},
    {"low_three_limit3", false, "-----xxx", 3, "-----xxx"},
    {"low_four_limit3", false, "----xxxx", 3, "----xx-x"},
    {"low_five_limit3", false, "---xxxxx", 3, "---xx--x"},
    {"no_475_limit3", false, "--xxxx--", 3, "--xx-x--"},
    {"top_and_mid_limit3", false, "x-xxxx-x", 3, "x---x--x"},
    {"no_top_limit3", false, "--xx-x-x", 3, "--x--x-x"},
    {"top_and_515_limit1", false, "x-----x-", 1, "------x-"},
    {"hr_mid_three_limit2", true, "---xxx--", 2, "---x-x--"},
    {"hr_two_limit1", true, "--xx----", 1, "---x----"},
    {"empty_limit1", false, "", 1, ""},
    {"empty_limit3", true, "", 3, ""},
    {"limit0", false, "xxxxxxxx", 0, ""},
    {"hr_limit0", true, "--xxxxxx", 0, ""},
    {"negative_limit", false, "xxxxxxxx", -1, ""},
};

// The row name becomes part of the test name, so googletest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Select, testing::ValuesIn(kSelectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The HR_AMR order has no 12.2 or 10.2: with only those left, the one-mode
// stage passes to the general stage, which settles them.
TEST(Select, HrWithOnlyTopTwoModesGoesOnToTheGeneralStage) {
  EXPECT_EQ(select_OACS_HR(set("xx------"), 1), set("-x------"));
}

TEST(Select, MoveAndDrop) {
  // The candidates and the selection are changed in place, so each check below builds on the calls
  // before it.
  ModeSet cand = set("x--x-x-x");
  ModeSet sel = 0;
  move_mode(set("----x---"), cand, sel);  // absent: nothing moves
  EXPECT_EQ(cand, set("x--x-x-x"));
  EXPECT_EQ(sel, 0);
  move_mode(set("-------x"), cand, sel);
  move_mode(set("x-------"), cand, sel);
  EXPECT_EQ(cand, set("---x-x--"));
  EXPECT_EQ(sel, set("x------x"));
  drop_mode(set("---x----"), cand);
  // Dropping a mode that is already gone must change nothing, which an implementation that toggled
  // the bit would fail.
  drop_mode(set("---x----"), cand);
  EXPECT_EQ(cand, set("-----x--"));
}

TEST(Select, EnoughModes) {
  // The candidates come first and the selected modes second. Here two modes are selected, which
  // already meets the limit of 2.
  EXPECT_TRUE(enough_modes(set("xxx-----"), set("-----xx-"), 2));  // selected full
  EXPECT_TRUE(enough_modes(set("x-------"), set("-----x--"), 2));  // all fit
  // One mode is selected and two are waiting: three do not fit into 2, and the selection is not
  // full, so choosing must go on.
  EXPECT_FALSE(enough_modes(set("xx------"), set("-----x--"), 2));
  EXPECT_TRUE(enough_modes(0, 0, 0));
}

TEST(CalcOACSCase3, DispatchesOnNoHrFlag) {
  // The last argument is true when no HR_AMR takes part. The same six modes with limit 1 give 5.90
  // in the HR_AMR order and 6.70 in the other.
  EXPECT_EQ(calc_OACS_case3(set("--xxxxxx"), 1, false), set("-----x--"));
  EXPECT_EQ(calc_OACS_case3(set("--xxxxxx"), 1, true), set("----x---"));
}

}  // namespace
}  // namespace tfo
