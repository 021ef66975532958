// SPDX-License-Identifier: MIT
// The side file with a plan's changes written in: every other line kept as
// it was, a changed line whole with its comment, ending and byte-order mark,
// and what is written reads back as the plan's sides.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "network_fixtures.h"
#include "tfo/network.h"
#include "tfo/network_review.h"

namespace tfo {
namespace {

using test::random_network;

// The side file of a network made here, each line decorated as people write
// them: a heading comment, blank lines, a trailing comment, CR LF endings.
std::string decorated_sides(const Network& network, std::mt19937& rng) {
  std::string text = sides_with_changes("", network, {});
  std::string out = "# the units\n";
  std::size_t start = 0;
  for (std::size_t feed; (feed = text.find('\n', start)) != std::string::npos; start = feed + 1) {
    std::string line = text.substr(start, feed - start);
    if (rng() % 3 == 0) line = "  " + line;
    if (rng() % 3 == 0) line += "   # unit " + std::to_string(start);
    if (rng() % 4 == 0) out += "\n";
    out += line + (rng() % 2 == 0 ? "\r\n" : "\n");
  }
  return out;
}

std::string links_text_of(const Network& network) {
  std::string text;
  for (const NetworkLink& link : network.links) {
    text += network.sides[link.local].label + " " + network.sides[link.distant].label + " " +
            calls_text(link.calls) + "\n";
  }
  return text;
}

// Splits a text into its lines, each with its line feed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t feed = text.find('\n', start);
    std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

TEST(SidesFile, WrittenSidesReadBackGiveThePlansAfterAndKeepEveryOtherLine) {
  std::mt19937 rng(20270104);
  int changed_lines = 0;
  for (int round = 0; round < 200; ++round) {
    std::size_t sides = 2 + rng() % 6;
    Network built = random_network(rng, sides, 2 + rng() % 9, 3, true);
    std::string sides_text = decorated_sides(built, rng);
    std::string links_text = links_text_of(built);
    NetworkRead read = read_network("sides", sides_text, "links", links_text);
    ASSERT_TRUE(read) << round << ": " << read.errors.front().text() << "\n" << sides_text;
    Plan plan = plan_network(read.network, {1 + rng() % 4, 1});
    std::string written = sides_with_changes(sides_text, read.network, plan.changes);
    NetworkRead again = read_network("new", written, "links", links_text);
    ASSERT_TRUE(again) << round << ": " << again.errors.front().text() << "\n" << written;
    EXPECT_EQ(analyse_network(again.network).immediate_calls, plan.after) << round;
    std::vector<std::string> old_lines = lines_of(sides_text);
    std::vector<std::string> new_lines = lines_of(written);
    ASSERT_EQ(old_lines.size(), new_lines.size()) << round;
    std::vector<bool> changed(old_lines.size() + 1, false);
    for (const PlanChange& change : plan.changes) {
      changed[read.network.sides[change.side].line] = true;
      EXPECT_EQ(again.network.sides[change.side].side, change.after) << round;
    }
    for (std::size_t i = 0; i < old_lines.size(); ++i) {
      if (!changed[i + 1]) {
        EXPECT_EQ(new_lines[i], old_lines[i]) << round << " line " << i + 1;
        continue;
      }
      ++changed_lines;
      // The ending stays, and the old fields follow in a comment.
      bool crlf = old_lines[i].size() >= 2 && old_lines[i].rfind("\r\n") == old_lines[i].size() - 2;
      EXPECT_EQ(new_lines[i].size() >= 2 && new_lines[i].rfind("\r\n") == new_lines[i].size() - 2,
                crlf);
      EXPECT_NE(new_lines[i].find("  # was: "), std::string::npos) << new_lines[i];
    }
  }
  EXPECT_GT(changed_lines, 50);
}

TEST(SidesFile, ChangedLinesWrittenWholeKeepingCommentsEndingsAndMarks) {
  const std::string sides =
      "# units\r\n"
      "edge  FR_AMR 1\r\n"
      "\r\n"
      "  core HR_AMR 1 # the core\r\n"
      "gsm GSM_EFR 0";
  const std::string links = "edge core 30\ncore core-3g 7\ngsm gsm 5\ncore core 2\n";
  const std::string with_3g = sides + "\ncore-3g UMTS_AMR -------x -------x 1 n\n";
  NetworkRead read = read_network("s", with_3g, "l", links);
  ASSERT_TRUE(read) << read.errors.front().text();
  Plan plan;
  PlanChange change;
  change.side = 1;
  change.label = "core";
  change.before = read.network.sides[1].side;
  change.after = change.before;
  change.after.ACS = 1;
  change.after.MACS = 1;
  plan.changes.push_back(change);
  EXPECT_EQ(sides_with_changes(with_3g, read.network, plan.changes),
            "# units\r\n"
            "edge  FR_AMR 1\r\n"
            "\r\n"
            "  core HR_AMR -------x ---x-x-x 1 n  # was: HR_AMR 1  # the core\r\n"
            "gsm GSM_EFR 0\n"
            "core-3g UMTS_AMR -------x -------x 1 n\n");
  // A byte-order mark stays where it is, before a comment or before the
  // label of a changed line.
  Network marked;
  marked.sides = {{"A", read.network.sides[0].side, 2}, {"B", read.network.sides[1].side, 1}};
  PlanChange of_a = change;
  of_a.side = 0;
  of_a.after = read.network.sides[0].side;
  of_a.after.MACS = 1;
  PlanChange of_b = change;
  of_b.side = 1;
  for (const auto& [text, want] : std::vector<std::pair<std::string, std::string>>{
           {"\xEF\xBB\xBF# units\nA FR_AMR 1\n",
            "\xEF\xBB\xBF# units\nA FR_AMR x--x-x-x x--x-x-x 1 n  # was: FR_AMR 1\n"},
           {"\xEF\xBB\xBF"
            "B HR_AMR 1\r\nA FR_AMR 1\r\n",
            "\xEF\xBB\xBF"
            "B HR_AMR -------x ---x-x-x 1 n  # was: HR_AMR 1\r\n"
            "A FR_AMR x--x-x-x x--x-x-x 1 n  # was: FR_AMR 1\r\n"}}) {
    std::vector<PlanChange> changes = {of_a};
    if (text.find("B HR_AMR") != std::string::npos) changes.push_back(of_b);
    EXPECT_EQ(sides_with_changes(text, marked, changes), want);
  }
  // With no text, every side is written as a line of its own.
  EXPECT_EQ(sides_with_changes("", read.network, plan.changes),
            "edge FR_AMR x--x-x-x x--x-x-x 4 n\n"
            "core HR_AMR -------x ---x-x-x 1 n  # was: HR_AMR ---x-x-x ---x-x-x 3 n\n"
            "gsm GSM_EFR 0\n"
            "core-3g UMTS_AMR -------x -------x 1 n\n");
}

}  // namespace
}  // namespace tfo
