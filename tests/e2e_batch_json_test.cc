// SPDX-License-Identifier: MIT
// The answers in other forms through the real binary: --batch, --json
// (JSON Lines), and the steps and changes that --explain and --suggest add.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <ios>
#include <iterator>
#include <string>
#include <vector>

#include "e2e_util.h"

namespace tfo {
namespace {

using test::CommandLineCase;
using test::EndToEndCommandLine;
using test::fr12_hr10_answer;
using test::kFr12Hr10;
using test::kGsmAnswer;
using test::many_kinds_of_lines;
using test::Out;
using test::Result;
using test::run_tool;
using test::run_tool_on;

// Runs the tool on short scripts and checks what it prints and how it exits. Each row of two
// tables gives arguments, files and standard input with the output, errors and exit status they
// must lead to; one table is about reading and numbering lines, the other about the forms of the
// answers. Both build their expected text from a few shared answers, such as this object. The
// tests after them look for single members, compare several threads with one, and match a stored
// output.
const std::string kFr12Hr10Json =
    R"({"source":"-","line":1,"input":"FR_AMR 12 HR_AMR 10","accepted":true,)"
    R"("pair_class":"amr","verdict":"immediate_FR_HR_matching","kind":"I",)"
    R"("text":"Immediate TFO on iACS; FR-HR Matching; no further optimisation",)"
    R"("iACS":["6.70","5.90","4.75"],"oACS":["6.70","5.90","4.75"],"cSCS":["6.70","5.90","4.75"],)"
    R"("cMACS":4,"local":{"type":"FR_AMR","ACS":["10.2","6.70","5.90","4.75"],)"
    R"("SCS":["10.2","6.70","5.90","4.75"],"MACS":4,"OM":false},)"
    R"("distant":{"type":"HR_AMR","ACS":["7.40","6.70","5.90","4.75"],)"
    R"("SCS":["7.40","6.70","5.90","4.75"],"MACS":4,"OM":false}})"
    "\n";

// The JSON object of "GSM_FR 1 GSM_FR 1" (with text after it) on the line.
std::string gsm_json(int line, const std::string& after = "") {
  // The text is joined on with a single space and is not escaped, so it must need no JSON escapes,
  // and the line it stands for must have exactly one space there. With after "0" the input is
  // "GSM_FR 1 GSM_FR 1 0".
  std::string input = "GSM_FR 1 GSM_FR 1" + (after.empty() ? "" : " " + after);
  // The "ignored" member is there only when text followed the distant side, and then stands
  // between "input" and "accepted". GSM types have no mode sets, so the lists are empty and cMACS
  // is 0, although each side's own MACS is 1.
  return R"({"source":"-","line":)" + std::to_string(line) + R"(,"input":")" + input + "\"" +
         (after.empty() ? "" : R"(,"ignored":")" + after + "\"") +
         R"(,"accepted":true,"pair_class":"same_gsm","verdict":"immediate_same_gsm","kind":"I",)"
         R"("text":"Immediate TFO","iACS":[],"oACS":[],"cSCS":[],"cMACS":0,)"
         R"("local":{"type":"GSM_FR","ACS":[],"SCS":[],"MACS":1,"OM":false},)"
         R"("distant":{"type":"GSM_FR","ACS":[],"SCS":[],"MACS":1,"OM":false}})"
         "\n";
}

// The same words that gsm_json writes as its input. Rows feed this line and expect that object, so
// the two change together.
const std::string kGsm = "GSM_FR 1 GSM_FR 1";

// The answers for scripts read whole lines, skip blank and "#" lines and a
// byte-order mark, name the text after the distant side and number the
// lines from --first-line; the dialogue does none of it.
std::vector<CommandLineCase> whole_line_cases() {
  // What batch mode prints when this line is the first of standard input: source, line number and
  // the line itself, then the answer.
  const std::string G = "-:1: " + kGsm + "\n" + kGsmAnswer;
  // For lines that fit no input format. A line that has the form but begins with a name not in the
  // list, such as "FOO 1 GSM_FR 1", gets "unknown local Codec Type" instead.
  const std::string not_supported =
      "ERROR! This combination of parameters is not supported by this program";
  // U+FEFF in UTF-8. Where it is not skipped it stays part of the first word, so the line after it
  // fails with an unknown local Codec Type rather than as an unsupported format.
  const std::string bom = "\xEF\xBB\xBF";
  return {
      {"scripts_skip_blank_and_hash_lines_and_a_byte_order_mark",
       {"--batch"},
       {},
       bom + kGsm + "\n\n \t\r\n# a header\n  #no space needed\r\n" + kGsm + "\n",
       G + "-:6: " + kGsm + "\n" + kGsmAnswer,
       "",
       0},
      {"json_skips_them_too",
       {"--json"},
       {},
       bom + kGsm + "\n\n\t\n#\n" + kGsm,
       gsm_json(1) + gsm_json(5),
       "",
       0},
      // A mark at the start of each file, not after it; ";" still starts a comment.
      {"byte_order_mark_at_the_start_of_each_file_only",
       {"--batch", "@0", "@1"},
       {bom + "; notes\n" + kGsm + "\n" + bom + kGsm + "\n", bom + kGsm + "\n"},
       "",
       "@0:2: " + kGsm + "\n" + kGsmAnswer + "@0:3: " + bom + kGsm + "\n@1:1: " + kGsm + "\n" +
           kGsmAnswer,
       "tfo-decide: @0:3: ERROR: unknown local Codec Type\n",
       1},
      // A piece of a larger input that begins at a later line begins mid-file.
      {"byte_order_mark_kept_on_a_later_first_line",
       {"--batch", "--first-line=2"},
       {},
       bom + kGsm + "\n",
       "-:2: " + bom + kGsm + "\n",
       "tfo-decide: -:2: ERROR: unknown local Codec Type\n",
       1},
      // Lines of vertical tabs or form feeds are not blank: a line fits no format.
      {"a_form_feed_line_is_no_blank_line",
       {"--batch"},
       {},
       "\f\n",
       "-:1: \f\n",
       "tfo-decide: -:1: " + not_supported + "\n",
       1},
      {"text_after_the_distant_side_warned_in_batch",
       {"--batch"},
       {},
       kGsm + " 0\n" + kGsm + "\t  0 and more \r\n",
       "-:1: " + kGsm + " 0\n" + kGsmAnswer + "-:2: " + kGsm + "\t  0 and more \r\n" + kGsmAnswer,
       "tfo-decide: -:1: warning: text after the distant side ignored: 0\n"
       "tfo-decide: -:2: warning: text after the distant side ignored: 0 and more\n",
       0},
      {"text_after_the_distant_side_named_in_json",
       {"--json"},
       {},
       kGsm + " 0\n",
       gsm_json(1, "0"),
       "",
       0},
      // The 7- and 10-field formats: after the distant OM's one character.
      {"text_after_a_written_out_distant_side",
       {"--batch", "--strict"},
       {},
       "GSM_FR 1 GSM_EFR x x 1 nope\nGSM_FR x x 1 n GSM_FR x x 1 y x\n",
       "-:1: GSM_FR 1 GSM_EFR x x 1 nope\n-:2: GSM_FR x x 1 n GSM_FR x x 1 y x\n",
       "tfo-decide: -:1: text after the distant side not allowed (--strict): ope\n"
       "tfo-decide: -:2: text after the distant side not allowed (--strict): x\n",
       1},
      {"strict_rejects_it_in_json",
       {"--json", "--strict"},
       {},
       kGsm + " 0\n" + kGsm + "\n",
       R"({"source":"-","line":1,"input":"GSM_FR 1 GSM_FR 1 0","accepted":false,)"
       R"("rejection":{"code":"text_after_distant_side",)"
       R"("message":"text after the distant side not allowed (--strict): 0"}})"
       "\n" +
           gsm_json(2),
       "",
       1},
      {"the_dialogue_ignores_the_text_silently",
       {},
       {},
       kGsm + " 0\n",
       test::kHelpText + test::kPromptText + kGsmAnswer + test::kPromptText + test::kBannerText,
       "",
       0},
      // One record per line, however long: 253 bytes and a line feed fit a
      // piece, 254 do not; a last line of 254 bytes without one does.
      {"a_line_too_long_is_one_rejection",
       {"--batch"},
       {},
       std::string(253, 'x') + "\n" + std::string(254, 'y') + "\n" + std::string(100000, 'z') +
           "\n" + kGsm + "\n" + std::string(254, 'w'),
       "-:1: " + std::string(253, 'x') + "\n-:4: " + kGsm + "\n" + kGsmAnswer +
           "-:5: " + std::string(254, 'w') + "\n",
       "tfo-decide: -:1: " + not_supported + "\ntfo-decide: -:2: line too long: 254 bytes\n" +
           "tfo-decide: -:3: line too long: 100000 bytes\ntfo-decide: -:5: " + not_supported + "\n",
       1},
      // A file ends its last line, however long; the next file is read on.
      {"a_line_too_long_ends_with_its_file",
       {"--batch", "@0", "@1"},
       {std::string(300, 'x'), kGsm},
       "",
       "@1:1: " + kGsm + "\n" + kGsmAnswer,
       "tfo-decide: @0:1: line too long: 300 bytes\n",
       1},
      {"a_line_too_long_in_json_has_no_input",
       {"--json", "--first-line=41"},
       {},
       std::string(300, ' ') + "\n" + kGsm + "\n" + std::string(255, 'v'),
       R"({"source":"-","line":41,"accepted":false,"rejection":{"code":"line_too_long",)"
       R"("message":"line too long: 300 bytes"}})"
       "\n" +
           gsm_json(42) +
           R"({"source":"-","line":43,"accepted":false,"rejection":{"code":"line_too_long",)"
           R"("message":"line too long: 255 bytes"}})"
           "\n",
       "",
       1},
      // --first-line numbers the first line read; further files count from 1.
      {"first_line_in_every_place",
       {"--batch", "--first-line=29331", "-", "@0"},
       {"bad\n"},
       kGsm + " 0\nbad\n",
       "-:29331: " + kGsm + " 0\n" + kGsmAnswer + "-:29332: bad\n@0:1: bad\n",
       "tfo-decide: -:29331: warning: text after the distant side ignored: 0\n"
       "tfo-decide: -:29332: " +
           not_supported + "\ntfo-decide: @0:1: " + not_supported + "\n",
       1},
      {"first_line_zero",
       {"--batch", "--first-line=0"},
       {},
       "",
       "",
       test::usage_error(
           "invalid argument '0' for '--first-line' (valid: 1 to 999999999999999999)"),
       2},
      {"first_line_not_a_number",
       {"--first-line", "+5"},
       {},
       "",
       "",
       test::usage_error(
           "invalid argument '+5' for '--first-line' (valid: 1 to 999999999999999999)"),
       2},
      {"strict_without_batch_or_json",
       {"--strict"},
       {},
       "",
       "",
       test::usage_error("--strict needs --batch or --json"),
       2},
  };
}

// The row's name becomes part of the test's name, so it must be unique within its table and made
// of letters, digits and underscores only. GoogleTest calls the table function while it is being
// initialised from main, after the static strings that the rows use have been built.
INSTANTIATE_TEST_SUITE_P(WholeLines, EndToEndCommandLine, testing::ValuesIn(whole_line_cases()),
                         [](const auto& info) { return info.param.name; });

// The seven masks given to test::report are the local ACS and SCS, then iACS, oACS and cSCS, then
// the distant ACS and SCS. A mask runs from the highest mode to the lowest, 12.2 to 4.75:
// "--x---x-" is {7.95 5.15}.
std::vector<CommandLineCase> batch_and_json_cases() {
  // The dialogue prints the help once, a prompt before each line it reads, and the banner after
  // the prompt that meets the end of input.
  const std::string& H = test::kHelpText;
  const std::string& P = test::kPromptText;
  const std::string& B = test::kBannerText;
  return {
      // Batch: each line that is no comment, then what the dialogue prints for it.
      {"batch_accepted_rejected_and_comment_lines",
       {"--batch"},
       {},
       "; a comment\n\n" + kFr12Hr10 + "\nFOO 1 GSM_FR 1\n\nGSM_FR 1 GSM_FR 1\n",
       "-:3: " + kFr12Hr10 + "\n" + fr12_hr10_answer() + "-:4: FOO 1 GSM_FR 1\n" +
           "-:6: GSM_FR 1 GSM_FR 1\n" + kGsmAnswer,
       "tfo-decide: -:4: ERROR: unknown local Codec Type\n",
       1},
      {"batch_all_accepted",
       {"-b", "@0"},
       {"GSM_FR 1 GSM_FR 1"},
       "",
       "@0:1: GSM_FR 1 GSM_FR 1\n" + kGsmAnswer,
       "",
       0},
      {"batch_help_and_exit_commands",
       {"-b"},
       {},
       "h\ne\nGSM_FR 1 GSM_FR 1\n",
       "-:1: h\n" + H + "-:2: e\n OK exit now\n",
       "",
       0},
      // JSON Lines.
      {"json_accepted", {"--json"}, {}, kFr12Hr10 + "\n", kFr12Hr10Json, "", 0},
      // --explain and --suggest: the steps, then the changes, after each verdict.
      {"explain_in_the_dialogue",
       {"--explain"},
       {},
       "GSM_FR 1 GSM_FR 1\n",
       H + P + kGsmAnswer +
           "Explanation:\n  pair class same_gsm: the same GSM type on both sides\n"
           "  verdict: immediate_same_gsm\n" +
           P + B,
       "",
       0},
      // Both sides adapt with two modes allowed: the two-mode stage selects the
      // highest and the lowest candidate and stops there.
      {"explain_in_batch_two_mode_stage",
       {"-b", "--explain"},
       {},
       "FR_AMR --x-x-x- --x-x-x- 3 y FR_AMR ----x-x- --x-x-x- 2 y\n",
       "-:1: FR_AMR --x-x-x- --x-x-x- 3 y FR_AMR ----x-x- --x-x-x- 2 y\n" + test::kCaseStart +
           "TFO is possible after change to oACS.\n" +
           test::report("FR_AMR", "FR_AMR", 3, 2, true, true,
                        {"--x-x-x-", "--x-x-x-", "----x-x-", "--x---x-", "--x-x-x-", "----x-x-",
                         "--x-x-x-"}) +
           "\nExplanation:\n"
           "  pair class amr: narrowband AMR types, decided on their mode sets\n"
           "  cSCS = modes in both SCSs: {7.95 6.70 5.15}\n"
           "  cMACS = 2, the smaller MACS\n"
           "  modes in both ACSs: {6.70 5.15}\n"
           "  iACS = {6.70 5.15}\n"
           "  oACS: both sides may adapt: chosen afresh from cSCS {7.95 6.70 5.15}, at most 2 "
           "modes\n"
           "  two-mode stage (two modes allowed)\n"
           "  7.95 selected: the highest candidate\n"
           "  5.15 selected: the lowest candidate\n"
           "  enough modes: {7.95 5.15} selected, 2 allowed\n"
           "  oACS = {7.95 5.15}\n"
           "  {7.95 5.15} passes the lowest-mode and the highest-mode rules\n"
           "  iACS is not made of the lowest modes of oACS: the ACS must change first\n"
           "  verdict: after_change_to_oACS\n",
       "",
       0},
      {"suggest_in_batch_when_no_change_is_enough",
       {"-b", "--suggest"},
       {},
       "FR_AMR 1 UMTS_AMR_2 3\n",
       "-:1: FR_AMR 1 UMTS_AMR_2 3\n" + test::kCaseStart +
           "TFO not possible for various reasons.\n" +
           test::report("FR_AMR", "UMTS_AMR_2", 4, 1, false, false,
                        {"x--x-x-x", "x--x-x-x", "--------", "--------", "--------", "----x---",
                         "----x---"}) +
           "\nSuggestions: no change of one side alone gives immediate TFO\n",
       "",
       0},
      {"suggest_in_batch_with_changes",
       {"-b", "--suggest"},
       {},
       "HR_AMR 3 FR_AMR 10\n",
       "-:1: HR_AMR 3 FR_AMR 10\n" + test::kCaseStart + "TFO not possible for various reasons.\n" +
           test::report("HR_AMR", "FR_AMR", 1, 4, false, false,
                        {"----x---", "----x---", "--------", "--------", "----x---", "---xxx-x",
                         "---xxx-x"}) +
           "\nSuggestions (one side changed, the other as it is):\n"
           "  distant  FR_AMR ---xx--- ---xxx-x 4 n      immediate_FR_HR_matching, iACS {6.70}\n"
           "  distant  FR_AMR ----x--- ---xxx-x 4 n      immediate_same_ACS, iACS {6.70}\n",
       "",
       0},
      {"json_with_explain_and_suggest",
       {"--json", "--explain", "--suggest"},
       {},
       kFr12Hr10 + "\n",
       kFr12Hr10Json.substr(0, kFr12Hr10Json.size() - 2) +
           R"(,"explain":["pair class amr: narrowband AMR types, decided on their mode sets",)"
           R"("cSCS = modes in both SCSs: {6.70 5.90 4.75}","cMACS = 4, the smaller MACS",)"
           R"("modes in both ACSs: {6.70 5.90 4.75}","iACS = {6.70 5.90 4.75}",)"
           R"("oACS: neither side may adapt (OM no on both): from the modes both ACSs hold",)"
           R"("candidate {6.70 5.90 4.75}","the candidate fits: kept as it is",)"
           R"("oACS = {6.70 5.90 4.75}",)"
           R"("HR_AMR against a full-rate type: FR-HR matching is tried on iACS",)"
           R"("{6.70 5.90 4.75} passes the lowest-mode and the highest-mode rules",)"
           R"("FR-HR matching holds on iACS {6.70 5.90 4.75}",)"
           R"("verdict: immediate_FR_HR_matching"],"suggestions":null})"
           "\n",
       "",
       0},
      {"json_rejected_comment_and_commands",
       {"--json"},
       {},
       ";\n\nUMTS_AMR-WB x 1\n\"\\\t\x01\xff\xc3\xa9\nh\ne\n",
       R"({"source":"-","line":3,"input":"UMTS_AMR-WB x 1","accepted":false,)"
       R"("rejection":{"code":"not_supported","message":)"
       R"("ERROR! This combination of parameters is not supported by this program"}})"
       "\n"
       R"({"source":"-","line":4,"input":"\"\\\t\u0001)"
       "\xef\xbf\xbd\xc3\xa9"
       R"(","accepted":false,"rejection":{"code":"not_supported","message":)"
       R"("ERROR! This combination of parameters is not supported by this program"}})"
       "\n"
       R"({"source":"-","line":5,"input":"h","command":"help"})"
       "\n"
       R"({"source":"-","line":6,"input":"e","command":"exit"})"
       "\n",
       "",
       1},
  };
}

// A second instantiation of the same suite needs a prefix of its own. The prefix is part of the
// full test name, so a filter of "EndToEndCommandLine.*" picks only the plain tests below and none
// of the table rows.
INSTANTIATE_TEST_SUITE_P(Cases, EndToEndCommandLine, testing::ValuesIn(batch_and_json_cases()),
                         [](const auto& info) { return info.param.name; });

// Each accepted object has the outcome letter of its verdict, as the matrix
// cells have it: single_mode_common is immediate TFO though its name says not.
TEST(EndToEndCommandLine, JsonKindIsTheOutcomeLetter) {
  // Each expected text spans two neighbouring members, so it also fixes that "kind" comes straight
  // after "verdict". One local configuration against HR_AMR 0, 1, 2 and 3 gives the letters I, O,
  // M and R; both verdicts without TFO give "-".
  const struct {
    std::string line, verdict_and_kind;
  } cases[] = {
      {"FR_AMR 15 HR_AMR 0", R"("verdict":"immediate_FR_HR_matching","kind":"I",)"},
      {"UMTS_AMR 0 UMTS_AMR_2 0", R"("verdict":"single_mode_common","kind":"I",)"},
      {"FR_AMR 15 HR_AMR 1", R"("verdict":"immediate_then_oACS","kind":"O",)"},
      {"FR_AMR 15 HR_AMR 2", R"("verdict":"after_change_to_oACS","kind":"M",)"},
      {"FR_AMR 15 HR_AMR 3", R"("verdict":"mismatch_resolution_first","kind":"R",)"},
      {"FR_AMR 1 UMTS_AMR_2 3", R"("verdict":"not_possible_various_reasons","kind":"-",)"},
      {"GSM_FR 1 GSM_EFR 1", R"("verdict":"not_possible","kind":"-",)"},
  };
  for (const auto& k : cases) {
    Result r = run_tool_on(k.line + "\n", Out::file, {"--json"});
    // A verdict that TFO is not possible is still an answer to an accepted line, so the status
    // stays 0.
    EXPECT_EQ(r.status, 0) << k.line;
    EXPECT_NE(r.out.find(k.verdict_and_kind), std::string::npos) << r.out;
  }
}

// A large input file goes to several threads, unless the answers carry
// steps or changes, which only the one-threaded dialogue prints.
TEST(EndToEndCommandLine, ExplainAndSuggestOnALargeFileAsOnOneThread) {
  // Whole blocks are added until the input holds at least 409600 bytes.
  std::string input;
  while (input.size() < 400 * 1024) input += many_kinds_of_lines();
  // Each option is given alone, so each must keep the output the same without help from the other.
  for (const char* extra : {"--explain", "--suggest"}) {
    Result threads = run_tool_on(input, Out::file, {extra, "--jobs=4"});
    Result one = run_tool_on(input, Out::file, {extra, "--jobs=1"});
    EXPECT_EQ(threads.status, 0);
    // Comparing inside EXPECT_TRUE keeps a failure message to the option's name; EXPECT_EQ would
    // print outputs of hundreds of kilobytes.
    EXPECT_TRUE(threads.out == one.out && threads.err == one.err) << extra;
  }
  // Equal outputs would also come from two runs that both left the steps out, so the steps are
  // counted as well.
  Result explained = run_tool_on(input, Out::file, {"--explain", "--jobs=4"});
  std::size_t cases = 0, explanations = 0;
  // The search resumes one character past each match. The line feed in the pattern counts the
  // marker only at the start of a line.
  for (std::size_t at = 0; (at = explained.out.find("\n==> ", at)) != std::string::npos; ++at) {
    ++cases;
  }
  for (std::size_t at = 0; (at = explained.out.find("Explanation:\n", at)) != std::string::npos;
       ++at) {
    ++explanations;
  }
  // Without this, an output with no cases at all would pass the next check as 0 against 0.
  EXPECT_GT(cases, 0U);
  EXPECT_EQ(explanations, cases);
}

// The fixture's cases (both sides adapting through each selection stage, one
// side or neither adapting, UMTS_AMR against UMTS_AMR_2, AMR-WB, and changes
// ranked best first) with --batch --explain --suggest: the whole output,
// verdicts, tables, steps and changes, byte for byte.
TEST(EndToEndFixtures, BatchWithExplainAndSuggest) {
  const std::string dir = TFO_FIXTURES_DIR;
  std::ifstream file(dir + "/explain_suggest.expected", std::ios::binary);
  // Stops here if the file cannot be opened; otherwise the output would be compared with an empty
  // text.
  ASSERT_TRUE(file) << dir;
  // The braces matter: with parentheses this line would declare a function. Stream buffer
  // iterators keep white space and line feeds, which the comparison by bytes needs.
  const std::string want{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  Result r = run_tool((dir + "/explain_suggest.txt").c_str(), Out::file,
                      {"--batch", "--explain", "--suggest"});
  // Status 0 and no errors mean that every fixture line is accepted and none has text after its
  // distant side.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, want);
}

}  // namespace
}  // namespace tfo
