// SPDX-License-Identifier: MIT
// A list of sides as --matrix reads a file of them: each line's side, or the
// message of what is wrong with it.
#include "parse/side_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tfo/parse.h"

namespace tfo {
namespace {

const std::string kNotSupported =
    "ERROR! This combination of parameters is not supported by this program";

TEST(SideList, EachLineASideOrWhatIsWrong) {
  struct Row {
    std::string line;
    std::string side;   // the side, as parse_side reads it, when the line gives one
    std::string error;  // else the message
  };
  const std::vector<Row> rows = {
      {"a FR_AMR 12", "FR_AMR 12", ""},
      {"b FR_AMR x--x-x-x xxxxxxxx 4 y", "FR_AMR x--x-x-x xxxxxxxx 4 y", ""},
      {"c GSM_EFR - - 1 n", "GSM_EFR 0", ""},
      {"d\tUMTS_AMR2\v+3\r", "UMTS_AMR_2 3", ""},
      {"e GSM_FR -7 # a GSM type takes any number", "GSM_FR 0", ""},
      {"f OFR_AMR_WB 5", "OFR_AMR-WB 5", ""},
      {"g FR_AMR 99", "", "ERROR in local Codec Type: This Preferred Configuration is not allowed"},
      {"h FR_AMR -1", "", "ERROR in local Codec Type: This Preferred Configuration is not allowed"},
      {"i FR_AMR_X 1", "", "ERROR: unknown local Codec Type"},
      {"j FR_AMR-WB x--x-x-x xxxxxxxx 4 y", "", "ERROR: local Codec Type not allowed here"},
      {"k FR_AMR xxxxxxx xxxxxxxx 4 y", "", "ERROR: l_ACS not 8 chars long"},
      {"l FR_AMR x--x-x-x xxxxxxxx 5 y", "", "ERROR: l_MACS bigger than 4"},
      {"m UMTS_AMR x--x-x-x xxxxxxxx 9 y", "", "ERROR: l_MACS not between 1 and 8"},
      {"n FR_AMR x--x-x-x xxxxxxxx 4 Y", "", "ERROR: l_OM not 'y' or 'n'"},
      {"o HR_AMR x--x-x-x xxxxxxxx 4 y", "",
       "ERROR: Highest two AMR modes not allowed in local HR_AMR:"},
      // A NUMBER or MACS with more after its digits, an OM of more than one
      // character: the fields fit no format, as in a case line.
      {"p FR_AMR 12abc", "", kNotSupported},
      {"q FR_AMR_X x", "", kNotSupported},
      {"r FR_AMR x--x-x-x xxxxxxxx 4x y", "", kNotSupported},
      {"s FR_AMR x--x-x-x xxxxxxxx 4 yes", "", kNotSupported},
      {"t FR_AMR", "", "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 2 fields"},
      {"u FR_AMR x--x-x-x xxxxxxxx 4 n\tx", "",
       "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 7 fields"},
  };
  for (const Row& row : rows) {
    SideList list = read_side_list(row.line);
    if (row.error.empty()) {
      ASSERT_EQ(list.sides.size(), 1u) << row.line;
      EXPECT_TRUE(list.errors.empty()) << row.line;
      EXPECT_EQ(list.sides[0].label, row.line.substr(0, 1));
      ParsedSide want = parse_side(row.side);
      ASSERT_TRUE(want) << row.side;
      EXPECT_EQ(list.sides[0].side, want.value) << row.line;
    } else {
      EXPECT_TRUE(list.sides.empty()) << row.line;
      ASSERT_EQ(list.errors.size(), 1u) << row.line;
      EXPECT_EQ(list.errors[0].line_number, 1u) << row.line;
      EXPECT_EQ(list.errors[0].message, row.error) << row.line;
    }
  }
}

TEST(SideList, LinesCountedPastCommentsAndBlankLines) {
  SideList list =
      read_side_list("# sides\n\nx FR_AMR 1\n   \t\ny FR_AMR\nz HR_AMR 10 # the last\nw GSM_HR 0");
  ASSERT_EQ(list.sides.size(), 3u);
  EXPECT_EQ(list.sides[0].label, "x");
  EXPECT_EQ(list.sides[1].label, "z");
  EXPECT_EQ(list.sides[2].label, "w");
  ASSERT_EQ(list.errors.size(), 1u);
  EXPECT_EQ(list.errors[0].line_number, 5u);
  EXPECT_TRUE(read_side_list("").sides.empty());
  EXPECT_TRUE(read_side_list("\n# nothing\n").errors.empty());
}

}  // namespace
}  // namespace tfo
