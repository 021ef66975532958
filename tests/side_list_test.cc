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

// Both tables expect this text: unlike the messages about one side, it names neither local nor
// distant, so it is the same for either kind of list.
const std::string kNotSupported =
    "ERROR! This combination of parameters is not supported by this program";

TEST(SideList, EachLineASideOrWhatIsWrong) {
  // A row fills either side or error, and an empty error is what marks the line as one that must
  // give a side.
  struct Row {
    std::string line;
    std::string side;   // the side, as parse_side reads it, when the line gives one
    std::string error;  // else the message
  };
  // Row d takes a tab and a vertical tab as separators, drops the carriage return and reads +3 as
  // 3. The label counts as a field: row u has seven, from 'u' to the 'x' after the tab.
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
      {"t", "", "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 1 field"},
      {"u FR_AMR x--x-x-x xxxxxxxx 4 n\tx", "",
       "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 7 fields"},
  };
  for (const Row& row : rows) {
    SideList list = read_side_list(row.line);
    if (row.error.empty()) {
      ASSERT_EQ(list.sides.size(), 1u) << row.line;
      EXPECT_TRUE(list.errors.empty()) << row.line;
      // Labels in this table must stay one byte long, as the expected label is just the first byte
      // of the line.
      EXPECT_EQ(list.sides[0].label, row.line.substr(0, 1));
      // The sides are compared as parsed values, not as text, so 'GSM_EFR - - 1 n' can match
      // 'GSM_EFR 0'.
      ParsedSide want = parse_side(row.side);
      // Catches a mistake in the table's own side column before its value is used below.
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

// The columns of a matrix are distant sides: their messages say so, where the
// dialogue's rejection of that side does.
TEST(SideList, DistantSidesNameTheDistantSide) {
  struct Row {
    std::string line;
    std::string error;
  };
  // The wording is spelled out, not derived from the local table by swapping a word: 'unknown
  // local Codec Type' becomes 'unknown distant codec type'. In the row with MACS 3, x--x-x-x holds
  // four modes, one more than allowed.
  const std::vector<Row> rows = {
      {"g FR_AMR 99", "ERROR in distant Codec Type: This Preferred Configuration is not allowed"},
      {"i FR_AMR_X 1", "ERROR: unknown distant codec type"},
      {"j FR_AMR-WB x--x-x-x xxxxxxxx 4 y", "ERROR: distant Codec Type not allowed here"},
      {"k FR_AMR xxxxxxx xxxxxxxx 4 y", "ERROR: d_ACS not 8 chars long"},
      {"k FR_AMR xxxxxxxx xxxxxxx 4 y", "ERROR: d_SCS not 8 chars long"},
      {"l FR_AMR x--x-x-x xxxxxxxx 5 y", "ERROR: d_MACS bigger than 4"},
      {"m UMTS_AMR x--x-x-x xxxxxxxx 9 y", "ERROR: d_MACS not between 1 and 8"},
      {"n FR_AMR x--x-x-x xxxxxxxx 4 Y", "ERROR: d_OM not 'y' or 'n'"},
      {"n FR_AMR x--x-x-x -------x 4 y", "ERROR: d_ACS not in d_SCS"},
      {"n FR_AMR x--x-x-x xxxxxxxx 3 y", "ERROR: More modes in d_ACS than what d_MACS allows"},
      {"o HR_AMR x--x-x-x xxxxxxxx 4 y",
       "ERROR: Highest two AMR modes not allowed in distant HR_AMR:"},
      {"p FR_AMR 12abc", kNotSupported},
      {"t FR_AMR", "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 2 fields"},
  };
  for (const Row& row : rows) {
    SideList list = read_side_list(row.line, ListSide::distant);
    EXPECT_TRUE(list.sides.empty()) << row.line;
    ASSERT_EQ(list.errors.size(), 1u) << row.line;
    EXPECT_EQ(list.errors[0].message, row.error) << row.line;
  }
  // Valid lines still pass as distant sides. The HR_AMR set leaves the two highest modes out, and
  // its three modes just fit a MACS of 3.
  SideList good =
      read_side_list("a FR_AMR 12\nb HR_AMR ---x-x-x ---x-x-x 3 n\n", ListSide::distant);
  EXPECT_EQ(good.sides.size(), 2u);
  EXPECT_TRUE(good.errors.empty());
}

// A label names one side: a later line with it is an error that names the
// first line, whether that line gave a side or not; labels differ by byte.
TEST(SideList, DuplicateLabelNamesTheFirstLine) {
  SideList list = read_side_list(
      "x FR_AMR 1\n# c\nX FR_AMR 2\ny FR_AMR 99\nx HR_AMR 1\ny FR_AMR 3\nx\nx FR_AMR 1 2 3 4 5\n"
      "\xc3\xa9 GSM_FR 0\ne\xcc\x81 GSM_FR 0\n\xc3\xa9 GSM_HR 0\n");
  ASSERT_EQ(list.sides.size(), 4u);
  EXPECT_EQ(list.sides[0].label, "x");
  EXPECT_EQ(list.sides[1].label, "X");
  EXPECT_EQ(list.sides[2].label, "\xc3\xa9");
  EXPECT_EQ(list.sides[3].label, "e\xcc\x81");
  struct Error {
    std::size_t line_number;
    std::string message;
  };
  // Errors are expected in the order of their lines, since the loop below compares them by
  // position.
  const std::vector<Error> want = {
      {4, "ERROR in local Codec Type: This Preferred Configuration is not allowed"},
      {5, "duplicate label 'x' (first on line 1)"},
      {6, "duplicate label 'y' (first on line 4)"},
      {7, "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 1 field"},
      {8, "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 7 fields"},
      {11, "duplicate label '\xc3\xa9' (first on line 9)"},
  };
  // Stops on a different count, so the loop cannot index past the end of list.errors.
  ASSERT_EQ(list.errors.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(list.errors[i].line_number, want[i].line_number) << i;
    EXPECT_EQ(list.errors[i].message, want[i].message) << i;
  }
}

TEST(SideList, LinesCountedPastCommentsAndBlankLines) {
  // The last line has no line feed and must still be read, giving 'w'.
  SideList list =
      read_side_list("# sides\n\nx FR_AMR 1\n   \t\ny FR_AMR\nz HR_AMR 10 # the last\nw GSM_HR 0");
  ASSERT_EQ(list.sides.size(), 3u);
  EXPECT_EQ(list.sides[0].label, "x");
  EXPECT_EQ(list.sides[1].label, "z");
  EXPECT_EQ(list.sides[2].label, "w");
  ASSERT_EQ(list.errors.size(), 1u);
  // The comment and both blank lines count: without them the faulty 'y' line would be number 2.
  EXPECT_EQ(list.errors[0].line_number, 5u);
  EXPECT_TRUE(read_side_list("").sides.empty());
  EXPECT_TRUE(read_side_list("\n# nothing\n").errors.empty());
}

}  // namespace
}  // namespace tfo
