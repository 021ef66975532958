// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "test_util.h"
#include "tfo/text.h"

namespace tfo {
namespace {

using test::record;
using test::set;

// Pins the text that report_text builds from a Case and a Decision: a header with both sides'
// type, MACS and OM, then one row per codec mode. Apart from TableByPair, which gets its pair
// class from classify, the tests fill the Decision by hand, so they check the printing and not how
// a decision is reached. Whole tables are compared byte for byte, tabs and padding included, so a
// change of layout means editing the expected strings too.
TEST(Report, AmrTableOfTheHelpExample) {
  Case c = record({FR_AMR, "x--x-x-x", "xxxxxxxx", 4, 1}, {HR_AMR, "---x-x-x", "--xxxxxx", 3, 0});
  Decision d;
  d.pair_class = PairClass::amr;
  // The leftmost character of a pattern is the top row: "---x-x-x" puts its marks at 7.40, 5.90
  // and 4.75.
  d.iACS = d.oACS = set("---x-x-x");
  d.cSCS = set("--xxxxxx");
  EXPECT_EQ(report_text(c, d),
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
  // A decision with an error has no table.
  EXPECT_EQ(report_text(c, Decision{CaseError::local_OM}), "");
}

// Both sides pass nullptr for the SCS, and the expected SCS columns carry the same marks as the
// ACS. oACS and cSCS are never assigned, so their columns hold dashes in each row.
TEST(Report, WbTableHasFiveRows) {
  Case c = record({OHR_AMR_WB, "--xxx", nullptr, 3, 0}, {FR_AMR_WB, "--xxx", nullptr, 0, 1});
  Decision d;
  d.pair_class = PairClass::wb_fixed_rate;
  d.iACS = set("--xxx");
  EXPECT_EQ(report_text(c, d),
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

// Each of the seven columns marks its own set and no other's: hand-made sets,
// one mode each for the narrowband table (a diagonal), distinct patterns of
// the five rows for the AMR-WB table, so a column swapped, shifted or read
// from the wrong set shows.
TEST(Report, EachColumnMarksItsOwnSet) {
  // The record patterns give ACS before SCS, while the table runs SCS, ACS on the left and ACS,
  // SCS on the right. The mirrored order makes a swap easy to miss, hence a different pattern for
  // each neighbouring column.
  struct Row {
    Case c;
    PairClass pair_class;
    const char* iACS;
    const char* oACS;
    const char* cSCS;
    const char* table;
  };
  const Row rows[] = {
      {record({FR_AMR, "-x------", "x-------", 2, 1}, {UMTS_AMR_2, "-----x--", "------x-", 5, 0}),
       PairClass::amr, "--x-----", "---x----", "----x---",
       "\n\tFR_AMR     \t\t\t\tUMTS_AMR_2 \n"
       "\tMACS = 2\t\t\t\tMACS = 5\n"
       "\tOM   = yes\t\t\t\tOM   = no\n"
       "\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n"
       "12.2\tx\t-\t-\t-\t-\t-\t-\n"
       "10.2\t-\tx\t-\t-\t-\t-\t-\n"
       "7.95\t-\t-\tx\t-\t-\t-\t-\n"
       "7.40\t-\t-\t-\tx\t-\t-\t-\n"
       "6.70\t-\t-\t-\t-\tx\t-\t-\n"
       "5.90\t-\t-\t-\t-\t-\tx\t-\n"
       "5.15\t-\t-\t-\t-\t-\t-\tx\n"
       "4.75\t-\t-\t-\t-\t-\t-\t-\n"},
      {record({OFR_AMR_WB, "-x---", "x----", 1, 0}, {UMTS_AMR_WB, "-x-x-", "x-x-x", 4, 1}),
       PairClass::wb_adaptive, "--x--", "---x-", "----x",
       "\n\tOFR_AMR-WB \t\t\t\tUMTS_AMR-WB\n"
       "\tMACS = 1\t\t\t\tMACS = 4\n"
       "\tOM   = no\t\t\t\tOM   = yes\n"
       "\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n"
       "23.85\tx\t-\t-\t-\t-\t-\tx\n"
       "15.85\t-\tx\t-\t-\t-\tx\t-\n"
       "12.65\t-\t-\tx\t-\t-\t-\tx\n"
       " 8.85\t-\t-\t-\tx\t-\tx\t-\n"
       " 6.60\t-\t-\t-\t-\tx\t-\tx\n"},
  };
  for (const Row& row : rows) {
    // A fresh Decision for each row keeps marks of the previous table from carrying over.
    Decision d;
    d.pair_class = row.pair_class;
    d.iACS = set(row.iACS);
    d.oACS = set(row.oACS);
    d.cSCS = set(row.cSCS);
    EXPECT_EQ(report_text(row.c, d), row.table) << pair_class_name(row.pair_class);
  }
}

// The header shows a hand-filled case as it stands: any MACS as its signed
// number, any OM but 0 as yes, a value that is no type by the fallback name.
TEST(Report, HeaderShowsTheCaseAsItStands) {
  // The sides are filled directly, without record, so values such as MACS -3 or OM 2 reach the
  // report unchanged.
  struct Header {
    Side l, d;
    const char* lines;
  } cases[] = {
      {{FR_AMR, 0x95, 0xff, 10, 0},
       {FR_AMR, 0x95, 0xff, 12, 0},
       "\tMACS = 10\t\t\t\tMACS = 12\n\tOM   = no\t\t\t\tOM   = no\n"},
      {{FR_AMR, 0x95, 0xff, -3, -1},
       {FR_AMR, 0x95, 0xff, 0, 2},
       "\tMACS = -3\t\t\t\tMACS = 0\n\tOM   = yes\t\t\t\tOM   = yes\n"},
      {{HR_AMR, 0x15, 0x3f, INT32_MIN, 0},
       {UMTS_AMR_2, 0x15, 0x3f, INT32_MAX, 1},
       "\tMACS = -2147483648\t\t\t\tMACS = 2147483647\n\tOM   = no\t\t\t\tOM   = yes\n"},
  };
  for (const Header& k : cases) {
    Decision d;
    d.pair_class = PairClass::amr;
    std::string out = report_text({k.l, k.d}, d);
    // No padding is added here, so the match relies on codec_type_name returning names already
    // padded to the column width.
    std::string types = "\n\t" + std::string(codec_type_name(k.l.type)) + "\t\t\t\t" +
                        std::string(codec_type_name(k.d.type)) + "\n";
    // The cut falls before the newline of the blank line above the column titles, so the OM line
    // keeps its own newline and matches the end of k.lines.
    EXPECT_EQ(out.substr(0, out.find("\n\tSCS")), types + k.lines) << k.lines;
    // The ACS and SCS bytes above all have their lowest bit set, in line with the marks expected
    // at 4.75; the three sets left unassigned in the Decision show dashes.
    EXPECT_TRUE(out.ends_with("4.75\tx\tx\t-\t-\t-\tx\tx\n")) << k.lines;
  }
  Decision wb;
  wb.pair_class = PairClass::wb_fixed_rate;
  // Neither value is a codec type, yet a report is still expected, because the table follows
  // pair_class and not the types. Only the types are given, so MACS = 1 comes from the default in
  // Side.
  std::string out = report_text({{CodecType(99)}, {CodecType(-1)}}, wb);
  EXPECT_TRUE(out.starts_with("\n\t????????????\t\t\t\t????????????\n\tMACS = 1\t")) << out;
  EXPECT_EQ(side_text(Side{CodecType(99)}), "????????????");
}

TEST(Report, TableByPair) {
  // 19 AMR pairs, 16 AMR-WB pairs, nothing for the other 109.
  int amr = 0, wb = 0, none = 0;
  // Twelve types on each side give 144 ordered pairs, which the three counts must add up to: 19 +
  // 16 + 109.
  for (int l = 0; l < 12; ++l) {
    for (int d = 0; d < 12; ++d) {
      Case c = {{CodecType(l)}, {CodecType(d)}};
      Decision decision;
      decision.pair_class = classify(c.local.type, c.distant.type);
      std::string out = report_text(c, decision);
      if (out.empty()) {
        // The last row's label tells the tables apart: 4.75 is only in the narrowband one. The
        // leading newline and the tab tie the match to a label at the start of a line.
        ++none;
      } else if (out.find("\n4.75\t") != std::string::npos) {
        ++amr;
      } else {
        // Output with neither label still counts as wideband, but fails here.
        EXPECT_NE(out.find("\n 6.60\t"), std::string::npos);
        ++wb;
      }
    }
  }
  EXPECT_EQ(amr, 19);
  EXPECT_EQ(wb, 16);
  EXPECT_EQ(none, 109);

  // The totals alone would still hold if two pairs traded results, so these name particular pairs.
  // Equal types are not enough (GSM_FR with itself prints nothing), and UMTS_AMR prints with
  // UMTS_AMR_2 in either order but not with FR_AMR.
  struct Pair {
    CodecType l, d;
    bool printed;
  } cases[] = {
      {UMTS_AMR, UMTS_AMR_2, true}, {UMTS_AMR_2, UMTS_AMR, true}, {UMTS_AMR, UMTS_AMR, true},
      {UMTS_AMR, FR_AMR, false},    {HR_AMR, UMTS_AMR, false},    {OHR_AMR, UMTS_AMR, false},
      {GSM_FR, GSM_FR, false},      {FR_AMR, FR_AMR_WB, false},   {UMTS_AMR_2, HR_AMR, true},
  };
  for (const Pair& k : cases) {
    Decision decision;
    decision.pair_class = classify(k.l, k.d);
    EXPECT_EQ(!report_text({{k.l}, {k.d}}, decision).empty(), k.printed) << k.l << " " << k.d;
  }
}

}  // namespace
}  // namespace tfo
