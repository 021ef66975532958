// SPDX-License-Identifier: MIT
// --network on the command line, run whole in this process: bad files and
// options each with its exact error and nothing on standard output, empty
// files, the review's files, the same bytes on one job and every core, and
// large files read in pieces as from a stream.
#include "console/network_command.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "network_fixtures.h"
#include "tfo/network.h"

namespace tfo {
namespace {

using test::Files;
using test::random_network;
using test::run_network_files;
using test::side_line;

// A command line the tool refuses, with its whole error.
struct RefusedLine {
  // Must not be empty, because expect_refused names a failing row by its first argument.
  std::vector<std::string> args;
  // The complete text, final line feed included, since it is compared for equality.
  std::string err;
};

// Each line refused with its error on standard error, nothing on standard
// output and status 2.
void expect_refused(const std::vector<RefusedLine>& rows) {
  for (const RefusedLine& row : rows) {
    // The tool gets empty standard input, so a row that names - for a file has nothing to read
    // there.
    fuzz::Run run = fuzz::run_tool(row.args, "");
    EXPECT_EQ(run.err, row.err) << row.args[0];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 2) << row.args[0];
  }
}

TEST(NetworkCommand, BadInputsEachWithItsExactErrorAndNothingOnStandardOutput) {
  struct Row {
    std::string name;
    // The text of the side file, then that of the link file; the expected messages call them sides
    // and links.
    Files files;
    std::string err;
    // Files whose content is refused end with status 1, while a refused command line or a file
    // that cannot be read ends with 2.
    int status;
  };
  // Two valid sides for the rows whose errors are in the link file, so that A and B are known
  // labels there.
  const std::string good = "A FR_AMR 1\nB HR_AMR 2\n";
  // Starts with the quote that closes the refused value, so a row writes the message up to the
  // value and appends this.
  const std::string bad_calls = "' (a non-negative decimal, at most 3 decimals and 10^9)\n";
  const std::vector<Row> rows = {
      {"unknown label",
       {good, "A B\nA Q 2\nZ Y\n"},
       "tfo-decide: links:2: unknown label 'Q'\n"
       "tfo-decide: links:3: unknown label 'Z'\n",
       1},
      {"duplicate label",
       {"A FR_AMR 1\n# B\nB HR_AMR 2\nA GSM_FR 0\n", "A B\n"},
       "tfo-decide: sides:4: duplicate label 'A' (first on line 1)\n",
       1},
      {"bad numbers",
       {good, "A B -1\nA B 1e3\nA B 1.2345\nA B 1000000001\nA B 1,5\nA B 2.125\n"},
       "tfo-decide: links:1: bad number of calls '-1" + bad_calls +
           "tfo-decide: links:2: bad number of calls '1e3" + bad_calls +
           "tfo-decide: links:3: bad number of calls '1.2345" + bad_calls +
           "tfo-decide: links:4: bad number of calls '1000000001" + bad_calls +
           "tfo-decide: links:5: bad number of calls '1,5" + bad_calls,
       1},
      {"sides the decision rejects",
       {"A FR_AMR 99\nB HR_AMR x--x-x-x xxxxxxxx 4 y\nC FR_AMR x--x-x-x xxxxxxxx 5 y\n", "A B\n"},
       "tfo-decide: sides:1: FR_AMR has no preferred configuration 99; it has 0 to 15\n"
       "tfo-decide: sides:2: HR_AMR carries neither 12.2 nor 10.2, and SCS {12.2 10.2 7.95 7.40 "
       "6.70 5.90 5.15 4.75} holds {12.2 10.2}\n"
       "tfo-decide: sides:3: MACS 5 is above 4, the most FR_AMR carries\n",
       1},
      // What a user meets in a sides file: each message names the field and
      // its value, and none speaks of a local or distant side.
      {"sides a user can mend",
       {"label type number\n"
        "a FR_AMR x--x-x-x xxxxxxxx 4 yes\n"
        "b FR_AMR x--x-x-x xxxxxxxx four y\n"
        "c GSM_EFR x\n"
        "d HR_AMR 7\n"
        "e UMTS_AMR-WB --xxx xxxxx 4 y\n"
        "bsc-old GSM_EFR\n"
        "bsc#1 FR_AMR 12 # a comment begins a field\n"
        "f GSM_FR 16\n",
        "bsc#1 bsc#1\n"},
       "tfo-decide: sides:1: unknown codec type 'type' (valid: GSM_FR, GSM_HR, GSM_EFR, FR_AMR, "
       "HR_AMR, OHR_AMR, UMTS_AMR, UMTS_AMR_2, UMTS_AMR2, FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, "
       "OHR_AMR_WB, OFR_AMR-WB, OFR_AMR_WB, UMTS_AMR-WB, UMTS_AMR_WB); a line of column names "
       "starts with '#'\n"
       "tfo-decide: sides:2: OM 'yes' is neither 'y' nor 'n'\n"
       "tfo-decide: sides:3: MACS 'four' is not a number from 1 to 8\n"
       "tfo-decide: sides:4: GSM_EFR needs a configuration number (any number up to 15), not "
       "'x'\n"
       "tfo-decide: sides:5: HR_AMR has no preferred configuration 7; it has 0 to 5 and 8 to 10\n"
       "tfo-decide: sides:6: UMTS_AMR-WB cannot be written out: an AMR-WB side is given by its "
       "preferred number, 0 to 5\n"
       "tfo-decide: sides:7: GSM_EFR needs a configuration number after it (any number up to "
       "15)\n"
       "tfo-decide: sides:9: GSM_FR has no preferred configuration 16; it takes any number up to "
       "15\n",
       1},
      // Control bytes of a label are escaped in a message; a long token is
      // quoted by its first 40 bytes and its size; a line of more than 253
      // bytes is refused with its size alone.
      {"hostile bytes",
       {good + "zz\x1b]0;title\a GSM_FR 0\n", "A zz\x1b]0;title\a\nA zz\x1b]0;title\x07x\nA B " +
                                                  std::string(200, '9') + "\nA " +
                                                  std::string(300, 'q') + "\n"},
       "tfo-decide: links:2: unknown label 'zz\\e]0;title\\x07x'\n"
       "tfo-decide: links:3: bad number of calls '" +
           std::string(40, '9') +
           "\xe2\x80\xa6' (200 bytes) (a non-negative decimal, at most 3 decimals and 10^9)\n"
           "tfo-decide: links:4: line too long: 302 bytes\n",
       1},
      {"fields",
       {"A FR_AMR\n" + good, "A\nA B 1 2\n"},
       "tfo-decide: sides:1: FR_AMR needs a configuration number after it (0 to 15) or its ACS, "
       "SCS, MACS and OM\n"
       "tfo-decide: links:1: expected LOCAL DISTANT [CALLS], found 1 field\n"
       "tfo-decide: links:2: expected LOCAL DISTANT [CALLS], found 4 fields\n",
       1},
      // While the side file has errors its refused labels are not reported
      // again as unknown; the link file's own errors are.
      {"both files",
       {"A FR_AMR 1\nB FR_AMR 99\n", "A B\nA C x\n"},
       "tfo-decide: sides:2: FR_AMR has no preferred configuration 99; it has 0 to 15\n"
       "tfo-decide: links:2: bad number of calls 'x" +
           bad_calls,
       1},
  };
  // Each pair of files runs as text and as JSON, and the messages must be the same plain lines
  // both times. As --plan is set too, an error must hold back the plan as well as the report.
  for (const Row& row : rows) {
    for (const char* json : {"", "--json"}) {
      std::vector<std::string> options = {"--plan"};
      if (*json != '\0') options.push_back(json);
      fuzz::Run run = run_network_files(row.files, options);
      EXPECT_EQ(run.err, row.err) << row.name;
      EXPECT_EQ(run.out, "") << row.name;
      EXPECT_EQ(run.status, row.status) << row.name;
    }
  }
}

TEST(NetworkCommand, CommandLineMistakesAndUnreadableFiles) {
  // Follows the errors in the use of options and operands. The two rows for files that cannot be
  // read end without it, since the help would not mend them.
  const std::string try_help = "\nTry 'tfo-decide --help'.\n";
  // The test creates no files a and b, yet the errors expected are about the options, so the
  // options must be judged before a file is opened. Several values lie just past a bound:
  // 86400.001 seconds, 23.851 kbit/s and 1001 changes. Others have one decimal too many, such as
  // 1.2345 with four.
  const std::vector<RefusedLine> rows = {
      {{"--plan"}, "tfo-decide: --plan needs --network" + try_help},
      {{"--network", "a"}, "tfo-decide: option '--network' requires two arguments" + try_help},
      {{"--plan=0", "--network", "a", "b"},
       "tfo-decide: invalid argument '0' for '--plan' (valid: 1 to 1000)" + try_help},
      {{"--plan=x", "--network", "a", "b"},
       "tfo-decide: invalid argument 'x' for '--plan' (valid: 1 to 1000)" + try_help},
      {{"--plan-time=5", "--network", "a", "b"}, "tfo-decide: --plan-time needs --plan" + try_help},
      {{"--plan", "--plan-time=86400.001", "--network", "a", "b"},
       "tfo-decide: invalid argument '86400.001' for '--plan-time' (valid: 0 to 86400 seconds)" +
           try_help},
      {{"--plan", "--plan-time=-1", "--network", "a", "b"},
       "tfo-decide: invalid argument '-1' for '--plan-time' (valid: 0 to 86400 seconds)" +
           try_help},
      {{"--plan", "--plan-time=1.2345", "--network", "a", "b"},
       "tfo-decide: invalid argument '1.2345' for '--plan-time' (valid: 0 to 86400 seconds)" +
           try_help},
      {{"--min-rate=7.4", "--network", "a", "b"}, "tfo-decide: --min-rate needs --plan" + try_help},
      {{"--plan", "--min-rate=23.851", "--network", "a", "b"},
       "tfo-decide: invalid argument '23.851' for '--min-rate' (valid: 0 to 23.85 kbit/s)" +
           try_help},
      {{"--plan", "--min-rate=-4.75", "--network", "a", "b"},
       "tfo-decide: invalid argument '-4.75' for '--min-rate' (valid: 0 to 23.85 kbit/s)" +
           try_help},
      {{"--plan", "--min-rate=4.7501", "--network", "a", "b"},
       "tfo-decide: invalid argument '4.7501' for '--min-rate' (valid: 0 to 23.85 kbit/s)" +
           try_help},
      {{"--plan", "--min-rate=", "--network", "a", "b"},
       "tfo-decide: invalid argument '' for '--min-rate' (valid: 0 to 23.85 kbit/s)" + try_help},
      {{"--plan", "--min-rate=12.2 kbit/s", "--network", "a", "b"},
       "tfo-decide: invalid argument '12.2 kbit/s' for '--min-rate' (valid: 0 to 23.85 kbit/s)" +
           try_help},
      {{"--batch", "--network", "a", "b"},
       "tfo-decide: --batch and --network exclude each other" + try_help},
      {{"--suggest", "--network", "a", "b"},
       "tfo-decide: --suggest and --network exclude each other" + try_help},
      {{"--matrix", "FR_AMR", "FR_AMR", "--network", "a", "b"},
       "tfo-decide: --matrix and --network exclude each other" + try_help},
      {{"--network", "a", "b", "c"}, "tfo-decide: extra operand 'c'" + try_help},
      {{"--network", "-", "-"},
       "tfo-decide: only one file of --network can be read from standard input" + try_help},
      {{"--network", "/nonexistent/sides", "-"},
       "tfo-decide: /nonexistent/sides: No such file or directory\n"},
      {{"--network", ".", "."}, "tfo-decide: .: Is a directory\n"},
      {{"--plan=1001", "--network", "a", "b"},
       "tfo-decide: invalid argument '1001' for '--plan' (valid: 1 to 1000)" + try_help},
  };
  expect_refused(rows);
  // Standard input for one of the files.
  fuzz::write_file(fuzz::temp_dir() + "/stdin-sides", "A GSM_FR 0\n");
  // The link file comes from standard input and links side A to itself, which is a valid link. Its
  // 2 calls must show up in the row looked for below.
  fuzz::Run run = fuzz::run_tool({"--network", fuzz::temp_dir() + "/stdin-sides", "-"}, "A A 2\n");
  EXPECT_EQ(run.status, 0) << run.err;
  // Only the link's own row is looked for, so the rest of the report may change without breaking
  // this test. The spaces between the columns are part of the match.
  EXPECT_NE(run.out.find("A      A            2  I     13.0  immediate_same_gsm\n"),
            std::string::npos)
      << run.out;
}

// A file with no lines, or with only a comment or a blank line, is valid input and not an error.
// With no links there is nothing to divide by, so the mean rates are printed as - in the text and
// as null in JSON. The plain --plan stands for at most 10 changes, as the expected text shows.
TEST(NetworkCommand, EmptyFilesGiveAnEmptyReport) {
  fuzz::Run text = run_network_files({"# nothing\n", ""}, {"--plan"});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.out,
            "network: 0 sides, 0 links, 0 calls, 0 on immediate links (I, O)\n"
            "\n"
            "plan: at most 10 changes, 0 found, optimal\n"
            "calls on immediate links (I, O): before 0, after 0 (optimal)\n"
            "mean rate of the links running TFO: before -, after -\n");
  // The five kinds are listed even when no link has them, with a share of 0 but a mean rate of
  // null. The curve has one entry for each number of changes from 1 up to the argument of --plan,
  // here two, although no change was found. Summary and plan are separate objects, each on its own
  // line.
  fuzz::Run json = run_network_files({"", "\n"}, {"--json", "--plan=2"});
  EXPECT_EQ(json.out,
            "{\"summary\":{\"sides\":0,\"links\":0,\"calls\":0,\"immediate_calls\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null,\"kinds\":{"
            "\"I\":{\"name\":\"immediate\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"O\":{\"name\":\"optimised\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"M\":{\"name\":\"modified\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"R\":{\"name\":\"mismatch\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"-\":{\"name\":\"impossible\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null}},"
            "\"top_units\":[]}}\n"
            "{\"plan\":{\"max_changes\":2,\"before\":0,\"after\":0,\"optimal\":true,"
            "\"bound\":0,\"mean_rate\":null,\"mean_rate_after\":null,\"solver\":\"none\","
            "\"nodes\":0,\"curve\":["
            "{\"max_changes\":1,\"changes\":0,\"calls\":0,\"mean_rate\":null,\"bound\":0},"
            "{\"max_changes\":2,\"changes\":0,\"calls\":0,\"mean_rate\":null,\"bound\":0}]}}\n");
}

// The real output, text and JSON, byte for byte the same with -j1 and on
// every core, on a network whose plan is greedy.
TEST(NetworkCommand, OutputSameWithOneJobAndEveryCore) {
  // The fixed seed gives the generator the same sequence in every run, so a failure can be
  // repeated.
  std::mt19937 rng(11);
  Network network = random_network(rng, 200, 2500, 8);
  std::string sides;
  std::string links;
  for (const NetworkSide& s : network.sides) sides += side_line(s);
  // A link holds the positions of its two sides in network.sides, while the file format names
  // sides by label, so each position is turned into its label here.
  for (const NetworkLink& l : network.links) {
    links += network.sides[l.local].label + " " + network.sides[l.distant].label + " " +
             calls_text(l.calls) + "\n";
  }
  for (const char* json : {"--json", "--color=always"}) {
    // The greedy plan alone: a solver cut short by its time limit may not agree with itself.
    fuzz::Run one = run_network_files({sides, links}, {json, "--plan=8", "--plan-time=0", "-j1"});
    // The same command without -j1. The outputs are compared as whole strings, so a difference in
    // the order of rows counts as much as one in a number.
    fuzz::Run all = run_network_files({sides, links}, {json, "--plan=8", "--plan-time=0"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, all.out);
    // Makes sure that the plan compared really is a greedy one; if the network were solved to the
    // optimum, the test would pass without covering that search. The first phrase is looked for in
    // the text output, the second in the JSON.
    EXPECT_TRUE(one.out.find("found by a greedy search") != std::string::npos ||
                one.out.find("\"optimal\":false") != std::string::npos);
  }
}

// Files of more than 4 MiB are read in pieces on several threads, and the
// link file cut into more slices than threads: the same report as the same
// bytes read from standard input as a stream (either file, the last line
// without its line feed), on one job, three and every core; and the bad
// lines in the first, a middle and the last slice each named with its line.
TEST(NetworkCommand, LargeFilesReadInPiecesAsFromAStream) {
  std::mt19937 rng(5);
  Network network = random_network(rng, 300, 100000, 8);
  // The loop below fills the side file with comment lines until it is larger than 9 * 2^19 =
  // 4,718,592 bytes, or 4.5 MiB. The 300 sides alone would stay far below the 4 MiB from which a
  // file is read in pieces.
  std::string sides;
  while (sides.size() <= std::size_t{9} << 19) sides += "# a comment line of the side file\n";
  // The real sides follow the filling, so all of them lie beyond the first 4.5 MiB and are lost if
  // a later piece is dropped or cut wrongly.
  for (const NetworkSide& s : network.sides) sides += side_line(s);
  // Takes off the final line feed, so the last side ends with the file itself and must still be
  // read.
  sides.pop_back();
  // Kept as separate lines and not as one text, because three of them are replaced by index
  // further down; index i is line i + 1 of the file.
  std::vector<std::string> lines;
  // The spaces, the comment and the line feed add 42 bytes to each of the 100,000 lines, 4,200,000
  // bytes in all, which already exceeds 4 MiB before labels and calls are counted.
  for (const NetworkLink& l : network.links) {
    lines.push_back(network.sides[l.local].label + " " + network.sides[l.distant].label + " " +
                    calls_text(l.calls) + "   # a comment that makes the file larger\n");
  }
  auto joined = [](const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += part;
    return text;
  };
  std::string links = joined(lines);
  links.pop_back();
  // Guards the purpose of the test: if the generator came to make fewer or shorter links, the file
  // could fall below the size that is read in pieces, and the comparisons would pass without
  // testing that.
  ASSERT_GT(links.size(), std::size_t{5} << 20);
  const std::string dir = fuzz::temp_dir();
  const std::string sides_path = dir + "/large-sides";
  const std::string links_path = dir + "/large-links";
  fuzz::write_file(sides_path, sides);
  fuzz::write_file(links_path, links);
  for (const char* format : {"--json", "--color=never"}) {
    // This run on one job, with the links as a stream, is the reference for all the others in this
    // format. Its status is asserted first, because comparing with the output of a failed run
    // would prove nothing.
    fuzz::Run stream = fuzz::run_tool({format, "-j1", "--network", sides_path, "-"}, links);
    ASSERT_EQ(stream.status, 0) << stream.err;
    EXPECT_EQ(stream.err, "");
    // The other file as a stream. It takes a second run because --network accepts - for only one
    // of its files.
    fuzz::Run sides_stream = fuzz::run_tool({format, "-j1", "--network", "-", links_path}, sides);
    // Compared with == inside EXPECT_TRUE, so a difference does not print two reports on 100,000
    // links in full.
    EXPECT_TRUE(sides_stream.out == stream.out) << format;
    // No -j: every core.
    for (const std::vector<std::string>& jobs :
         std::vector<std::vector<std::string>>{{"-j1"}, {"-j3"}, {}}) {
      std::vector<std::string> args = {format, "--network", sides_path, links_path};
      // Puts the job option in front of the others; the empty list inserts nothing and leaves the
      // number of jobs to the tool.
      args.insert(args.begin(), jobs.begin(), jobs.end());
      fuzz::Run file = fuzz::run_tool(args, "");
      EXPECT_EQ(file.status, 0) << file.err;
      EXPECT_EQ(file.err, "");
      EXPECT_TRUE(file.out == stream.out) << format << " " << jobs.size();
    }
  }
  // The three bad lines are the first, number 50,001 and the last, so they fall into slices far
  // apart. The first has an unknown local label, the second an unknown distant one, and the third
  // has u3 where the number of calls belongs.
  lines[0] = "nobody " + network.sides[0].label + "\n";
  lines[50000] = network.sides[1].label + " somebody 1\n";
  lines.back() = "u1 u2 u3\n";
  // Replaces the link file under the same path; the side file stays valid, so errors can come from
  // the links alone.
  fuzz::write_file(links_path, joined(lines));
  for (const char* jobs : {"-j1", "-j15"}) {
    fuzz::Run file = fuzz::run_tool({jobs, "--network", sides_path, links_path}, "");
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.out, "");
    // The messages must come in the order of the lines, whichever thread meets its bad line first.
    // The numbers count from the start of the file, so each slice has to know how many lines lie
    // before it.
    EXPECT_EQ(file.err, "tfo-decide: " + links_path + ":1: unknown label 'nobody'\n" +
                            "tfo-decide: " + links_path + ":50001: unknown label 'somebody'\n" +
                            "tfo-decide: " + links_path + ":100000: bad number of calls 'u3' " +
                            "(a non-negative decimal, at most 3 decimals and 10^9)\n")
        << jobs;
  }
}

TEST(NetworkCommand, CommandLineOfTheReviewFiles) {
  const std::string try_help = "\nTry 'tfo-decide --help'.\n";
  // When several rules are broken, one error is given. With --compare and --write-sides but no
  // --plan, it is the missing --plan that is named, not a clash between the two options. The file
  // of --compare also counts towards the one file that may come from standard input, as the last
  // row shows.
  const std::vector<RefusedLine> rows = {
      {{"--write-sides=x", "--network", "a", "b"},
       "tfo-decide: --write-sides needs --plan" + try_help},
      {{"--compare=x"}, "tfo-decide: --compare needs --network" + try_help},
      {{"--compare=x", "--plan", "--network", "a", "b"},
       "tfo-decide: --compare and --plan exclude each other" + try_help},
      {{"--csv", "--compare=x", "--network", "a", "b"},
       "tfo-decide: --compare and --csv exclude each other" + try_help},
      // What --compare cannot take is refused by the rule of that option.
      {{"--compare=x", "--write-sides=y", "--network", "a", "b"},
       "tfo-decide: --write-sides needs --plan" + try_help},
      {{"--compare=x", "--matrix", "a", "b", "--network", "a", "b"},
       "tfo-decide: --matrix and --network exclude each other" + try_help},
      {{"--compare=", "--network", "a", "b"},
       "tfo-decide: invalid argument '' for '--compare' (a file name)" + try_help},
      {{"--write-sides=", "--plan", "--network", "a", "b"},
       "tfo-decide: invalid argument '' for '--write-sides' (a file name)" + try_help},
      {{"--compare=-", "--network", "a", "-"},
       "tfo-decide: only one file of --network can be read from standard input" + try_help},
  };
  expect_refused(rows);
  const std::string dir = fuzz::temp_dir();
  fuzz::write_file(dir + "/review-sides", "A FR_AMR 1\nB HR_AMR 1\n");
  fuzz::write_file(dir + "/review-links", "A B 3\nB B 2\n");
  // Against the first side file, A is the same, B is written out with 4.75 as its only active
  // mode, and C is new. No link uses C, so it can change the list of sides but not that of links.
  fuzz::write_file(dir + "/review-new", "A FR_AMR 1\nB HR_AMR -------x ---x-x-x 1 n\nC GSM_FR 0\n");
  // Both inputs are tried as the target of --write-sides, and each must be refused by its path.
  // Otherwise the plan's sides would replace the very file they were worked out from.
  for (const std::string& target : {dir + "/review-sides", dir + "/review-links"}) {
    fuzz::Run run = fuzz::run_tool({"--plan=1", "--write-sides=" + target, "--network",
                                    dir + "/review-sides", dir + "/review-links"},
                                   "");
    EXPECT_EQ(run.err, "tfo-decide: " + target + ": is an input file, not overwritten\n");
    EXPECT_EQ(run.status, 2);
  }
  // Here the target is no input, but its directory does not exist. The failure to write must end
  // with status 2 and the system's own message, like an input file that cannot be opened.
  fuzz::Run run = fuzz::run_tool({"--plan=1", "--write-sides=/nonexistent/x", "--network",
                                  dir + "/review-sides", dir + "/review-links"},
                                 "");
  EXPECT_EQ(run.err, "tfo-decide: /nonexistent/x: No such file or directory\n");
  EXPECT_EQ(run.status, 2);
  // A side changed and a side only in the new file: both links keep their
  // kind and verdict, and differ by their rate alone.
  run = fuzz::run_tool({"--network", dir + "/review-sides", dir + "/review-links",
                        "--compare=" + dir + "/review-new"},
                       "");
  // Differences between the two side files are a result and not an error, so the status is 0.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The end of a table row for a kind without links, before and after: no links, no calls, a share
  // of 0.0% and - in place of a mean rate. The rows O, M, R and - share it.
  const std::string zeros = "0      0    0.0%  -                     0      0    0.0%  -\n";
  EXPECT_EQ(
      run.out,
      "compare: 2 sides differ, 2 of 2 links differ\n"
      "\n"
      "SIDE  BEFORE                        AFTER\n"
      "B     HR_AMR ---x-x-x ---x-x-x 3 n  HR_AMR -------x ---x-x-x 1 n\n"
      "C     (none)                        GSM_FR 0\n"
      "\n"
      "LOCAL  DISTANT  CALLS  KIND    RATE          VERDICT\n"
      "A      B            3  I -> I  7.40 -> 4.75  immediate_FR_HR_matching -> "
      "immediate_FR_HR_matching\n"
      "B      B            2  I -> I  7.40 -> 4.75  immediate_same_ACS -> immediate_same_ACS\n"
      "\n"
      "KIND  MEANING                                        BEFORE: LINKS  CALLS   SHARE  "
      "MEAN RATE  AFTER: LINKS  CALLS   SHARE  MEAN RATE\n"
      "I     immediate TFO, no change needed                            2      5  100.0%  "
      "7.40                  2      5  100.0%  4.75\n"
      "O     immediate TFO, then optimisation of the modes              " +
          zeros + "M     TFO after modification of one or both sides                " + zeros +
          "R     codec mismatch resolution first                            " + zeros +
          "-     TFO not possible                                           " + zeros +
          "calls on immediate links (I, O): before 5, after 5 of 5\n"
          "mean rate of the links running TFO: before 7.40, after 4.75\n");
}

}  // namespace
}  // namespace tfo
