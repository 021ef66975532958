// SPDX-License-Identifier: MIT
// The files of a plan to review through the real binary: --compare of two
// side files with every kind of difference, whole, in text and JSON Lines, and
// the body of its page; --write-sides on the README's network and on a file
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
// alone, X gone and N new. A-B stays immediate on another verdict, B-C goes
// from not possible to immediate, G-G and A-A stay as they were.
const std::string kOldSides =
    "# before\n"
    "A HR_AMR 0\n"
    "B HR_AMR 1\n"
    "C UMTS_AMR_2 12\n"
    "G GSM_EFR 0\n"
    "X UMTS_AMR 2\n";
const std::string kNewSides =
    "# after\n"
    "A HR_AMR 0\n"
    "B HR_AMR -------x ---x-x-x 1 n\n"
    "C UMTS_AMR_2 12\n"
    "G GSM_EFR 0\n"
    "N GSM_FR 0\n";
const std::string kLinks = "A B 30\nB C 7\nG G 1.5\nA A 2\n";

const std::string kKindsHeader =
    "KIND  MEANING                                        BEFORE: LINKS  CALLS   SHARE  AFTER: "
    "LINKS  CALLS   SHARE\n";

std::vector<CommandLineCase> review_cases() {
  return {
      {"CompareText",
       {"--network", "@0", "@2", "--compare=@1"},
       {kOldSides, kNewSides, kLinks},
       "",
       "compare: 3 sides differ, 2 of 4 links differ\n"
       "\n"
       "SIDE  BEFORE                          AFTER\n"
       "B     HR_AMR ---x-x-x ---x-x-x 3 n    HR_AMR -------x ---x-x-x 1 n\n"
       "X     UMTS_AMR -----x-- -----x-- 1 n  (none)\n"
       "N     (none)                          GSM_FR 0\n"
       "\n"
       "LOCAL  DISTANT  CALLS  KIND    VERDICT\n"
       "A      B           30  I -> I  immediate_on_iACS -> immediate_same_ACS\n"
       "B      C            7  - -> I  not_possible_various_reasons -> immediate_FR_HR_matching\n"
       "\n" +
           kKindsHeader +
           "I     immediate TFO, no change needed                            3   33.5   82.7%   "
           "          4   40.5  100.0%\n"
           "O     immediate TFO, then optimisation of the modes              0      0    0.0%   "
           "          0      0    0.0%\n"
           "M     TFO after modification of one or both sides                0      0    0.0%   "
           "          0      0    0.0%\n"
           "R     codec mismatch resolution first                            0      0    0.0%   "
           "          0      0    0.0%\n"
           "-     TFO not possible                                           1      7   17.3%   "
           "          0      0    0.0%\n"
           "calls on immediate links (I, O): before 33.5, after 40.5 of 40.5\n",
       "",
       0},
      {"CompareJson",
       {"--json", "--network", "@0", "@2", "--compare", "@1"},
       {kOldSides, kNewSides, kLinks},
       "",
       "{\"link\":{\"local\":\"A\",\"distant\":\"B\",\"calls\":30,\"before\":{\"kind\":\"I\","
       "\"verdict\":\"immediate_on_iACS\"},\"after\":{\"kind\":\"I\",\"verdict\":"
       "\"immediate_same_ACS\"}}}\n"
       "{\"link\":{\"local\":\"B\",\"distant\":\"C\",\"calls\":7,\"before\":{\"kind\":\"-\","
       "\"verdict\":\"not_possible_various_reasons\"},\"after\":{\"kind\":\"I\",\"verdict\":"
       "\"immediate_FR_HR_matching\"}}}\n"
       "{\"comparison\":{\"links\":4,\"calls\":40.5,\"differing_links\":2,\"sides\":["
       "{\"label\":\"B\",\"before\":{\"type\":\"HR_AMR\",\"ACS\":[\"7.40\",\"5.90\",\"4.75\"],"
       "\"SCS\":[\"7.40\",\"5.90\",\"4.75\"],\"MACS\":3,\"OM\":false},\"after\":{\"type\":"
       "\"HR_AMR\",\"ACS\":[\"4.75\"],\"SCS\":[\"7.40\",\"5.90\",\"4.75\"],\"MACS\":1,\"OM\":"
       "false}},{\"label\":\"X\",\"before\":{\"type\":\"UMTS_AMR\",\"ACS\":[\"5.90\"],\"SCS\":"
       "[\"5.90\"],\"MACS\":1,\"OM\":false},\"after\":null},{\"label\":\"N\",\"before\":null,"
       "\"after\":{\"type\":\"GSM_FR\",\"ACS\":[],\"SCS\":[],\"MACS\":1,\"OM\":false}}],"
       "\"before\":{\"immediate_calls\":33.5,\"kinds\":{\"I\":{\"links\":3,\"calls\":33.5,"
       "\"share\":0.82716},\"O\":{\"links\":0,\"calls\":0,\"share\":0},\"M\":{\"links\":0,"
       "\"calls\":0,\"share\":0},\"R\":{\"links\":0,\"calls\":0,\"share\":0},\"-\":{\"links\":1,"
       "\"calls\":7,\"share\":0.17284}}},\"after\":{\"immediate_calls\":40.5,\"kinds\":{\"I\":"
       "{\"links\":4,\"calls\":40.5,\"share\":1},\"O\":{\"links\":0,\"calls\":0,\"share\":0},"
       "\"M\":{\"links\":0,\"calls\":0,\"share\":0},\"R\":{\"links\":0,\"calls\":0,\"share\":0},"
       "\"-\":{\"links\":0,\"calls\":0,\"share\":0}}}}}\n",
       "",
       0},
      {"CompareSameFileNothingDiffers",
       {"--network", "@0", "@1", "--compare=@0"},
       {"A FR_AMR 1\n", "A A 2\n"},
       "",
       "compare: 0 sides differ, 0 of 1 link differs\n"
       "\n" +
           kKindsHeader +
           "I     immediate TFO, no change needed                            1      2  100.0%   "
           "          1      2  100.0%\n"
           "O     immediate TFO, then optimisation of the modes              0      0    0.0%   "
           "          0      0    0.0%\n"
           "M     TFO after modification of one or both sides                0      0    0.0%   "
           "          0      0    0.0%\n"
           "R     codec mismatch resolution first                            0      0    0.0%   "
           "          0      0    0.0%\n"
           "-     TFO not possible                                           0      0    0.0%   "
           "          0      0    0.0%\n"
           "calls on immediate links (I, O): before 2, after 2 of 2\n",
       "",
       0},
      {"CompareNewSidesFromStandardInput",
       {"--json", "--network", "@0", "@1", "--compare=-"},
       {"A FR_AMR 1\n", "A A 2\n"},
       "A FR_AMR 1\n",
       "{\"comparison\":{\"links\":1,\"calls\":2,\"differing_links\":0,\"sides\":[],\"before\":"
       "{\"immediate_calls\":2,\"kinds\":{\"I\":{\"links\":1,\"calls\":2,\"share\":1},\"O\":"
       "{\"links\":0,\"calls\":0,\"share\":0},\"M\":{\"links\":0,\"calls\":0,\"share\":0},\"R\":"
       "{\"links\":0,\"calls\":0,\"share\":0},\"-\":{\"links\":0,\"calls\":0,\"share\":0}}},"
       "\"after\":{\"immediate_calls\":2,\"kinds\":{\"I\":{\"links\":1,\"calls\":2,\"share\":1},"
       "\"O\":{\"links\":0,\"calls\":0,\"share\":0},\"M\":{\"links\":0,\"calls\":0,\"share\":0},"
       "\"R\":{\"links\":0,\"calls\":0,\"share\":0},\"-\":{\"links\":0,\"calls\":0,\"share\":0}}}}}"
       "\n",
       "",
       0},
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

INSTANTIATE_TEST_SUITE_P(Review, EndToEndCommandLine, testing::ValuesIn(review_cases()),
                         [](const auto& info) { return info.param.name; });

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page: the body after the network page's style, whole.
TEST(EndToEndReview, ComparePageBody) {
  TempFile old_sides(kOldSides);
  TempFile new_sides(kNewSides);
  TempFile links(kLinks);
  Result r = run_tool_on(
      "", Out::file,
      {"--html", "--network", old_sides.path, links.path, "--compare=" + new_sides.path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(r.out.starts_with("<!DOCTYPE html>\n")) << r.out;
  std::size_t body = r.out.find("</style>\n");
  ASSERT_NE(body, std::string::npos);
  const std::string swatch = "<td class=\"kind\"><span class=\"swatch k";
  const std::string zeros =
      "<td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">0</td><td "
      "class=\"num\">0</td></tr>\n";
  EXPECT_EQ(
      r.out.substr(body),
      "</style>\n</head>\n<body class=\"network-page\">\n<main class=\"network-report\">\n"
      "<header><h1>compare: " +
          old_sides.path + " -&gt; " + new_sides.path + ", " + links.path +
          "</h1>\n<p id=\"totals\">3 sides differ, 2 of 4 links differ; calls on immediate links "
          "(I, O): before 33.5, after 40.5 of 40.5</p></header>\n"
          "<section><h2>Calls by kind</h2>\n<table class=\"grid\"><thead><tr><th>kind</th>"
          "<th>meaning</th><th class=\"num\">links before</th><th class=\"num\">calls "
          "before</th><th class=\"num\">links after</th><th class=\"num\">calls after</th></tr>"
          "</thead><tbody>\n<tr>" +
          swatch +
          "0\">I</span></td><td>immediate TFO, no change needed</td><td class=\"num\">3</td>"
          "<td class=\"num\">33.5</td><td class=\"num\">4</td><td class=\"num\">40.5</td></tr>\n"
          "<tr>" +
          swatch + "1\">O</span></td><td>immediate TFO, then optimisation of the modes</td>" +
          zeros + "<tr>" + swatch +
          "2\">M</span></td><td>TFO after modification of one or both sides</td>" + zeros + "<tr>" +
          swatch + "3\">R</span></td><td>codec mismatch resolution first</td>" + zeros + "<tr>" +
          swatch +
          "4\">-</span></td><td>TFO not possible</td><td class=\"num\">1</td><td "
          "class=\"num\">7</td><td class=\"num\">0</td><td class=\"num\">0</td></tr>\n"
          "</tbody></table></section>\n<section><h2>Sides that differ</h2>\n"
          "<table class=\"grid\"><thead><tr><th>side</th><th>before</th><th>after</th></tr>"
          "</thead><tbody>\n"
          "<tr><td>B</td><td>HR_AMR ---x-x-x ---x-x-x 3 n</td><td>HR_AMR -------x ---x-x-x 1 "
          "n</td></tr>\n"
          "<tr><td>X</td><td>UMTS_AMR -----x-- -----x-- 1 n</td><td>(none)</td></tr>\n"
          "<tr><td>N</td><td>(none)</td><td>GSM_FR 0</td></tr>\n"
          "</tbody></table></section>\n<section><h2>Links that differ</h2>\n"
          "<table class=\"grid\"><thead><tr><th>local</th><th>distant</th><th "
          "class=\"num\">calls</th><th>kind before</th><th>kind after</th><th>verdict "
          "before</th><th>verdict after</th></tr></thead><tbody>\n"
          "<tr><td>A</td><td>B</td><td class=\"num\">30</td>" +
          swatch + "0\">I</span></td>" + swatch +
          "0\">I</span></td><td class=\"verdict\">immediate_on_iACS</td><td "
          "class=\"verdict\">immediate_same_ACS</td></tr>\n"
          "<tr><td>B</td><td>C</td><td class=\"num\">7</td>" +
          swatch + "4\">-</span></td>" + swatch +
          "0\">I</span></td><td class=\"verdict\">not_possible_various_reasons</td><td "
          "class=\"verdict\">immediate_FR_HR_matching</td></tr>\n"
          "</tbody></table></section>\n</main>\n</body>\n</html>\n");
}

// Labels and file names reach the page as text, never as markup.
TEST(EndToEndReview, ComparePageEscapesLabels) {
  TempFile old_sides("<b>&x FR_AMR 1\n");
  TempFile new_sides("<b>&x FR_AMR 2\n");
  TempFile links("<b>&x <b>&x\n");
  Result r = run_tool_on(
      "", Out::file,
      {"--html", "--network", old_sides.path, links.path, "--compare=" + new_sides.path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("<b>"), std::string::npos);
  EXPECT_NE(r.out.find("<tr><td>&lt;b&gt;&amp;x</td>"), std::string::npos);
}

// The README's network, planned with at most 3 changes (down to 4.75 kbit/s) and written out: the
// two changed lines, and the file read back gives the plan's after.
TEST(EndToEndReview, WriteSidesOfTheReadmesNetworkGivesThePlansAfter) {
  const std::string dir = TFO_EXAMPLES_DIR;
  TempFile written;
  Result r = run_tool_on("", Out::file,
                         {"--plan=3", "--min-rate=4.75", "--write-sides=" + written.path,
                          "--network", dir + "/units.txt", dir + "/trunks.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      r.out.ends_with("calls on immediate links (I, O): before 188.75, after 195.75 "
                      "(optimal)\nmean rate of the links running TFO: before 6.368, after "
                      "6.786\n"))
      << r.out;
  std::string units = read_file(dir + "/units.txt");
  std::string want = units;
  const std::pair<std::string, std::string> changed[] = {
      {"south    UMTS_AMR_2  -----x-x  x--x-x-x  2     y\n",
       "south UMTS_AMR_2 x--x-x-x x--x-x-x 4 y  # was: UMTS_AMR_2 -----x-x x--x-x-x 2 y\n"},
      {"core-3g  UMTS_AMR_2  12\n",
       "core-3g UMTS_AMR_2 -----x-x -x--xx-x 2 n  # was: UMTS_AMR_2 12\n"},
  };
  for (const auto& [old_line, new_line] : changed) {
    ASSERT_NE(want.find(old_line), std::string::npos);
    want.replace(want.find(old_line), old_line.size(), new_line);
  }
  EXPECT_EQ(read_file(written.path), want);
  Result again =
      run_tool_on("", Out::file, {"--json", "--network", written.path, dir + "/trunks.txt"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find(",\"immediate_calls\":195.75,"), std::string::npos) << again.out;
}

// A file with comments, a blank line and CR LF endings keeps them; the
// changed line keeps its leading blanks, its comment and its CR. Every way
// out writes it (--csv once wrote nothing).
TEST(EndToEndReview, WriteSidesKeepsCommentsAndLineEndings) {
  TempFile sides(
      "# units\r\n"
      "edge  HR_AMR 0\r\n"
      "\r\n"
      "  core HR_AMR 1 # the core\r\n"
      "core-3g UMTS_AMR_2 12");
  TempFile links("edge core 30\ncore core-3g 7\n");
  for (const char* mode : {"--json", "--csv", "--html", "--color=never"}) {
    SCOPED_TRACE(mode);
    TempFile written;
    Result r = run_tool_on("", Out::file,
                           {mode, "--plan=1", "--min-rate=4.75", "--write-sides=" + written.path,
                            "--network", sides.path, links.path});
    ASSERT_EQ(r.status, 0) << r.err;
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
