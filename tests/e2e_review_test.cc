// SPDX-License-Identifier: MIT
// The files of a plan to review through the real binary: --compare of two
// side files with every kind of difference (kind, verdict, rate, rate after
// the optimisation), whole, in text and JSON Lines, and the body of its page,
// and --csv refused with it; --write-sides on the README's network and on a file
// with comments and CR LF endings, whose written bytes and read-back report
// are compared whole.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e_util.h"

namespace tfo {
namespace {

using test::CommandLineCase;
using test::EndToEndCommandLine;
using test::Out;
using test::Result;
using test::run_tool_on;
using test::TempFile;
using test::usage_error;

// Before: B with three modes, X a side no link uses. After: B with 4.75
// alone, X gone and N new, Q another configuration. A-B stays immediate on
// another verdict, B-C goes from not possible to immediate, F-B keeps its
// kind and verdict but runs at 4.75 in place of 7.40, P-Q keeps kind O and
// its rate but is optimised to 10.2 in place of 12.2; G-G and A-A stay as
// they were.
const std::string kOldSides =
    "# before\n"
    "A HR_AMR 0\n"
    "B HR_AMR 1\n"
    "C UMTS_AMR_2 12\n"
    "F FR_AMR 1\n"
    "G GSM_EFR 0\n"
    "P FR_AMR 11\n"
    "Q FR_AMR 1\n"
    "X UMTS_AMR 2\n";
// B is written out as ACS, SCS, MACS and OM, because only its ACS shrinks, from 7.40, 5.90 and
// 4.75 to 4.75 alone, and its MACS from 3 to 1. N stands last here and is also reported last,
// after X: the sides of the old file come first in the old order, then those found only in the new
// one.
const std::string kNewSides =
    "# after\n"
    "A HR_AMR 0\n"
    "B HR_AMR -------x ---x-x-x 1 n\n"
    "C UMTS_AMR_2 12\n"
    "F FR_AMR 1\n"
    "G GSM_EFR 0\n"
    "P FR_AMR 11\n"
    "Q FR_AMR 15\n"
    "N GSM_FR 0\n";
const std::string kLinks = "A B 30\nB C 7\nG G 1.5\nA A 2\nF B 100\nP Q 4\n";

// The kinds' header of two networks whose widest calls have 5 characters,
// and whose widest mean rate before has `before_rate` columns.
std::string kinds_header(std::size_t before_rate = 9) {
  // The default 9 is the width of "MEAN RATE" itself, and a smaller value would wrap around in the
  // subtraction below. A rate such as "5.90->12.2" takes 10 columns and so adds one blank. The
  // last column is not padded, so the rates after need no width of their own.
  return "KIND  MEANING                                        BEFORE: LINKS  CALLS   SHARE  "
         "MEAN RATE" +
         std::string(before_rate - 9, ' ') + "  AFTER: LINKS  CALLS   SHARE  MEAN RATE\n";
}

// The rows of the kinds O, M, R and - when no link of either network has
// them, for networks whose widest calls have 5 characters.
const std::string kNoOtherKinds =
    "O     immediate TFO, then optimisation of the modes              0      0    0.0%  -  "
    "                   0      0    0.0%  -\n"
    "M     TFO after modification of one or both sides                0      0    0.0%  -  "
    "                   0      0    0.0%  -\n"
    "R     codec mismatch resolution first                            0      0    0.0%  -  "
    "                   0      0    0.0%  -\n"
    "-     TFO not possible                                           0      0    0.0%  -  "
    "                   0      0    0.0%  -\n";

// A kind without links in JSON.
const std::string kNoLinksJson =
    "{\"links\":0,\"calls\":0,\"share\":0,\"mean_rate\":null,"
    "\"mean_rate_after\":null}";

std::vector<CommandLineCase> review_cases() {
  return {
      {"CompareText",
       {"--network", "@0", "@2", "--compare=@1"},
       {kOldSides, kNewSides, kLinks},
       "",
       "compare: 4 sides differ, 4 of 6 links differ\n"
       "\n"
       "SIDE  BEFORE                          AFTER\n"
       "B     HR_AMR ---x-x-x ---x-x-x 3 n    HR_AMR -------x ---x-x-x 1 n\n"
       "Q     FR_AMR x--x-x-x x--x-x-x 4 n    FR_AMR x-x--x-x xxxxxx-x 4 y\n"
       "X     UMTS_AMR -----x-- -----x-- 1 n  (none)\n"
       "N     (none)                          GSM_FR 0\n"
       "\n"
       "LOCAL  DISTANT  CALLS  KIND    RATE                      VERDICT\n"
       "A      B           30  I -> I  4.75 -> 4.75              immediate_on_iACS -> "
       "immediate_same_ACS\n"
       "B      C            7  - -> I  - -> 4.75                 not_possible_various_reasons -> "
       "immediate_FR_HR_matching\n"
       "F      B          100  I -> I  7.40 -> 4.75              immediate_FR_HR_matching -> "
       "immediate_FR_HR_matching\n"
       "P      Q            4  O -> O  5.90->12.2 -> 5.90->10.2  immediate_then_oACS -> "
       "immediate_then_oACS\n"
       "\n" +
           kinds_header(10) +
           "I     immediate TFO, no change needed                            4  133.5   92.4%  "
           "6.819                  5  140.5   97.2%  4.83\n"
           "O     immediate TFO, then optimisation of the modes              1      4    2.8%  "
           "5.90->12.2             1      4    2.8%  5.90->10.2\n"
           "M     TFO after modification of one or both sides                0      0    0.0%  "
           "-                      0      0    0.0%  -\n"
           "R     codec mismatch resolution first                            0      0    0.0%  "
           "-                      0      0    0.0%  -\n"
           "-     TFO not possible                                           1      7    4.8%  "
           "-                      0      0    0.0%  -\n"
           "calls on immediate links (I, O): before 137.5, after 144.5 of 144.5\n"
           "mean rate of the links running TFO: before 6.792->6.975, after 4.859->4.978\n",
       "",
       0},
      {"CompareJson",
       {"--json", "--network", "@0", "@2", "--compare", "@1"},
       {kOldSides, kNewSides, kLinks},
       "",
       "{\"link\":{\"local\":\"A\",\"distant\":\"B\",\"calls\":30,\"before\":{\"kind\":\"I\","
       "\"verdict\":\"immediate_on_iACS\",\"rate\":4.75,\"rate_after\":4.75},\"after\":{\"kind\":"
       "\"I\",\"verdict\":\"immediate_same_ACS\",\"rate\":4.75,\"rate_after\":4.75}}}\n"
       "{\"link\":{\"local\":\"B\",\"distant\":\"C\",\"calls\":7,\"before\":{\"kind\":\"-\","
       "\"verdict\":\"not_possible_various_reasons\",\"rate\":null,\"rate_after\":null},"
       "\"after\":{\"kind\":\"I\",\"verdict\":\"immediate_FR_HR_matching\",\"rate\":4.75,"
       "\"rate_after\":4.75}}}\n"
       "{\"link\":{\"local\":\"F\",\"distant\":\"B\",\"calls\":100,\"before\":{\"kind\":\"I\","
       "\"verdict\":\"immediate_FR_HR_matching\",\"rate\":7.40,\"rate_after\":7.40},\"after\":"
       "{\"kind\":\"I\",\"verdict\":\"immediate_FR_HR_matching\",\"rate\":4.75,\"rate_after\":"
       "4.75}}}\n"
       "{\"link\":{\"local\":\"P\",\"distant\":\"Q\",\"calls\":4,\"before\":{\"kind\":\"O\","
       "\"verdict\":\"immediate_then_oACS\",\"rate\":5.90,\"rate_after\":12.2},\"after\":"
       "{\"kind\":\"O\",\"verdict\":\"immediate_then_oACS\",\"rate\":5.90,\"rate_after\":10.2}}}"
       "\n"
       "{\"comparison\":{\"links\":6,\"calls\":144.5,\"differing_links\":4,\"sides\":["
       "{\"label\":\"B\",\"before\":{\"type\":\"HR_AMR\",\"ACS\":[\"7.40\",\"5.90\",\"4.75\"],"
       "\"SCS\":[\"7.40\",\"5.90\",\"4.75\"],\"MACS\":3,\"OM\":false},\"after\":{\"type\":"
       "\"HR_AMR\",\"ACS\":[\"4.75\"],\"SCS\":[\"7.40\",\"5.90\",\"4.75\"],\"MACS\":1,\"OM\":"
       "false}},{\"label\":\"Q\",\"before\":{\"type\":\"FR_AMR\",\"ACS\":[\"12.2\",\"7.40\","
       "\"5.90\",\"4.75\"],\"SCS\":[\"12.2\",\"7.40\",\"5.90\",\"4.75\"],\"MACS\":4,\"OM\":false},"
       "\"after\":{\"type\":\"FR_AMR\",\"ACS\":[\"12.2\",\"7.95\",\"5.90\",\"4.75\"],\"SCS\":["
       "\"12.2\",\"10.2\",\"7.95\",\"7.40\",\"6.70\",\"5.90\",\"4.75\"],\"MACS\":4,\"OM\":true}},"
       "{\"label\":\"X\",\"before\":{\"type\":\"UMTS_AMR\",\"ACS\":[\"5.90\"],\"SCS\":"
       "[\"5.90\"],\"MACS\":1,\"OM\":false},\"after\":null},{\"label\":\"N\",\"before\":null,"
       "\"after\":{\"type\":\"GSM_FR\",\"ACS\":[],\"SCS\":[],\"MACS\":1,\"OM\":false}}],"
       "\"before\":{\"immediate_calls\":137.5,\"mean_rate\":6.792,\"mean_rate_after\":6.975,"
       "\"kinds\":{\"I\":{\"links\":4,\"calls\":133.5,\"share\":0.923875,\"mean_rate\":6.819,"
       "\"mean_rate_after\":6.819},\"O\":{\"links\":1,\"calls\":4,\"share\":0.027682,"
       "\"mean_rate\":5.90,\"mean_rate_after\":12.2},\"M\":" +
           kNoLinksJson + ",\"R\":" + kNoLinksJson +
           ",\"-\":{\"links\":1,\"calls\":7,\"share\":0.048443,\"mean_rate\":null,"
           "\"mean_rate_after\":null}}},\"after\":{\"immediate_calls\":144.5,\"mean_rate\":4.859,"
           "\"mean_rate_after\":4.978,\"kinds\":{\"I\":{\"links\":5,\"calls\":140.5,\"share\":"
           "0.972318,\"mean_rate\":4.83,\"mean_rate_after\":4.83},\"O\":{\"links\":1,\"calls\":4,"
           "\"share\":0.027682,\"mean_rate\":5.90,\"mean_rate_after\":10.2},\"M\":" +
           kNoLinksJson + ",\"R\":" + kNoLinksJson + ",\"-\":" + kNoLinksJson + "}}}}\n",
       "",
       0},
      {"CompareSameFileNothingDiffers",
       {"--network", "@0", "@1", "--compare=@0"},
       {"A FR_AMR 1\n", "A A 2\n"},
       "",
       "compare: 0 sides differ, 0 of 1 link differs\n"
       "\n" +
           kinds_header() +
           "I     immediate TFO, no change needed                            1      2  100.0%  "
           "12.2                  1      2  100.0%  12.2\n" +
           kNoOtherKinds +
           "calls on immediate links (I, O): before 2, after 2 of 2\n"
           "mean rate of the links running TFO: before 12.2, after 12.2\n",
       "",
       0},
      // A side only in the old file and one only in the new: no link differs.
      {"CompareSidesDifferNoLinkDoes",
       {"--network", "@0", "@2", "--compare=@1"},
       {"A HR_AMR 1\nX GSM_FR 0\n", "N GSM_EFR 0\nA HR_AMR 1\n", "A A 3\n"},
       "",
       "compare: 2 sides differ, 0 of 1 link differs\n"
       "\n"
       "SIDE  BEFORE    AFTER\n"
       "X     GSM_FR 0  (none)\n"
       "N     (none)    GSM_EFR 0\n"
       "\n" +
           kinds_header() +
           "I     immediate TFO, no change needed                            1      3  100.0%  "
           "7.40                  1      3  100.0%  7.40\n" +
           kNoOtherKinds +
           "calls on immediate links (I, O): before 3, after 3 of 3\n"
           "mean rate of the links running TFO: before 7.40, after 7.40\n",
       "",
       0},
      {"CompareNewSidesFromStandardInput",
       {"--json", "--network", "@0", "@1", "--compare=-"},
       {"A FR_AMR 1\n", "A A 2\n"},
       "A FR_AMR 1\n",
       "{\"comparison\":{\"links\":1,\"calls\":2,\"differing_links\":0,\"sides\":[],\"before\":"
       "{\"immediate_calls\":2,\"mean_rate\":12.2,\"mean_rate_after\":12.2,\"kinds\":{\"I\":"
       "{\"links\":1,\"calls\":2,\"share\":1,\"mean_rate\":12.2,\"mean_rate_after\":12.2},"
       "\"O\":" +
           kNoLinksJson + ",\"M\":" + kNoLinksJson + ",\"R\":" + kNoLinksJson +
           ",\"-\":" + kNoLinksJson +
           "}},\"after\":{\"immediate_calls\":2,\"mean_rate\":12.2,\"mean_rate_after\":12.2,"
           "\"kinds\":{\"I\":{\"links\":1,\"calls\":2,\"share\":1,\"mean_rate\":12.2,"
           "\"mean_rate_after\":12.2},\"O\":" +
           kNoLinksJson + ",\"M\":" + kNoLinksJson + ",\"R\":" + kNoLinksJson +
           ",\"-\":" + kNoLinksJson + "}}}}\n",
       "",
       0},
      // The comparison has no table of its own: --csv is refused, not ignored.
      {"CompareRefusesCsv",
       {"--csv", "--network", "@0", "@1", "--compare=@0"},
       {"A FR_AMR 1\n", "A A 2\n"},
       "",
       "",
       usage_error("--compare and --csv exclude each other"),
       2},
      // Both files' bad lines, the new file's named by its own name; a label
      // the new file lacks is an unknown label of the link file.
      {"CompareBadLinesOfBothFiles",
       {"--network", "@0", "@2", "--compare=@1"},
       {"A FR_AMR 1\nB FR_AMR\n", "A FR_AMR 99\n", "A A\n"},
       "",
       "",
       "tfo-decide: @0:2: FR_AMR needs a configuration number after it (0 to 15) or its ACS, "
       "SCS, MACS and OM\n"
       "tfo-decide: @1:1: FR_AMR has no preferred configuration 99; it has 0 to 15\n",
       1},
      {"CompareLabelMissingFromTheNewFile",
       {"--network", "@0", "@2", "--compare=@1"},
       {"A FR_AMR 1\nB FR_AMR 1\n", "A FR_AMR 1\n", "A B\n"},
       "",
       "",
       "tfo-decide: @2:1: unknown label 'B'\n",
       1},
      {"CompareUnreadable",
       {"--network", "@0", "@1", "--compare=/nonexistent/new"},
       {"A FR_AMR 1\n", "A A\n"},
       "",
       "",
       "tfo-decide: /nonexistent/new: No such file or directory\n",
       2},
      {"WriteSidesNeedsPlan",
       {"--write-sides=x", "--network", "@0", "@1"},
       {"", ""},
       "",
       "",
       usage_error("--write-sides needs --plan"),
       2},
      {"WriteSidesOverAnInput",
       {"--plan", "--write-sides=@1", "--network", "@0", "@1"},
       {"A FR_AMR 1\n", "A A\n"},
       "",
       "",
       "tfo-decide: @1: is an input file, not overwritten\n",
       2},
  };
}

// These cases have no test body here: they run through OutputAndStatus in e2e_options_test.cc, so
// that file must be linked into the same program.
INSTANTIATE_TEST_SUITE_P(Review, EndToEndCommandLine, testing::ValuesIn(review_cases()),
                         [](const auto& info) { return info.param.name; });

// Binary mode keeps CR LF as it is on every platform, which the comparison of line endings below
// relies on. A file that cannot be opened gives an empty string, so it shows up as a mismatch and
// not as an error of its own.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page: the body after the network page's style, whole.
TEST(EndToEndReview, ComparePageBody) {
  // The same three inputs as CompareText, so the figures on the page must be the ones in the text
  // report. The tool is run directly and not through a CommandLineCase, because only a part of its
  // output is compared.
  TempFile old_sides(kOldSides);
  TempFile new_sides(kNewSides);
  TempFile links(kLinks);
  Result r = run_tool_on(
      "", Out::file,
      {"--html", "--network", old_sides.path, links.path, "--compare=" + new_sides.path});
  // Stops here on failure, since comparing a page that was never written would only bury the
  // tool's own message.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(r.out.starts_with("<!DOCTYPE html>\n")) << r.out;
  // The style sheet is left out of the comparison, so it can change without touching this test.
  // The check that follows must be fatal: substr throws when its start is past the end of the
  // string.
  std::size_t body = r.out.find("</style>\n");
  ASSERT_NE(body, std::string::npos);
  // Ends in the middle of the class attribute on purpose. What is appended completes it: with
  // "0\">I" the class becomes "swatch k0" and the cell's text I.
  const std::string swatch = "<td class=\"kind\"><span class=\"swatch k";
  // The six number cells of a kind that no link has on either side, and the end of the row: links,
  // calls and mean rate before, then the same after. A mean over no calls is shown as "-" and not
  // as 0.
  const std::string zeros =
      "<td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">-</td><td "
      "class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">-</td></tr>\n";
  // A link's cells from its calls to its verdicts; a kind as its class number and letter ("0\">I").
  auto link_cells = [&](const std::string& calls, const std::string& kind_before,
                        const std::string& kind_after, const std::string& rate_before,
                        const std::string& rate_after, const std::string& verdict_before,
                        const std::string& verdict_after) {
    // Starts after the two label cells, which the caller writes together with the opening of the
    // row, and closes the row itself. Before and after alternate within each pair: kinds, then
    // rates, then verdicts.
    return "<td class=\"num\">" + calls + "</td>" + swatch + kind_before + "</span></td>" + swatch +
           kind_after + "</span></td><td class=\"num\">" + rate_before + "</td><td class=\"num\">" +
           rate_after + "</td><td class=\"verdict\">" + verdict_before +
           "</td><td class=\"verdict\">" + verdict_after + "</td></tr>\n";
  };
  // The class numbers follow the order of the kinds in the table, I, O, M, R and -, from 0 to 4. M
  // and R have no differing link, so their numbers 2 and 3 appear only in the table of kinds
  // below.
  const std::string kind_i = "0\">I";
  const std::string kind_o = "1\">O";
  const std::string kind_none = "4\">-";
  // The arrows of the text report appear here as "-&gt;", in rates as well as in the heading. The
  // row of kind "-" is spelt out because it has a link before and none after, so the row of zeros
  // does not fit it. G-G and A-A count in the table of kinds but are missing from the last table,
  // since nothing about them changed. The temporary paths are inserted as they are, so they must
  // hold no character that HTML escapes.
  EXPECT_EQ(
      r.out.substr(body),
      "</style>\n</head>\n<body class=\"network-page\">\n<main class=\"network-report\">\n"
      "<header><h1>compare: " +
          old_sides.path + " -&gt; " + new_sides.path + ", " + links.path +
          "</h1>\n<p id=\"totals\">4 sides differ, 4 of 6 links differ; calls on immediate links "
          "(I, O): before 137.5, after 144.5 of 144.5; mean rate of the links running TFO: "
          "before 6.792-&gt;6.975, after 4.859-&gt;4.978</p></header>\n"
          "<section><h2>Calls by kind</h2>\n<table class=\"grid\"><thead><tr><th>kind</th>"
          "<th>meaning</th><th class=\"num\">links before</th><th class=\"num\">calls "
          "before</th><th class=\"num\">mean rate before</th><th class=\"num\">links after</th>"
          "<th class=\"num\">calls after</th><th class=\"num\">mean rate after</th></tr>"
          "</thead><tbody>\n<tr>" +
          swatch +
          "0\">I</span></td><td>immediate TFO, no change needed</td><td class=\"num\">4</td>"
          "<td class=\"num\">133.5</td><td class=\"num\">6.819</td><td class=\"num\">5</td>"
          "<td class=\"num\">140.5</td><td class=\"num\">4.83</td></tr>\n"
          "<tr>" +
          swatch +
          "1\">O</span></td><td>immediate TFO, then optimisation of the modes</td>"
          "<td class=\"num\">1</td><td class=\"num\">4</td><td class=\"num\">5.90-&gt;12.2</td>"
          "<td class=\"num\">1</td><td class=\"num\">4</td><td class=\"num\">5.90-&gt;10.2</td>"
          "</tr>\n<tr>" +
          swatch + "2\">M</span></td><td>TFO after modification of one or both sides</td>" + zeros +
          "<tr>" + swatch + "3\">R</span></td><td>codec mismatch resolution first</td>" + zeros +
          "<tr>" + swatch +
          "4\">-</span></td><td>TFO not possible</td><td class=\"num\">1</td><td "
          "class=\"num\">7</td><td class=\"num\">-</td><td class=\"num\">0</td><td "
          "class=\"num\">0</td><td class=\"num\">-</td></tr>\n"
          "</tbody></table></section>\n<section><h2>Sides that differ</h2>\n"
          "<table class=\"grid\"><thead><tr><th>side</th><th>before</th><th>after</th></tr>"
          "</thead><tbody>\n"
          "<tr><td>B</td><td>HR_AMR ---x-x-x ---x-x-x 3 n</td><td>HR_AMR -------x ---x-x-x 1 "
          "n</td></tr>\n"
          "<tr><td>Q</td><td>FR_AMR x--x-x-x x--x-x-x 4 n</td><td>FR_AMR x-x--x-x xxxxxx-x 4 "
          "y</td></tr>\n"
          "<tr><td>X</td><td>UMTS_AMR -----x-- -----x-- 1 n</td><td>(none)</td></tr>\n"
          "<tr><td>N</td><td>(none)</td><td>GSM_FR 0</td></tr>\n"
          "</tbody></table></section>\n<section><h2>Links that differ</h2>\n"
          "<table class=\"grid\"><thead><tr><th>local</th><th>distant</th><th "
          "class=\"num\">calls</th><th>kind before</th><th>kind after</th><th class=\"num\">rate "
          "before</th><th class=\"num\">rate after</th><th>verdict before</th><th>verdict "
          "after</th></tr></thead><tbody>\n"
          "<tr><td>A</td><td>B</td>" +
          link_cells("30", kind_i, kind_i, "4.75", "4.75", "immediate_on_iACS",
                     "immediate_same_ACS") +
          "<tr><td>B</td><td>C</td>" +
          link_cells("7", kind_none, kind_i, "-", "4.75", "not_possible_various_reasons",
                     "immediate_FR_HR_matching") +
          "<tr><td>F</td><td>B</td>" +
          link_cells("100", kind_i, kind_i, "7.40", "4.75", "immediate_FR_HR_matching",
                     "immediate_FR_HR_matching") +
          "<tr><td>P</td><td>Q</td>" +
          link_cells("4", kind_o, kind_o, "5.90-&gt;12.2", "5.90-&gt;10.2", "immediate_then_oACS",
                     "immediate_then_oACS") +
          "</tbody></table></section>\n</main>\n</body>\n</html>\n");
}

// Labels and file names reach the page as text, never as markup.
TEST(EndToEndReview, ComparePageEscapesLabels) {
  // The label has both a tag and an ampersand, and no blank, since blanks separate the fields of a
  // line. The configuration changes from 1 to 2 so that the side counts as different and its label
  // gets a row of its own.
  TempFile old_sides("<b>&x FR_AMR 1\n");
  TempFile new_sides("<b>&x FR_AMR 2\n");
  TempFile links("<b>&x <b>&x\n");
  Result r = run_tool_on(
      "", Out::file,
      {"--html", "--network", old_sides.path, links.path, "--compare=" + new_sides.path});
  ASSERT_EQ(r.status, 0) << r.err;
  // The closing bracket matters: "<b>" does not match the page's own "<body", so a single hit
  // anywhere means that a label came through as markup.
  EXPECT_EQ(r.out.find("<b>"), std::string::npos);
  // Also catches escaping done twice or in the wrong order: replacing "&" after "<" would turn the
  // label into "&amp;lt;b" and so on.
  EXPECT_NE(r.out.find("<tr><td>&lt;b&gt;&amp;x</td>"), std::string::npos);
}

// The README's network, planned with at most 3 changes (down to 4.75 kbit/s) and written out: the
// two changed lines, and the file read back gives the plan's after.
TEST(EndToEndReview, WriteSidesOfTheReadmesNetworkGivesThePlansAfter) {
  // The example files themselves are the input, so an edit to them can change the plan and the
  // figures expected below.
  const std::string dir = TFO_EXAMPLES_DIR;
  // Creates an empty file whose path the tool is then given to write. An output file that already
  // exists is thus accepted; only one that is also an input is refused, as WriteSidesOverAnInput
  // shows.
  TempFile written;
  Result r = run_tool_on("", Out::file,
                         {"--plan=3", "--min-rate=4.75", "--write-sides=" + written.path,
                          "--network", dir + "/units.txt", dir + "/trunks.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the end of the report is compared: the totals after the plan. The 195.75 calls are the
  // figure that the written file must give again when it is read back.
  EXPECT_TRUE(
      r.out.ends_with("calls on immediate links (I, O): before 188.75, after 195.75 "
                      "(optimal)\nmean rate of the links running TFO: before 6.368, after "
                      "6.786\n"))
      << r.out;
  // The expected file is the example itself with two lines replaced, so every other line, with its
  // comments and its spacing, must come back byte for byte.
  std::string units = read_file(dir + "/units.txt");
  std::string want = units;
  // Each pair is a line as it stands in the example and as it must be written. The columns' extra
  // blanks shrink to one, and the old configuration is kept after "# was:", also with single
  // blanks. South goes from two active modes to four, so its MACS rises from 2 to 4. Core-3g had
  // only a configuration number and gets the full form in its place. Two lines change although the
  // plan allows three.
  const std::pair<std::string, std::string> changed[] = {
      {"south    UMTS_AMR_2  -----x-x  x--x-x-x  2     y\n",
       "south UMTS_AMR_2 x--x-x-x x--x-x-x 4 y  # was: UMTS_AMR_2 -----x-x x--x-x-x 2 y\n"},
      {"core-3g  UMTS_AMR_2  12\n",
       "core-3g UMTS_AMR_2 -----x-x -x--xx-x 2 n  # was: UMTS_AMR_2 12\n"},
  };
  for (const auto& [old_line, new_line] : changed) {
    // Fails with a clear check if the example no longer holds the line; without it, replace would
    // throw on a position past the end.
    ASSERT_NE(want.find(old_line), std::string::npos);
    want.replace(want.find(old_line), old_line.size(), new_line);
  }
  EXPECT_EQ(read_file(written.path), want);
  // A plain report without --plan: the figure has to come from the written sides alone, with the
  // same links as before.
  Result again =
      run_tool_on("", Out::file, {"--json", "--network", written.path, dir + "/trunks.txt"});
  ASSERT_EQ(again.status, 0) << again.err;
  // The comma at the end closes the number, so 195.751 would not pass for 195.75.
  EXPECT_NE(again.out.find(",\"immediate_calls\":195.75,"), std::string::npos) << again.out;
}

// A file with comments, a blank line and CR LF endings keeps them; the
// changed line keeps its leading blanks, its comment and its CR. Every way
// out writes it (--csv once wrote nothing).
TEST(EndToEndReview, WriteSidesKeepsCommentsAndLineEndings) {
  // Each line tests something different: a comment alone, a line that stays as it is, a blank
  // line, a line with leading blanks and a comment of its own, and a last line with neither CR nor
  // line feed, which must not gain one.
  TempFile sides(
      "# units\r\n"
      "edge  HR_AMR 0\r\n"
      "\r\n"
      "  core HR_AMR 1 # the core\r\n"
      "core-3g UMTS_AMR_2 12");
  // Core is on both links, so a change to this one side bears on all 37 calls.
  TempFile links("edge core 30\ncore core-3g 7\n");
  // The ways out are JSON Lines, CSV, the page and plain text, for which --color=never stands. The
  // plan and the written file must be the same for all four, so the expected bytes are given once.
  for (const char* mode : {"--json", "--csv", "--html", "--color=never"}) {
    SCOPED_TRACE(mode);
    // A fresh file for each mode: one that writes nothing leaves it empty and fails, where a
    // shared file would still hold the bytes of the mode before.
    TempFile written;
    // With --plan=1 at most one side may change, so exactly one line of the file is expected to
    // differ.
    Result r = run_tool_on("", Out::file,
                           {mode, "--plan=1", "--min-rate=4.75", "--write-sides=" + written.path,
                            "--network", sides.path, links.path});
    ASSERT_EQ(r.status, 0) << r.err;
    // The old configuration goes between the new one and the line's own comment, and the CR stays
    // at the very end. HR_AMR 1 stands for ---x-x-x ---x-x-x 3 n, so the change drops 7.40 from
    // the active modes and lowers MACS from 3 to 2, while the supported modes stay the same.
    EXPECT_EQ(read_file(written.path),
              "# units\r\n"
              "edge  HR_AMR 0\r\n"
              "\r\n"
              "  core HR_AMR -----x-x ---x-x-x 2 n  # was: HR_AMR 1  # the core\r\n"
              "core-3g UMTS_AMR_2 12");
  }
}

}  // namespace
}  // namespace tfo
