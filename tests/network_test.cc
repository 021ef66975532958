// SPDX-License-Identifier: MIT
// The network's analysis and plan: the links, totals and plan of networks
// worked out here from decide alone and by trying every plan, and the plan
// the same on one thread and on every core.
#include "tfo/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "network_fixtures.h"
#include "side_changes.h"
#include "tfo/decide.h"
#include "tfo/network_compare.h"
#include "tfo/network_read.h"
#include "tfo/network_review.h"
#include "tfo/outcome.h"
#include "tfo/parse.h"

namespace tfo {
namespace {

using test::changes_of;
using test::immediate;
using test::immediate_calls;
using test::kLinks;
using test::kSides;
using test::random_network;
using test::side_of;

// The best plan by trying every one: most calls, then most calls times
// rates, then fewest changes, then label order: at the first side by label
// that two plans treat differently, the one that changes it, or changes it
// to the side changes_of gives first.
struct BruteForce {
  Calls calls = -1;
  std::vector<Side> sides;
  std::vector<std::size_t> changed;  // by label
  test::Worth worth{-1, 0};
};

// The best plan of at most k changes, for every k up to max_changes.
std::vector<BruteForce> brute_force_all(const Network& network, std::size_t max_changes) {
  std::size_t n = network.sides.size();
  std::vector<std::size_t> by_label(n);
  for (std::size_t i = 0; i < n; ++i) by_label[i] = i;
  std::sort(by_label.begin(), by_label.end(), [&](std::size_t a, std::size_t b) {
    return network.sides[a].label < network.sides[b].label;
  });
  std::vector<std::vector<Side>> options(n);
  // Every change: no rate kept, as the plans compared with it let every change through.
  for (std::size_t i = 0; i < n; ++i) options[i] = changes_of(network.sides[i].side, 4750);
  // pick[i]: 0 today's side, 1 + v changes_of's v-th.
  std::vector<std::size_t> pick(n, 0);
  std::vector<BruteForce> bests(max_changes + 1);
  // Each side's pick by label, a side left as it is counting last.
  std::vector<std::vector<std::size_t>> best_keys(max_changes + 1);
  std::vector<Side> sides(n);
  for (;;) {
    std::size_t changes = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sides[i] = pick[i] == 0 ? network.sides[i].side : options[i][pick[i] - 1];
      changes += pick[i] != 0 ? 1 : 0;
    }
    test::Worth worth = changes <= max_changes ? test::worth(network, sides) : test::Worth{};
    for (std::size_t k = changes; k <= max_changes; ++k) {
      BruteForce& best = bests[k];
      std::vector<std::size_t>& best_key = best_keys[k];
      std::vector<std::size_t> key;
      std::vector<std::size_t> changed;
      for (std::size_t r = 0; r < n; ++r) {
        std::size_t p = pick[by_label[r]];
        key.push_back(p == 0 ? SIZE_MAX : p);
        if (p != 0) changed.push_back(by_label[r]);
      }
      bool better =
          worth > best.worth ||
          (worth == best.worth && (changed.size() < best.changed.size() ||
                                   (changed.size() == best.changed.size() && key < best_key)));
      if (better) {
        best = {worth.calls, sides, changed, worth};
        best_key = key;
      }
    }
    std::size_t i = 0;
    while (i < n && ++pick[i] > options[i].size()) pick[i++] = 0;
    if (i == n) break;
  }
  return bests;
}

BruteForce brute_force(const Network& network, std::size_t max_changes) {
  return brute_force_all(network, max_changes)[max_changes];
}

TEST(Network, HandMadeNetworkEveryLinkTotalAndBestPlanFromDecide) {
  NetworkRead read = read_network("sides", kSides, "links", kLinks);
  ASSERT_TRUE(read) << read.errors[0].text();
  const Network& network = read.network;
  std::map<std::string, Side> by_label = {
      {"A", side_of("FR_AMR 1")},
      {"B", side_of("HR_AMR 2")},
      {"C", side_of("UMTS_AMR_2 ---x-x-x ---x-x-x 3 y")},
      {"C-3G", side_of("UMTS_AMR -----x-x -----x-x 2 n")},
      {"D", side_of("GSM_EFR 0")},
      {"W", side_of("UMTS_AMR_WB 1")},
  };
  struct Link {
    std::string local, distant;
    Calls calls;
    std::size_t line;
  };
  const std::vector<Link> links = {
      {"A", "B", 12500, 1}, {"B", "A", 1000, 2},   {"A", "C", 100000, 3}, {"C", "C-3G", 7000, 4},
      {"D", "D", 3000, 6},  {"C-3G", "C", 125, 7}, {"W", "A", 40000, 8},  {"C-3G", "B", 2250, 9},
  };
  ASSERT_EQ(network.sides.size(), by_label.size());
  for (const NetworkSide& s : network.sides) EXPECT_EQ(s.side, by_label[s.label]) << s.label;
  EXPECT_EQ(network.sides[3].line, 5u);
  ASSERT_EQ(network.links.size(), links.size());

  std::array<KindTotal, kOutcomeKindCount> kinds{};
  std::map<std::string, std::array<Calls, kOutcomeKindCount>> unit_calls;
  Calls total = 0;
  Calls at_once = 0;
  for (unsigned threads : {1u, 0u}) {
    NetworkReport report = analyse_network(network, threads);
    ASSERT_EQ(report.links.size(), links.size());
    kinds = {};
    unit_calls.clear();
    total = 0;
    at_once = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
      const Link& want = links[i];
      const LinkResult& got = report.links[i];
      EXPECT_EQ(network.sides[got.local].label, want.local);
      EXPECT_EQ(network.sides[got.distant].label, want.distant);
      EXPECT_EQ(got.calls, want.calls);
      EXPECT_EQ(network.links[i].line, want.line);
      Decision d = decide(by_label[want.local], by_label[want.distant]);
      EXPECT_EQ(got.decision, d) << want.local << " " << want.distant;
      OutcomeKind kind = outcome_kind(d.verdict);
      EXPECT_EQ(got.kind, kind);
      auto k = static_cast<std::size_t>(kind);
      ++kinds[k].links;
      kinds[k].calls += want.calls;
      total += want.calls;
      if (immediate(by_label[want.local], by_label[want.distant])) at_once += want.calls;
      unit_calls[want.local][k] += want.calls;
      if (want.distant != want.local) unit_calls[want.distant][k] += want.calls;
    }
    EXPECT_EQ(report.total_calls, total);
    EXPECT_EQ(report.total_calls, 165875);  // 12.5 + 1 + 100 + 7 + 3 + 0.125 + 40 + 2.25
    EXPECT_EQ(report.immediate_calls, at_once);
    for (int k = 0; k < kOutcomeKindCount; ++k) {
      EXPECT_EQ(report.kinds[k].links, kinds[k].links) << k;
      EXPECT_EQ(report.kinds[k].calls, kinds[k].calls) << k;
      EXPECT_DOUBLE_EQ(report.kinds[k].share,
                       static_cast<double>(kinds[k].calls) / static_cast<double>(total));
    }
    // The top units: most calls off immediate links first, then by label.
    std::vector<std::pair<Calls, std::string>> top;
    for (const auto& [label, calls] : unit_calls) {
      Calls off = calls[2] + calls[3] + calls[4];
      if (off > 0) top.push_back({-off, label});
    }
    std::sort(top.begin(), top.end());
    ASSERT_EQ(report.top_units.size(), top.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
      const UnitTotal& unit = report.units[report.top_units[i]];
      EXPECT_EQ(network.sides[unit.side].label, top[i].second);
      EXPECT_EQ(unit.calls_not_immediate, -top[i].first);
      EXPECT_EQ(unit.calls_by_kind, unit_calls[top[i].second]);
    }
  }

  std::vector<BruteForce> bests = brute_force_all(network, 6);
  for (std::size_t k : {1u, 2u, 3u, 6u}) {
    const BruteForce& best = bests[k];
    for (unsigned threads : {1u, 0u}) {
      PlanOptions options{k, threads};
      options.min_rate = 4750;  // the brute force lets every change through
      Plan plan = plan_network(network, options);
      EXPECT_TRUE(plan.optimal) << k;
      EXPECT_EQ(plan.before, at_once);
      EXPECT_EQ(plan.after, best.calls) << k;
      EXPECT_EQ(plan.bound, best.calls);
      ASSERT_EQ(plan.changes.size(), best.changed.size()) << k;
      std::vector<Side> sides;
      for (const NetworkSide& s : network.sides) sides.push_back(s.side);
      Calls calls = at_once;
      std::vector<std::size_t> changed;
      for (const PlanChange& change : plan.changes) changed.push_back(change.side);
      std::sort(changed.begin(), changed.end());
      std::vector<std::size_t> want = best.changed;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(changed, want) << k;
      for (std::size_t i = 0; i < plan.changes.size(); ++i) {
        const PlanChange& change = plan.changes[i];
        std::size_t side = change.side;
        EXPECT_EQ(change.label, network.sides[side].label);
        EXPECT_EQ(change.before, network.sides[side].side);
        EXPECT_EQ(change.after, best.sides[side]);
        // Gained and lost as the links of the side change, in the plan's order.
        Calls gained = 0;
        Calls lost = 0;
        std::vector<std::uint32_t> broken;
        std::vector<Side> next = sides;
        next[side] = change.after;
        for (std::uint32_t e = 0; e < network.links.size(); ++e) {
          const NetworkLink& l = network.links[e];
          bool was = immediate(sides[l.local], sides[l.distant]);
          bool now = immediate(next[l.local], next[l.distant]);
          if (now && !was) gained += l.calls;
          if (was && !now) {
            lost += l.calls;
            broken.push_back(e);
          }
        }
        EXPECT_EQ(change.gained, gained);
        EXPECT_EQ(change.lost, lost);
        EXPECT_EQ(change.broken, broken);
        calls += gained - lost;
        sides = next;
      }
      EXPECT_EQ(calls, plan.after);
    }
  }
}

// The plan's steps as its changes make them, from the network's report with
// the sides as they are before and after each step: the steps take the
// changes in their order, each once; a step's calls, rates and links are those
// from before its first change to after its last; in a step of several no
// change but the last brings the step anything (calls, then calls times
// rates), and the step brings something unless it is the plan's last.
void expect_steps_as_the_changes_make_them(const Network& network, const Plan& plan) {
  Network now = network;
  auto worth_now = [&] {
    std::vector<Side> sides;
    for (const NetworkSide& s : now.sides) sides.push_back(s.side);
    return test::worth(network, sides);
  };
  std::size_t next = 0;
  for (std::size_t n = 0; n < plan.steps.size(); ++n) {
    const PlanStep& step = plan.steps[n];
    ASSERT_EQ(step.first, next) << n;
    ASSERT_GE(step.count, 1u) << n;
    ASSERT_LE(step.first + step.count, plan.changes.size()) << n;
    NetworkReport before = analyse_network(now);
    Calls running = before.immediate_calls;
    test::Worth worth_before = worth_now();
    for (std::size_t i = step.first; i < step.first + step.count; ++i) {
      const PlanChange& change = plan.changes[i];
      EXPECT_EQ(change.before, now.sides[change.side].side) << n;
      now.sides[change.side].side = change.after;
      Calls calls = analyse_network(now).immediate_calls;
      EXPECT_EQ(calls - running, change.gained - change.lost) << n;
      if (i + 1 < step.first + step.count) {
        EXPECT_LE(worth_now(), worth_before) << n << ": a change of a joint step pays alone";
      } else if (n + 1 < plan.steps.size()) {
        EXPECT_GT(worth_now(), worth_before) << n << ": a step that brings nothing";
      }
      running = calls;
    }
    NetworkReport after = analyse_network(now);
    PlanStep want;
    for (std::uint32_t e = 0; e < network.links.size(); ++e) {
      const LinkResult& was = before.links[e];
      const LinkResult& is = after.links[e];
      bool was_at_once = is_immediate_kind(was.kind);
      bool at_once = is_immediate_kind(is.kind);
      if (at_once && !was_at_once) {
        want.gained += was.calls;
        want.made.push_back(e);
      } else if (was_at_once && !at_once) {
        want.lost += was.calls;
        want.broken.push_back(e);
      } else if (at_once && is.rate > was.rate) {
        want.rate_up += was.calls;
      } else if (at_once && is.rate < was.rate) {
        want.rate_down += was.calls;
      }
    }
    EXPECT_EQ(step.gained, want.gained) << n;
    EXPECT_EQ(step.lost, want.lost) << n;
    EXPECT_EQ(step.rate_up, want.rate_up) << n;
    EXPECT_EQ(step.rate_down, want.rate_down) << n;
    EXPECT_EQ(step.made, want.made) << n;
    EXPECT_EQ(step.broken, want.broken) << n;
    next = step.first + step.count;
  }
  EXPECT_EQ(next, plan.changes.size());
}

// Two changes that pay only together are one step with their joint gain,
// after the single change that brings more; every figure worked out here
// from decide. x and y meet at 5.90, their highest common mode, rather than
// at 4.75: of as many calls, the higher rate.
TEST(Network, ChangesThatPayOnlyTogetherAreOneStep) {
  NetworkRead read = read_network("sides",
                                  "p UMTS_AMR_2 x------- x----x-x 1 n\n"
                                  "q UMTS_AMR_2 -------x ---x-x-x 1 n\n"
                                  "x UMTS_AMR_2 x------- x----x-x 1 n\n"
                                  "y UMTS_AMR_2 ---x---- ---x-x-x 1 n\n",
                                  "links", "x y 10\np q 20\n");
  ASSERT_TRUE(read) << read.errors[0].text();
  const Network& network = read.network;
  const Side low_p = side_of("UMTS_AMR_2 -------x x----x-x 1 n");
  const Side low_x = side_of("UMTS_AMR_2 -----x-- x----x-x 1 n");
  const Side low_y = side_of("UMTS_AMR_2 -----x-- ---x-x-x 1 n");
  const Side& x = network.sides[2].side;
  const Side& y = network.sides[3].side;
  const Side& q = network.sides[1].side;
  // p alone pays; x and y each alone do not, together they do.
  EXPECT_TRUE(immediate(low_p, q));
  EXPECT_FALSE(immediate(x, y));
  EXPECT_FALSE(immediate(low_x, y));
  EXPECT_FALSE(immediate(x, low_y));
  EXPECT_TRUE(immediate(low_x, low_y));
  for (double seconds : {0.0, 10.0}) {
    PlanOptions options{3, 1, seconds};
    options.min_rate = 4750;
    Plan plan = plan_network(network, options);
    EXPECT_TRUE(plan.optimal);
    EXPECT_EQ(plan.before, 0);
    EXPECT_EQ(plan.after, 30000);
    ASSERT_EQ(plan.changes.size(), 3u);
    EXPECT_EQ(plan.changes[0].label, "p");
    EXPECT_EQ(plan.changes[0].after, low_p);
    EXPECT_EQ(plan.changes[1].label, "x");
    EXPECT_EQ(plan.changes[1].after, low_x);
    EXPECT_EQ(plan.changes[2].label, "y");
    EXPECT_EQ(plan.changes[2].after, low_y);
    // x alone gains nothing; y after it gains the link.
    EXPECT_EQ(plan.changes[1].gained, 0);
    EXPECT_EQ(plan.changes[2].gained, 10000);
    ASSERT_EQ(plan.steps.size(), 2u);
    EXPECT_EQ(std::make_pair(plan.steps[0].first, plan.steps[0].count), std::make_pair(0ul, 1ul));
    EXPECT_EQ(plan.steps[0].gained, 20000);
    EXPECT_EQ(plan.steps[0].made, std::vector<std::uint32_t>{1});
    EXPECT_EQ(std::make_pair(plan.steps[1].first, plan.steps[1].count), std::make_pair(1ul, 2ul));
    EXPECT_EQ(plan.steps[1].gained, 10000);
    EXPECT_EQ(plan.steps[1].lost, 0);
    EXPECT_EQ(plan.steps[1].made, std::vector<std::uint32_t>{0});
    EXPECT_TRUE(plan.steps[1].broken.empty());
    expect_steps_as_the_changes_make_them(network, plan);
  }
}

TEST(Network, PlanIsTheOptimumOnSmallRandomNetworks) {
  std::mt19937 rng(20261226);
  int exhaustive = 0;
  int gaining = 0;
  int several = 0;
  int joint = 0;
  for (int round = 0; round < 400; ++round) {
    std::size_t sides = 2 + rng() % 4;
    Network network = random_network(rng, sides, 2 + rng() % 7, sides >= 5 ? 2 : 3, true);
    std::size_t k = 1 + rng() % 3;
    PlanOptions options{k, 1};
    options.min_rate = 4750;  // the brute force lets every change through
    Plan plan = plan_network(network, options);
    BruteForce best = brute_force(network, k);
    ASSERT_TRUE(plan.optimal) << round;
    ++exhaustive;
    gaining += plan.after > plan.before ? 1 : 0;
    several += plan.changes.size() > 1 ? 1 : 0;
    ASSERT_EQ(plan.after, best.calls) << round;
    ASSERT_EQ(plan.changes.size(), best.changed.size()) << round;
    std::vector<std::size_t> changed;
    for (const PlanChange& change : plan.changes) {
      changed.push_back(change.side);
      EXPECT_EQ(change.after, best.sides[change.side]) << round;
    }
    std::sort(changed.begin(), changed.end());
    std::vector<std::size_t> want = best.changed;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(changed, want) << round;
    expect_steps_as_the_changes_make_them(network, plan);
    joint += std::any_of(plan.steps.begin(), plan.steps.end(),
                         [](const PlanStep& step) { return step.count > 1; })
                 ? 1
                 : 0;
  }
  EXPECT_EQ(exhaustive, 400);
  // Some plans have changes that pay only together.
  EXPECT_GT(joint, 0);
  // Most of them have something to gain, and some gain with several changes.
  EXPECT_GT(gaining, 80);
  EXPECT_GT(several, 20);
}

// On a network too large to search depth first: the greedy plan is what its changes
// give, the bound lies above it, and one thread and every core agree.
TEST(Network, LargePlanSameOnOneThreadAndEveryCore) {
  std::mt19937 rng(7);
  Network network = random_network(rng, 300, 3000, 8);
  NetworkReport one = analyse_network(network, 1);
  NetworkReport all = analyse_network(network, 0);
  ASSERT_EQ(one.links.size(), all.links.size());
  for (std::size_t i = 0; i < one.links.size(); ++i) {
    EXPECT_EQ(one.links[i].decision, all.links[i].decision);
  }
  EXPECT_EQ(one.top_units, all.top_units);
  // The greedy plan alone (no time for the solver).
  Plan a = plan_network(network, {12, 1, 0});
  Plan b = plan_network(network, {12, 0, 0});
  Plan c = plan_network(network, {12, 3, 0});
  EXPECT_FALSE(a.optimal);
  for (const Plan* p : {&b, &c}) {
    EXPECT_EQ(a.before, p->before);
    EXPECT_EQ(a.after, p->after);
    EXPECT_EQ(a.bound, p->bound);
    ASSERT_EQ(a.changes.size(), p->changes.size());
    for (std::size_t i = 0; i < a.changes.size(); ++i) {
      EXPECT_EQ(a.changes[i].side, p->changes[i].side);
      EXPECT_EQ(a.changes[i].after, p->changes[i].after);
      EXPECT_EQ(a.changes[i].broken, p->changes[i].broken);
    }
  }
  EXPECT_LE(a.changes.size(), 12u);
  EXPECT_GT(a.after, a.before);
  EXPECT_LE(a.after, a.bound);
  std::vector<Side> sides;
  for (const NetworkSide& s : network.sides) sides.push_back(s.side);
  EXPECT_EQ(immediate_calls(network, sides), a.before);
  for (const PlanChange& change : a.changes) sides[change.side] = change.after;
  EXPECT_EQ(immediate_calls(network, sides), a.after);
  expect_steps_as_the_changes_make_them(network, a);
}

}  // namespace
}  // namespace tfo
