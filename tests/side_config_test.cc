// SPDX-License-Identifier: MIT
#include "parse/side_config.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <ostream>
#include <string>

#include "parse/byte_paths.h"
#include "test_util.h"
#include "tfo/text.h"

namespace tfo {
namespace {

using test::set;

// Checks how a side gets its configuration, either from a preferred number or from written-out
// mode sets, MACS and OM. The preferred numbers are looked up against a table of sides. Mode
// strings are read by the public function and by the word reader, and both must match a plain
// character loop. The written-out form is run on a side with known starting fields, so each row
// shows the error and also which fields had been written when the check stopped.
struct PreferredCase {
  CodecType type;
  int number;
  bool allowed;
  const char* acs = "";
  const char* scs = "";
  int macs = 0;
  int om = 0;
};

TEST(PreferredConfig, TablesAndLimits) {
  // The same number can mean different sides: number 1 gives FR_AMR four modes with MACS 4, but
  // HR_AMR three modes with MACS 3, without 12.2. HR_AMR also refuses 6 and 7 while taking 10. A
  // GSM type ignores the number as long as it is not above 15, so even the smallest int is
  // accepted and 16 is not.
  const PreferredCase cases[] = {
      {FR_AMR, 0, true, "-------x", "-------x", 1, 0},
      {FR_AMR, 1, true, "x--x-x-x", "x--x-x-x", 4, 0},
      {OHR_AMR, 1, true, "x--x-x-x", "x--x-x-x", 4, 0},
      {UMTS_AMR_2, 1, true, "x--x-x-x", "x--x-x-x", 4, 0},
      {HR_AMR, 1, true, "---x-x-x", "---x-x-x", 3, 0},
      {FR_AMR, 7, true, "x-------", "x-------", 1, 0},
      {FR_AMR, 9, true, "----xx-x", "----xx-x", 3, 0},
      {FR_AMR, 12, true, "-x--xx-x", "-x--xx-x", 4, 0},
      {HR_AMR, 10, true, "---xxx-x", "---xxx-x", 4, 0},
      {UMTS_AMR, 11, true, "---xxx-x", "xxxxxx-x", 4, 1},
      {FR_AMR, 13, true, "-x--xx-x", "xxxxxx-x", 4, 1},
      {FR_AMR, 15, true, "x-x--x-x", "xxxxxx-x", 4, 1},
      {FR_AMR, 16, false},
      {HR_AMR, 6, false},
      {HR_AMR, 7, false},
      {HR_AMR, 11, false},
      {HR_AMR, 15, false},
      {FR_AMR, -1, false},
      {HR_AMR, -5, false},
      {FR_AMR_WB, 0, true, "--xxx", "--xxx", 3, 0},
      {OHR_AMR_WB, 1, true, "--xxx", "--xxx", 3, 0},
      {FR_AMR_WB, 2, false},
      {FR_AMR_WB, -1, false},
      {OFR_AMR_WB, 0, true, "--xxx", "--xxx", 3, 0},
      {UMTS_AMR_WB, 1, true, "--xxx", "xxxxx", 4, 1},
      {OFR_AMR_WB, 2, true, "-xxxx", "-xxxx", 4, 0},
      {UMTS_AMR_WB, 3, true, "-xxxx", "xxxxx", 4, 1},
      {OFR_AMR_WB, 4, true, "x-xxx", "x-xxx", 4, 0},
      {UMTS_AMR_WB, 5, true, "x-xxx", "xxxxx", 4, 1},
      {UMTS_AMR_WB, 6, false},
      {OFR_AMR_WB, -1, false},
      {GSM_EFR, 0, true, "", "", 1, 0},
      {GSM_FR, 15, true, "", "", 1, 0},
      {GSM_HR, -2147483647 - 1, true, "", "", 1, 0},
      {GSM_HR, 16, false},
  };
  for (const PreferredCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << " number " << k.number);
    std::optional<Side> side = preferred_side(k.type, k.number);
    // This has to be an ASSERT, since the side is dereferenced below and an empty optional must
    // not be.
    ASSERT_EQ(side.has_value(), k.allowed);
    if (k.allowed) {
      // The type is compared too: UMTS_AMR_2 must keep its own type although its number 1 has the
      // same sets as that of FR_AMR.
      EXPECT_EQ(*side, (Side{k.type, set(k.acs), set(k.scs), k.macs, k.om}));
    }
  }
  // Type values just past either end of the twelve must be refused even with number 0, which is
  // accepted for each real type in the table above.
  EXPECT_FALSE(preferred_side(CodecType(12), 0));
  EXPECT_FALSE(preferred_side(CodecType(-1), 0));
}

TEST(ParseModeString, EightCharactersOnly) {
  // The first character is the highest bit: 128 + 16 + 4 + 1 = 149.
  EXPECT_EQ(parse_mode_string("x--x-x-x"), 149);
  EXPECT_EQ(parse_mode_string("X--X-X-X"), 149);
  EXPECT_EQ(parse_mode_string("x-------"), 128);
  EXPECT_EQ(parse_mode_string("-------x"), 1);
  // Any character but x or X counts as a mode not in the set, so only positions one and five add
  // up here: 128 + 8 = 136.
  EXPECT_EQ(parse_mode_string("x.abx-y-"), 136);
  EXPECT_EQ(parse_mode_string("--------"), 0);
  // A wrong length gives the empty set and not a partial one, so a caller cannot tell it from
  // eight dashes by the result alone.
  EXPECT_EQ(parse_mode_string("xxxxxxx"), 0);
  EXPECT_EQ(parse_mode_string("xxxxxxxxx"), 0);
  // The length is passed explicitly because a view made from the bare literal would end at the
  // NUL. The NUL clears the fourth mode: 255 - 16 = 239.
  EXPECT_EQ(parse_mode_string(std::string_view("xxx\0xxxx", 8)), 239);
}

// Mode strings are read as one word on little-endian machines and one
// character at a time on others, and in builds without TFO_SIMD. Both against
// the character loop: every eight-character string over 'x', 'X', '-', bytes
// one bit away from 'x' or 'X' (y, 0xf8, 0xd8), NUL and 0xff.
TEST(ParseModeString, WordAgreesWithTheCharacterLoop) {
  if (std::endian::native != std::endian::little) GTEST_SKIP() << "no word reading here";
  constexpr char kAlphabet[] = {'x', 'X', '-', 'y', '\xf8', '\xd8', '\0', '\xff'};
  // These are the digits of a counter in base eight, one per character. It steps through all 8 to
  // the power of 8 strings, 16777216 of them.
  std::size_t digit[8] = {};
  char text[8];
  for (;;) {
    for (int i = 0; i < 8; ++i) text[i] = kAlphabet[digit[i]];
    int want = mode_string_plain(text);
    // ASSERT ends the test at the first mismatch; with EXPECT a broken reader could print millions
    // of failures.
    ASSERT_EQ(mode_string_word(text), want) << testing::PrintToString(std::string(text, 8));
    ASSERT_EQ(parse_mode_string({text, 8}), want) << testing::PrintToString(std::string(text, 8));
    // The next string, the first character counting fastest.
    std::size_t i = 0;
    while (i < 8 && ++digit[i] == sizeof kAlphabet) digit[i++] = 0;
    // The carry has run past the last character, so every digit is back at zero and all strings
    // have been seen.
    if (i == 8) break;
  }
}

// parse_mode_string on every byte value at every position of 0 to 80
// characters of 'x', 'X' and '-': the character loop's set on eight
// characters, the empty set on any other length.
TEST(ParseModeString, EveryByteValueAtEveryPosition) {
  // The sweep also supplies lengths other than eight, which the exhaustive test above never does.
  test::sweep_every_byte_at_every_position(
      "xX-", [](const char* text, std::size_t length, std::size_t) -> testing::AssertionResult {
        ModeSet got = parse_mode_string({text, length});
        ModeSet want = length == 8 ? mode_string_plain(text) : 0;
        // The length is tested before the call because the word reader gets only a pointer and
        // takes eight characters from it.
        if (std::endian::native == std::endian::little && length == 8 &&
            mode_string_word(text) != want) {
          return testing::AssertionFailure()
                 << "mode_string_word " << int{mode_string_word(text)} << ", not " << int{want};
        }
        if (got == want) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "parse_mode_string " << int{got} << ", not " << int{want};
      });
}

// A row gives the four arguments, the expected message and the four fields as they must stand
// afterwards, on failure as well as on success.
struct ExplicitCase {
  const char* name;
  CodecType type;
  const char* acs;
  const char* scs;
  int macs;
  char om;
  const char* message;  // after "\a\aERROR: "; with {} for l/d; nullptr when accepted
  // The side's fields after the call: ACS, SCS, MACS, OM.
  const char* acs_after;
  const char* scs_after;
  int macs_after;
  int om_after;
};

/// Failing cases are shown by name, not as bytes.
inline void PrintTo(const ExplicitCase& c, std::ostream* os) { *os << c.name; }

// Fields start as ACS {6.70}, SCS {6.70}, MACS 9, OM 5, so the test shows
// what each failing step leaves written.
const ExplicitCase kExplicitCases[] = {
    {"accepted", FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 'y', nullptr, "x--x-x-x", "xxxxxxxx", 4, 1},
    {"umts_macs5", UMTS_AMR, "x--x-x-x", "xxxxxxxx", 5, 'n', nullptr, "x--x-x-x", "xxxxxxxx", 5, 0},
    {"umts_macs9", UMTS_AMR, "x--x-x-x", "xxxxxxxx", 9, 'n', "{}_MACS not between 1 and 8\n",
     "x--x-x-x", "xxxxxxxx", 9, 5},
    {"acs_no_mode", FR_AMR, "--------", "xxxxxxxx", 4, 'y', "{}_ACS not 8 chars long\n", "",
     "----x---", 9, 5},
    {"acs_short", FR_AMR, "x--x-x-", "xxxxxxxx", 4, 'y', "{}_ACS not 8 chars long\n", "",
     "----x---", 9, 5},
    {"acs_long", FR_AMR, "x--x-x-x-", "xxxxxxxx", 4, 'y', "{}_ACS not 8 chars long\n", "",
     "----x---", 9, 5},
    {"scs_short", FR_AMR, "x--x-x-x", "xxx", 4, 'y', "{}_SCS not 8 chars long\n", "x--x-x-x", "", 9,
     5},
    {"macs_above_4", FR_AMR, "x--x-x-x", "xxxxxxxx", 5, 'y', "{}_MACS bigger than 4\n", "x--x-x-x",
     "xxxxxxxx", 9, 5},
    {"ohr_macs_above_4", OHR_AMR, "x--x-x-x", "xxxxxxxx", 8, 'y', "{}_MACS bigger than 4\n",
     "x--x-x-x", "xxxxxxxx", 9, 5},
    {"macs_0", FR_AMR, "x--x-x-x", "xxxxxxxx", 0, 'y', "{}_MACS not between 1 and 8\n", "x--x-x-x",
     "xxxxxxxx", 9, 5},
    {"macs_min", FR_AMR, "x--x-x-x", "xxxxxxxx", -2147483647 - 1, 'y',
     "{}_MACS not between 1 and 8\n", "x--x-x-x", "xxxxxxxx", 9, 5},
    {"om_upper_case", FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 'Y', "{}_OM not 'y' or 'n'\n", "x--x-x-x",
     "xxxxxxxx", 4, 5},
    {"om_n_upper", FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 'N', "{}_OM not 'y' or 'n'\n", "x--x-x-x",
     "xxxxxxxx", 4, 5},
    {"acs_not_in_scs", FR_AMR, "x-------", "-xxxxxxx", 1, 'n', "{}_ACS not in {}_SCS\n", "x-------",
     "-xxxxxxx", 1, 0},
    {"more_modes_than_macs", FR_AMR, "x--x-x-x", "xxxxxxxx", 3, 'y',
     "More modes in {}_ACS than what {}_MACS allows \n", "x--x-x-x", "xxxxxxxx", 3, 1},
    {"hr_scs_top_modes", HR_AMR, "---x-x-x", "xxxxxxxx", 4, 'n', "Highest two AMR modes",
     "---x-x-x", "xxxxxxxx", 4, 0},
    {"hr_macs5_first", HR_AMR, "---x-x-x", "xxxxxxxx", 5, 'n', "{}_MACS bigger than 4\n",
     "---x-x-x", "xxxxxxxx", 9, 5},
    {"hr_accepted", HR_AMR, "---x-x-x", "--xxxxxx", 3, 'n', nullptr, "---x-x-x", "--xxxxxx", 3, 0},
    {"gsm_takes_the_gsm_configuration", GSM_FR, "anything", "at all", -7, '?', nullptr, "", "", 1,
     0},
};

// Builds the full message for one side. Every {} becomes l or d, so "{}_ACS not in {}_SCS" reads
// "l_ACS not in l_SCS" for the local side. The HR_AMR message names its side by a whole word and
// so is written out separately.
std::string message_for(const char* text, bool distant) {
  std::string m = text;
  if (m == "Highest two AMR modes") {
    return !distant ? "\a\aERROR: Highest two AMR modes not allowed in local HR_AMR:\n"
                    : "\a\aERROR: Highest two AMR modes not allowed in distant HR_AMR:\n";
  }
  std::string prefix = distant ? "d" : "l";
  // The search restarts from the beginning each time, and it ends because the inserted letter
  // contains no braces.
  for (std::size_t at; (at = m.find("{}")) != std::string::npos;) m.replace(at, 2, prefix);
  return "\a\aERROR: " + m;
}

class ExplicitConfig : public testing::TestWithParam<ExplicitCase> {};

// The order of the checks is part of the result. The row hr_macs5_first has both MACS 5 and an SCS
// with the two highest modes, and it must be the MACS that is reported.
TEST_P(ExplicitConfig, ChecksInOrder) {
  const ExplicitCase& k = GetParam();
  // MACS 9 and OM 5 are values no accepted row leaves behind, so an unwritten field can be told
  // from a written one. MACS 5 on FR_AMR is refused and MACS is still 9, whereas a bad OM letter
  // leaves the new MACS in place and OM at 5.
  Side side{k.type, set("----x---"), set("----x---"), 9, 5};
  SideCheck check = apply_explicit_config(side, k.acs, k.scs, k.macs, k.om);
  EXPECT_EQ(check == SideCheck::ok, k.message == nullptr);
  // The check result does not say which side it belongs to. The same result is therefore turned
  // into a rejection twice, once for each side.
  for (bool distant : {false, true}) {
    EXPECT_EQ(rejection_text(side_rejection(check, distant)),
              k.message == nullptr ? "" : message_for(k.message, distant));
  }
  // The fields are compared for refused rows too. When the ACS is not within the SCS, for
  // instance, all four have already been written.
  EXPECT_EQ(side.ACS, set(k.acs_after));
  EXPECT_EQ(side.SCS, set(k.scs_after));
  EXPECT_EQ(side.MACS, k.macs_after);
  EXPECT_EQ(side.OM, k.om_after);
}

INSTANTIATE_TEST_SUITE_P(Table, ExplicitConfig, testing::ValuesIn(kExplicitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tfo
