// SPDX-License-Identifier: MIT
// The words that name what is wrong with a rejected line or side, the listed
// configurations and their numbers, and a side read as the whole text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tfo/codec_types.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo {
namespace {

// Feeds rejected and accepted text to the functions that put a rejection into words, and checks
// the exact wording. Whole lines come first, then a single side as the whole text, then Side
// values built by hand, and last the numbers of the listed configurations. The tests also hold
// these functions to the parser and the configuration lookup: a detail is empty exactly when
// parsing succeeds, and a listed number has no error and looks up the listed side.
TEST(RejectionDetail, NamesTheValueAndWhatItMayBe) {
  struct Row {
    std::string_view line;
    std::string_view detail;
  };
  // Several rows break more than one rule and so fix which one is reported. In "UMTS_AMR xxx-----
  // xxx----- 2 q" the OM letter is wrong and three modes exceed MACS 2, yet the detail names the
  // OM. With "y" in its place the mode count is reported.
  const std::vector<Row> rows = {
      {"FR_AMR 12 HR_AMR 10", ""},
      {"FR_AMR 99 HR_AMR 1",
       "local side: FR_AMR has no preferred configuration 99; it has 0 to 15"},
      {"FR_AMR 1 HR_AMR 7",
       "distant side: HR_AMR has no preferred configuration 7; it has 0 to 5 and 8 to 10"},
      {"FR_AMR 1 FR_AMR-WB 2",
       "distant side: FR_AMR-WB has no preferred configuration 2; it has 0 and 1"},
      {"UMTS_AMR-WB -1 GSM_FR 1",
       "local side: UMTS_AMR-WB has no preferred configuration -1; it has 0 to 5"},
      {"XX 1 FR_AMR 1",
       "local side: unknown codec type 'XX' (valid: GSM_FR, GSM_HR, GSM_EFR, FR_AMR, HR_AMR, "
       "OHR_AMR, UMTS_AMR, UMTS_AMR_2, UMTS_AMR2, FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, OHR_AMR_WB, "
       "OFR_AMR-WB, OFR_AMR_WB, UMTS_AMR-WB, UMTS_AMR_WB)"},
      {"FR_AMR",
       "the line fits none of the three formats 'TYPE N TYPE N', 'TYPE N TYPE ACS SCS "
       "MACS OM' and 'TYPE ACS SCS MACS OM TYPE ACS SCS MACS OM'"},
      // The 7-field format: the distant side written out from field 2.
      {"FR_AMR 1 FR_AMR xxxxxxxx xxxxxxxx 9 y",
       "distant side: MACS 9 is above 4, the most FR_AMR carries"},
      {"FR_AMR 1 UMTS_AMR x------x x------x 0 y", "distant side: MACS 0 is not 1 to 8"},
      {"FR_AMR 1 FR_AMR x------x -------x 2 y",
       "distant side: ACS {12.2 4.75} is not within SCS {4.75}: {12.2} is not in it"},
      {"FR_AMR 1 OFR_AMR-WB x------x x------x 2 y",
       "distant side: OFR_AMR-WB cannot be written out: an AMR-WB side is given by its preferred "
       "number, 0 to 5"},
      // The 10-field format: the distant side from field 5.
      {"GSM_FR - - 1 n FR_AMR x--x x------x 2 y",
       "distant side: ACS 'x--x' is 4 characters, not 8 (one character per mode from 12.2 down "
       "to 4.75, x for a mode in the set)"},
      {"GSM_FR - - 1 n NOPE x------x x------x 2 y",
       "distant side: unknown codec type 'NOPE' where the sets are written out (valid: GSM_FR, "
       "GSM_HR, GSM_EFR, FR_AMR, HR_AMR, OHR_AMR, UMTS_AMR, UMTS_AMR_2, UMTS_AMR2)"},
      {"FR_AMR x------x -------- 2 y GSM_FR - - 1 n",
       "local side: SCS '--------' names no mode (one character per mode from 12.2 down to 4.75, "
       "x for a mode in the set)"},
      {"HR_AMR x------x x------x 2 y GSM_FR - - 1 n",
       "local side: HR_AMR carries neither 12.2 nor 10.2, and SCS {12.2 4.75} holds {12.2}"},
      {"UMTS_AMR xxx----- xxx----- 2 q GSM_FR - - 1 n",
       "local side: OM 'q' is neither 'y' nor 'n'"},
      {"UMTS_AMR xxx----- xxx----- 2 y GSM_FR - - 1 n",
       "local side: ACS {12.2 10.2 7.95} has 3 modes, more than MACS 2"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(rejection_detail(row.line), row.detail) << row.line;
    // The detail must be empty for a line that parse_case accepts and only then, so the wording
    // cannot drift from the parser's verdict.
    EXPECT_EQ(row.detail.empty(), static_cast<bool>(parse_case(row.line))) << row.line;
  }
}

// With one side there is no partner, so the details carry no "local side:" prefix, while the
// rejection codes are the local ones.
TEST(RejectionDetail, OneSideAsTheWholeText) {
  struct Row {
    std::string_view text;
    Rejection rejection;
    std::string_view detail;
  };
  // Blanks around the side are accepted, but anything else left over is quoted. In "FR_AMR 12x"
  // the number ends at 12 and leaves 'x'. In "4 yes" the OM takes the single character 'y' and
  // leaves 'es'.
  const std::vector<Row> rows = {
      {"FR_AMR 12", Rejection::none, ""},
      {" FR_AMR x--x-x-x xxxxxxxx 4 y \n", Rejection::none, ""},
      {"FR_AMR 12 HR_AMR 10", Rejection::not_supported, "text after the side: 'HR_AMR 10'"},
      {"FR_AMR 12x", Rejection::not_supported, "text after the side: 'x'"},
      {"FR_AMR x--x-x-x xxxxxxxx 4 yes", Rejection::not_supported, "text after the side: 'es'"},
      {"FR_AMR 99", Rejection::local_preferred_not_allowed,
       "FR_AMR has no preferred configuration 99; it has 0 to 15"},
      {"GSM_EFR -", Rejection::not_supported,
       "the text fits neither 'TYPE N' nor 'TYPE ACS SCS MACS OM'"},
      {"FR_AMR xxxxx--- xxxxx--- 5 y", Rejection::local_MACS_above_4,
       "MACS 5 is above 4, the most FR_AMR carries"},
  };
  for (const Row& row : rows) {
    ParsedSide parsed = parse_whole_side(row.text);
    EXPECT_EQ(parsed.rejection, row.rejection) << row.text;
    EXPECT_EQ(side_rejection_detail(row.text), row.detail) << row.text;
    if (parsed) {
      // Only accepted texts are compared, and on those parse_side must read the same value as the
      // stricter whole-text call.
      EXPECT_EQ(parsed.value, parse_side(row.text).value) << row.text;
    }
  }
}

// A Side filled in by code can hold values no line produces, such as OM 2 or a type number past
// the last one, so the check must find a reason for these as well.
TEST(RejectionDetail, AHandMadeSideThatNoLineGives) {
  struct Row {
    Side side;
    std::string_view error;
  };
  // Fields left out take their defaults. A bare GSM_EFR passes, as a GSM type wants empty sets and
  // MACS 1, while a bare FR_AMR fails for its empty ACS. The HR_AMR row with ACS {12.2} and an
  // empty SCS reports the missing SCS, not the 12.2 that lies outside it.
  const std::vector<Row> rows = {
      {Side{FR_AMR, kAmr12_2, kAmr12_2, 1, 1}, ""},
      {Side{GSM_EFR}, ""},
      {Side{FR_AMR, kAmr12_2 | kAmr4_75, kAmr12_2 | kAmr4_75, 1, 0},
       "ACS {12.2 4.75} has 2 modes, more than MACS 1"},
      {Side{HR_AMR, kAmr12_2, 0, 1, 0}, "HR_AMR needs an SCS of one mode or more; it has none"},
      {Side{FR_AMR}, "FR_AMR needs an ACS of one mode or more; it has none"},
      {Side{HR_AMR, kAmr12_2, kAmr12_2, 1, 0},
       "HR_AMR carries neither 12.2 nor 10.2, and SCS {12.2} holds {12.2}"},
      {Side{UMTS_AMR, kAmr4_75, kAmr4_75, 1, 2}, "OM 2 is neither 0 nor 1"},
      {Side{static_cast<CodecType>(12)}, "codec type 12 is none of the twelve"},
      {Side{GSM_FR, kAmr12_2, 0, 1, 0},
       "GSM_FR has no mode sets: its ACS and SCS are empty and its MACS is 1"},
      {Side{UMTS_AMR_WB, kWb23_85, kWb23_85, 1, 0},
       "UMTS_AMR-WB ACS {23.85} SCS {23.85} MACS 1 OM 0 is none of its preferred "
       "configurations, 0 to 5"},
  };
  for (const Row& row : rows) EXPECT_EQ(side_error_text(row.side), row.error) << row.error;
}

// The text of the numbers, the error for a number outside them and the list itself are checked
// against one another for each type.
TEST(ListedConfigs, AsListShowsThem) {
  struct Row {
    CodecType type;
    std::string_view numbers;
    std::string_view error_99;
  };
  // HR_AMR shows why the text can need two ranges: its numbers stop at 5 and go on from 8 to 10,
  // so 6 and 7 must not be offered.
  const std::vector<Row> rows = {
      {FR_AMR, "0 to 15", "FR_AMR has no preferred configuration 99; it has 0 to 15"},
      {HR_AMR, "0 to 5 and 8 to 10",
       "HR_AMR has no preferred configuration 99; it has 0 to 5 and 8 to 10"},
      {OHR_AMR_WB, "0 and 1", "OHR_AMR-WB has no preferred configuration 99; it has 0 and 1"},
      {GSM_EFR, "", "GSM_EFR has no preferred configurations; a GSM type has no mode sets"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(listed_numbers_text(row.type), row.numbers) << row.numbers;
    EXPECT_EQ(listed_config_error(row.type, 99), row.error_99) << row.numbers;
    // For GSM_EFR this loop has nothing to visit, and the two checks above it carry the whole
    // test.
    for (const PreferredConfig& config : listed_configs(row.type)) {
      EXPECT_EQ(listed_config_error(row.type, config.number), "");
      // An empty optional never equals a side, so a listed number that the lookup refuses fails
      // here too.
      EXPECT_EQ(preferred_side(row.type, config.number), config.side);
    }
  }
  EXPECT_TRUE(listed_configs(GSM_FR).empty());
  // Numbers 0 to 5 give six entries and 8 to 10 give three, nine in all.
  EXPECT_EQ(listed_configs(HR_AMR).size(), 9u);
}

}  // namespace
}  // namespace tfo
