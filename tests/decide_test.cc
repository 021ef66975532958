#include "decision/decide.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace tfo {
namespace {

using test::Capture;
using test::record;
using test::set;
using test::SideSpec;

constexpr const char* kSingleMode =
    "Since Dec 2004: UMTS_AMR and UMTS_AMR_2 are only compatible \n"
    "in single mode configurations! \n\n";
constexpr const char* kPreferenceList =
    "Both sides can adapt, this is the most difficult decision\n"
    "Select one mode according to preference list: \n"
    " 6.7  7.4  5.9  5.15  4.75  7.95  10.2  12.2\n";

struct DecideCase {
  const char* name;
  SideSpec l, d;
  std::string verdict;
  const char* iacs;
  const char* oacs;
  const char* cscs;
};

class Decide : public testing::TestWithParam<DecideCase> {};

TEST_P(Decide, VerdictAndSets) {
  const DecideCase& k = GetParam();
  Decision_Record r = record(k.l, k.d);
  Capture c;
  decide(r, c);
  EXPECT_EQ(c.out, k.verdict);
  EXPECT_EQ(c.err, "");
  EXPECT_EQ(r.iACS, set(k.iacs)) << "iACS";
  EXPECT_EQ(r.oACS, set(k.oacs)) << "oACS";
  EXPECT_EQ(r.cSCS, set(k.cscs)) << "cSCS";
}

const SideSpec kGsmEfr = {GSM_EFR, "", "", 1, 0};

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
    {"wb_both_adapt_narrow_cscs",
     {OFR_AMR_WB, "x-xxx", "x-xxx", 4, 1},
     {UMTS_AMR_WB, "--xxx", "-xxxx", 4, 1},
     "Immediate TFO - no Modification necessary\n",
     "--xxx",
     "--xxx",
     "--xxx"},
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

INSTANTIATE_TEST_SUITE_P(Table, Decide, testing::ValuesIn(kDecideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Decide, EveryPairGetsExactlyOneVerdict) {
  // Every one of the 144 type pairs, with a valid configuration on each side.
  for (int l = 0; l < 12; ++l) {
    for (int d = 0; d < 12; ++d) {
      auto side = [](int t) -> SideSpec {
        if (is_gsm_type(CodecType(t))) return {CodecType(t), "", "", 1, 0};
        if (is_wb_type(CodecType(t))) return {CodecType(t), "--xxx", nullptr, 3, 0};
        return {CodecType(t), "-----x-x", nullptr, 2, 0};
      };
      Decision_Record r = record(side(l), side(d));
      Capture c;
      decide(r, c);
      EXPECT_FALSE(c.out.empty()) << l << " " << d;
      EXPECT_EQ(c.err, "") << l << " " << d;
    }
  }
}

}  // namespace
}  // namespace tfo
