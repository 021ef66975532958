// SPDX-License-Identifier: MIT
// A list of sides as --matrix reads a file of them: each line's side, or the
// message of what is wrong with it.
#include "parse/side_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tfo/parse.h"

namespace tfo {
namespace {

const std::string kValid =
    "(valid: GSM_FR, GSM_HR, GSM_EFR, FR_AMR, HR_AMR, OHR_AMR, UMTS_AMR, UMTS_AMR_2, UMTS_AMR2, "
    "FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, OHR_AMR_WB, OFR_AMR-WB, OFR_AMR_WB, UMTS_AMR-WB, "
    "UMTS_AMR_WB)";
const std::string kModes =
    " (one character per mode from 12.2 down to 4.75, x for a mode in the set)";

// Each line after a first one that gives a side, so that no message is that of
// the first line with fields.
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
      {"e GSM_FR -7 # a GSM type takes any number up to 15", "GSM_FR 0", ""},
      {"f OFR_AMR_WB 5", "OFR_AMR-WB 5", ""},
      // A "#" inside a field is part of it.
      {"g#1 FR_AMR 12", "FR_AMR 12", ""},
      {"h FR_AMR 12 #1", "FR_AMR 12", ""},
      {"g FR_AMR 99", "", "FR_AMR has no preferred configuration 99; it has 0 to 15"},
      {"h FR_AMR -1", "", "FR_AMR has no preferred configuration -1; it has 0 to 15"},
      {"h HR_AMR 7", "", "HR_AMR has no preferred configuration 7; it has 0 to 5 and 8 to 10"},
      {"h GSM_EFR 16", "",
       "GSM_EFR has no preferred configuration 16; it takes any number up to 15"},
      {"i FR_AMR_X 1", "", "unknown codec type 'FR_AMR_X' " + kValid},
      {"j FR_AMR-WB x--x-x-x xxxxxxxx 4 y", "",
       "FR_AMR-WB cannot be written out: an AMR-WB side is given by its preferred number, 0 and 1"},
      {"j UMTS_AMR-WB --xxx --xxx 3 n", "",
       "UMTS_AMR-WB cannot be written out: an AMR-WB side is given by its preferred number, 0 to "
       "5"},
      {"k FR_AMR xxxxxxx xxxxxxxx 4 y", "", "ACS 'xxxxxxx' is 7 characters, not 8" + kModes},
      {"k FR_AMR xxxxxxxx xxxxxxxxx 4 y", "", "SCS 'xxxxxxxxx' is 9 characters, not 8" + kModes},
      {"l FR_AMR x--x-x-x xxxxxxxx 5 y", "", "MACS 5 is above 4, the most FR_AMR carries"},
      {"m UMTS_AMR x--x-x-x xxxxxxxx 9 y", "", "MACS 9 is not 1 to 8"},
      {"n FR_AMR x--x-x-x xxxxxxxx 4 Y", "", "OM 'Y' is neither 'y' nor 'n'"},
      {"n FR_AMR x--x-x-x -------x 4 y", "",
       "ACS {12.2 7.40 5.90 4.75} is not within SCS {4.75}: {12.2 7.40 5.90} is not in it"},
      {"n FR_AMR x--x-x-x xxxxxxxx 3 y", "",
       "ACS {12.2 7.40 5.90 4.75} has 4 modes, more than MACS 3"},
      {"o HR_AMR x--x-x-x xxxxxxxx 4 y", "",
       "HR_AMR carries neither 12.2 nor 10.2, and SCS {12.2 10.2 7.95 7.40 6.70 5.90 5.15 4.75} "
       "holds {12.2 10.2}"},
      // A NUMBER or MACS with more after its digits, an OM of more than one
      // character: the field is named with its value.
      {"p FR_AMR 12abc", "", "FR_AMR needs a configuration number (0 to 15), not '12abc'"},
      {"q GSM_EFR x", "", "GSM_EFR needs a configuration number (any number up to 15), not 'x'"},
      {"q FR_AMR_X x", "", "unknown codec type 'FR_AMR_X' " + kValid},
      {"r FR_AMR x--x-x-x xxxxxxxx four y", "", "MACS 'four' is not a number from 1 to 8"},
      {"r FR_AMR x--x-x-x xxxxxxxx 4x y", "", "MACS '4x' is not a number from 1 to 8"},
      {"s FR_AMR x--x-x-x xxxxxxxx 4 yes", "", "OM 'yes' is neither 'y' nor 'n'"},
      // A number beyond 32 bits is refused, not taken as the largest one.
      {"s FR_AMR 99999999999", "",
       "FR_AMR needs a configuration number (0 to 15), not '99999999999'"},
      {"s FR_AMR x--x-x-x xxxxxxxx 99999999999 n", "",
       "MACS '99999999999' is not a number from 1 to 8"},
      {"s GSM_HR -2147483648", "GSM_HR 0", ""},
      {"s FR_AMR 0000000000012", "FR_AMR 12", ""},
      {"t GSM_EFR", "", "GSM_EFR needs a configuration number after it (any number up to 15)"},
      {"t OHR_AMR-WB", "", "OHR_AMR-WB needs a configuration number after it (0 and 1)"},
      {"t FR_AMR", "",
       "FR_AMR needs a configuration number after it (0 to 15) or its ACS, SCS, MACS and OM"},
      {"t FR_AMR_X", "",
       "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 2 fields"},
      {"t", "", "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 1 field"},
      {"bsc#1", "", "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 1 field"},
      {"u FR_AMR x--x-x-x xxxxxxxx 4 n\tx", "",
       "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 7 fields"},
  };
  for (const Row& row : rows) {
    SideList list = read_side_list("first GSM_FR 0\n" + row.line);
    ASSERT_FALSE(list.sides.empty()) << row.line;
    EXPECT_EQ(list.sides[0].label, "first");
    if (row.error.empty()) {
      ASSERT_EQ(list.sides.size(), 2u) << row.line;
      EXPECT_TRUE(list.errors.empty()) << row.line;
      EXPECT_EQ(list.sides[1].label, row.line.substr(0, row.line.find_first_of(" \t"))) << row.line;
      ParsedSide want = parse_side(row.side);
      ASSERT_TRUE(want) << row.side;
      EXPECT_EQ(list.sides[1].side, want.value) << row.line;
    } else {
      EXPECT_EQ(list.sides.size(), 1u) << row.line;
      ASSERT_EQ(list.errors.size(), 1u) << row.line;
      EXPECT_EQ(list.errors[0].line_number, 2u) << row.line;
      EXPECT_EQ(list.errors[0].message, row.error) << row.line;
    }
  }
}

// A side file's messages speak of its fields, never of a local or distant
// side or of the dialogue's field names (l_MACS), and never end on a colon.
TEST(SideList, MessagesNameNoSideOfACase) {
  const std::vector<std::string> lines = {
      "a FR_AMR 99",
      "a FR_AMR_X 1",
      "a FR_AMR-WB x--x-x-x xxxxxxxx 4 y",
      "a FR_AMR xxxxxxx xxxxxxxx 4 y",
      "a FR_AMR xxxxxxxx xxxxxxx 4 y",
      "a FR_AMR x--x-x-x xxxxxxxx 5 y",
      "a UMTS_AMR x--x-x-x xxxxxxxx 9 y",
      "a FR_AMR x--x-x-x xxxxxxxx 4 Y",
      "a FR_AMR x--x-x-x -------x 4 y",
      "a FR_AMR x--x-x-x xxxxxxxx 3 y",
      "a HR_AMR x--x-x-x xxxxxxxx 4 y",
      "a NOPE x--x-x-x xxxxxxxx 4 y",
  };
  for (const std::string& line : lines) {
    SideList list = read_side_list("first GSM_FR 0\n" + line);
    ASSERT_EQ(list.errors.size(), 1u) << line;
    const std::string& message = list.errors[0].message;
    for (std::string_view word : {"local", "distant", "l_", "d_", "ERROR", "\a"}) {
      EXPECT_EQ(message.find(word), std::string::npos) << line << ": " << message;
    }
    EXPECT_NE(message.back(), ':') << line;
  }
}

// The first line with fields may be a line of column names without its "#":
// an unknown type there says how to write one.
TEST(SideList, AHeadingWithoutHashSaysHowToWriteOne) {
  struct Row {
    std::string text;
    std::string error;
  };
  const std::vector<Row> rows = {
      {"label type number\nx FR_AMR 1\n",
       "unknown codec type 'type' " + kValid + "; a line of column names starts with '#'"},
      {"\n# sides\nLABEL TYPE ACS SCS MACS OM\nx FR_AMR 1\n",
       "unknown codec type 'TYPE' " + kValid + "; a line of column names starts with '#'"},
  };
  for (const Row& row : rows) {
    SideList list = read_side_list(row.text);
    ASSERT_EQ(list.errors.size(), 1u) << row.text;
    EXPECT_EQ(list.errors[0].message, row.error) << row.text;
    EXPECT_EQ(list.sides.size(), 1u) << row.text;
  }
}

// A byte-order mark before the first line is no part of its label, as
// --batch skips it; elsewhere it is.
TEST(SideList, AByteOrderMarkIsSkippedAtTheStartOnly) {
  SideList list = read_side_list(
      "\xEF\xBB\xBF"
      "bsc-north FR_AMR 1\n\xEF\xBB\xBFx FR_AMR 1\n");
  ASSERT_EQ(list.sides.size(), 2u);
  EXPECT_TRUE(list.errors.empty());
  EXPECT_EQ(list.sides[0].label, "bsc-north");
  EXPECT_EQ(list.sides[1].label, "\xEF\xBB\xBFx");
  SideList only_mark = read_side_list("\xEF\xBB\xBF\n\xEF\xBB\xBF# c\n");
  EXPECT_TRUE(only_mark.sides.empty());
  ASSERT_EQ(only_mark.errors.size(), 1u);  // the second mark begins a field
  EXPECT_EQ(only_mark.errors[0].line_number, 2u);
}

// Lines are limited as --batch limits them: at most 253 bytes before a line
// feed, 254 in a last line without one; a longer line is one error with its
// size, and nothing of it is quoted.
TEST(SideList, LongLinesAreRefusedWithTheirSize) {
  auto line_of = [](std::size_t bytes) {
    std::string line = "a FR_AMR 1 #";
    line.append(bytes - line.size(), 'c');
    return line;
  };
  struct Row {
    std::string text;
    std::string error;  // "" for a side
  };
  const std::vector<Row> rows = {
      {line_of(253) + "\n", ""},
      {line_of(254) + "\n", "line too long: 254 bytes"},
      {line_of(254), ""},
      {line_of(255), "line too long: 255 bytes"},
      {line_of(100000) + "\r\n", "line too long: 100001 bytes"},
  };
  for (const Row& row : rows) {
    // After a line feed, another line.
    SideList list = read_side_list(row.text + (row.text.back() == '\n' ? "b FR_AMR 2\n" : ""));
    std::size_t sides = row.text.back() == '\n' ? 2 : 1;
    if (row.error.empty()) {
      EXPECT_EQ(list.sides.size(), sides) << row.text.size();
      EXPECT_TRUE(list.errors.empty()) << row.text.size();
    } else {
      ASSERT_EQ(list.errors.size(), 1u) << row.text.size();
      EXPECT_EQ(list.errors[0].line_number, 1u);
      EXPECT_EQ(list.errors[0].message, row.error);
      ASSERT_EQ(list.sides.size(), sides - 1) << row.text.size();
    }
  }
}

// A label or value in a message has its control bytes escaped and, when
// long, only its first characters quoted, none cut in two.
TEST(SideList, QuotedValuesAreEscapedAndShort) {
  struct Row {
    std::string line;
    std::string error;
  };
  const std::vector<Row> rows = {
      {"zz\x1b]0;title\a FR_AMR 1\nzz\x1b]0;title\a FR_AMR 2",
       "duplicate label 'zz\\e]0;title\\x07' (first on line 1)"},
      {"a FR_AMR 1\nb FR\x9b"
       "1 1",
       "unknown codec type 'FR\\x9b1' " + kValid},
      {"a FR_AMR 1\nb FR_AMR " + std::string(60, '7'),
       "FR_AMR needs a configuration number (0 to 15), not '" + std::string(40, '7') +
           "\xe2\x80\xa6' (60 bytes)"},
      // 39 bytes, then a character of two that would pass 40.
      {"a FR_AMR 1\nb FR_AMR x--x-x-x xxxxxxxx 4 " + std::string(39, 'y') + "\xc3\xa9z",
       "OM '" + std::string(39, 'y') + "\xe2\x80\xa6' (42 bytes) is neither 'y' nor 'n'"},
  };
  for (const Row& row : rows) {
    SideList list = read_side_list(row.line);
    ASSERT_EQ(list.errors.size(), 1u) << row.line;
    EXPECT_EQ(list.errors[0].message, row.error) << row.line;
  }
}

// A file saved from a spreadsheet: CSV with a comma or a semicolon, found
// from the first line with fields, read field by field as a file of sides.
TEST(SideList, SpreadsheetFilesReadAsCsv) {
  struct Row {
    std::string text;
    std::vector<std::string> labels;  // of the sides read
    std::vector<std::string> errors;  // "LINE: MESSAGE"
  };
  const std::vector<Row> rows = {
      {"a,FR_AMR,12\r\nb,HR_AMR,---x-x-x,---x-x-x,3,n\r\n", {"a", "b"}, {}},
      {"a;FR_AMR;12\nb;UMTS_AMR2;3\n", {"a", "b"}, {}},
      // An optional header row, a byte-order mark, comments and blank rows.
      {"\xEF\xBB\xBF# exported\nlabel,type,number\n\na,FR_AMR,12\n,,,\n", {"a"}, {}},
      {"Label;Type;ACS;SCS;MACS;OM\r\nb;FR_AMR;x--x-x-x;xxxxxxxx;4;y\r\n", {"b"}, {}},
      // Quoted fields: the separator, blanks and doubled quotes inside; the
      // empty cells a spreadsheet pads a row with are dropped.
      {"\"a,1\",FR_AMR,12\n\"say \"\"hi\"\"\",GSM_FR,0,,,\n  c  , FR_AMR , 1 \n",
       {"a,1", "say \"hi\"", "c"},
       {}},
      // The same messages, at the same lines; a header is only the first row.
      {"label,type,number\na,FR_AMR,99\nb,FR_AMR\nlabel,type,number\n\"open,FR_AMR,1\na,GSM_FR,0\n",
       {},
       {"2: FR_AMR has no preferred configuration 99; it has 0 to 15",
        "3: FR_AMR needs a configuration number after it (0 to 15) or its ACS, SCS, MACS and OM",
        "4: unknown codec type 'type' (valid: GSM_FR, GSM_HR, GSM_EFR, FR_AMR, HR_AMR, OHR_AMR, "
        "UMTS_AMR, UMTS_AMR_2, UMTS_AMR2, FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, OHR_AMR_WB, "
        "OFR_AMR-WB, OFR_AMR_WB, UMTS_AMR-WB, UMTS_AMR_WB)",
        "5: a quoted field is not closed on its line", "6: duplicate label 'a' (first on line 2)"}},
      // Labels kept past the line they were read on (long ones, held on the heap).
      {"a-label-longer-than-a-short-string,FR_AMR,1\nb,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n"
       "a-label-longer-than-a-short-string,FR_AMR,2\n",
       {"a-label-longer-than-a-short-string"},
       {"2: expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 17 fields",
        "3: duplicate label 'a-label-longer-than-a-short-string' (first on line 1)"}},
      // A first row with a type or a number is no header.
      {"a,FR-AMR,12\nb,FR_AMR,1\n",
       {"b"},
       {"1: unknown codec type 'FR-AMR' (valid: GSM_FR, GSM_HR, GSM_EFR, FR_AMR, HR_AMR, "
        "OHR_AMR, UMTS_AMR, UMTS_AMR_2, UMTS_AMR2, FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, OHR_AMR_WB, "
        "OFR_AMR-WB, OFR_AMR_WB, UMTS_AMR-WB, UMTS_AMR_WB); a line of column names starts with "
        "'#'"}},
      // Blank-separated files stay so, commas and all.
      {"a,b FR_AMR 12\n\"q\" FR_AMR 1\n", {"a,b", "\"q\""}, {}},
  };
  for (const Row& row : rows) {
    SideList list = read_side_list(row.text);
    std::vector<std::string> labels;
    for (const NamedSide& side : list.sides) labels.push_back(side.label);
    std::vector<std::string> errors;
    for (const SideLineError& e : list.errors) {
      errors.push_back(std::to_string(e.line_number) + ": " + e.message);
    }
    EXPECT_EQ(labels, row.labels) << row.text;
    EXPECT_EQ(errors, row.errors) << row.text;
  }
  SideList sides = read_side_list("label,type,number\r\n\r\nx,FR_AMR,12\r\n");
  ASSERT_EQ(sides.sides.size(), 1u);
  EXPECT_EQ(sides.sides[0].line, 3u);
  EXPECT_EQ(sides.sides[0].side, parse_side("FR_AMR 12").value);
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
  const std::vector<Error> want = {
      {4, "FR_AMR has no preferred configuration 99; it has 0 to 15"},
      {5, "duplicate label 'x' (first on line 1)"},
      {6, "duplicate label 'y' (first on line 4)"},
      {7, "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 1 field"},
      {8, "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 7 fields"},
      {11, "duplicate label '\xc3\xa9' (first on line 9)"},
  };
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
