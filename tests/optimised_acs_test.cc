// SPDX-License-Identifier: MIT
#include "decision/optimised_acs.h"

#include <gtest/gtest.h>

#include <ostream>

#include "decision/immediate_acs.h"
#include "test_util.h"

namespace tfo {
namespace {

using test::record;
using test::set;
using test::SideSpec;

// Checks the set that calc_OACS returns against a table of expected sets, one row per combination
// of sides. Each row goes through record to become a Case, calc_iACS fills a Decision from it, and
// calc_OACS then works from that Decision's cSCS and cMACS. The iACS of the same run is checked
// too, so a row shows how the two sets relate for its pair of sides.
struct OacsCase {
  const char* name;
  SideSpec l, d;
  const char* oacs;
  const char* iacs;
};

/// Failing cases are shown by name, not as bytes.
inline void PrintTo(const OacsCase& c, std::ostream* os) { *os << c.name; }

class CalcOACS : public testing::TestWithParam<OacsCase> {};

TEST_P(CalcOACS, StoresOptimisedSet) {
  const OacsCase& k = GetParam();
  Case c = record(k.l, k.d);
  Decision d;
  // Must come first: the cSCS and cMACS passed to calc_OACS below are taken from d, which holds
  // only its defaults until this call.
  calc_iACS(c, d);
  EXPECT_EQ(calc_OACS(c, d.cSCS, d.cMACS), set(k.oacs));
  EXPECT_EQ(d.iACS, set(k.iacs));
}

// In each string the rightmost mark is the lowest mode. In local_hr_over_macs the distant ACS
// ---xxx-x has four modes but the smaller MACS is 3, so the three lowest stay: ----xx-x. In
// local_scs_gap the local SCS lacks the second highest mode of x--x-x-x, and the selection stops
// at that gap, giving -----x-x although both sides have the top mode.
const OacsCase kOacsCases[] = {
    // Neither side may adapt: oACS is iACS.
    {"fixed_lower_subset",
     {FR_AMR, "x--x-x-x", nullptr, 4, 0},
     {FR_AMR, "---x-x-x", nullptr, 3, 0},
     "---x-x-x",
     "---x-x-x"},
    {"fixed_common_low",
     {FR_AMR, "-x--xx-x", nullptr, 4, 0},
     {HR_AMR, "---xxx-x", nullptr, 4, 0},
     "----xx-x",
     "----xx-x"},
    {"fixed_reduced",
     {FR_AMR, "x--x-x-x", nullptr, 4, 0},
     {FR_AMR, "x-x--x-x", nullptr, 4, 0},
     "-----x-x",
     "-----x-x"},
    {"fixed_disjoint",
     {FR_AMR, "----x---", nullptr, 1, 0},
     {FR_AMR, "-----x--", nullptr, 1, 0},
     "",
     ""},
    {"fixed_macs_unwritten",
     {FR_AMR, "---x-x-x", nullptr, 0, 0},
     {FR_AMR, "-----x-x", nullptr, 4, 0},
     "-----x-x",
     ""},
    // The local side adapts.
    {"local_takes_distant",
     {FR_AMR, "---xxx-x", "xxxxxx-x", 4, 1},
     {FR_AMR, "-x--xx-x", nullptr, 4, 0},
     "-x--xx-x",
     "----xx-x"},
    {"local_hr_lowest_three",
     {HR_AMR, "---x-x-x", "--xxxxxx", 3, 1},
     {FR_AMR, "x--x-x-x", nullptr, 4, 0},
     "---x-x-x",
     "---x-x-x"},
    {"local_hr_over_macs",
     {HR_AMR, "---x-x-x", "--xxxxxx", 3, 1},
     {FR_AMR, "---xxx-x", nullptr, 4, 0},
     "----xx-x",
     "-----x-x"},
    {"local_scs_gap",
     {FR_AMR, "-----x-x", "xxx-xx-x", 4, 1},
     {FR_AMR, "x--x-x-x", nullptr, 4, 0},
     "-----x-x",
     "-----x-x"},
    // The distant side adapts.
    {"distant_hr",
     {FR_AMR, "x--x-x-x", nullptr, 4, 0},
     {HR_AMR, "---x-x-x", "--xxxxxx", 3, 1},
     "---x-x-x",
     "---x-x-x"},
    {"distant_empty",
     {FR_AMR, "x-------", nullptr, 1, 0},
     {HR_AMR, "-------x", "--xxxxxx", 1, 1},
     "",
     ""},
    // Both adapt: a fresh selection from cSCS.
    {"both_no_hr",
     {FR_AMR, "---xxx-x", "xxxxxx-x", 4, 1},
     {FR_AMR, "-x--xx-x", "xxxxxx-x", 4, 1},
     "-x--xx-x",
     "----xx-x"},
    {"both_hr",
     {FR_AMR, "---xxx-x", "xxxxxx-x", 4, 1},
     {HR_AMR, "---x-x-x", "--xxxxxx", 3, 1},
     "--x-x--x",
     "-----x-x"},
    {"both_umts_macs6",
     {UMTS_AMR, "-------x", "xxxxxxxx", 8, 1},
     {UMTS_AMR, "-------x", "xxxxxxxx", 6, 1},
     "-xxxxx-x",
     "-------x"},
    {"both_ohr_is_no_hr",
     {FR_AMR, "-------x", "xxxxxxxx", 1, 1},
     {OHR_AMR, "-------x", "xxxxxxxx", 1, 1},
     "----x---",
     "-------x"},
    {"both_hr_local",
     {HR_AMR, "-------x", "--xxxxxx", 1, 1},
     {FR_AMR, "-------x", "xxxxxxxx", 1, 1},
     "-----x--",
     "-------x"},
};

// The row's name ends the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, CalcOACS, testing::ValuesIn(kOacsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tfo
