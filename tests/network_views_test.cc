// SPDX-License-Identifier: MIT
// The network's text, JSON and CSV reports and the comparison's text: each
// link's fields as decide gives them, labels padded to terminal columns and
// their control bytes escaped, the rows the same on one thread and many, and
// points in every locale.
#include "views/network_views.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "network_fixtures.h"
#include "tfo/network.h"
#include "tfo/outcome.h"
#include "tfo/text.h"

namespace tfo {
namespace {

using test::kLinks;
using test::kSides;
using test::random_network;
using test::run_network_files;

// The header counts sides, links and calls in the singular for exactly one,
// in the plural for every other count, none and fractions included.
TEST(NetworkViews, TextHeaderSaysOneSideOneLinkOneCall) {
  struct Row {
    std::string sides, links, header;
  };
  const std::vector<Row> rows = {
      {"A GSM_FR 0\n", "A A\n", "1 side, 1 link, 1 call, 1 on immediate links (I, O)"},
      {"A GSM_FR 0\n", "A A 0\n", "1 side, 1 link, 0 calls, 0 on immediate links (I, O)"},
      {"A GSM_FR 0\n", "A A 0.5\n", "1 side, 1 link, 0.5 calls, 0.5 on immediate links (I, O)"},
      {"A GSM_FR 0\n", "A A 1.001\n",
       "1 side, 1 link, 1.001 calls, 1.001 on immediate links (I, O)"},
      {"A GSM_FR 0\nB GSM_HR 0\n", "A A 0.5\nA B 0.5\n",
       "2 sides, 2 links, 1 call, 0.5 on immediate links (I, O)"},
      {"A GSM_FR 0\nB GSM_HR 0\n", "A A\nA B\n",
       "2 sides, 2 links, 2 calls, 1 on immediate links (I, O)"},
      {"A GSM_FR 0\n", "", "1 side, 0 links, 0 calls, 0 on immediate links (I, O)"},
  };
  for (const Row& row : rows) {
    NetworkRead read = read_network("sides", row.sides, "links", row.links);
    ASSERT_TRUE(read) << read.errors[0].text();
    ViewOutput out;
    put_text_network(out, read.network, analyse_network(read.network), false, 1);
    EXPECT_EQ(out.text.substr(0, out.text.find('\n')), "network: " + row.header);
  }
}

// Label columns are padded to terminal columns, as the text matrix pads its
// labels: a wide character takes 2 (9 bytes, 6 columns) and a combining mark
// 0 (8 bytes, 6 columns), in the link table and in the unit table alike.
TEST(NetworkViews, TextReportPadsLabelsToTerminalColumns) {
  const std::string wide = "\xe6\x9d\xb1\xe4\xba\xac\xe5\xb1\x80";  // three CJK ideographs
  const std::string marked = "cafe\xcc\x81-1";                      // e, combining acute
  const std::string sides = wide + " GSM_FR 0\n" + marked + " FR_AMR 1\nplain UMTS_AMR_2 3\n";
  const std::string links =
      wide + " " + marked + " 3\n" + marked + " plain\nplain " + wide + " 2\n";
  fuzz::Run run = run_network_files({sides, links}, {});
  EXPECT_EQ(run.status, 0) << run.err;
  auto lines = [](std::initializer_list<std::string> rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
  };
  const std::string link_table = lines({
      "LOCAL   DISTANT  CALLS  KIND  RATE  VERDICT",
      wide + "  " + marked + "       3  -     -     not_possible",
      marked + "  plain        1  -     -     not_possible_various_reasons",
      "plain   " + wide + "       2  -     -     not_possible",
  });
  const std::string unit_table = lines({
      "UNIT    CALLS NOT IMMEDIATE  CALLS IN ALL  LINKS",
      wide + "                    5             5      2",
      marked + "                    4             4      2",
      "plain                     3             3      2",
  });
  EXPECT_NE(run.out.find("\n\n" + link_table + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(std::min(run.out.size(), run.out.rfind("UNIT "))), unit_table);
}

const fuzz::Json& member(const fuzz::Json& object, std::string_view name) {
  static const fuzz::Json kNull;
  const fuzz::Json* found = object.get(name);
  EXPECT_NE(found, nullptr) << name;
  return found != nullptr ? *found : kNull;
}

// A label's control bytes reach no terminal: the text report, its units and
// its plan show them escaped and pad by the escaped form; --json keeps the
// label's characters.
TEST(NetworkViews, ControlBytesOfLabelsEscapedInTextKeptInJson) {
  const std::string title = "zz\x1b]0;title\a";  // would retitle the terminal
  const std::string files_sides = title + " HR_AMR 1\nb\\s UMTS_AMR_2 12\n";
  const std::string files_links = title + " b\\s 7\n";
  fuzz::Run text = run_network_files({files_sides, files_links}, {"--plan=1", "--min-rate=4.75"});
  EXPECT_EQ(text.status, 0) << text.err;
  for (char c : text.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
  const std::string shown = "zz\\e]0;title\\x07";  // 16 columns
  EXPECT_NE(text.out.find("\nLOCAL             DISTANT  CALLS  KIND  RATE  VERDICT\n" + shown +
                          "  b\\\\s         7  -     -     not_possible_various_reasons\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\nUNIT              CALLS NOT IMMEDIATE  CALLS IN ALL  LINKS\n"
                          "b\\\\s                                7             7      1\n" +
                          shown + "                    7             7      1\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\n  1  b\\\\s  ACS "), std::string::npos) << text.out;
  // The plan's broken links name their labels as shown.
  fuzz::Run broken = run_network_files({title + " FR_AMR 13\np1 FR_AMR 2\np2 FR_AMR 12\n",
                                        title + " p1 10\n" + title + " p2 1\np2 " + title + " 1\n"},
                                       {"--plan=1", "--min-rate=4.75"});
  EXPECT_EQ(broken.status, 0) << broken.err;
  EXPECT_NE(broken.out.find("\n  1  " + shown +
                            "  ACS -x--xx-x -> -----x--  MACS 4 -> 1  gained 10"
                            "  lost 2 (broken: " +
                            shown + " p2, p2 " + shown + ")  rate up 0 down 0\n"),
            std::string::npos)
      << broken.out;
  fuzz::Run json = run_network_files({files_sides, files_links}, {"--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  fuzz::Json link = fuzz::require_json(json.out.substr(0, json.out.find('\n')), "a link");
  EXPECT_EQ(member(link, "local").text, title);
  EXPECT_EQ(member(link, "distant").text, "b\\s");
}

// For a spreadsheet: the links as CSV, or with --plan the changes, fields
// quoted as RFC 4180 says and labels as the file has them.
TEST(NetworkViews, CsvOfTheLinksOrOfThePlan) {
  const std::string sides =
      "a,b FR_AMR 13\n\"q\" FR_AMR 2\np2 FR_AMR 12\nwb UMTS_AMR-WB 2\n"
      "g GSM_EFR 0\nzz\x1b UMTS_AMR-WB 0\n";
  const std::string links = "a,b \"q\" 10\na,b p2 1\np2 a,b 1.5\nwb zz\x1b 0.125\ng g\n";
  fuzz::Run table = run_network_files({sides, links}, {"--csv"});
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(table.out,
            "local,distant,calls,kind,verdict,iACS,oACS\n"
            "\"a,b\",\"\"\"q\"\"\",10,M,after_change_to_oACS,,5.90\n"
            "\"a,b\",p2,1,I,immediate_same_ACS,10.2 6.70 5.90 4.75,10.2 6.70 5.90 4.75\n"
            "p2,\"a,b\",1.5,I,immediate_same_ACS,10.2 6.70 5.90 4.75,10.2 6.70 5.90 4.75\n"
            "wb,zz\x1b,0.125,I,immediate_no_modification,12.65 8.85 6.60,12.65 8.85 6.60\n"
            "g,g,1,I,immediate_same_gsm,,\n");
  fuzz::Run plan = run_network_files({sides, links}, {"--csv", "--plan=1", "--min-rate=4.75"});
  EXPECT_EQ(plan.err, "");
  EXPECT_EQ(plan.status, 0);
  EXPECT_EQ(plan.out,
            "change,label,ACS before,ACS after,MACS before,MACS after,gained,lost,rate_up,"
            "rate_down,broken,step\n"
            "1,\"a,b\",-x--xx-x,-----x--,4,1,10,2.5,0,0,\"a,b p2; p2 a,b\",1\n");
  // Calls whose rate goes up: s0-s1 from 5.90 to 12.2, while s0-s2 keeps its
  // 12.2 (the plan of the highest rate among those of as many calls), on the
  // joint step's last row, as its gained and lost.
  fuzz::Run rates = run_network_files(
      {"s0 FR_AMR 15\ns1 FR_AMR 13\ns2 FR_AMR 15\ns3 UMTS_AMR_2 3\ns4 FR_AMR 12\n",
       "s1 s3 10\ns2 s3 1\ns0 s1 20\ns4 s2 1\ns0 s2 1\n"},
      {"--csv", "--plan=3", "--min-rate=4.75"});
  EXPECT_EQ(rates.err, "");
  EXPECT_EQ(rates.status, 0);
  EXPECT_EQ(rates.out,
            "change,label,ACS before,ACS after,MACS before,MACS after,gained,lost,rate_up,"
            "rate_down,broken,step\n"
            "1,s2,x-x--x-x,x---x---,4,2,,,,,,1\n"
            "2,s1,-x--xx-x,x---x---,4,2,,,,,,1\n"
            "3,s0,x-x--x-x,x---x---,4,2,11,1,20,0,s4 s2,1\n");
  // Bad files give what every view gives: the errors, and no table.
  fuzz::Run bad = run_network_files({sides, "a,b nope\n"}, {"--csv"});
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "tfo-decide: links:1: unknown label 'nope'\n");
  EXPECT_EQ(bad.status, 1);
}

// Changes that pay only together, shown as one step: the text numbers the
// step once and gives its joint calls on its last line, the CSV on its last
// row, --json a line for the step after its changes. (x and y meet at 5.90,
// the highest mode both can take: the plan prefers it to 4.75.)
TEST(NetworkViews, JointStepInTextCsvAndJson) {
  const std::string sides =
      "p UMTS_AMR_2 x------- x----x-x 1 n\nq UMTS_AMR_2 -------x ---x-x-x 1 n\n"
      "x UMTS_AMR_2 x------- x----x-x 1 n\ny UMTS_AMR_2 ---x---- ---x-x-x 1 n\n";
  const std::string links = "x y 10\np q 20\n";
  const std::vector<std::string> plan = {"--plan=3", "--min-rate=4.75", "--plan-time=0"};
  fuzz::Run text = run_network_files({sides, links}, plan);
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out.substr(text.out.find("\nplan:")),
            "\nplan: at most 3 changes, 3 found, optimal\n"
            "  1  p  ACS x------- -> -------x  MACS 1 -> 1  gained 20  lost 0  rate up 0 down 0\n"
            "  2  x  ACS x------- -> -----x--  MACS 1 -> 1  and\n"
            "     y  ACS ---x---- -> -----x--  MACS 1 -> 1  together gained 10  lost 0"
            "  rate up 0 down 0\n"
            "calls on immediate links (I, O): before 0, after 30 (optimal)\n"
            "mean rate of the links running TFO: before -, after 5.133\n");
  std::vector<std::string> csv = plan;
  csv.push_back("--csv");
  fuzz::Run table = run_network_files({sides, links}, csv);
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.out,
            "change,label,ACS before,ACS after,MACS before,MACS after,gained,lost,rate_up,"
            "rate_down,broken,step\n"
            "1,p,x-------,-------x,1,1,20,0,0,0,,1\n"
            "2,x,x-------,-----x--,1,1,,,,,,2\n"
            "3,y,---x----,-----x--,1,1,10,0,0,0,,2\n");
  std::vector<std::string> json = plan;
  json.push_back("--json");
  fuzz::Run lines = run_network_files({sides, links}, json);
  EXPECT_EQ(lines.err, "");
  std::size_t step = lines.out.find("{\"step\":");
  ASSERT_NE(step, std::string::npos) << lines.out;
  EXPECT_EQ(lines.out.substr(step, lines.out.find('\n', step) + 1 - step),
            "{\"step\":{\"step\":2,\"labels\":[\"x\",\"y\"],\"gained\":10,\"lost\":0,"
            "\"rate_up\":0,\"rate_down\":0,\"broken\":[]}}\n");
  // Each change names its step, at the end of its object.
  for (const auto& [label, number] :
       std::vector<std::pair<std::string, int>>{{"p", 1}, {"x", 2}, {"y", 2}}) {
    std::size_t at = lines.out.find("{\"change\":{\"label\":\"" + label + "\"");
    ASSERT_NE(at, std::string::npos) << label;
    std::string line = lines.out.substr(at, lines.out.find('\n', at) - at);
    EXPECT_EQ(line.substr(line.rfind(",\"step\":")), ",\"step\":" + std::to_string(number) + "}}")
        << label;
  }
}

// A rate in JSON: null for none, else a number of at most three decimals
// that reads back as the rate's thousandths.
void expect_json_rate(const fuzz::Json& value, Rate rate) {
  if (rate == 0) {
    EXPECT_EQ(value.kind, fuzz::Json::Kind::null);
    return;
  }
  EXPECT_EQ(value.kind, fuzz::Json::Kind::number);
  EXPECT_EQ(parse_calls(value.text), std::optional<Calls>(rate)) << value.text;
}

// Every line of --json read strictly; each link's fields as decide gives
// them, the summary and the plan as the library's values; hostile labels
// come back as they were given.
TEST(NetworkViews, JsonLinesReadStrictly) {
  const std::string sides = std::string(kSides) + "\"q<\\u\xff\xe2\x80\xa8 GSM_FR 0\n";
  const std::string links = std::string(kLinks) + "\"q<\\u\xff\xe2\x80\xa8 D 5\n";
  NetworkRead read = read_network("s", sides, "l", links);
  ASSERT_TRUE(read);
  NetworkReport report = analyse_network(read.network);
  Plan plan = plan_network(read.network, {2, 1});
  fuzz::Run run = run_network_files({sides, links}, {"--json", "--plan=2", "-j1"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<fuzz::Json> lines;
  for (std::size_t at = 0; at < run.out.size();) {
    std::size_t end = run.out.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    fuzz::Json value;
    std::string why;
    ASSERT_TRUE(fuzz::JsonReader(std::string_view(run.out).substr(at, end - at)).read(value, why))
        << why << ": " << run.out.substr(at, end - at);
    lines.push_back(std::move(value));
    at = end + 1;
  }
  // A line a change, and one after the changes of each step of several.
  std::size_t joint = 0;
  for (const PlanStep& step : plan.steps) joint += step.count > 1 ? 1 : 0;
  ASSERT_EQ(lines.size(), report.links.size() + 1 + plan.changes.size() + joint + 1);
  for (std::size_t i = 0; i < report.links.size(); ++i) {
    const fuzz::Json& line = lines[i];
    const LinkResult& link = report.links[i];
    EXPECT_EQ(line.keys,
              (std::vector<std::string>{"local", "distant", "calls", "kind", "verdict",
                                        "pair_class", "iACS", "oACS", "rate", "rate_after"}));
    EXPECT_EQ(member(line, "local").text,
              fuzz::replace_bad_utf8(read.network.sides[link.local].label));
    EXPECT_EQ(member(line, "distant").text,
              fuzz::replace_bad_utf8(read.network.sides[link.distant].label));
    EXPECT_EQ(member(line, "calls").text, calls_text(link.calls));
    EXPECT_EQ(member(line, "kind").text, std::string(1, outcome_letter(link.kind)));
    EXPECT_EQ(member(line, "verdict").text, verdict_name(link.decision.verdict));
    expect_json_rate(member(line, "rate"), link.rate);
    expect_json_rate(member(line, "rate_after"), link.rate_after);
  }
  const fuzz::Json& summary = member(lines[report.links.size()], "summary");
  EXPECT_EQ(member(summary, "links").text, std::to_string(report.links.size()));
  EXPECT_EQ(member(summary, "calls").text, calls_text(report.total_calls));
  EXPECT_EQ(member(summary, "immediate_calls").text, calls_text(report.immediate_calls));
  const fuzz::Json& kinds = member(summary, "kinds");
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    const fuzz::Json& kind = member(kinds, std::string(1, outcome_letter(OutcomeKind(k))));
    EXPECT_EQ(member(kind, "links").text, std::to_string(report.kinds[k].links));
    EXPECT_EQ(member(kind, "calls").text, calls_text(report.kinds[k].calls));
    EXPECT_NEAR(std::stod(member(kind, "share").text), report.kinds[k].share, 1e-6);
    expect_json_rate(member(kind, "mean_rate"), report.kinds[k].mean_rate);
    expect_json_rate(member(kind, "mean_rate_after"), report.kinds[k].mean_rate_after);
  }
  expect_json_rate(member(summary, "mean_rate"), report.mean_rate);
  expect_json_rate(member(summary, "mean_rate_after"), report.mean_rate_after);
  EXPECT_EQ(member(summary, "top_units").items.size(), report.top_units.size());
  std::size_t at = report.links.size() + 1;
  for (std::size_t n = 0; n < plan.steps.size(); ++n) {
    const PlanStep& step = plan.steps[n];
    for (std::size_t i = step.first; i < step.first + step.count; ++i) {
      const fuzz::Json& change = member(lines[at++], "change");
      EXPECT_EQ(member(change, "label").text, fuzz::replace_bad_utf8(plan.changes[i].label));
      EXPECT_EQ(member(change, "MACS").text, std::to_string(plan.changes[i].after.MACS));
      EXPECT_EQ(member(change, "gained").text, calls_text(plan.changes[i].gained));
      EXPECT_EQ(member(change, "lost").text, calls_text(plan.changes[i].lost));
      EXPECT_EQ(member(change, "broken").items.size(), plan.changes[i].broken.size());
      EXPECT_EQ(member(change, "step").text, std::to_string(n + 1));
    }
    if (step.count < 2) continue;
    const fuzz::Json& joint_step = member(lines[at++], "step");
    EXPECT_EQ(joint_step.keys, (std::vector<std::string>{"step", "labels", "gained", "lost",
                                                         "rate_up", "rate_down", "broken"}));
    EXPECT_EQ(member(joint_step, "step").text, std::to_string(n + 1));
    const fuzz::Json& labels = member(joint_step, "labels");
    ASSERT_EQ(labels.items.size(), step.count);
    for (std::size_t i = 0; i < step.count; ++i) {
      EXPECT_EQ(labels.items[i].text, fuzz::replace_bad_utf8(plan.changes[step.first + i].label));
    }
    EXPECT_EQ(member(joint_step, "gained").text, calls_text(step.gained));
    EXPECT_EQ(member(joint_step, "lost").text, calls_text(step.lost));
    EXPECT_EQ(member(joint_step, "rate_up").text, calls_text(step.rate_up));
    EXPECT_EQ(member(joint_step, "rate_down").text, calls_text(step.rate_down));
    EXPECT_EQ(member(joint_step, "broken").items.size(), step.broken.size());
  }
  const fuzz::Json& totals = member(lines.back(), "plan");
  EXPECT_EQ(member(totals, "before").text, calls_text(plan.before));
  EXPECT_EQ(member(totals, "after").text, calls_text(plan.after));
  EXPECT_EQ(member(totals, "optimal").boolean, plan.optimal);
  EXPECT_EQ(member(totals, "bound").text, calls_text(plan.bound));
}

// The rows of the text and JSON reports are written on every thread and put
// out in their order: the same bytes as the plain loop of one thread, spilled
// or held whole.
TEST(NetworkViews, ReportViewsTheSameOnOneThreadAndMany) {
  std::mt19937 rng(8);
  Network network = random_network(rng, 300, 20000, 8);
  NetworkReport report = analyse_network(network, 1);
  auto write = [&](int view, unsigned threads, bool spill) {
    ViewOutput out;
    std::string all;
    if (spill) {
      out.spill = [&all](std::string& text) {
        all += text;
        text.clear();
      };
    }
    if (view == 0) put_json_network(out, network, report, threads);
    if (view == 1) put_text_network(out, network, report, false, threads);
    if (view == 2) put_text_network(out, network, report, true, threads);
    return all + out.text;
  };
  for (int view = 0; view < 3; ++view) {
    std::string one = write(view, 1, false);
    EXPECT_GT(one.size(), 20000u * 20);
    for (unsigned threads : {2u, 5u, 0u}) {
      for (bool spill : {false, true}) {
        EXPECT_TRUE(write(view, threads, spill) == one) << view << " " << threads << " " << spill;
      }
    }
  }
}

// Every link carries 0.001 calls, the least a link may carry: each kind's
// share is its thousandths over all of them (2 of 3, 1 of 3), never a
// quotient of whole calls, in the library's values, the text and the JSON.
TEST(NetworkViews, SharesOfLinksOfOneThousandthOfACallEach) {
  NetworkRead read =
      read_network("s", "A GSM_FR 0\nB GSM_HR 0\n", "l", "A A 0.001\nA B 0.001\nB B 0.001\n");
  ASSERT_TRUE(read) << read.errors[0].text();
  NetworkReport report = analyse_network(read.network, 1);
  const auto immediate = static_cast<std::size_t>(OutcomeKind::immediate);
  const auto impossible = static_cast<std::size_t>(OutcomeKind::impossible);
  EXPECT_EQ(report.total_calls, 3);
  EXPECT_EQ(report.kinds[immediate].calls, 2);
  EXPECT_DOUBLE_EQ(report.kinds[immediate].share, 2.0 / 3);
  EXPECT_DOUBLE_EQ(report.kinds[impossible].share, 1.0 / 3);
  ViewOutput text;
  put_text_network(text, read.network, report, false, 1);
  EXPECT_EQ(text.text,
            "network: 2 sides, 3 links, 0.003 calls, 0.002 on immediate links (I, O)\n"
            "\n"
            "LOCAL  DISTANT  CALLS  KIND  RATE  VERDICT\n"
            "A      A        0.001  I     13.0  immediate_same_gsm\n"
            "A      B        0.001  -     -     not_possible\n"
            "B      B        0.001  I     5.60  immediate_same_gsm\n"
            "\n"
            "KIND  MEANING                                        LINKS  CALLS   SHARE  MEAN RATE\n"
            "I     immediate TFO, no change needed                    2  0.002   66.7%  9.30\n"
            "O     immediate TFO, then optimisation of the modes      0      0    0.0%  -\n"
            "M     TFO after modification of one or both sides        0      0    0.0%  -\n"
            "R     codec mismatch resolution first                    0      0    0.0%  -\n"
            "-     TFO not possible                                   1  0.001   33.3%  -\n"
            "      links in all                                       3  0.003  100.0%  9.30\n"
            "\n"
            "units with the most calls on links that are not immediate:\n"
            "UNIT  CALLS NOT IMMEDIATE  CALLS IN ALL  LINKS\n"
            "A                   0.001         0.002      2\n"
            "B                   0.001         0.002      2\n");
  ViewOutput json;
  put_json_network(json, read.network, report, 1);
  const std::string summary = json.text.substr(json.text.find("{\"summary\""));
  EXPECT_EQ(summary.substr(0, summary.find(",\"top_units\"")),
            "{\"summary\":{\"sides\":2,\"links\":3,\"calls\":0.003,\"immediate_calls\":0.002,"
            "\"mean_rate\":9.30,\"mean_rate_after\":9.30,\"kinds\":{"
            "\"I\":{\"name\":\"immediate\",\"links\":2,\"calls\":0.002,\"share\":0.666667,"
            "\"mean_rate\":9.30,\"mean_rate_after\":9.30},"
            "\"O\":{\"name\":\"optimised\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"M\":{\"name\":\"modified\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"R\":{\"name\":\"mismatch\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"-\":{\"name\":\"impossible\",\"links\":1,\"calls\":0.001,\"share\":0.333333,"
            "\"mean_rate\":null,\"mean_rate_after\":null}}");
}

// A program that sets a locale with a decimal comma still gets points in the
// report's JSON. Skipped where no such locale is installed.
TEST(NetworkViews, JsonSharesKeepThePointInALocaleWithADecimalComma) {
  Side fr;
  Side efr;
  efr.type = GSM_EFR;
  std::vector<NetworkSide> sides = {{"a", fr, 0}, {"b", efr, 0}};
  NetworkRead read = build_network(sides, {{"a", "a", 1000}, {"a", "b", 3000}});
  ASSERT_TRUE(read) << read.errors[0].text();
  NetworkReport report = analyse_network(read.network, 1);
  std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* found = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"}) {
    if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
      found = name;
      break;
    }
  }
  ViewOutput json;
  ViewOutput text;
  if (found != nullptr) {
    put_json_network(json, read.network, report, 1);
    put_text_network(text, read.network, report, false, 1);
  }
  std::setlocale(LC_ALL, saved.c_str());
  if (found == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_NE(json.text.find("\"share\":0.25,\"mean_rate\":13.0,"), std::string::npos)
      << found << json.text;
  EXPECT_NE(text.text.find(" 25.0%  13.0\n"), std::string::npos) << found << text.text;
}

// A comparison shows labels as the network's text report does: a control
// byte in a label never reaches the terminal raw, and the columns are padded
// to its escaped form.
TEST(NetworkViews, ComparisonTextEscapesControlBytesInLabels) {
  const std::string label = "a\x1b]0;x\x07";
  NetworkRead before = read_network("s1", label + " FR_AMR 1\nb HR_AMR 1\n", "l", label + " b\n");
  NetworkRead after = read_network("s2", label + " FR_AMR 12\nb HR_AMR 1\n", "l", label + " b\n");
  ASSERT_TRUE(before && after);
  ViewOutput out;
  put_text_comparison(out, before.network, compare_networks(before.network, after.network), false);
  EXPECT_EQ(out.text.find('\x1b'), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find('\x07'), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("\nSIDE         BEFORE"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("\na\\e]0;x\\x07  FR_AMR "), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("\na\\e]0;x\\x07  b            1  I -> -"), std::string::npos)
      << out.text;
}

}  // namespace
}  // namespace tfo
