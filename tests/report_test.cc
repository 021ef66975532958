#include "report/report.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace tfo {
namespace {

using test::Capture;
using test::record;
using test::set;

TEST(Report, AmrTableOfTheHelpExample) {
  Decision_Record r =
      record({FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 1}, {HR_AMR, "---x-x-x", "--xxxxxx", 3, 0});
  r.iACS = r.oACS = set("---x-x-x");
  r.cSCS = set("--xxxxxx");
  Capture c;
  print_report(r, c);
  EXPECT_EQ(c.out,
            "\n\tFR_AMR     \t\t\t\tHR_AMR     \n"
            "\tMACS = 4\t\t\t\tMACS = 3\n"
            "\tOM   = yes\t\t\t\tOM   = no\n"
            "\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n"
            "12.2\tx\tx\t-\t-\t-\t-\t-\n"
            "10.2\tx\t-\t-\t-\t-\t-\t-\n"
            "7.95\tx\t-\t-\t-\tx\t-\tx\n"
            "7.40\tx\tx\tx\tx\tx\tx\tx\n"
            "6.70\tx\t-\t-\t-\tx\t-\tx\n"
            "5.90\tx\tx\tx\tx\tx\tx\tx\n"
            "5.15\tx\t-\t-\t-\tx\t-\tx\n"
            "4.75\tx\tx\tx\tx\tx\tx\tx\n");
  EXPECT_EQ(c.err, "");
}

TEST(Report, WbTableHasFiveRows) {
  Decision_Record r =
      record({OHR_AMR_WB, "--xxx", nullptr, 3, 0}, {FR_AMR_WB, "--xxx", nullptr, 0, 1});
  r.iACS = set("--xxx");
  Capture c;
  print_report(r, c);
  EXPECT_EQ(c.out,
            "\n\tOHR_AMR-WB \t\t\t\tFR_AMR-WB  \n"
            "\tMACS = 3\t\t\t\tMACS = 0\n"
            "\tOM   = no\t\t\t\tOM   = yes\n"
            "\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n"
            "23.85\t-\t-\t-\t-\t-\t-\t-\n"
            "15.85\t-\t-\t-\t-\t-\t-\t-\n"
            "12.65\tx\tx\tx\t-\t-\tx\tx\n"
            " 8.85\tx\tx\tx\t-\t-\tx\tx\n"
            " 6.60\tx\tx\tx\t-\t-\tx\tx\n");
}

TEST(Report, TableByPair) {
  // 19 AMR pairs, 16 AMR-WB pairs, nothing for the other 109.
  int amr = 0, wb = 0, none = 0;
  for (int l = 0; l < 12; ++l) {
    for (int d = 0; d < 12; ++d) {
      Decision_Record r;
      r.l_Type = CodecType(l);
      r.d_Type = CodecType(d);
      Capture c;
      print_report(r, c);
      if (c.out.empty()) {
        ++none;
      } else if (c.out.find("\n4.75\t") != std::string::npos) {
        ++amr;
      } else {
        EXPECT_NE(c.out.find("\n 6.60\t"), std::string::npos);
        ++wb;
      }
    }
  }
  EXPECT_EQ(amr, 19);
  EXPECT_EQ(wb, 16);
  EXPECT_EQ(none, 109);

  struct Case {
    CodecType l, d;
    bool printed;
  } cases[] = {
      {UMTS_AMR, UMTS_AMR_2, true}, {UMTS_AMR_2, UMTS_AMR, true}, {UMTS_AMR, UMTS_AMR, true},
      {UMTS_AMR, FR_AMR, false},    {HR_AMR, UMTS_AMR, false},    {OHR_AMR, UMTS_AMR, false},
      {GSM_FR, GSM_FR, false},      {FR_AMR, FR_AMR_WB, false},   {UMTS_AMR_2, HR_AMR, true},
  };
  for (const Case& k : cases) {
    Decision_Record r;
    r.l_Type = k.l;
    r.d_Type = k.d;
    Capture c;
    print_report(r, c);
    EXPECT_EQ(!c.out.empty(), k.printed) << k.l << " " << k.d;
  }
}

}  // namespace
}  // namespace tfo
