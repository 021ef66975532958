// SPDX-License-Identifier: MIT
// The network's two files read into values: calls read and written, their
// sum held at its limit, every bad line an error at its place, unreadable
// files, a byte-order mark, CSV, and the links the same on one thread and many.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "network_fixtures.h"
#include "tfo/decide.h"
#include "tfo/network.h"
#include "tfo/outcome.h"
#include "tfo/parse.h"
#include "views/network_views.h"

namespace tfo {
namespace {

using test::Files;
using test::kLinks;
using test::kSides;
using test::random_network;
using test::run_network_files;
using test::side_line;
using test::side_of;

TEST(NetworkReader, CallsReadAndWritten) {
  struct Row {
    std::string text;
    Calls calls;  // -1: not a number of calls
    std::string written;
  };
  const std::vector<Row> rows = {
      {"0", 0, "0"},
      {"12", 12000, "12"},
      {"12.5", 12500, "12.5"},
      {"12.50", 12500, "12.5"},
      {"0.125", 125, "0.125"},
      {"007", 7000, "7"},
      {"1000000000", kMaxCalls, "1000000000"},
      {"1000000000.001", -1, ""},
      {"1.2345", -1, ""},
      {"-1", -1, ""},
      {"+1", -1, ""},
      {"1e3", -1, ""},
      {".5", -1, ""},
      {"5.", -1, ""},
      {"", -1, ""},
      {"1,5", -1, ""},
      {"99999999999999999999", -1, ""},
  };
  for (const Row& row : rows) {
    std::optional<Calls> calls = parse_calls(row.text);
    if (row.calls < 0) {
      EXPECT_FALSE(calls) << row.text;
      continue;
    }
    ASSERT_TRUE(calls) << row.text;
    EXPECT_EQ(*calls, row.calls) << row.text;
    EXPECT_EQ(calls_text(*calls), row.written);
  }
}

// Negative calls (a built network's refused value) are written with their
// sign, the most negative one too.
TEST(NetworkReader, NegativeCallsWrittenWithTheirSign) {
  const std::vector<std::pair<Calls, std::string>> rows = {
      {-1, "-0.001"},
      {-1500, "-1.5"},
      {-kMaxCalls, "-1000000000"},
      {INT64_MIN, "-9223372036854775.808"},
      {INT64_MAX, "9223372036854775.807"},
  };
  for (const auto& [calls, text] : rows) EXPECT_EQ(calls_text(calls), text) << text;
}

// Sums made here in 128 bits, which no total of the library can pass.
__extension__ typedef __int128 Exact;

const std::string kTooManyCalls =
    "calls add up to more than 10^12 in all (the most a network may carry)";

// A network whose calls add up to exactly 10^12: 999 links of 10^9 over
// sides of several families, one of 999999999.999 and one of 0.001.
std::string links_at_the_limit() {
  const std::array<const char*, 6> pairs = {"A B", "B A", "A C", "C C-3G", "W A", "D D"};
  std::string links;
  for (int i = 0; i < 999; ++i) links += std::string(pairs[i % pairs.size()]) + " 1000000000\n";
  return links + "C-3G B 999999999.999\nA A 0.001\n";
}

// At 10^12 calls every total is exact, as sums in 128 bits made here say;
// a thousandth more is refused at the link that brings it, on one thread
// and many, from files and from values.
TEST(NetworkReader, CallsAddUpToTheLimitAndNotOneThousandthMore) {
  const std::string at_limit = links_at_the_limit();
  for (unsigned threads : {1u, 3u, 0u}) {
    NetworkRead read = read_network("sides", kSides, "links", at_limit, threads);
    ASSERT_TRUE(read) << read.errors[0].text();
    const Network& network = read.network;
    NetworkReport report = analyse_network(network, threads);
    Exact total = 0;
    Exact at_once = 0;
    std::array<Exact, kOutcomeKindCount> kinds{};
    std::vector<Exact> units(network.sides.size(), 0);
    for (const NetworkLink& link : network.links) {
      total += link.calls;
      OutcomeKind kind = outcome_kind(
          decide(network.sides[link.local].side, network.sides[link.distant].side).verdict);
      kinds[static_cast<std::size_t>(kind)] += link.calls;
      if (is_immediate_kind(kind)) at_once += link.calls;
      units[link.local] += link.calls;
      if (link.distant != link.local) units[link.distant] += link.calls;
    }
    ASSERT_EQ(total, Exact{kMaxTotalCalls});
    EXPECT_EQ(report.total_calls, total);
    EXPECT_EQ(report.immediate_calls, at_once);
    for (int k = 0; k < kOutcomeKindCount; ++k) EXPECT_EQ(report.kinds[k].calls, kinds[k]) << k;
    for (std::size_t u = 0; u < units.size(); ++u) EXPECT_EQ(report.units[u].calls, units[u]) << u;
    Plan plan = plan_network(network, {3, threads});
    Exact after = plan.before;
    for (const PlanChange& change : plan.changes) after += Exact{change.gained} - change.lost;
    EXPECT_EQ(plan.before, at_once);
    EXPECT_EQ(plan.after, after);
    EXPECT_LE(plan.after, plan.bound);
    EXPECT_LE(plan.bound, total);
    ViewOutput out;
    put_text_network(out, network, report, false, threads);
    EXPECT_EQ(out.text.substr(0, out.text.find('\n')),
              "network: 6 sides, 1001 links, 1000000000000 calls, " +
                  calls_text(report.immediate_calls) + " on immediate links (I, O)")
        << threads;

    NetworkRead over = read_network("sides", kSides, "links", at_limit + "B B 0.001\n", threads);
    std::vector<std::string> errors;
    for (const NetworkError& e : over.errors) errors.push_back(e.text());
    EXPECT_EQ(errors, std::vector<std::string>{"links:1002: " + kTooManyCalls}) << threads;
    EXPECT_TRUE(over.network.links.empty());
  }
  // The same from values.
  NetworkRead sides = read_network("sides", kSides, "links", "");
  std::vector<LabelledLink> links;
  NetworkRead read = read_network("sides", kSides, "links", at_limit);
  for (const NetworkLink& l : read.network.links) {
    links.push_back(
        {sides.network.sides[l.local].label, sides.network.sides[l.distant].label, l.calls});
  }
  EXPECT_TRUE(build_network(sides.network.sides, links));
  links.push_back({"B", "B", 1});
  links.push_back({"B", "B", kMaxCalls + 1});
  NetworkRead over = build_network(sides.network.sides, links);
  std::vector<std::string> errors;
  for (const NetworkError& e : over.errors) errors.push_back(e.text());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "links:1002: " + kTooManyCalls,
                        "links:1003: bad number of calls '1000000000.001' (a non-negative "
                        "decimal, at most 3 decimals and 10^9)",
                    }));
}

// Where the sum passes the limit among other errors, each comes in its line's
// place, the sum's once, whatever slice of the file it falls in; refused
// and unknown lines add nothing to the sum.
TEST(NetworkReader, CallsPastTheLimitAmongOtherErrorsOnOneThreadAndMany) {
  std::string links = "A B x\nA Q 1000000000\n";  // lines 1 and 2 add nothing
  for (int i = 0; i < 1500; ++i) links += "A B 1000000000\n";
  links += "A Z\n";
  const std::vector<std::string> want = {
      "links:1: bad number of calls 'x' (a non-negative decimal, at most 3 decimals and 10^9)",
      "links:2: unknown label 'Q'",
      "links:1003: " + kTooManyCalls,
      "links:1503: unknown label 'Z'",
  };
  for (unsigned threads : {1u, 2u, 3u, 7u, 64u, 0u}) {
    NetworkRead read = read_network("sides", kSides, "links", links, threads);
    std::vector<std::string> errors;
    for (const NetworkError& e : read.errors) errors.push_back(e.text());
    EXPECT_EQ(errors, want) << threads;
  }
}

// 10^7 links of 10^9 calls (10^16 calls: in 64 bits of thousandths the sum
// wrapped, and the report printed a negative total) are refused at the link
// that passes 10^12, on one thread and many, and by the tool.
TEST(NetworkReader, TenMillionLinksOfABillionCallsRefusedAtTheLimit) {
  std::string line = "A B 1000000000\n";
  std::string links;
  links.reserve(line.size() * 10'000'000);
  for (int i = 0; i < 10'000'000; ++i) links += line;
  for (unsigned threads : {1u, 15u, 0u}) {
    NetworkRead read = read_network("sides", kSides, "links", links, threads);
    ASSERT_EQ(read.errors.size(), 1u) << threads;
    EXPECT_EQ(read.errors[0].text(), "links:1001: " + kTooManyCalls) << threads;
    EXPECT_TRUE(read.network.links.empty());
  }
  links.resize(line.size() * 1001);
  for (const char* json : {"", "--json"}) {
    std::vector<std::string> options = {"--plan"};
    if (*json != '\0') options.push_back(json);
    fuzz::Run run = run_network_files({kSides, links}, options);
    EXPECT_EQ(run.err, "tfo-decide: links:1001: " + kTooManyCalls + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
  }
}

// A network from values is checked as files are, each element by its position.
TEST(NetworkReader, BuiltFromValuesWithEachErrorInPlace) {
  Side fr = side_of("FR_AMR 1");
  Side broken = fr;
  broken.MACS = 9;
  // Labels as a side file's line could give them: "#" only inside one.
  const std::string long_label(100, 'L');
  NetworkRead read = build_network(
      {{"A", fr, 0},
       {"B", fr, 0},
       {"A", fr, 0},
       {"C D", fr, 0},
       {"", fr, 0},
       {"E", broken, 0},
       {"#F", fr, 0},
       {"G#1", fr, 0},
       {"H\x1b\n", fr, 0},
       {long_label, fr, 0},
       {long_label, fr, 0}},
      {{"A", "B", 1500}, {"A", "Q", 1000}, {"B", "A", -1}, {"B", "B", kMaxCalls + 1}});
  std::vector<std::string> errors;
  for (const NetworkError& e : read.errors) errors.push_back(e.text());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "sides:3: duplicate label 'A' (first on line 1)",
                        "sides:4: bad label 'C D'",
                        "sides:5: bad label ''",
                        "sides:6: MACS 9 is above 4, the most FR_AMR carries",
                        "sides:7: bad label '#F'",
                        "sides:9: bad label 'H\\e\\n'",
                        "sides:11: duplicate label '" + std::string(40, 'L') +
                            "\xe2\x80\xa6' (100 bytes) (first on line 10)",
                        "links:3: bad number of calls '-0.001' (a non-negative decimal, at most 3 "
                        "decimals and 10^9)",
                        "links:4: bad number of calls '1000000000.001' (a non-negative decimal, "
                        "at most 3 decimals and 10^9)",
                    }));
  EXPECT_TRUE(read.network.links.empty());
  NetworkRead good = build_network({{"A", fr, 0}, {"B", fr, 0}}, {{"B", "A", 2500}});
  ASSERT_TRUE(good);
  EXPECT_EQ(good.network.sides[1].line, 2u);
  EXPECT_EQ(good.network.links[0].local, 1u);
  EXPECT_EQ(good.network.links[0].calls, 2500);
  NetworkRead unknown = build_network({{"A", fr, 0}}, {{"A", "Q", 1000}});
  ASSERT_EQ(unknown.errors.size(), 1u);
  EXPECT_EQ(unknown.errors[0].text(), "links:1: unknown label 'Q'");
  NetworkRead missing = load_network("/nonexistent/s", "/nonexistent/l");
  ASSERT_EQ(missing.errors.size(), 2u);
  EXPECT_EQ(missing.errors[0].text(), "/nonexistent/s:0: No such file or directory");
}

// A file that cannot be read is an error on line 0 with the system's number
// and text; a directory is one too, never an empty network.
TEST(NetworkReader, LoadRefusesWhatIsNoReadableFile) {
  const std::string dir = fuzz::temp_dir();
  fuzz::write_file(dir + "/load-sides", "A GSM_FR 0\n");
  fuzz::write_file(dir + "/load-links", "A A 2\n");
  struct Row {
    std::string sides;
    std::string links;
    std::vector<std::string> texts;
    std::vector<int> numbers;
  };
  const std::vector<Row> rows = {
      {".", ".", {".:0: Is a directory", ".:0: Is a directory"}, {EISDIR, EISDIR}},
      {dir + "/load-sides", dir, {dir + ":0: Is a directory"}, {EISDIR}},
      {dir + "/none", dir + "/load-links", {dir + "/none:0: No such file or directory"}, {ENOENT}},
      {dir + "/load-sides/x",
       dir + "/load-links",
       {dir + "/load-sides/x:0: Not a directory"},
       {ENOTDIR}},
  };
  for (const Row& row : rows) {
    NetworkRead read = load_network(row.sides, row.links);
    std::vector<std::string> texts;
    std::vector<int> numbers;
    for (const NetworkError& e : read.errors) {
      texts.push_back(e.text());
      numbers.push_back(e.system_error);
    }
    EXPECT_EQ(texts, row.texts) << row.sides;
    EXPECT_EQ(numbers, row.numbers) << row.sides;
  }
  NetworkRead good = load_network(dir + "/load-sides", dir + "/load-links");
  ASSERT_TRUE(good);
  EXPECT_EQ(good.network.links.size(), 1u);
  EXPECT_EQ(good.network.links[0].calls, 2000);
  // A line's error has no system error.
  NetworkRead bad = read_network("s", "A GSM_FR 0\n", "l", "A B\n");
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_EQ(bad.errors[0].system_error, 0);
}

// A byte-order mark before the first line of either file is skipped, as
// --batch skips it: the first label is the one the file shows.
TEST(NetworkReader, AByteOrderMarkBeginsNoLabel) {
  const std::string kMark = "\xEF\xBB\xBF";
  fuzz::Run run = run_network_files(
      {kMark + "bsc-north FR_AMR 1\nrnc UMTS_AMR_2 1\n", kMark + "bsc-north rnc 2\n"}, {});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\nbsc-north  rnc          2  I"), std::string::npos) << run.out;
  // Its lines are counted as before: the mark is no line of its own.
  NetworkRead read = read_network("s", kMark + "# c\nA FR_AMR 1\n", "l", kMark + "A A\n");
  ASSERT_TRUE(read) << read.errors[0].text();
  EXPECT_EQ(read.network.sides[0].label, "A");
  EXPECT_EQ(read.network.sides[0].line, 2u);
  EXPECT_EQ(read.network.links[0].line, 1u);
  // Elsewhere it is a byte of a label like any other.
  NetworkRead later = read_network("s", "A FR_AMR 1\n", "l", "A A\n" + kMark + "A A\n");
  ASSERT_EQ(later.errors.size(), 1u);
  EXPECT_EQ(later.errors[0].text(), "l:2: unknown label '" + kMark + "A'");
}

// Files saved from a spreadsheet as CSV read as their blank-separated twins,
// with the same FILE:LINE errors.
TEST(NetworkReader, SpreadsheetFilesReadAsCsv) {
  const Files plain = {"north FR_AMR 1\nsouth UMTS_AMR_2 -----x-x x--x-x-x 2 y\n",
                       "north south 12.5\nsouth north\n"};
  const Files csv = {
      "label,type,ACS,SCS,MACS,OM\r\nnorth,FR_AMR,1\r\n"
      "\"south\",UMTS_AMR_2,-----x-x,x--x-x-x,2,y\r\n",
      "\xEF\xBB\xBFlocal;distant;calls\r\nnorth;south;12.5\r\nsouth;north;;\r\n"};
  fuzz::Run want = run_network_files(plain, {"--json", "--plan=2"});
  fuzz::Run got = run_network_files(csv, {"--json", "--plan=2"});
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, want.out);
  fuzz::Run bad = run_network_files({"label,type,number\nnorth,FR_AMR,99\nsouth,FR_AMR,1\n",
                                     "from,to\nsouth,nowhere\n\"south,north\nsouth,south,1.2345\n"},
                                    {});
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            "tfo-decide: sides:2: FR_AMR has no preferred configuration 99; it has 0 to 15\n"
            "tfo-decide: links:3: a quoted field is not closed on its line\n"
            "tfo-decide: links:4: bad number of calls '1.2345' (a non-negative decimal, at most "
            "3 decimals and 10^9)\n");
  EXPECT_EQ(bad.status, 1);
  // Without errors in the side file, the links' labels are checked.
  fuzz::Run unknown = run_network_files({"south,FR_AMR,1\n", "south,south\nsouth,nowhere\n"}, {});
  EXPECT_EQ(unknown.err, "tfo-decide: links:2: unknown label 'nowhere'\n");
}

// The link file is read in slices, one a thread: the links with their lines,
// and every error at its line, are those of one thread, at any slice edge.
TEST(NetworkReader, LinkFileReadTheSameOnOneThreadAndMany) {
  std::mt19937 rng(5);
  Network network = random_network(rng, 40, 600, 8);
  std::string sides;
  for (const NetworkSide& s : network.sides) sides += side_line(s);
  std::string good;
  for (std::size_t i = 0; i < network.links.size(); ++i) {
    const NetworkLink& l = network.links[i];
    // Comments, blank lines, CRLF and tabs among the links.
    if (i % 7 == 0) good += "# a comment\n";
    if (i % 11 == 0) good += "\n  \t\n";
    good += network.sides[l.local].label + (i % 3 == 0 ? "\t" : " ") +
            network.sides[l.distant].label + " " + calls_text(l.calls) +
            (i % 5 == 0 ? " # busy hour\r\n" : "\n");
  }
  good += "u1 u2";  // the last line without its line feed
  std::string bad = good;
  for (std::size_t at : {std::size_t{1}, bad.size() / 3, bad.size() / 2, bad.size() - 10}) {
    std::size_t line = bad.rfind('\n', at);
    bad.insert(line == std::string::npos ? 0 : line + 1, "u1 nowhere\nu1 u2 1.2345\nu1\n");
  }
  // The same links saved from a spreadsheet, a header row first.
  std::string csv = "local;distant;calls\r\n";
  for (const NetworkLink& l : network.links) {
    csv += "\"" + network.sides[l.local].label + "\";" + network.sides[l.distant].label + ";" +
           calls_text(l.calls) + "\r\n";
  }
  std::string empty;
  std::string blank = "\n\n#\n";
  for (const std::string* text : {&good, &bad, &csv, &empty, &blank}) {
    const std::string& links = *text;
    NetworkRead one = read_network("s", sides, "l", links, 1);
    for (unsigned threads : {2u, 3u, 7u, 64u, 0u}) {
      NetworkRead many = read_network("s", sides, "l", links, threads);
      ASSERT_EQ(one.errors.size(), many.errors.size()) << threads;
      for (std::size_t i = 0; i < one.errors.size(); ++i) {
        EXPECT_EQ(one.errors[i].text(), many.errors[i].text()) << threads;
      }
      ASSERT_EQ(one.network.links.size(), many.network.links.size()) << threads;
      for (std::size_t i = 0; i < one.network.links.size(); ++i) {
        const NetworkLink& a = one.network.links[i];
        const NetworkLink& b = many.network.links[i];
        EXPECT_TRUE(a.local == b.local && a.distant == b.distant && a.calls == b.calls &&
                    a.line == b.line)
            << threads << " link " << i;
      }
    }
    if (text == &good) {
      ASSERT_TRUE(one) << one.errors[0].text();
      EXPECT_EQ(one.network.links.size(), network.links.size() + 1);
    } else if (text == &bad) {
      EXPECT_EQ(one.errors.size(), 12u);
    } else if (text == &csv) {
      ASSERT_TRUE(one) << one.errors[0].text();
      ASSERT_EQ(one.network.links.size(), network.links.size());
      for (std::size_t i = 0; i < network.links.size(); ++i) {
        EXPECT_EQ(one.network.links[i].calls, network.links[i].calls);
        EXPECT_EQ(one.network.links[i].line, i + 2);
      }
    }
  }
}

}  // namespace
}  // namespace tfo
