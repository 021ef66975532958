// SPDX-License-Identifier: MIT
// The plan's searches each on its own against a brute force over every plan
// of small seeded networks: the greedy never above the optimum, every bound
// at or above it, "optimal" only when the plan is the best one; the whole
// search equal to the brute force, change by change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decision/plan_model.h"
#include "decision/plan_search.h"
#include "side_changes.h"
#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/network.h"
#include "tfo/network_read.h"
#include "tfo/outcome.h"
#include "tfo/parse.h"
#include "tfo/types.h"

namespace tfo {
namespace {

// A time limit that no search here comes near: a test that wants the
// solver's proof waits for it, so that only its duration, never its
// result, depends on how fast the machine is (CBC searches on one thread,
// the same nodes on every run).
constexpr double kUntilProven = 86'400;

// K changes at most, the rate floor asked, the solver given until it proves.
PlanOptions until_proven(std::size_t max_changes, Rate min_rate) {
  PlanOptions options;
  options.max_changes = max_changes;
  options.time_limit = kUntilProven;
  options.min_rate = min_rate;
  return options;
}

using test::changes_of;
using test::immediate;
using test::immediate_calls;
using test::keeps_rates;
using test::link_rate;
using test::top_rate;
using test::Worth;
using test::seeded::random_network;
using test::seeded::random_side;

// The first plan of most calls, then the most calls times rates, then
// fewest changes, then label order (at the first side by label that two
// plans treat differently, the one that changes it, to the option
// enumerated first).
struct Best {
  Calls calls = -1;
  std::vector<Side> sides;
  std::size_t changes = 0;
  Worth worth{-1, 0};
};

// With `link_rule` false, only the changed sides' highest modes are held.
Best brute_force(const Network& network, std::size_t max_changes, Rate min_rate = kKeepRates,
                 bool link_rule = true) {
  std::size_t n = network.sides.size();
  std::vector<std::size_t> by_label(n);
  for (std::size_t i = 0; i < n; ++i) by_label[i] = i;
  std::sort(by_label.begin(), by_label.end(), [&](std::size_t a, std::size_t b) {
    return network.sides[a].label < network.sides[b].label;
  });
  std::vector<std::vector<Side>> options(n);
  for (std::size_t i = 0; i < n; ++i) options[i] = changes_of(network.sides[i].side, min_rate);
  std::vector<std::size_t> pick(n, 0);
  Best best;
  std::vector<std::size_t> best_key;
  std::vector<Side> sides(n);
  for (;;) {
    std::size_t changes = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sides[i] = pick[i] == 0 ? network.sides[i].side : options[i][pick[i] - 1];
      changes += pick[i] != 0 ? 1 : 0;
    }
    if (changes <= max_changes && (!link_rule || keeps_rates(network, sides, min_rate))) {
      Worth w = test::worth(network, sides);
      std::vector<std::size_t> key;
      for (std::size_t r = 0; r < n; ++r) {
        std::size_t p = pick[by_label[r]];
        key.push_back(p == 0 ? SIZE_MAX : p);
      }
      if (w > best.worth || (w == best.worth && (changes < best.changes ||
                                                 (changes == best.changes && key < best_key)))) {
        best = {w.calls, sides, changes, w};
        best_key = key;
      }
    }
    std::size_t i = 0;
    while (i < n && ++pick[i] > options[i].size()) pick[i++] = 0;
    if (i == n) break;
  }
  return best;
}

// The calls-weighted mean rate of the links running TFO, rounded half up
// (the sums fit: the networks here carry few calls).
Rate exact_mean_rate(const Network& network, const std::vector<Side>& sides) {
  std::int64_t weighted = 0;
  std::int64_t total = 0;
  for (const NetworkLink& link : network.links) {
    Rate rate = link_rate(sides[link.local], sides[link.distant]);
    if (rate == 0) continue;
    weighted += link.calls * rate;
    total += link.calls;
  }
  return total == 0 ? Rate{0} : static_cast<Rate>((2 * weighted + total) / (2 * total));
}

// The plan's own account holds: at most K changes, of different sides, each
// from the side as the changes before it left it, "after" what they give.
void expect_consistent(const Network& network, const Plan& plan, std::size_t k) {
  EXPECT_LE(plan.changes.size(), k);
  std::vector<Side> sides;
  for (const NetworkSide& s : network.sides) sides.push_back(s.side);
  EXPECT_EQ(immediate_calls(network, sides), plan.before);
  std::vector<bool> seen(sides.size(), false);
  Calls calls = plan.before;
  auto mean_rate = [&](const std::vector<Side>& now) { return exact_mean_rate(network, now); };
  EXPECT_EQ(plan.mean_rate, mean_rate(sides));
  for (const PlanChange& change : plan.changes) {
    ASSERT_LT(change.side, sides.size());
    EXPECT_FALSE(seen[change.side]);
    seen[change.side] = true;
    EXPECT_EQ(change.before, sides[change.side]);
    std::vector<Side> was = sides;
    sides[change.side] = change.after;
    calls += change.gained - change.lost;
    // The links that keep TFO through the change, at a higher or lower rate.
    Calls up = 0;
    Calls down = 0;
    for (const NetworkLink& link : network.links) {
      Rate before = link_rate(was[link.local], was[link.distant]);
      Rate after = link_rate(sides[link.local], sides[link.distant]);
      if (before == 0 || after == 0) continue;
      up += after > before ? link.calls : 0;
      down += after < before ? link.calls : 0;
    }
    EXPECT_EQ(change.rate_up, up);
    EXPECT_EQ(change.rate_down, down);
  }
  EXPECT_EQ(plan.mean_rate_after, mean_rate(sides));
  EXPECT_EQ(calls, plan.after);
  EXPECT_EQ(immediate_calls(network, sides), plan.after);
  EXPECT_GE(plan.bound, plan.after);
}

// The sides of the network after the plan.
std::vector<Side> applied(const Network& network, const Plan& plan) {
  std::vector<Side> sides;
  for (const NetworkSide& s : network.sides) sides.push_back(s.side);
  for (const PlanChange& change : plan.changes) sides[change.side] = change.after;
  return sides;
}

TEST(Plan, EachSearchAgainstTheBruteForceOnSmallNetworks) {
  std::mt19937 rng(20270104);
  int greedy_short = 0;
  int solver_proven = 0;
  int rounds = 0;
  for (int round = 0; round < 300; ++round) {
    std::size_t sides = 1 + rng() % 5;
    Network network = random_network(rng, sides, 1 + rng() % 9);
    std::size_t k = 1 + rng() % 5;
    // The floors of the modes random_side takes (4.75, 5.90, 6.70, 7.40), or none.
    const Rate floors[] = {kKeepRates, 4750, 5900, 6700, 7400};
    Rate min_rate = floors[rng() % 5];
    SCOPED_TRACE("round " + std::to_string(round) + ", K " + std::to_string(k) + ", min rate " +
                 std::to_string(min_rate));
    Best best = brute_force(network, k, min_rate);
    ++rounds;
    for (PlanSearch search : {PlanSearch::greedy, PlanSearch::solver, PlanSearch::full}) {
      SCOPED_TRACE("search " + std::to_string(static_cast<int>(search)));
      PlanOptions options = until_proven(k, min_rate);
      Plan plan = plan_network_with(network, options, search);
      expect_consistent(network, plan, k);
      for (const PlanChange& change : plan.changes) {
        EXPECT_GE(top_rate(change.after), std::min(top_rate(change.before), min_rate));
      }
      EXPECT_TRUE(keeps_rates(network, applied(network, plan), min_rate));
      Worth got = test::worth(network, applied(network, plan));
      EXPECT_LE(got, best.worth);
      EXPECT_GE(plan.bound, best.calls);
      if (plan.optimal) {
        EXPECT_EQ(got, best.worth);
        EXPECT_EQ(plan.bound, best.calls);
        EXPECT_EQ(plan.changes.size(), best.changes);
      }
      if (search == PlanSearch::greedy) greedy_short += got < best.worth ? 1 : 0;
      if (search == PlanSearch::solver && plan_solver_available()) {
        EXPECT_TRUE(plan.optimal);
        solver_proven += plan.optimal ? 1 : 0;
      }
      if (search == PlanSearch::full) {
        EXPECT_TRUE(plan.optimal);
        EXPECT_EQ(applied(network, plan), best.sides);
      }
    }
  }
  // The networks are not all easy: the greedy falls short on some.
  EXPECT_GT(greedy_short, 0);
  if (plan_solver_available()) {
    EXPECT_EQ(solver_proven, rounds);
  }
}

// The rate rule on sides of up to four modes: each search keeps it and
// agrees with the brute force that keeps it; the bound holds for it. (The
// rule on links binds in few such networks: the hand-made one below is its
// case.)
TEST(Plan, RateRuleAgainstTheBruteForce) {
  std::mt19937 rng(4750);
  int binding = 0;
  for (int round = 0; round < 150; ++round) {
    Network network = random_network(rng, 2 + rng() % 2, 1 + rng() % 6, 4);
    std::size_t k = 1 + rng() % 3;
    const Rate floors[] = {kKeepRates, 5900, 6700};
    Rate min_rate = floors[rng() % 3];
    SCOPED_TRACE("round " + std::to_string(round) + ", K " + std::to_string(k) + ", min rate " +
                 std::to_string(min_rate));
    Best best = brute_force(network, k, min_rate);
    binding += best.calls < brute_force(network, k, 4750).calls ? 1 : 0;
    for (PlanSearch search : {PlanSearch::greedy, PlanSearch::solver, PlanSearch::full}) {
      SCOPED_TRACE("search " + std::to_string(static_cast<int>(search)));
      PlanOptions options = until_proven(k, min_rate);
      Plan plan = plan_network_with(network, options, search);
      expect_consistent(network, plan, k);
      EXPECT_TRUE(keeps_rates(network, applied(network, plan), min_rate));
      Worth got = test::worth(network, applied(network, plan));
      EXPECT_LE(got, best.worth);
      EXPECT_GE(plan.bound, best.calls);
      if (plan.optimal) {
        EXPECT_EQ(got, best.worth);
        EXPECT_EQ(plan.changes.size(), best.changes);
      }
      if (search != PlanSearch::greedy) {
        EXPECT_TRUE(plan.optimal);
      }
      if (search == PlanSearch::full) {
        EXPECT_EQ(applied(network, plan), best.sides);
      }
    }
  }
  EXPECT_GT(binding, 0);
}

// K = 0 changes nothing and is optimal; K above the number of sides is K = n.
// The curve: for each k, the plan's first `changes` changes applied give its
// calls and mean rate, no better prefix of at most k is left out, its calls
// never fall, and its bound holds for the best plan of k changes.
TEST(Plan, CurveAgainstTheBruteForce) {
  std::mt19937 rng(20270105);
  int tighter = 0;
  for (int round = 0; round < 150; ++round) {
    Network network = random_network(rng, 1 + rng() % 5, 1 + rng() % 9);
    std::size_t k_max = 1 + rng() % 5;
    const Rate floors[] = {kKeepRates, 4750, 6700};
    Rate min_rate = floors[rng() % 3];
    SCOPED_TRACE("round " + std::to_string(round) + ", K " + std::to_string(k_max));
    std::vector<Calls> optimum(k_max + 1);
    for (std::size_t k = 1; k <= k_max; ++k) optimum[k] = brute_force(network, k, min_rate).calls;
    for (PlanSearch search : {PlanSearch::greedy, PlanSearch::solver, PlanSearch::full}) {
      SCOPED_TRACE("search " + std::to_string(static_cast<int>(search)));
      PlanOptions options = until_proven(k_max, min_rate);
      Plan plan = plan_network_with(network, options, search);
      ASSERT_EQ(plan.curve.size(), k_max);
      // The calls and mean rate after each prefix of the plan.
      std::vector<Side> sides;
      for (const NetworkSide& s : network.sides) sides.push_back(s.side);
      std::vector<Calls> calls{immediate_calls(network, sides)};
      std::vector<Rate> rates{exact_mean_rate(network, sides)};
      for (const PlanChange& change : plan.changes) {
        sides[change.side] = change.after;
        calls.push_back(immediate_calls(network, sides));
        rates.push_back(exact_mean_rate(network, sides));
      }
      for (std::size_t k = 1; k <= k_max; ++k) {
        const PlanCurvePoint& point = plan.curve[k - 1];
        SCOPED_TRACE("k " + std::to_string(k));
        EXPECT_EQ(point.max_changes, k);
        ASSERT_LE(point.changes, std::min(k, plan.changes.size()));
        EXPECT_EQ(point.calls, calls[point.changes]);
        EXPECT_EQ(point.mean_rate, rates[point.changes]);
        for (std::size_t j = 0; j <= std::min(k, plan.changes.size()); ++j) {
          EXPECT_TRUE(calls[j] < point.calls ||
                      (calls[j] == point.calls && rates[j] <= point.mean_rate));
        }
        EXPECT_LE(point.calls, optimum[k]);
        EXPECT_GE(point.bound, optimum[k]);
        EXPECT_LE(point.bound, plan.bound);
        if (k > 1) {
          EXPECT_GE(point.calls, plan.curve[k - 2].calls);
          EXPECT_GE(point.bound, plan.curve[k - 2].bound);
        }
        tighter += point.bound < plan.bound ? 1 : 0;
      }
      EXPECT_GE(plan.curve.back().calls, plan.after);
      EXPECT_EQ(plan.curve.back().bound, plan.bound);
    }
  }
  // The bound for fewer changes is not merely the plan's.
  EXPECT_GT(tighter, 0);
}

// The most calls of any plan of at most `max_changes` changes that keeps the
// rate rule, over the few changed sides only: for networks with more sides
// than brute_force can take.
Calls best_of_few_changes(const Network& network, std::size_t max_changes, Rate min_rate) {
  std::size_t n = network.sides.size();
  std::vector<std::vector<Side>> options(n);
  for (std::size_t i = 0; i < n; ++i) options[i] = changes_of(network.sides[i].side, min_rate);
  std::vector<Side> sides;
  for (const NetworkSide& s : network.sides) sides.push_back(s.side);
  Calls best = -1;
  auto search = [&](auto& self, std::size_t from, std::size_t left) -> void {
    if (keeps_rates(network, sides, min_rate))
      best = std::max(best, immediate_calls(network, sides));
    if (left == 0) return;
    for (std::size_t i = from; i < n; ++i) {
      for (const Side& option : options[i]) {
        sides[i] = option;
        self(self, i + 1, left - 1);
      }
      sides[i] = network.sides[i].side;
    }
  };
  search(search, 0, max_changes);
  return best;
}

// The bound for k changes against the best plan of k changes on networks of
// more sides than changes (where what each side brings, not the links open
// to a change, sets the bound): rate floors, self links, sides sharing
// configurations, links without calls. The bound for one change is the best
// single change exactly, in every search, and so is the plan of K = 1.
TEST(Plan, BoundForEachNumberOfChangesAgainstTheBestPlans) {
  std::mt19937 rng(20270106);
  int below_open = 0;
  for (int round = 0; round < 120; ++round) {
    Network network = random_network(rng, 5 + rng() % 5, 6 + rng() % 14);
    std::size_t k_max = 2 + rng() % 4;
    const Rate floors[] = {kKeepRates, 4750, 5900, 6700};
    Rate min_rate = floors[rng() % 4];
    SCOPED_TRACE("round " + std::to_string(round) + ", K " + std::to_string(k_max) + ", min rate " +
                 std::to_string(min_rate));
    std::vector<Calls> optimum{-1};
    for (std::size_t k = 1; k <= std::min<std::size_t>(k_max, 2); ++k) {
      optimum.push_back(best_of_few_changes(network, k, min_rate));
    }
    // The links no plan can make immediate: only these may stay out of a bound.
    Calls open = 0;
    for (const NetworkLink& link : network.links) {
      const Side& l = network.sides[link.local].side;
      const Side& d = network.sides[link.distant].side;
      if (!immediate(l, d) && classify(l.type, d.type) != PairClass::incompatible)
        open += link.calls;
    }
    for (PlanSearch search : {PlanSearch::greedy, PlanSearch::solver, PlanSearch::full}) {
      SCOPED_TRACE("search " + std::to_string(static_cast<int>(search)));
      PlanOptions options = until_proven(k_max, min_rate);
      Plan plan = plan_network_with(network, options, search);
      ASSERT_EQ(plan.curve.size(), k_max);
      EXPECT_EQ(plan.curve[0].bound, optimum[1]);
      for (std::size_t k = 1; k < optimum.size(); ++k) {
        EXPECT_GE(plan.curve[k - 1].bound, optimum[k]) << "k " << k;
      }
      if (k_max <= 2) {
        EXPECT_GE(plan.bound, optimum[k_max]);
      }
      below_open += search == PlanSearch::greedy && plan.bound < plan.before + open ? 1 : 0;
      // One change: the plan is the best single change, proven, its bound its calls.
      options.max_changes = 1;
      Plan one = plan_network_with(network, options, search);
      EXPECT_TRUE(one.optimal);
      EXPECT_EQ(one.after, optimum[1]);
      EXPECT_EQ(one.bound, one.after);
      ASSERT_EQ(one.curve.size(), 1u);
      EXPECT_EQ(one.curve[0].bound, one.after);
    }
  }
  // The bound is more than the links open to a change on most networks.
  EXPECT_GT(below_open, 60);
}

// A hub whose links pay for different options: to x only with 12.2 alone,
// to y only with 4.75 alone, no option both (worked out from decide below
// and by trying every plan). Counting every link that some option of a side
// makes immediate, the hub alone could gain both links, 50 calls; per
// option it gains one, and the bound of one change is the larger link, the
// best single change.
TEST(Plan, BoundPerOptionTighterThanPerSide) {
  NetworkRead read = read_network("sides",
                                  "hub FR_AMR ---x---- x--x---x 3 n\n"
                                  "x FR_AMR x------- x------- 1 n\n"
                                  "y FR_AMR -------x -------x 1 n\n",
                                  "links", "hub x 30\nhub y 20\n");
  ASSERT_TRUE(read);
  const Network& network = read.network;
  Side hub = network.sides[0].side;
  const Side& x = network.sides[1].side;
  const Side& y = network.sides[2].side;
  Side high = hub;
  high.ACS = static_cast<ModeSet>(1 << 7);
  Side low = hub;
  low.ACS = static_cast<ModeSet>(1);
  EXPECT_FALSE(immediate(hub, x));
  EXPECT_FALSE(immediate(hub, y));
  EXPECT_TRUE(immediate(high, x));
  EXPECT_FALSE(immediate(high, y));
  EXPECT_TRUE(immediate(low, y));
  EXPECT_FALSE(immediate(low, x));
  for (const Side& option : changes_of(hub, 4750)) {
    EXPECT_FALSE(immediate(option, x) && immediate(option, y));
  }
  PlanOptions options;
  options.max_changes = 2;
  options.time_limit = 0;
  options.min_rate = 4750;
  Plan plan = plan_network_with(network, options, PlanSearch::greedy);
  EXPECT_EQ(plan.before, 0);
  EXPECT_EQ(best_of_few_changes(network, 1, 4750), 30'000);
  ASSERT_EQ(plan.curve.size(), 2u);
  EXPECT_EQ(plan.curve[0].bound, 30'000);
  EXPECT_GE(plan.bound, best_of_few_changes(network, 2, 4750));
  // Two changes: x and y can change too (their MACS), and a link a pair of
  // changes might make immediate leaves room; still no more than both links.
  EXPECT_LE(plan.bound, 50'000);
}

// A hub whose best change (to 12.2 alone) makes its three links to 12.2
// immediate and breaks the one to t, which t, changed to 12.2 as well, keeps
// (each worked out from decide below): the best two changes bring every
// link, more than the two gains alone (90 - 10, and t's -10). The bound
// covers what the pair keeps, whichever end claims it. (p1 and p2 each
// gain 5 alone, as the hub does its x's: links open to a change beyond what
// two changes reach, so that the bound is not merely those links.)
TEST(Plan, BoundCoversALinkThatAPairOfChangesKeeps) {
  NetworkRead read =
      read_network("sides",
                   "hub FR_AMR ---x---- x--x---x 3 n\n"
                   "t FR_AMR ---x---- x--x---- 2 n\n"
                   "x1 FR_AMR x------- x------- 1 n\n"
                   "x2 FR_AMR x------- x------- 1 n\n"
                   "x3 FR_AMR x------- x------- 1 n\n"
                   "p1 FR_AMR ---x---- x--x---x 3 n\n"
                   "p2 FR_AMR ---x---- x--x---x 3 n\n"
                   "q FR_AMR x------- x------- 1 n\n",
                   "links", "hub t 10\nhub x1 30\nhub x2 30\nhub x3 30\np1 q 5\np2 q 5\n");
  ASSERT_TRUE(read);
  const Network& network = read.network;
  Side hub = network.sides[0].side;
  Side t = network.sides[1].side;
  const Side& x = network.sides[2].side;
  Side high_hub = hub;
  high_hub.ACS = static_cast<ModeSet>(1 << 7);
  Side high_t = t;
  high_t.ACS = static_cast<ModeSet>(1 << 7);
  EXPECT_TRUE(immediate(hub, t));
  EXPECT_FALSE(immediate(hub, x));
  EXPECT_TRUE(immediate(high_hub, x));
  EXPECT_FALSE(immediate(high_hub, t));
  EXPECT_FALSE(immediate(hub, high_t));
  EXPECT_TRUE(immediate(high_hub, high_t));
  EXPECT_EQ(best_of_few_changes(network, 1, kKeepRates), 90'000);
  EXPECT_EQ(best_of_few_changes(network, 2, kKeepRates), 100'000);
  for (PlanSearch search : {PlanSearch::greedy, PlanSearch::solver, PlanSearch::full}) {
    SCOPED_TRACE(static_cast<int>(search));
    PlanOptions options;
    options.max_changes = 2;
    options.time_limit = kUntilProven;
    Plan plan = plan_network_with(network, options, search);
    ASSERT_EQ(plan.curve.size(), 2u);
    EXPECT_EQ(plan.curve[0].bound, 90'000);
    EXPECT_GE(plan.bound, 100'000);
  }
}

// Networks where the bound's claims for what a pair of changes keeps of a
// link one of them alone loses are needed to hold it (found among the
// seeded networks above, where they are rare): every bound of the curve at
// or above the best plan of as many changes, in every search.
TEST(Plan, BoundHoldsWhereAPairKeepsWhatOneAloneLoses) {
  struct Case {
    const char* sides;
    const char* links;
    std::size_t k;
  };
  const Case cases[] = {
      {"u95 UMTS_AMR -------x ----x--x 2 y\n"
       "u17 UMTS_AMR -------x ----x--x 2 y\n"
       "u23 OHR_AMR ---x-x-- ---x-x-- 3 n\n"
       "u19 FR_AMR ---x---- ---x-x-- 1 n\n"
       "u51 OHR_AMR ---x-x-- ---x-x-- 3 n\n"
       "u72 HR_AMR ---x---- ---x---- 2 n\n",
       "u23 u23\nu95 u95\nu51 u19\nu17 u23\nu23 u51\nu72 u51\nu51 u51\nu19 u95\n"
       "u95 u19\nu19 u19\nu17 u17\nu17 u72\nu19 u72\nu23 u19\n",
       5},
      {"u36 OHR_AMR -----x-- -----x-- 4 y\n"
       "u41 OHR_AMR ---x-x-- ---x-x-- 3 n\n"
       "u49 OHR_AMR-WB 0\n"
       "u56 FR_AMR ---x-x-- ---x-x-- 4 n\n"
       "u11 FR_AMR ---x-x-- ---x-x-- 4 n\n"
       "u49x5 FR_AMR ---x---- ---x---- 3 n\n"
       "u71 OHR_AMR -----x-- -----x-- 4 y\n"
       "u42 OHR_AMR-WB 0\n"
       "u60 OHR_AMR -------x -------x 1 y\n",
       "u49 u42\nu49 u49\nu56 u11\nu49x5 u71\nu60 u41\nu49x5 u49x5\nu11 u49\nu49 u49x5\n"
       "u11 u49x5\nu11 u60\nu41 u41\nu36 u49\nu11 u56\nu36 u60\n",
       4},
  };
  for (const Case& c : cases) {
    NetworkRead read = read_network("sides", c.sides, "links", c.links);
    ASSERT_TRUE(read);
    const Network& network = read.network;
    std::vector<Calls> optimum{-1};
    for (std::size_t k = 1; k <= c.k; ++k) optimum.push_back(brute_force(network, k).calls);
    for (PlanSearch search : {PlanSearch::greedy, PlanSearch::solver, PlanSearch::full}) {
      SCOPED_TRACE(static_cast<int>(search));
      PlanOptions options;
      options.max_changes = c.k;
      options.time_limit = kUntilProven;
      Plan plan = plan_network_with(network, options, search);
      ASSERT_EQ(plan.curve.size(), c.k);
      for (std::size_t k = 1; k <= c.k; ++k) {
        EXPECT_GE(plan.curve[k - 1].bound, optimum[k]) << "k " << k;
      }
      EXPECT_GE(plan.bound, optimum[c.k]);
    }
  }
}

// Many changes on a network of many sides (the bound keeps what each side
// brings for the first changes of the curve and for K, the rest bounded by
// K's): every point's bound at or above its calls, never falling as k grows,
// the last the plan's.
TEST(Plan, BoundOfManyChanges) {
  std::mt19937 rng(140);
  Network network = random_network(rng, 220, 700);
  std::size_t movable = 0;
  for (const NetworkSide& side : network.sides) movable += changes_of(side.side).empty() ? 0 : 1;
  EXPECT_GT(movable, 160u);
  PlanOptions options;
  options.max_changes = 160;
  options.time_limit = 0;
  Plan plan = plan_network_with(network, options, PlanSearch::greedy);
  expect_consistent(network, plan, options.max_changes);
  ASSERT_EQ(plan.curve.size(), options.max_changes);
  for (std::size_t k = 1; k <= options.max_changes; ++k) {
    const PlanCurvePoint& point = plan.curve[k - 1];
    EXPECT_GE(point.bound, point.calls) << "k " << k;
    if (k > 1) {
      EXPECT_GE(point.bound, plan.curve[k - 2].bound) << "k " << k;
    }
  }
  EXPECT_EQ(plan.curve.back().bound, plan.bound);
  EXPECT_GT(plan.bound, plan.curve[0].bound);
}

// The bound and the curve's bounds on seeded networks, with the sides that
// bring most worked out again by whichever thread is free: the same on one,
// two, a few and every thread.
TEST(Plan, BoundSameOnEveryThreadCount) {
  std::mt19937 rng(29);
  for (int round = 0; round < 12; ++round) {
    Network network = random_network(rng, 30 + rng() % 150, 100 + rng() % 900);
    std::size_t max_changes = 1 + rng() % 40;
    std::vector<std::vector<Calls>> bounds;
    for (unsigned threads : {1u, 2u, 5u, 0u}) {
      PlanOptions options;
      options.max_changes = max_changes;
      options.threads = threads;
      options.time_limit = 0;
      Plan plan = plan_network_with(network, options, PlanSearch::greedy);
      std::vector<Calls> bound{plan.bound};
      for (const PlanCurvePoint& point : plan.curve) bound.push_back(point.bound);
      bounds.push_back(bound);
    }
    for (const std::vector<Calls>& bound : bounds) {
      EXPECT_EQ(bound, bounds[0]) << "round " << round << ", K " << max_changes;
    }
  }
}

TEST(Plan, NoChangesAndMoreChangesThanSides) {
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    Network network = random_network(rng, 1 + rng() % 4, 2 + rng() % 6);
    std::size_t n = network.sides.size();
    PlanOptions none;
    none.max_changes = 0;
    Plan zero = plan_network(network, none);
    EXPECT_TRUE(zero.changes.empty());
    EXPECT_TRUE(zero.optimal);
    EXPECT_EQ(zero.after, zero.before);
    EXPECT_EQ(zero.bound, zero.before);
    EXPECT_TRUE(zero.curve.empty());
    PlanOptions all;
    all.max_changes = n;
    PlanOptions more;
    more.max_changes = n + 7;
    Plan at = plan_network(network, all);
    Plan above = plan_network(network, more);
    Best best = brute_force(network, n);
    EXPECT_EQ(at.after, best.calls);
    EXPECT_EQ(above.after, best.calls);
    EXPECT_EQ(applied(network, above), best.sides);
    EXPECT_EQ(applied(network, at), applied(network, above));
    // Beyond the number of sides the curve stays level at the optimum.
    ASSERT_EQ(above.curve.size(), n + 7);
    for (std::size_t k = n; k <= n + 7; ++k) EXPECT_EQ(above.curve[k - 1].calls, best.calls);
  }
}

Side amr(CodecType type, const char* acs, const char* scs, int macs, bool om) {
  auto set = [](const char* text) {
    ModeSet s = 0;
    for (int i = 0; i < 8; ++i) {
      if (text[i] == 'x') s = static_cast<ModeSet>(s | 1 << (7 - i));
    }
    return s;
  };
  Side side;
  side.type = type;
  side.ACS = set(acs);
  side.SCS = set(scs);
  side.MACS = macs;
  side.OM = om ? 1 : 0;
  return side;
}

// A hand-made network whose plan is pinned change by change: the order (the
// change that brings most first), the tie between two sides that each could
// make the same link immediate (the first by label changes), the option
// enumerated first among equals; and two plans of as many calls, where the
// one at the higher rate wins though it takes more changes. Worked out from
// decide: alpha to 6.70 5.90 4.75 makes both links immediate at 5.90 (14
// calls in one change), mid and zeta each to 6.70 alone make them immediate
// at 6.70 (the same 14 calls in two).
TEST(Plan, PinnedChangesAndOrder) {
  Side a = amr(FR_AMR, "-----x-x", "----xx-x", 3, false);
  Side b = amr(FR_AMR, "----x---", "----xx-x", 3, false);
  std::vector<NetworkSide> sides = {{"zeta", a, 0}, {"alpha", b, 0}, {"mid", a, 0}};
  std::vector<LabelledLink> links = {{"zeta", "alpha", 5000}, {"mid", "alpha", 9000}};
  NetworkRead read = build_network(sides, links);
  ASSERT_TRUE(read);
  const Network& network = read.network;
  Side wide_alpha = amr(FR_AMR, "----xx-x", "----xx-x", 3, false);
  Side high = amr(FR_AMR, "----x---", "----xx-x", 1, false);
  EXPECT_EQ(link_rate(a, b), 0);
  EXPECT_EQ(link_rate(a, wide_alpha), 5900);
  EXPECT_EQ(link_rate(high, b), 6700);
  for (std::size_t k : {1u, 2u, 3u}) {
    PlanOptions options;
    options.max_changes = k;
    Plan plan = plan_network(network, options);
    Best best = brute_force(network, k);
    SCOPED_TRACE(k);
    EXPECT_TRUE(plan.optimal);
    EXPECT_EQ(plan.after, best.calls);
    EXPECT_EQ(plan.after, 14000);
    EXPECT_EQ(applied(network, plan), best.sides);
    if (k == 1) {
      // One change: alpha, the side both links share.
      ASSERT_EQ(plan.changes.size(), 1u);
      EXPECT_EQ(plan.changes[0].label, "alpha");
      EXPECT_EQ(plan.changes[0].after, wide_alpha);
      EXPECT_EQ(plan.changes[0].gained, 14000);
      EXPECT_EQ(plan.mean_rate_after, 5900);
      continue;
    }
    // Two changes or more: the same calls at 6.70, mid (9 calls) first.
    ASSERT_EQ(plan.changes.size(), 2u);
    EXPECT_EQ(plan.changes[0].label, "mid");
    EXPECT_EQ(plan.changes[0].after, high);
    EXPECT_EQ(plan.changes[0].gained, 9000);
    EXPECT_EQ(plan.changes[1].label, "zeta");
    EXPECT_EQ(plan.changes[1].after, high);
    EXPECT_EQ(plan.changes[1].gained, 5000);
    EXPECT_EQ(plan.mean_rate_after, 6700);
  }
}

// Two sides that differ only in MACS, or only in OM, with different
// decisions against the same far side: the plan tells them apart.
TEST(Plan, SidesDifferingOnlyInMacsOrOmAreToldApart) {
  std::mt19937 rng(11);
  int found = 0;
  for (int tries = 0; tries < 400000 && found < 6; ++tries) {
    Side far = random_side(rng);
    Side near = random_side(rng);
    Side other = near;
    if (tries % 2 == 0) {
      other.OM = 1 - near.OM;
    } else {
      other.MACS = near.MACS % 8 + 1;
    }
    if (validate(other, other) != CaseError::none) continue;
    if (immediate(near, far) == immediate(other, far)) continue;
    ++found;
    std::vector<NetworkSide> sides = {{"near", near, 0}, {"other", other, 0}, {"far", far, 0}};
    std::vector<LabelledLink> links = {{"near", "far", 1000}, {"other", "far", 3000}};
    NetworkRead read = build_network(sides, links);
    ASSERT_TRUE(read);
    for (std::size_t k : {1u, 2u}) {
      PlanOptions options;
      options.max_changes = k;
      Plan plan = plan_network(read.network, options);
      Best best = brute_force(read.network, k);
      expect_consistent(read.network, plan, k);
      EXPECT_EQ(plan.before,
                (immediate(near, far) ? 1000 : 0) + (immediate(other, far) ? 3000 : 0));
      EXPECT_EQ(plan.after, best.calls);
      EXPECT_EQ(applied(read.network, plan), best.sides);
    }
  }
  EXPECT_EQ(found, 6);
}

// The solver's plan on a network too large for the depth-first search: the
// same on one thread and on every core, no worse than the greedy one, with a
// bound no looser; told how far it is while it searches.
TEST(Plan, SolverSameOnEveryThreadCountAndNoWorseThanGreedy) {
  std::mt19937 rng(3);
  Network network = random_network(rng, 80, 400);
  PlanOptions greedy_options;
  greedy_options.max_changes = 6;
  greedy_options.time_limit = 0;
  Plan greedy = plan_network(network, greedy_options);
  std::vector<Plan> plans;
  for (unsigned threads : {1u, 0u, 3u}) {
    PlanOptions options;
    options.max_changes = 6;
    options.threads = threads;
    options.time_limit = kUntilProven;
    std::size_t told = 0;
    options.progress = [&](const PlanProgress& p) {
      ++told;
      EXPECT_LE(p.best, p.bound);
    };
    plans.push_back(plan_network(network, options));
    expect_consistent(network, plans.back(), 6);
    (void)told;
  }
  for (const Plan& plan : plans) {
    EXPECT_EQ(plan.solver, plan_solver_available());
    EXPECT_EQ(plan.optimal, plan_solver_available());
    EXPECT_EQ(plan.solver_proved, plan_solver_available());
    EXPECT_GE(plan.after, greedy.after);
    EXPECT_LE(plan.bound, greedy.bound);
    EXPECT_EQ(applied(network, plan), applied(network, plans[0]));
    EXPECT_EQ(plan.optimal, plans[0].optimal);
    EXPECT_EQ(plan.bound, plans[0].bound);
  }
  EXPECT_FALSE(greedy.solver);
  EXPECT_FALSE(greedy.solver_proved);
}

// The README's network, where two single changes bring core-3g's 7 calls to
// immediate: core to 4.75 alone, which moves north's 100 calls from 7.40 to
// 4.75, and core-3g to 5.90 4.75, which lowers no rate. With every change let
// through, the one that keeps the rates wins on the calls times rates; and a
// second change that only raises rates is taken: south to its whole SCS
// raises north-south and south-north (13.5 calls) from 5.90 to 12.2. The
// default plan, which may not lower core-3g's highest mode, finds none.
TEST(Plan, RateDecidesBetweenChangesOfAsManyCalls) {
  NetworkRead read = read_network("units",
                                  "north FR_AMR 1\n"
                                  "south UMTS_AMR_2 -----x-x x--x-x-x 2 y\n"
                                  "core HR_AMR 1\n"
                                  "core-3g UMTS_AMR_2 12\n"
                                  "edge HR_AMR 0\n"
                                  "gsm GSM_EFR 0\n",
                                  "trunks",
                                  "north core 100\nnorth south 12.5\nsouth north\n"
                                  "core core-3g 7\ncore-3g south 2.25\nsouth edge 40\n"
                                  "edge core 30\ngsm gsm 3\ngsm north 5\n");
  ASSERT_TRUE(read);
  const Network& network = read.network;
  const Side& north = network.sides[0].side;
  const Side& south = network.sides[1].side;
  const Side& core = network.sides[2].side;
  const Side& core_3g = network.sides[3].side;
  Side low_core = core;
  low_core.ACS = ModeSet{1};  // 4.75 alone
  low_core.MACS = 1;
  Side new_3g = core_3g;
  new_3g.ACS = ModeSet{5};  // 5.90 4.75
  new_3g.MACS = 2;
  Side wide_south = south;
  wide_south.ACS = south.SCS;
  wide_south.MACS = 4;
  EXPECT_EQ(link_rate(core, core_3g), 0);
  EXPECT_EQ(link_rate(low_core, core_3g), 4750);
  EXPECT_EQ(link_rate(core, new_3g), 5900);
  EXPECT_EQ(link_rate(north, core), 7400);
  EXPECT_EQ(link_rate(north, low_core), 4750);
  EXPECT_EQ(link_rate(north, south), 5900);
  EXPECT_EQ(link_rate(north, wide_south), 12200);
  EXPECT_EQ(link_rate(south, north), 5900);
  EXPECT_EQ(link_rate(wide_south, north), 12200);
  // Both single changes gain the same calls; core's is worth less.
  std::vector<Side> today;
  for (const NetworkSide& s : network.sides) today.push_back(s.side);
  std::vector<Side> by_core = today;
  by_core[2] = low_core;
  std::vector<Side> by_3g = today;
  by_3g[3] = new_3g;
  EXPECT_EQ(immediate_calls(network, by_core), immediate_calls(network, today) + 7000);
  EXPECT_EQ(immediate_calls(network, by_3g), immediate_calls(network, by_core));
  EXPECT_LT(test::worth(network, by_core), test::worth(network, by_3g));
  for (std::size_t k : {1u, 2u, 3u}) {
    SCOPED_TRACE(k);
    PlanOptions loose;
    loose.max_changes = k;
    loose.min_rate = 4750;
    loose.time_limit = kUntilProven;
    Plan plan = plan_network(network, loose);
    Best best = brute_force(network, k, 4750);
    EXPECT_TRUE(plan.optimal);
    EXPECT_EQ(applied(network, plan), best.sides);
    ASSERT_EQ(plan.changes.size(), k == 1 ? 1u : 2u);
    EXPECT_EQ(plan.changes[0].label, "core-3g");
    EXPECT_EQ(plan.changes[0].after, new_3g);
    EXPECT_EQ(plan.changes[0].gained, 7000);
    EXPECT_EQ(plan.changes[0].rate_down, 0);
    EXPECT_EQ(plan.after - plan.before, 7000);
    if (k > 1) {
      // The change that only raises rates, its own step.
      EXPECT_EQ(plan.changes[1].label, "south");
      EXPECT_EQ(plan.changes[1].after, wide_south);
      EXPECT_EQ(plan.changes[1].gained, 0);
      EXPECT_EQ(plan.changes[1].lost, 0);
      EXPECT_EQ(plan.changes[1].rate_up, 13'500);
      EXPECT_EQ(plan.changes[1].rate_down, 0);
      ASSERT_EQ(plan.steps.size(), 2u);
      EXPECT_EQ(plan.steps[1].first, 1u);
      EXPECT_EQ(plan.steps[1].count, 1u);
      EXPECT_GT(plan.mean_rate_after, plan.mean_rate);
    }
    PlanOptions kept_options;
    kept_options.max_changes = k;
    kept_options.time_limit = kUntilProven;
    Plan kept = plan_network(network, kept_options);
    EXPECT_TRUE(kept.optimal);
    EXPECT_TRUE(kept.changes.empty());
    EXPECT_EQ(applied(network, kept), brute_force(network, k).sides);
  }
}

// A change that keeps its side's highest mode and still lowers a link's
// rate, worked out from decide: a (7.40 5.15 4.75) to 7.40 4.75 makes a-c
// immediate (10 calls) and keeps a-b immediate, but at 4.75 where it ran at
// 5.15 (100 calls). The default plan takes no change; down to 5.15, a may
// drop 7.40 instead (5.15 4.75 keeps a-b at 5.15); below 5.15 anything goes.
TEST(Plan, LinkRateKeptWhereTheSideKeepsItsHighestMode) {
  NetworkRead read = read_network("sides",
                                  "a HR_AMR ---x--xx ---x--xx 4 n\n"
                                  "b HR_AMR ------xx ------xx 4 n\n"
                                  "c HR_AMR ---x---x ---x---x 4 n\n",
                                  "links", "a b 100\na c 10\n");
  ASSERT_TRUE(read);
  const Network& network = read.network;
  const Side& a = network.sides[0].side;
  const Side& b = network.sides[1].side;
  Side lowered = a;
  lowered.ACS = static_cast<ModeSet>(1 << 4 | 1);  // 7.40 4.75
  EXPECT_EQ(link_rate(a, b), 5150);
  EXPECT_EQ(link_rate(lowered, b), 4750);
  EXPECT_EQ(link_rate(a, network.sides[2].side), 0);
  EXPECT_NE(link_rate(lowered, network.sides[2].side), 0);
  EXPECT_EQ(top_rate(lowered), top_rate(a));
  struct Case {
    Rate min_rate;
    Calls after;
  };
  for (Case c :
       {Case{kKeepRates, 100'000}, Case{5150, 110'000}, Case{5149, 110'000}, Case{4750, 110'000}}) {
    SCOPED_TRACE(c.min_rate);
    for (auto [k, search] : {std::pair{1u, PlanSearch::full},
                             {2u, PlanSearch::greedy},
                             {2u, PlanSearch::solver},
                             {2u, PlanSearch::full}}) {
      SCOPED_TRACE("K " + std::to_string(k) + ", search " +
                   std::to_string(static_cast<int>(search)));
      PlanOptions options;
      options.max_changes = k;
      options.min_rate = c.min_rate;
      options.time_limit = kUntilProven;
      Plan plan = plan_network_with(network, options, search);
      Best best = brute_force(network, k, c.min_rate);
      if (search != PlanSearch::greedy || k == 1) {
        EXPECT_TRUE(plan.optimal);
      }
      EXPECT_EQ(plan.after, c.after);
      EXPECT_EQ(best.calls, c.after);
      EXPECT_EQ(applied(network, plan), best.sides);
      std::vector<Side> after = applied(network, plan);
      EXPECT_TRUE(keeps_rates(network, after, c.min_rate));
      if (c.min_rate == kKeepRates) {
        EXPECT_TRUE(plan.changes.empty());
        // The rule on the sides alone would take a to 7.40 4.75.
        EXPECT_EQ(brute_force(network, k, c.min_rate, false).calls, 110'000);
      }
    }
  }
}

// A small network's plan is the same whatever the time limit, whether the
// solver proved it, was stopped soon or did not run (a build without it,
// the browser's page): the depth-first search proves it in every case. What
// the plan says of how it was found follows what ran.
TEST(Plan, SmallPlanTheSameWhateverTheTimeLimit) {
  std::mt19937 rng(29);
  for (int round = 0; round < 60; ++round) {
    Network network = random_network(rng, 2 + rng() % 5, 1 + rng() % 9);
    std::size_t k = 2 + rng() % 4;
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Plan> plans;
    for (double seconds : {0.0, 0.001, kUntilProven}) {
      PlanOptions options;
      options.max_changes = k;
      options.time_limit = seconds;
      plans.push_back(plan_network(network, options));
      const Plan& plan = plans.back();
      EXPECT_TRUE(plan.optimal);
      EXPECT_EQ(applied(network, plan), applied(network, plans[0]));
      EXPECT_EQ(plan.after, plans[0].after);
      EXPECT_EQ(plan.bound, plans[0].bound);
      EXPECT_FALSE(plan.solver_proved && !plan.solver);
      if (seconds == 0 || !plan_solver_available()) {
        EXPECT_FALSE(plan.solver);
        EXPECT_EQ(plan_found_text(plan), "found, optimal");
      } else if (plan.solver_proved) {
        EXPECT_EQ(plan_found_text(plan), "found and proven optimal by a solver");
      } else {
        EXPECT_EQ(plan_found_text(plan), "found, optimal");
      }
    }
  }
}

// What a plan says of how it was found, for each way it can be found.
TEST(Plan, FoundTextForEachWay) {
  struct Case {
    bool optimal, solver, proved;
    std::string_view text;
  };
  const std::string_view greedy = plan_solver_available()
                                      ? "found by a greedy search and swaps"
                                      : "found by a greedy search and swaps, without a solver";
  const Case cases[] = {
      {true, true, true, "found and proven optimal by a solver"},
      {true, true, false, "found, optimal"},
      {true, false, false, "found, optimal"},
      {false, true, false, "found by a solver within its time limit"},
      {false, false, false, greedy},
  };
  for (const Case& c : cases) {
    Plan plan;
    plan.optimal = c.optimal;
    plan.solver = c.solver;
    plan.solver_proved = c.proved;
    EXPECT_EQ(plan_found_text(plan), c.text);
  }
}

}  // namespace
}  // namespace tfo
