// SPDX-License-Identifier: MIT
// The command line through the real binary: options, their arguments and
// usage errors, --version and --help. Also the one test that runs a
// CommandLineCase, which the other surfaces' files instantiate.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "e2e_util.h"

namespace tfo {
namespace {

using test::CommandLineCase;
using test::EndToEndCommandLine;
using test::kGsmAnswer;
using test::Out;
using test::Result;
using test::run_tool_on;
using test::TempFile;
using test::usage_error;

// Runs the tool on whole command lines and compares its status, standard output and standard error
// with the expected ones. A case holds arguments, file contents, standard input and the three
// results; the test writes the contents to temporary files, puts their paths where the case has
// @0, @1 and so on, and runs the tool once. The functions below build such cases: one spells out
// whole cases, the other expands short rules into usage errors with status 2. Both lists go to the
// same test by instantiation, and the help text has a test of its own that looks for parts.
TEST_P(EndToEndCommandLine, OutputAndStatus) {
  const CommandLineCase& k = GetParam();
  std::vector<std::unique_ptr<TempFile>> files;
  // Takes its text by value and edits the copy. It holds the file list by reference, so it must be
  // called only after the list is filled; before that it would leave the marks as they are.
  auto expand = [&](std::string text) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      // A mark is found as plain text, so "@1" would also match the start of "@10": a case can use
      // at most ten files. The search starts again from the beginning after a replacement, so a
      // path that held its own mark would never let the loop end.
      std::string mark = "@" + std::to_string(i);
      for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
        text.replace(at, mark.size(), files[i]->path);
      }
    }
    return text;
  };
  // All files exist before the first argument is expanded, so an argument may name any of them.
  // The pointers keep each TempFile in place while the vector grows. The contents are written as
  // given, without expanding marks.
  for (const std::string& content : k.files) files.push_back(std::make_unique<TempFile>(content));
  std::vector<std::string> args;
  for (const std::string& a : k.args) args.push_back(expand(a));
  // Standard input is not expanded either; only arguments and expected texts may hold marks.
  Result r = run_tool_on(k.input, Out::file, args);
  EXPECT_EQ(r.status, k.status);
  // The expected texts go through the same expansion, because messages name files by path: "@1:1:
  // ..." becomes the second file's path followed by ":1: ...".
  EXPECT_EQ(r.out, expand(k.out));
  EXPECT_EQ(r.err, expand(k.err));
}

// The message names '--jobs' even when the short form was given: "-j 1025" is expected to answer
// with '1025' for '--jobs'.
std::string jobs_range(const std::string& given) {
  return "invalid argument '" + given + "' for '--jobs' (valid: 1 to 1024)";
}

// The fields of a case are its name, arguments, files, standard input, expected output, expected
// errors and status. A usage error leaves standard output empty, without even the help text, while
// a missing file operand still gets the help, a prompt and the banner: after "--", "--version" is
// such a file name.
std::vector<CommandLineCase> option_cases() {
  const std::string& H = test::kHelpText;
  const std::string& P = test::kPromptText;
  const std::string& B = test::kBannerText;
  // Built from TFO_VERSION, so the expected text follows a change of version.
  const std::string version = std::string("tfo-decide ") + TFO_VERSION + "\n";
  return {
      {"version_long", {"--version"}, {}, "", version, "", 0},
      {"version_short", {"-V"}, {}, "", version, "", 0},
      {"version_by_unambiguous_prefix", {"--vers"}, {}, "", version, "", 0},
      {"version_stops_before_a_later_mistake", {"--version", "--bogus"}, {}, "", version, "", 0},
      {"mistake_stops_before_a_later_version",
       {"--bogus", "--version"},
       {},
       "",
       "",
       usage_error("unrecognized option '--bogus'"),
       2},
      {"unknown_long_option",
       {"--bogus=1"},
       {},
       "",
       "",
       usage_error("unrecognized option '--bogus'"),
       2},
      // A prefix of two or more long options is ambiguous, as GNU getopt_long
      // finds it, with the options it may stand for in the table's order.
      {"ambiguous_prefix_of_jobs_and_json",
       {"--j", "2"},
       {},
       "",
       "",
       usage_error("option '--j' is ambiguous; possibilities: '--json' '--jobs'"),
       2},
      {"ambiguous_prefix_with_an_argument",
       {"--h=1"},
       {},
       "",
       "",
       usage_error("option '--h' is ambiguous; possibilities: '--help' '--html'"),
       2},
      {"unambiguous_prefix_of_jobs",
       {"--jo", "2"},
       {},
       "GSM_FR 1 GSM_FR 1\n",
       H + P + kGsmAnswer + P + B,
       "",
       0},
      {"unknown_short_option", {"-bx"}, {}, "", "", usage_error("invalid option -- 'x'"), 2},
      {"argument_to_an_option_without_one",
       {"--batch=yes"},
       {},
       "",
       "",
       usage_error("option '--batch' doesn't allow an argument"),
       2},
      {"batch_and_json_together",
       {"--json", "-b"},
       {},
       "",
       "",
       usage_error("--batch and --json exclude each other"),
       2},
      {"double_dash_ends_the_options",
       {"--", "--version"},
       {},
       "",
       H + P + B,
       "tfo-decide: --version: No such file or directory\n",
       2},
      // Threads: any number from 1 to 1024 gives the same answers.
      {"jobs_long_and_short",
       {"--jobs", "3", "-j1", "--jobs=1024"},
       {},
       "GSM_FR 1 GSM_FR 1\n",
       H + P + kGsmAnswer + P + B,
       "",
       0},
      {"jobs_zero", {"--jobs=0"}, {}, "", "", usage_error(jobs_range("0")), 2},
      {"jobs_too_many", {"-j", "1025"}, {}, "", "", usage_error(jobs_range("1025")), 2},
      {"jobs_not_a_number", {"--jobs", "2x"}, {}, "", "", usage_error(jobs_range("2x")), 2},
      {"jobs_without_a_number",
       {"--jobs"},
       {},
       "",
       "",
       usage_error("option '--jobs' requires an argument"),
       2},
      {"explain_and_matrix",
       {"--explain", "--matrix", "FR_AMR", "HR_AMR"},
       {},
       "",
       "",
       usage_error("--explain and --matrix exclude each other"),
       2},
      {"suggest_and_list",
       {"--suggest", "--list", "FR_AMR"},
       {},
       "",
       "",
       usage_error("--suggest and --list exclude each other"),
       2},
      {"short_option_without_its_argument",
       {"-j"},
       {},
       "",
       "",
       usage_error("option requires an argument -- 'j'"),
       2},
  };
}

// The options that need or exclude others: each rule's whole message, and,
// where a command line breaks several, the one checked first.
std::vector<CommandLineCase> rule_cases() {
  // A case cut down to what differs between the rules; the loop below fills in the rest.
  struct Rule {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  // Operands such as "s", "l", "A" and "B" are only placeholders: the rule's message is expected,
  // not one about a missing file or an unknown type. In the names that begin with "first_", the
  // next word is the rule that wins, whatever the order of the options: "--suggest -b" after a
  // matrix reports --batch.
  const std::vector<Rule> rules = {
      {"html_alone", {"--html"}, "--html needs --matrix or --network"},
      {"json_html",
       {"--json", "--html", "--matrix", "A", "B"},
       "--json and --html exclude each other"},
      {"batch_html",
       {"-b", "--html", "--network", "s", "l"},
       "--batch and --html exclude each other"},
      {"list_network",
       {"--list", "GSM_FR", "--network", "s", "l"},
       "--list and --network exclude each other"},
      {"explain_network",
       {"--explain", "--network", "s", "l"},
       "--explain and --network exclude each other"},
      {"network_operand", {"--network", "s", "l", "x"}, "extra operand 'x'"},
      {"batch_matrix",
       {"-b", "--matrix", "GSM_FR", "GSM_HR"},
       "--batch and --matrix exclude each other"},
      {"explain_list",
       {"--explain", "--list", "GSM_FR"},
       "--explain and --list exclude each other"},
      {"suggest_matrix",
       {"--suggest", "--matrix", "GSM_FR", "GSM_HR"},
       "--suggest and --matrix exclude each other"},
      {"first_html_then_csv", {"--csv", "--html"}, "--html needs --matrix or --network"},
      {"first_html_then_plan", {"--plan", "--html"}, "--html needs --matrix or --network"},
      {"first_explain_then_suggest",
       {"--network", "s", "l", "--suggest", "--explain"},
       "--explain and --network exclude each other"},
      {"first_batch_then_suggest",
       {"--matrix", "A", "B", "--suggest", "-b"},
       "--batch and --matrix exclude each other"},
      {"first_operand_then_strict", {"--network", "s", "l", "x", "--strict"}, "extra operand 'x'"},
      {"first_strict_then_types",
       {"--strict", "--list", "GSM_FR", "x"},
       "--strict needs --batch or --json"},
  };
  std::vector<CommandLineCase> cases;
  for (const Rule& r : rules) {
    // No files, no input, nothing on standard output, and status 2 for every rule.
    cases.push_back({r.name, r.args, {}, "", "", usage_error(r.message), 2});
  }
  return cases;
}

// The case's name becomes the end of the test's name, so within one instantiation names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, EndToEndCommandLine, testing::ValuesIn(rule_cases()),
                         [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Cases, EndToEndCommandLine, testing::ValuesIn(option_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(EndToEndCommandLine, HelpSummarisesOptionsFormatsAndExitStatus) {
  // "--he" is the shortest prefix that works: "--h" could also mean --html and is refused as
  // ambiguous in the cases above.
  for (std::string option : {"--help", "-h", "--he"}) {
    Result r = run_tool_on("", Out::file, {option});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.err, "") << option;
    EXPECT_TRUE(r.out.starts_with("Usage: tfo-decide [OPTION]... [FILE]...\n")) << r.out;
    // The network's options with what each takes: seconds up to 86400, a rate
    // up to 23.85 kbit/s, a file.
    for (const char* part : {"--batch",
                             "--json",
                             "--no-edit",
                             "--jobs=N",
                             "--help",
                             "--version",
                             "--list TYPE...",
                             "--csv",
                             "--matrix ROWS COLUMNS",
                             "--color[=WHEN]",
                             "LABEL TYPE NUMBER",
                             "NO_COLOR",
                             "--plan-time=SECONDS",
                             "86400",
                             "--min-rate=RATE",
                             "23.85",
                             "--write-sides=FILE",
                             "--compare=NEW_SIDES",
                             "TYPE NUMBER             TYPE NUMBER\n",
                             "TYPE ACS SCS MACS OM\n",
                             "Exit status:"}) {
      // Parts are looked for anywhere in the text, so the help may be reordered or reworded around
      // them without breaking the test.
      EXPECT_NE(r.out.find(part), std::string::npos) << option << ": " << part;
    }
  }
}

}  // namespace
}  // namespace tfo
