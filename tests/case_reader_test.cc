// SPDX-License-Identifier: MIT
// Reading cases from lines through the public API: what an accepted line
// gives, one line for each rejection with its code, name and message, and
// one side read as the local side of a line.
#include <gtest/gtest.h>

#include <string>

#include "test_util.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo {
namespace {

using test::set;

// Each side is a type and the number of a preferred configuration, which the parser expands to
// ACS, SCS, MACS and OM. Both sets here hold four modes, in line with the MACS of 4.
TEST(ParseCase, FourFieldLineGivesBothPreferredSides) {
  ParsedCase p = parse_case("FR_AMR 12 HR_AMR 10\n");
  ASSERT_TRUE(p);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(p.value.local, (Side{FR_AMR, set("-x--xx-x"), set("-x--xx-x"), 4, 0}));
  EXPECT_EQ(p.value.distant, (Side{HR_AMR, set("---xxx-x"), set("---xxx-x"), 4, 0}));
}

// A written-out side has five fields: type, ACS, SCS, MACS and OM, where 'y' reads as 1 and 'n' as
// 0. The second line mixes the forms, a numbered local side before a written-out distant one.
TEST(ParseCase, WrittenOutSidesAndGsmSides) {
  ParsedCase p = parse_case("FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n");
  ASSERT_TRUE(p);
  EXPECT_EQ(p.value.local, (Side{FR_AMR, set("x--x-x-x"), set("xxxxxxxx"), 4, 1}));
  EXPECT_EQ(p.value.distant, (Side{HR_AMR, set("---x-x-x"), set("--xxxxxx"), 3, 0}));
  // A GSM side has no sets, whatever its fields say.
  p = parse_case("UMTS_AMR-WB 5 GSM_HR junk ? 77 z");
  ASSERT_TRUE(p);
  // The wideband sets are five characters long, not eight.
  EXPECT_EQ(p.value.local, (Side{UMTS_AMR_WB, set("x-xxx"), set("xxxxx"), 4, 1}));
  EXPECT_EQ(p.value.distant, Side{GSM_HR});
}

struct RejectedLine {
  Rejection rejection;
  const char* name;
  const char* line;
  const char* message;  // after the two bells and "ERROR"
};

// Each row should break one rule, so that the expected rejection does not hang on the order of the
// checks. The GSM side opposite may hold anything in its fields, such as "a b 1 n". The type
// matters for MACS: 5 is above 4 for OHR_AMR, while UMTS_AMR and UMTS_AMR_2 need 9 or 0 to leave
// their range of 1 to 8. FR_AMR-WB is refused as a type only when written out; with a number, as
// in "FR_AMR-WB 2", the configuration is refused instead.
const RejectedLine kRejectedLines[] = {
    {Rejection::not_supported, "not_supported", "e",
     "! This combination of parameters is not supported by this program\n"},
    {Rejection::unknown_local_type, "unknown_local_type", "FOO 1 GSM_FR 1",
     ": unknown local Codec Type\n"},
    {Rejection::unknown_distant_type, "unknown_distant_type", "GSM_FR 1 FOO 1",
     ": unknown distant codec type\n"},
    {Rejection::local_type_not_allowed, "local_type_not_allowed",
     "FR_AMR-WB x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n",
     ": local Codec Type not allowed here\n"},
    {Rejection::distant_type_not_allowed, "distant_type_not_allowed",
     "GSM_FR 1 UMTS_AMR_WB ---x-x-x --xxxxxx 3 n", ": distant Codec Type not allowed here\n"},
    {Rejection::local_preferred_not_allowed, "local_preferred_not_allowed", "HR_AMR 6 GSM_FR 1",
     " in local Codec Type: This Preferred Configuration is not allowed \n"},
    {Rejection::distant_preferred_not_allowed, "distant_preferred_not_allowed",
     "GSM_FR 1 FR_AMR-WB 2",
     " in distant Codec Type: This Preferred Configuration is not allowed \n"},
    {Rejection::local_ACS_length, "local_ACS_length", "FR_AMR x-x xxxxxxxx 4 y GSM_FR a b 1 n",
     ": l_ACS not 8 chars long\n"},
    {Rejection::local_SCS_length, "local_SCS_length", "FR_AMR x------- -------- 4 y GSM_FR a b 1 n",
     ": l_SCS not 8 chars long\n"},
    {Rejection::local_MACS_above_4, "local_MACS_above_4",
     "OHR_AMR x------- xxxxxxxx 5 y GSM_FR a b 1 n", ": l_MACS bigger than 4\n"},
    {Rejection::local_MACS_range, "local_MACS_range",
     "UMTS_AMR x------- xxxxxxxx 9 y GSM_FR a b 1 n", ": l_MACS not between 1 and 8\n"},
    {Rejection::local_OM, "local_OM", "FR_AMR x------- xxxxxxxx 4 Y GSM_FR a b 1 n",
     ": l_OM not 'y' or 'n'\n"},
    {Rejection::local_ACS_not_in_SCS, "local_ACS_not_in_SCS",
     "FR_AMR x------- -xxxxxxx 4 y GSM_FR a b 1 n", ": l_ACS not in l_SCS\n"},
    {Rejection::local_too_many_modes, "local_too_many_modes",
     "FR_AMR xx------ xxxxxxxx 1 y GSM_FR a b 1 n",
     ": More modes in l_ACS than what l_MACS allows \n"},
    {Rejection::local_HR_AMR_modes, "local_HR_AMR_modes",
     "HR_AMR -------x -x-----x 1 y GSM_FR a b 1 n",
     ": Highest two AMR modes not allowed in local HR_AMR:\n"},
    {Rejection::distant_ACS_length, "distant_ACS_length", "GSM_FR 1 FR_AMR x-x xxxxxxxx 4 y",
     ": d_ACS not 8 chars long\n"},
    {Rejection::distant_SCS_length, "distant_SCS_length", "GSM_FR 1 FR_AMR x------- xx 4 y",
     ": d_SCS not 8 chars long\n"},
    {Rejection::distant_MACS_above_4, "distant_MACS_above_4",
     "GSM_FR 1 HR_AMR -------x xxxxxxxx 5 y", ": d_MACS bigger than 4\n"},
    {Rejection::distant_MACS_range, "distant_MACS_range",
     "GSM_FR 1 UMTS_AMR_2 -------x xxxxxxxx 0 y", ": d_MACS not between 1 and 8\n"},
    {Rejection::distant_OM, "distant_OM", "GSM_FR 1 FR_AMR -------x xxxxxxxx 1 N",
     ": d_OM not 'y' or 'n'\n"},
    {Rejection::distant_ACS_not_in_SCS, "distant_ACS_not_in_SCS",
     "GSM_FR 1 FR_AMR -------x xxxxxxx- 1 n", ": d_ACS not in d_SCS\n"},
    {Rejection::distant_too_many_modes, "distant_too_many_modes",
     "GSM_FR 1 FR_AMR ------xx xxxxxxxx 1 n", ": More modes in d_ACS than what d_MACS allows \n"},
    {Rejection::distant_HR_AMR_modes, "distant_HR_AMR_modes",
     "GSM_FR 1 HR_AMR -------x x------x 1 n",
     ": Highest two AMR modes not allowed in distant HR_AMR:\n"},
};

TEST(ParseCase, EachRejectionHasItsCodeNameAndMessage) {
  // Collects the distinct names, so a name used twice makes the count below fall short. That count
  // is compared with the value of the last enumerator, which works while the enumerators run
  // without gaps from none at 0 and distant_HR_AMR_modes stays last: now 23 rows, 23 names. A new
  // rejection needs a row here.
  std::set<std::string_view> names;
  for (const RejectedLine& k : kRejectedLines) {
    SCOPED_TRACE(k.line);
    ParsedCase p = parse_case(k.line);
    EXPECT_FALSE(p);
    EXPECT_EQ(p.rejection, k.rejection);
    // Holds for a fault on the distant side too: the local side already read must not be left in
    // the value.
    EXPECT_EQ(p.value, Case{}) << "a rejected line gives no case";
    EXPECT_EQ(rejection_name(k.rejection), k.name);
    EXPECT_EQ(rejection_text(k.rejection), std::string("\a\aERROR") + k.message);
    names.insert(rejection_name(k.rejection));
  }
  // Every enumerator but none is in the table, each with its own name.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(Rejection::distant_HR_AMR_modes));
  EXPECT_EQ(rejection_text(Rejection::none), "");
  // 200 is no enumerator; such a value has to give an empty text as well.
  EXPECT_EQ(rejection_text(static_cast<Rejection>(200)), "");
}

// The command of a line is its first word, as the dialogue reads it: the
// rest of the line does not count, a word that only begins like one is none.
TEST(LineCommand, TheFirstWordExactly) {
  // Blanks before the word are skipped, but case counts, and ";" is a command only when a blank or
  // the end of the line follows it.
  const struct {
    std::string_view line;
    LineCommand command;
  } cases[] = {
      {"e", LineCommand::exit},
      {"  e\n", LineCommand::exit},
      {"e FR_AMR 12 HR_AMR 10", LineCommand::exit},
      {"h", LineCommand::help},
      {"\th x", LineCommand::help},
      {";", LineCommand::comment},
      {"; FR_AMR 12 HR_AMR 10", LineCommand::comment},
      {";x", LineCommand::none},
      {"exit", LineCommand::none},
      {"E", LineCommand::none},
      {"H", LineCommand::none},
      {"", LineCommand::none},
      {"   \n", LineCommand::none},
      {"# h", LineCommand::none},
      {"FR_AMR 12 HR_AMR 10", LineCommand::none},
      {"GSM_FR 1 e", LineCommand::none},
  };
  for (const auto& k : cases) {
    // The quotes make leading blanks and empty lines visible in a failure message.
    EXPECT_EQ(line_command(k.line), k.command) << '"' << k.line << '"';
  }
}

// One side reads as the local side of a whole line does: accepted or with the
// same local rejection. A written-out GSM distant side completes either form.
TEST(ParseSide, AgreesWithTheLocalSideOfALine) {
  struct Expected {
    const char* text;
    Rejection rejection;
  };
  // The rejected rows with all their fields keep to the other rules, so that one fault decides.
  // "HR_AMR x------x x------x 2 y", for instance, has two modes for a MACS of 2 and an ACS within
  // its SCS, which leaves only the highest mode to object to. The last rows have too few fields to
  // form a side.
  const Expected cases[] = {
      {"FR_AMR 12", Rejection::none},
      {"  UMTS_AMR-WB 5\n", Rejection::none},
      {"OFR_AMR_WB 1", Rejection::none},
      {"GSM_EFR -3", Rejection::none},
      {"FR_AMR x--x-x-x xxxxxxxx 4 y", Rejection::none},
      {"GSM_HR junk ? 77 z", Rejection::none},
      {"HR_AMR 99", Rejection::local_preferred_not_allowed},
      {"HR_AMRX 1", Rejection::unknown_local_type},
      {"FR_AMR-WB x--x-x-x xxxxxxxx 4 y", Rejection::local_type_not_allowed},
      {"FR_AMR x--x-x-x xxxxxxx 4 y", Rejection::local_SCS_length},
      {"FR_AMR xxxxxxxx xxxxxxxx 9 y", Rejection::local_MACS_above_4},
      {"HR_AMR x------x x------x 2 y", Rejection::local_HR_AMR_modes},
      {"FR_AMR x--x-x-x xxxxxxxx 4 q", Rejection::local_OM},
      {"FR_AMR", Rejection::not_supported},
      {"FR_AMR x--x-x-x xxxxxxxx", Rejection::not_supported},
      {"", Rejection::not_supported},
      {" \t ", Rejection::not_supported},
  };
  for (const Expected& k : cases) {
    SCOPED_TRACE(k.text);
    ParsedSide side = parse_side(k.text);
    EXPECT_EQ(side.rejection, k.rejection);
    std::string line = std::string(k.text);
    // Without this, the line feed would stand in the middle of the joined line, before the distant
    // side.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // The distant side added is valid, so a rejection of the whole line can only come from the
    // local side.
    ParsedCase whole = parse_case(line + " GSM_FR xxxxxxxx xxxxxxxx 1 n");
    // An incomplete side is not compared with the whole line, where the added fields would move
    // into the places of the missing ones: after "FR_AMR" alone, GSM_FR would stand where the
    // number or the ACS belongs.
    if (k.rejection == Rejection::not_supported) {
      EXPECT_EQ(side.value, Side{});
      continue;
    }
    EXPECT_EQ(side.rejection, whole.rejection);
    // A rejected side must give the default Side, with nothing kept from the fields read before
    // the fault.
    EXPECT_EQ(side.value, k.rejection == Rejection::none ? whole.value.local : Side{});
  }
}

}  // namespace
}  // namespace tfo
