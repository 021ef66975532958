// SPDX-License-Identifier: MIT
#include "tfo/decide.h"

#include <gtest/gtest.h>

#include <ostream>

#include "decision/decide_valid.h"
#include "test_util.h"
#include "tfo/explain.h"
#include "tfo/text.h"

namespace tfo {
namespace {

using test::record;
using test::set;
using test::SideSpec;

// Begins the expected text of each class 4 row. The space before the first line feed is part of
// the text that is compared.
constexpr const char* kSingleMode =
    "Since Dec 2004: UMTS_AMR and UMTS_AMR_2 are only compatible \n"
    "in single mode configurations! \n\n";
// Expected where both single-mode sides may adapt and no mode is common yet. The order decides
// oACS: with a cSCS of {7.40, 6.70} the result is 6.70, as 6.7 comes before 7.4 in the list; with
// {12.2, 7.95} it is 7.95, as 12.2 comes last.
constexpr const char* kPreferenceList =
    "Both sides can adapt, this is the most difficult decision\n"
    "Select one mode according to preference list: \n"
    " 6.7  7.4  5.9  5.15  4.75  7.95  10.2  12.2\n";

// One row of the table: two sides and what decide must return for them. The sets are written as
// marks, highest mode first, eight for AMR and five for AMR-WB, and an empty string is the empty
// set.
struct DecideCase {
  const char* name;
  SideSpec l, d;
  // A std::string, unlike the sets, because the class 4 rows join kSingleMode with the rest of
  // their text.
  std::string verdict;
  const char* iacs;
  const char* oacs;
  const char* cscs;
};

/// Failing cases are shown by name, not as bytes.
inline void PrintTo(const DecideCase& c, std::ostream* os) { *os << c.name; }

class Decide : public testing::TestWithParam<DecideCase> {};

// Runs each row through decide and compares the verdict by its text, then the three sets. The
// comparison is byte for byte, so spaces, line feeds and the spelling in the expected texts all
// count.
TEST_P(Decide, VerdictAndSets) {
  const DecideCase& k = GetParam();
  Case c = record(k.l, k.d);
  Decision d = decide(c);
  // Stops at a case that is refused, since its sets would say nothing; the error's text then tells
  // which rule the row breaks.
  ASSERT_TRUE(d) << case_error_text(d.error);
  EXPECT_EQ(verdict_text(d.verdict), k.verdict);
  // In the rows of classes 1 to 3 this is the modes that both ACS share: -xxxx against x-xxx gives
  // --xxx. Class 4 may differ: where one side adapts to a single mode, the expected iACS is that
  // mode, though the two ACS have nothing in common.
  EXPECT_EQ(d.iACS, set(k.iacs)) << "iACS";
  // The set aimed at, which may be wider than iACS. In wb_both_adapt_local_modifies iACS is --xxx,
  // but oACS is x-xxx because the local side can take on the 23.85 mode that the distant side
  // already has.
  EXPECT_EQ(d.oACS, set(k.oacs)) << "oACS";
  // The modes common to what both sides support. In then_optimisation xxxxxxxx against x--x-x-x
  // gives x--x-x-x. A class 6 pair expects the empty set even where the modes overlap, as in
  // hr_against_umts.
  EXPECT_EQ(d.cSCS, set(k.cscs)) << "cSCS";
  // decide_valid takes the same case without the checks, so for a valid case the two must agree in
  // every field, not only in those compared above.
  EXPECT_EQ(decide_valid(c), d);
}

// A GSM side has no mode sets, a MACS of 1 and an OM of 0; other values are refused, as the
// invalid cases below show.
const SideSpec kGsmEfr = {GSM_EFR, "", "", 1, 0};

// Grouped by pair class, with rows that often differ in one field to show what it changes. Two
// rows have the local ACS xx------ against ---x-x--, so iACS is empty: with a local OM of 0 the
// verdict is that TFO is not possible, with 1 that a mismatch resolution comes first. In
// after_change the local side may adapt and its SCS holds ---x-x--, so oACS is that set and TFO
// becomes possible after the change.
const DecideCase kDecideCases[] = {
    // Class 5 and class 6.
    {"gsm_same_type", kGsmEfr, kGsmEfr, "Immediate TFO\n\n", "", "", ""},
    {"gsm_different_types",
     {GSM_FR, "", "", 1, 0},
     {GSM_HR, "", "", 1, 0},
     "TFO is not possible\n\n",
     "",
     "",
     ""},
    {"amr_against_wb",
     {FR_AMR, "x--x-x-x", nullptr, 4, 0},
     {FR_AMR_WB, "--xxx", nullptr, 3, 0},
     "TFO is not possible\n\n",
     "",
     "",
     ""},
    {"gsm_against_amr",
     kGsmEfr,
     {FR_AMR, "x--x-x-x", nullptr, 4, 0},
     "TFO is not possible\n\n",
     "",
     "",
     ""},
    {"hr_against_umts",
     {HR_AMR, "---x-x-x", nullptr, 3, 0},
     {UMTS_AMR, "x--x-x-x", nullptr, 4, 0},
     "TFO is not possible\n\n",
     "",
     "",
     ""},
    // Class 1.
    {"wb_fixed_rate_side",
     {UMTS_AMR_WB, "x-xxx", "xxxxx", 4, 1},
     {FR_AMR_WB, "--xxx", nullptr, 3, 0},
     "Immediate TFO - no Modification necessary\n",
     "--xxx",
     "--xxx",
     "--xxx"},
    // Class 2.
    {"wb_both_adapt_local_modifies",
     {UMTS_AMR_WB, "-xxxx", "xxxxx", 4, 1},
     {OFR_AMR_WB, "x-xxx", "xxxxx", 4, 1},
     "Immediate TFO - then Modification of local Configuration\n",
     "--xxx",
     "x-xxx",
     "xxxxx"},
    {"wb_both_adapt_distant_modifies",
     {OFR_AMR_WB, "x-xxx", "xxxxx", 4, 1},
     {UMTS_AMR_WB, "--xxx", "xxxxx", 4, 1},
     "Immediate TFO - then Modification of distant Configuration\n",
     "--xxx",
     "x-xxx",
     "xxxxx"},
    {"wb_common_15_85",
     {UMTS_AMR_WB, "-xxxx", "xxxxx", 4, 1},
     {OFR_AMR_WB, "-xxxx", "xxxxx", 4, 1},
     "Immediate TFO - no Modification necessary\n",
     "-xxxx",
     "-xxxx",
     "xxxxx"},
    {"wb_neither_adapts",
     {UMTS_AMR_WB, "-xxxx", nullptr, 4, 0},
     {OFR_AMR_WB, "x-xxx", nullptr, 4, 0},
     "Immediate TFO - no Modification necessary\n",
     "--xxx",
     "--xxx",
     "--xxx"},
    {"wb_local_adapts",
     {UMTS_AMR_WB, "-xxxx", "xxxxx", 4, 1},
     {OFR_AMR_WB, "x-xxx", nullptr, 4, 0},
     "Immediate TFO - then Modification of local Configuration\n",
     "--xxx",
     "x-xxx",
     "x-xxx"},
    {"wb_distant_adapts",
     {OFR_AMR_WB, "x-xxx", nullptr, 4, 0},
     {UMTS_AMR_WB, "-xxxx", "xxxxx", 4, 1},
     "Immediate TFO - then Modification of distant Configuration\n",
     "--xxx",
     "x-xxx",
     "x-xxx"},
    // Both may adapt and neither ACS is wider: the line is completed.
    {"wb_both_adapt_equal_acs",
     {OFR_AMR_WB, "--xxx", "xxxxx", 4, 1},
     {UMTS_AMR_WB, "--xxx", "xxxxx", 4, 1},
     "Immediate TFO - no Modification necessary\n",
     "--xxx",
     "--xxx",
     "xxxxx"},
    // Class 3.
    {"fr_hr_matching_fixed",
     {FR_AMR, "-x--xx-x", nullptr, 4, 0},
     {HR_AMR, "---xxx-x", nullptr, 4, 0},
     "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n",
     "----xx-x",
     "----xx-x",
     "----xx-x"},
    {"fr_hr_matching_local_adapts",
     {FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 1},
     {HR_AMR, "---x-x-x", "--xxxxxx", 3, 0},
     "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n",
     "---x-x-x",
     "---x-x-x",
     "--xxxxxx"},
    {"equal_acs",
     {FR_AMR, "---xxx-x", nullptr, 4, 0},
     {FR_AMR, "---xxx-x", nullptr, 4, 0},
     "Immediate TFO on iACS; no further optimisation\n\n",
     "---xxx-x",
     "---xxx-x",
     "---xxx-x"},
    {"immediate_on_iacs",
     {FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 0},
     {FR_AMR, "---x-x-x", nullptr, 3, 0},
     "Immediate TFO on iACS\n\n",
     "---x-x-x",
     "---x-x-x",
     "---x-x-x"},
    {"then_optimisation",
     {FR_AMR, "---x-x-x", "xxxxxxxx", 4, 1},
     {FR_AMR, "x--x-x-x", nullptr, 4, 0},
     "Immediate TFO on iACS, then Codec Mode Optimization to oACS.\n\n",
     "---x-x-x",
     "x--x-x-x",
     "x--x-x-x"},
    {"after_change",
     {FR_AMR, "-x--x---", "xxxxxxxx", 4, 1},
     {FR_AMR, "---x-x--", nullptr, 4, 0},
     "TFO is possible after change to oACS.\n",
     "",
     "---x-x--",
     "---x-x--"},
    {"various_reasons",
     {FR_AMR, "xx------", nullptr, 4, 0},
     {FR_AMR, "---x-x--", nullptr, 4, 0},
     "TFO not possible for various reasons.\n",
     "",
     "",
     ""},
    {"mismatch_resolution",
     {FR_AMR, "xx------", nullptr, 4, 1},
     {FR_AMR, "---x-x--", nullptr, 4, 0},
     "First Codec Mismatch Resolution, then TFO might be possible.\n",
     "",
     "",
     ""},
    {"iacs_too_low_for_fr_hr",
     {FR_AMR, "xx-----x", nullptr, 4, 0},
     {HR_AMR, "---xx--x", nullptr, 4, 0},
     "TFO not possible for various reasons.\n",
     "-------x",
     "-------x",
     "-------x"},
    {"umts_both_adapt",
     {UMTS_AMR, "x--x-x-x", "xxxxxxxx", 4, 1},
     {UMTS_AMR, "--x-x--x", "xxxxxxxx", 4, 1},
     "Immediate TFO on iACS, then Codec Mode Optimization to oACS.\n\n",
     "-------x",
     "-x--xx-x",
     "xxxxxxxx"},
    // An empty oACS never gets a TFO verdict: {4.75} against {6.70} ("FR_AMR 0 FR_AMR 3").
    {"regression_empty_oacs_no_tfo",
     {FR_AMR, "-------x", nullptr, 1, 0},
     {FR_AMR, "----x---", nullptr, 1, 0},
     "TFO not possible for various reasons.\n",
     "",
     "",
     ""},
    {"regression_empty_oacs_adapting",
     {FR_AMR, "-------x", nullptr, 1, 1},
     {FR_AMR, "----x---", nullptr, 1, 0},
     "First Codec Mismatch Resolution, then TFO might be possible.\n",
     "",
     "",
     ""},
    // Class 4.
    {"single_mode_common",
     {UMTS_AMR, "x-------", "xxxxxxxx", 1, 0},
     {UMTS_AMR_2, "x-------", "xxxxxxxx", 1, 0},
     std::string(kSingleMode) + "Immediate TFO: Exactly one mode, common to both sides\n\n",
     "x-------",
     "x-------",
     "xxxxxxxx"},
    {"single_mode_none_adapts",
     {UMTS_AMR, "x--x-x-x", nullptr, 4, 0},
     {UMTS_AMR_2, "x--x-x-x", nullptr, 4, 0},
     std::string(kSingleMode) +
         "TFO is not possible: No commmon valid Single-Mode Configuration, no side can adapt\n\n",
     "x--x-x-x",
     "x--x-x-x",
     "x--x-x-x"},
    {"single_mode_distant_has_several",
     {UMTS_AMR, "x-------", "xxxxxxxx", 1, 1},
     {UMTS_AMR_2, "---x-x-x", nullptr, 3, 0},
     std::string(kSingleMode) +
         "TFO is not possible: Distant side has more than one mode and can not adapt\n"
         "The case that Rate Control could exclude the higher mode is not considered!\n\n",
     "",
     "-------x",
     "---x-x-x"},
    {"single_mode_local_adapts",
     {UMTS_AMR, "x-------", "xxxxxxxx", 1, 1},
     {UMTS_AMR_2, "---x----", nullptr, 1, 0},
     std::string(kSingleMode) +
         "TFO is possible after Modification: Local side can adapt to Distant side\n\n",
     "---x----",
     "---x----",
     "---x----"},
    {"single_mode_local_cannot",
     {UMTS_AMR, "x-------", "x-------", 1, 1},
     {UMTS_AMR_2, "---x----", nullptr, 1, 0},
     std::string(kSingleMode) + "No common mode\nTFO is not possible\n\n",
     "",
     "",
     ""},
    {"single_mode_distant_adapts",
     {UMTS_AMR, "x-------", nullptr, 1, 0},
     {UMTS_AMR_2, "---x----", "xxxxxxxx", 1, 1},
     std::string(kSingleMode) +
         "TFO is possible after Modification: Distant side can adapt to Local side\n\n",
     "x-------",
     "x-------",
     "x-------"},
    {"single_mode_distant_cannot",
     {UMTS_AMR, "x-------", nullptr, 1, 0},
     {UMTS_AMR_2, "---x----", nullptr, 1, 1},
     std::string(kSingleMode) + "TFO is not possible: No common mode\n\n",
     "",
     "",
     ""},
    {"single_mode_local_has_several",
     {UMTS_AMR, "x--x-x-x", "xxxxxxxx", 4, 0},
     {UMTS_AMR_2, "---x----", "xxxxxxxx", 1, 1},
     std::string(kSingleMode) +
         "TFO is not possible: Local side has more than one mode and can not adapt\n\n"
         "The case that Rate Control could exclude the higher mode is not considered!\n\n",
     "---x----",
     "-------x",
     "xxxxxxxx"},
    {"single_mode_both_adapt",
     {UMTS_AMR, "x-------", "xxxxxxxx", 1, 1},
     {UMTS_AMR_2, "---x----", "---xx---", 1, 1},
     std::string(kSingleMode) + kPreferenceList + "TFO is possible after Modification\n\n",
     "",
     "----x---",
     "---xx---"},
    {"single_mode_both_adapt_late_choice",
     {UMTS_AMR_2, "x-------", "x-x-----", 1, 1},
     {UMTS_AMR, "---x----", "xxxxxxxx", 1, 1},
     std::string(kSingleMode) + kPreferenceList + "TFO is possible after Modification\n\n",
     "",
     "--x-----",
     "x-x-----"},
    {"single_mode_both_adapt_no_common",
     {UMTS_AMR, "x-------", "x-------", 1, 1},
     {UMTS_AMR_2, "---x----", "---x----", 1, 1},
     std::string(kSingleMode) + kPreferenceList + "TFO is not possible\n\n",
     "",
     "",
     ""},
    // With the distant SCS {7.40, 6.70} the local SCS {12.2, 7.95} shares no mode.
    {"single_mode_both_adapt_disjoint_scs",
     {UMTS_AMR, "x-------", "x-x-----", 1, 1},
     {UMTS_AMR_2, "---x----", "---xx---", 1, 1},
     std::string(kSingleMode) + kPreferenceList + "TFO is not possible\n\n",
     "",
     "",
     ""},
};

// Names each test after its row. GoogleTest wants these names unique and made of letters, digits
// and underscores only, so a new row needs a name of that form that no other row has.
INSTANTIATE_TEST_SUITE_P(Table, Decide, testing::ValuesIn(kDecideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The class of every one of the 144 type pairs, rows local, columns distant,
// both in the order of CodecType's values.
TEST(Decide, EveryPairHasItsClass) {
  // Each digit is the numeric value of the PairClass, so the enumeration must keep its values 1 to
  // 6. The table is symmetric: swapping the sides never changes the class. UMTS_AMR against
  // UMTS_AMR_2 is 4 both ways, while each of them against itself is 3.
  const char* const kMatrix[12] = {
      // HR FR UM U2 OH FW OW OF UW EF GF GH
      "336336666666",  // HR_AMR
      "336336666666",  // FR_AMR
      "663466666666",  // UMTS_AMR
      "334336666666",  // UMTS_AMR_2
      "336336666666",  // OHR_AMR
      "666661111666",  // FR_AMR-WB
      "666661111666",  // OHR_AMR-WB
      "666661122666",  // OFR_AMR-WB
      "666661122666",  // UMTS_AMR-WB
      "666666666566",  // GSM_EFR
      "666666666656",  // GSM_FR
      "666666666665",  // GSM_HR
  };
  for (int l = 0; l < 12; ++l) {
    for (int d = 0; d < 12; ++d) {
      // Subtracting the character 0 turns the digit into its number: local 2, distant 3 reads the
      // 4 in the third row.
      EXPECT_EQ(static_cast<int>(classify(CodecType(l), CodecType(d))), kMatrix[l][d] - '0')
          << codec_type_name(CodecType(l)) << " against " << codec_type_name(CodecType(d));
    }
  }
  // The types are equal here, yet a value beyond the twelve must not count as a pair of the same
  // type, nor be used to index past a table.
  EXPECT_EQ(classify(CodecType(12), CodecType(12)), PairClass::incompatible);
  // The same below the range, with a valid type on the other side.
  EXPECT_EQ(classify(CodecType(-1), GSM_FR), PairClass::incompatible);
}

TEST(Decide, EveryPairGetsAVerdictOfItsClass) {
  // Every one of the 144 type pairs, with a valid configuration on each side.
  for (int l = 0; l < 12; ++l) {
    for (int d = 0; d < 12; ++d) {
      // The return type has to be written out, because a lambda cannot deduce one from a braced
      // list.
      auto side = [](int t) -> SideSpec {
        if (is_gsm_type(CodecType(t))) return {CodecType(t), "", "", 1, 0};
        // Three modes and a MACS of 3, with an OM of 0, which suits the fixed-rate AMR-WB types
        // too: they may not adapt.
        if (is_wb_type(CodecType(t))) return {CodecType(t), "--xxx", nullptr, 3, 0};
        // Only the modes at bits 2 and 0. Both are low enough for HR_AMR, which refuses 12.2, so
        // one configuration serves all the AMR types.
        return {CodecType(t), "-----x-x", nullptr, 2, 0};
      };
      Decision r = decide(record(side(l), side(d)));
      // Stops the test at the first refused pair, as the class and the verdict below mean
      // something only for a decided case.
      ASSERT_TRUE(r) << l << " " << d;
      EXPECT_EQ(r.pair_class, classify(CodecType(l), CodecType(d)));
      // Catches a pair whose branch sets no verdict, or a verdict that has no text.
      EXPECT_FALSE(verdict_text(r.verdict).empty()) << l << " " << d;
    }
  }
}

// Cases no line can give: decide reports them and computes nothing; the
// program goes on.
struct InvalidCase {
  const char* name;
  // Plain Side values, not SideSpec, so that a row can hold what the marks cannot express, such as
  // a type of 99. The order is type, ACS, SCS, MACS, OM, and fields left out take their defaults:
  // a lone GSM_FR is a valid side.
  Side local, distant;
  // The one error expected. Where both sides are wrong it is the local side's.
  CaseError error;
};

/// Failing cases are shown by name, not as bytes.
inline void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }

// The valid partner in most rows, so that the error can come only from the other side. 0x95 is
// 1001 0101, which is x--x-x-x: four modes, as many as its MACS of 4 allows, and all within the
// SCS 0xff.
const Side kFr = {FR_AMR, 0x95, 0xff, 4, 1};
// The valid AMR-WB partner. It may adapt, so its SCS has to hold all five modes.
const Side kWb = {UMTS_AMR_WB, kWbBasic, kWbAll, 4, 1};

// Rows mostly break a single rule. In acs_not_in_scs the ACS 0x95 has bit 7, which the SCS 0x15
// lacks. In more_modes_than_macs the same ACS has four modes against a MACS of 3. In
// wb_written_out 0x1f has five modes against a MACS of 4. The last row is wrong on both sides, an
// OM of 7 and a type of 99, and fixes the order of the checks: the local side is reported first.
const InvalidCase kInvalidCases[] = {
    {"om_2_against_adapting_side", kFr, {FR_AMR, 0x95, 0xff, 4, 2}, CaseError::distant_OM},
    {"local_om_negative", {FR_AMR, 0x95, 0xff, 4, -1}, kFr, CaseError::local_OM},
    {"local_om_2_against_fixed_side",
     {FR_AMR, 0x95, 0xff, 4, 2},
     {FR_AMR, 0x95, 0xff, 4, 0},
     CaseError::local_OM},
    {"distant_om_2_single_mode_pair",
     {UMTS_AMR, 0x80, 0xff, 1, 0},
     {UMTS_AMR_2, 0x80, 0xff, 1, 2},
     CaseError::distant_OM},
    {"om_2_on_both_sides",
     {FR_AMR, 0x95, 0xff, 4, 2},
     {HR_AMR, 0x15, 0x3f, 3, 2},
     CaseError::local_OM},
    {"om_2_on_wideband", {UMTS_AMR_WB, kWbBasic, kWbAll, 4, 2}, kWb, CaseError::local_OM},
    {"om_negative_on_gsm", {GSM_FR}, {GSM_FR, 0, 0, 1, -1}, CaseError::distant_OM},
    {"type_above_the_twelve", {CodecType(12), 0, 0, 1, 0}, kFr, CaseError::local_type},
    {"negative_type", kFr, {CodecType(-1), 0, 0, 1, 0}, CaseError::distant_type},
    {"acs_not_in_scs", {FR_AMR, 0x95, 0x15, 4, 0}, kFr, CaseError::local_config},
    {"empty_acs", kFr, {FR_AMR, 0, 0xff, 4, 0}, CaseError::distant_config},
    {"more_modes_than_macs", {FR_AMR, 0x95, 0xff, 3, 0}, kFr, CaseError::local_config},
    {"macs_5_on_fr_amr", {FR_AMR, 0x95, 0xff, 5, 0}, kFr, CaseError::local_config},
    {"macs_5_on_fr_amr_with_six_modes", {FR_AMR, 0x3f, 0xff, 5, 0}, kFr, CaseError::local_config},
    {"macs_9_on_umts_amr", {UMTS_AMR, 0x95, 0xff, 9, 0}, kFr, CaseError::local_config},
    {"macs_10", kFr, {UMTS_AMR, 0x95, 0xff, 10, 0}, CaseError::distant_config},
    {"macs_12", {UMTS_AMR_2, 0x95, 0xff, 12, 1}, kFr, CaseError::local_config},
    {"macs_negative", kFr, {FR_AMR, 0x95, 0xff, -3, 0}, CaseError::distant_config},
    {"hr_amr_with_12_2_in_scs", {HR_AMR, 0x15, 0x95, 3, 0}, kFr, CaseError::local_config},
    {"wb_written_out", kWb, {OFR_AMR_WB, 0x1f, 0x1f, 4, 0}, CaseError::distant_config},
    {"wb_fixed_rate_adapting", {FR_AMR_WB, kWbBasic, kWbAll, 4, 1}, kWb, CaseError::local_config},
    {"gsm_with_sets", {GSM_FR, 0x95, 0xff, 4, 0}, {GSM_FR}, CaseError::local_config},
    {"gsm_adapting", {GSM_FR}, {GSM_FR, 0, 0, 1, 1}, CaseError::distant_config},
    {"local_reported_before_distant",
     {FR_AMR, 0x95, 0xff, 4, 7},
     {CodecType(99)},
     CaseError::local_OM},
};

class DecideInvalid : public testing::TestWithParam<InvalidCase> {};

// Every way in gives the error and nothing else: decide, explain (with no
// steps), the report of that decision (no table), and the unchecked path for
// an OM that is neither 0 nor 1.
TEST_P(DecideInvalid, IsAnErrorValue) {
  const InvalidCase& k = GetParam();
  EXPECT_EQ(validate(k.local, k.distant), k.error);
  Decision d = decide(k.local, k.distant);
  // Compares the whole decision with one built from the error alone, so a set or verdict left over
  // from a calculation begun too early fails here.
  EXPECT_EQ(d, Decision{k.error});
  EXPECT_FALSE(case_error_text(k.error).empty());
  Explanation e = explain(k.local, k.distant);
  EXPECT_EQ(e.decision, Decision{k.error});
  EXPECT_TRUE(e.steps.empty());
  EXPECT_EQ(report_text({k.local, k.distant}, d), "");
  // decide_valid expects a checked case and itself reports only a wrong OM. The other errors break
  // its precondition, so it is not called for them.
  if (k.error == CaseError::local_OM || k.error == CaseError::distant_OM) {
    EXPECT_EQ(decide_valid({k.local, k.distant}), Decision{k.error});
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DecideInvalid, testing::ValuesIn(kInvalidCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An AMR-WB side that may adapt has all five modes in its SCS, so no line
// gives two adapting sides with a narrower common SCS: decide refuses such a
// case, and the unchecked path leaves the sets as they are.
TEST(DecideValid, WidebandSidesThatAdaptWithinFewerModes) {
  // The local SCS x-xxx lacks 15.85 and the distant one, -xxxx, lacks 23.85, so their common part
  // is --xxx, and so is that of the two ACS.
  Case c = record({OFR_AMR_WB, "x-xxx", "x-xxx", 4, 1}, {UMTS_AMR_WB, "--xxx", "-xxxx", 4, 1});
  // Both sides are at fault, each with an OM of 1 and fewer than five modes in its SCS; the local
  // one is reported.
  EXPECT_EQ(decide(c).error, CaseError::local_config);
  Decision d = decide_valid(c);
  // The local ACS has 23.85 and the distant one does not, which with full SCS would lead to a
  // modification, as in wb_both_adapt_distant_modifies. Here 23.85 is outside the common SCS, so
  // oACS stays equal to iACS and there is nothing to modify.
  EXPECT_EQ(d.verdict, Verdict::immediate_no_modification);
  EXPECT_EQ(d.iACS, set("--xxx"));
  EXPECT_EQ(d.oACS, set("--xxx"));
  EXPECT_EQ(d.cSCS, set("--xxx"));
}

}  // namespace
}  // namespace tfo
