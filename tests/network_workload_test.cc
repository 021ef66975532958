// SPDX-License-Identifier: MIT
// The generated networks of the benchmarks: every side one the decision
// accepts, every link between known labels and at most once, every case line
// the link's two sides, and the same bytes for the same seed.
#include "network_workload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tfo/decide.h"
#include "tfo/parse.h"

namespace {

std::vector<std::string> data_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

TEST(NetworkWorkload, SidesLinksAndCasesAgree) {
  for (auto [sides, links, seed] :
       {std::tuple{300u, 5000u, 1u}, std::tuple{2000u, 20000u, 99u}, std::tuple{40u, 2000u, 5u}}) {
    SCOPED_TRACE(seed);
    const tfo::bench::NetworkWorkload w = tfo::bench::make_network_workload(sides, links, seed);
    std::map<std::string, tfo::Side> by_label;
    std::set<std::string> types;
    int written = 0;
    for (const std::string& line : data_lines(w.sides)) {
      const std::size_t blank = line.find(' ');
      const tfo::ParsedSide side = tfo::parse_side(line.substr(blank + 1));
      ASSERT_TRUE(side) << line;
      ASSERT_EQ(tfo::validate(side.value, side.value), tfo::CaseError::none) << line;
      ASSERT_TRUE(by_label.emplace(line.substr(0, blank), side.value).second) << line;
      types.insert(line.substr(blank + 1, line.find(' ', blank + 1) - blank - 1));
      written += std::count(line.begin(), line.end(), ' ') == 5;
    }
    EXPECT_EQ(by_label.size(), sides);
    EXPECT_GT(written, static_cast<int>(sides / 10));
    const std::vector<std::string> link_lines = data_lines(w.links);
    const std::vector<std::string> case_lines = data_lines(w.cases);
    ASSERT_EQ(case_lines.size(), link_lines.size());
    // 40 sides cannot hold 2000 ordered pairs with a heavy tail drawn at random.
    if (sides > 100) {
      EXPECT_EQ(link_lines.size(), links);
    }
    std::set<std::pair<std::string, std::string>> pairs;
    std::map<std::string, int> degree;
    for (std::size_t i = 0; i < link_lines.size(); ++i) {
      std::istringstream fields(link_lines[i]);
      std::string local, distant, calls;
      fields >> local >> distant >> calls;
      ASSERT_TRUE(by_label.contains(local) && by_label.contains(distant)) << link_lines[i];
      ASSERT_TRUE(pairs.emplace(local, distant).second) << link_lines[i];
      ++degree[local];
      ++degree[distant];
      const tfo::ParsedCase c = tfo::parse_case(case_lines[i]);
      ASSERT_TRUE(c) << case_lines[i];
      const tfo::Side& l = by_label[local];
      const tfo::Side& d = by_label[distant];
      if (c.value != tfo::Case{l, d}) {
        // Only a written-out side facing an AMR-WB side is given otherwise, and
        // the verdict stays.
        ASSERT_TRUE(tfo::is_wb_type(d.type) && c.value.distant == d) << case_lines[i];
        EXPECT_EQ(tfo::decide(c.value).verdict, tfo::decide(l, d).verdict) << case_lines[i];
      }
    }
    if (sides > 100) {
      // Heavy-tailed: the busiest side has many times the mean degree.
      int busiest = 0;
      for (const auto& [label, n] : degree) busiest = std::max(busiest, n);
      EXPECT_GT(busiest, 10 * 2 * static_cast<int>(links / sides));
      EXPECT_GE(types.size(), 12u);
    }
  }
}

TEST(NetworkWorkload, TheSameForTheSameSeed) {
  const auto a = tfo::bench::make_network_workload(500, 3000, 42);
  const auto b = tfo::bench::make_network_workload(500, 3000, 42);
  const auto c = tfo::bench::make_network_workload(500, 3000, 43);
  EXPECT_EQ(a.sides, b.sides);
  EXPECT_EQ(a.links, b.links);
  EXPECT_EQ(a.cases, b.cases);
  EXPECT_NE(a.links, c.links);
}

}  // namespace
