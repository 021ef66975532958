// SPDX-License-Identifier: MIT
// Each limit of the plan's searches (PlanLimits) moved to a small value and
// met at its edge and one beside it, on small networks against a brute force
// over every plan: at the edge the search runs and what it claims holds; one
// beside, it does not, and the plan claims no more than the searches that
// still ran can prove. Expectations are in calls and in the optimal flag, and
// in plans compared with those of other searches, never pinned changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "decision/plan_model.h"
#include "decision/plan_search.h"
#include "side_changes.h"
#include "tfo/network.h"
#include "tfo/network_read.h"
#include "tfo/types.h"

namespace tfo {
namespace {

using test::changes_of;
using test::immediate;
using test::keeps_rates;
using test::link_rate;
using test::most_calls;
using test::seeded::random_network;

// A time limit that no search here comes near (CBC searches on one thread,
// the same nodes on every run: only the time it takes depends on the machine).
constexpr double kUntilProven = 86'400;
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max() / 4;

// The floors of the modes random_side takes (4.75, 5.90, 6.70, 7.40), or none.
constexpr Rate kFloors[] = {kKeepRates, 4750, 5900, 6700, 7400};

// A seeded small network with its K and rate floor.
struct Case {
  Network network;
  std::size_t k = 0;
  Rate min_rate = kKeepRates;
  std::string name;
};

Case random_case(std::mt19937& rng, int round, std::size_t min_k = 2) {
  Case c;
  c.network = random_network(rng, 2 + rng() % 4, 1 + rng() % 9);
  c.k = min_k + rng() % (6 - min_k);
  c.min_rate = kFloors[rng() % std::size(kFloors)];
  c.name = "round " + std::to_string(round) + ", K " + std::to_string(c.k) + ", min rate " +
           std::to_string(c.min_rate);
  return c;
}

PlanOptions options_of(const Case& c, double seconds) {
  PlanOptions options;
  options.max_changes = c.k;
  options.min_rate = c.min_rate;
  options.time_limit = seconds;
  return options;
}

std::vector<Side> applied(const Network& network, const Plan& plan) {
  std::vector<Side> sides;
  for (const NetworkSide& s : network.sides) sides.push_back(s.side);
  for (const PlanChange& change : plan.changes) sides[change.side] = change.after;
  return sides;
}

// What holds of every plan, whatever ran: its after is what its changes give
// and no more than the optimum, its bound no less, the rule on rates kept.
void expect_sound(const Case& c, const Plan& plan, Calls best) {
  std::vector<Side> after = applied(c.network, plan);
  EXPECT_LE(plan.changes.size(), c.k);
  EXPECT_EQ(test::immediate_calls(c.network, after), plan.after);
  EXPECT_TRUE(keeps_rates(c.network, after, c.min_rate));
  EXPECT_LE(plan.after, best);
  EXPECT_GE(plan.bound, best);
  if (plan.optimal) {
    EXPECT_EQ(plan.after, best);
  }
}

// At the edge of a limit that lets the search prove: the optimum, proven.
void expect_proven(const Case& c, const Plan& plan, Calls best) {
  expect_sound(c, plan, best);
  EXPECT_TRUE(plan.optimal);
  EXPECT_EQ(plan.after, best);
  EXPECT_EQ(plan.bound, best);
}

// How many options a side has besides its own configuration.
std::size_t option_count(const Case& c, std::uint32_t side) {
  return changes_of(c.network.sides[side].side, c.min_rate).size();
}

// The sides that can change: an option and a link at least.
std::vector<std::uint32_t> changeable(const Case& c) {
  std::vector<std::uint32_t> found;
  for (std::uint32_t s = 0; s < c.network.sides.size(); ++s) {
    bool linked = std::any_of(c.network.links.begin(), c.network.links.end(),
                              [&](const NetworkLink& l) { return l.local == s || l.distant == s; });
    if (linked && option_count(c, s) > 0) found.push_back(s);
  }
  return found;
}

// The decisions the depth-first search's tables take: per side that can
// change, its options and its own configuration against those of the far end
// of each of its links.
std::size_t exhaustive_work(const Case& c) {
  std::size_t work = 0;
  for (std::uint32_t s : changeable(c)) {
    std::size_t far = 0;
    for (const NetworkLink& l : c.network.links) {
      if (l.local != s && l.distant != s) continue;
      far += 1 + option_count(c, l.local == s ? l.distant : l.local);
    }
    work += (1 + option_count(c, s)) * far;
  }
  return work;
}

// The greedy plan, for a plan that only the greedy and its swaps made.
Plan greedy_plan(const Case& c) {
  return plan_network_with(c.network, options_of(c, 0), PlanSearch::greedy);
}

void expect_same_plan(const Case& c, const Plan& plan, const Plan& other) {
  EXPECT_EQ(applied(c.network, plan), applied(c.network, other));
  EXPECT_EQ(plan.after, other.after);
  EXPECT_EQ(plan.bound, other.bound);
  EXPECT_EQ(plan.optimal, other.optimal);
}

// The depth-first search (no solver: a time limit of 0) runs when at most
// exhaustive_sides sides can change and its tables take at most
// exhaustive_work decisions: then the plan is the optimum, proven. One side
// or one decision more and it does not run: the plan is the greedy one,
// unproven (K >= 2: for K = 1 the greedy's first step is the proof).
TEST(PlanLimits, DepthFirstSearchAtItsSideAndWorkLimits) {
  std::mt19937 rng(4801);
  int beside = 0;
  for (int round = 0; round < 150; ++round) {
    Case c = random_case(rng, round);
    SCOPED_TRACE(c.name);
    std::size_t sides = changeable(c).size();
    std::size_t work = exhaustive_work(c);
    if (sides == 0) continue;
    Calls best = most_calls(c.network, c.k, c.min_rate);
    Plan greedy = greedy_plan(c);
    struct Edge {
      std::size_t sides, work;
      bool runs;
    };
    const Edge edges[] = {{sides, work, true},
                          {sides - 1, kNoLimit, false},
                          {kNoLimit, work - 1, false},
                          {sides - 1, work - 1, false}};
    for (const Edge& e : edges) {
      SCOPED_TRACE("sides " + std::to_string(e.sides) + ", work " + std::to_string(e.work));
      PlanLimits limits;
      limits.exhaustive_sides = e.sides;
      limits.exhaustive_work = e.work;
      Plan plan = plan_network_with(c.network, options_of(c, 0), PlanSearch::full, limits);
      if (e.runs) {
        expect_proven(c, plan, best);
      } else {
        expect_sound(c, plan, best);
        expect_same_plan(c, plan, greedy);
        EXPECT_FALSE(plan.optimal);
        beside += 1;
      }
    }
  }
  EXPECT_GT(beside, 100);
}

}  // namespace
}  // namespace tfo
