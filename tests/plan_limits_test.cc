// SPDX-License-Identifier: MIT
// Each limit of the plan's searches (PlanLimits) moved to a small value and
// met at its edge and one beside it, on small networks against a brute force
// over every plan: at the edge the search runs and what it claims holds; one
// beside, it does not, and the plan claims no more than the searches that
// still ran can prove. Expectations are in calls and in the optimal flag, and
// in plans compared with those of other searches, never pinned changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// K from 2 to 5: with K = 1 the greedy's first step, which weighs every
// single change, is the proof, and no other search runs.
Case random_case(std::mt19937& rng, int round) {
  Case c;
  c.network = random_network(rng, 2 + rng() % 4, 1 + rng() % 9);
  c.k = 2 + rng() % 4;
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

// The depth-first search runs when at most exhaustive_sides sides can change
// and its tables take at most exhaustive_work decisions: then the plan is the
// optimum, proven, without a solver (a time limit of 0). One side or one
// decision more and it does not run: the plan is the greedy one, unproven;
// with the solver, the solver's, proven only when the solver proved it.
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
    Plan solver = plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::solver);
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
        if (!plan_solver_available()) continue;
        Plan solved =
            plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::full, limits);
        expect_sound(c, solved, best);
        expect_same_plan(c, solved, solver);
        // (A model that reduces to no side has one choice: proven, no solver run.)
        EXPECT_EQ(solved.optimal, solved.solver_proved || !solved.solver);
      }
    }
  }
  EXPECT_GT(beside, 100);
}

// The nodes of the depth-first search at most: each side that can change
// taken or left at each depth, (sides + 1) times every product of choices.
std::size_t tree_nodes(const Case& c) {
  std::vector<std::uint32_t> sides = changeable(c);
  std::size_t product = 1;
  for (std::uint32_t s : sides) product *= 1 + option_count(c, s);
  return (sides.size() + 1) * product;
}

// The depth-first search within its node budget: given up one node before
// the nodes it needs, the plan found so far kept (the greedy's or better),
// unproven; with those nodes, the optimum, proven. Where nothing can change
// the search is one node: a budget of 0 gives up, 1 proves.
TEST(PlanLimits, DepthFirstSearchAtItsNodeBudget) {
  std::mt19937 rng(4000);
  NetworkRead read =
      read_network("sides", "efr GSM_EFR 0\nfr GSM_FR 0\n", "links", "efr efr 3\nefr fr 2\n");
  ASSERT_TRUE(read);
  Case none{read.network, 2, kKeepRates, "nothing to change"};
  for (std::size_t budget : {0u, 1u}) {
    PlanLimits limits;
    limits.exhaustive_nodes = budget;
    Plan plan = plan_network_with(none.network, options_of(none, 0), PlanSearch::full, limits);
    SCOPED_TRACE(budget);
    expect_sound(none, plan, 3000);
    EXPECT_EQ(plan.optimal, budget == 1);
  }
  int searched = 0;
  for (int round = 0; round < 100; ++round) {
    Case c = random_case(rng, round);
    SCOPED_TRACE(c.name);
    Calls best = most_calls(c.network, c.k, c.min_rate);
    Plan greedy = greedy_plan(c);
    auto with_budget = [&](std::size_t budget) {
      PlanLimits limits;
      limits.exhaustive_nodes = budget;
      return plan_network_with(c.network, options_of(c, 0), PlanSearch::full, limits);
    };
    // The fewest nodes that prove it (more never give up sooner).
    std::size_t low = 0;
    std::size_t high = tree_nodes(c);
    ASSERT_TRUE(with_budget(high).optimal);
    while (low + 1 < high) {
      std::size_t mid = low + (high - low) / 2;
      (with_budget(mid).optimal ? high : low) = mid;
    }
    Plan at = with_budget(high);
    Plan below = with_budget(high - 1);
    expect_proven(c, at, best);
    expect_proven(c, with_budget(2 * high), best);
    expect_sound(c, below, best);
    EXPECT_FALSE(below.optimal);
    EXPECT_GE(below.after, greedy.after);
    searched += high > 1 ? 1 : 0;
  }
  EXPECT_GT(searched, 20);
}

// After the solver's proof the depth-first search only orders equal plans,
// within ordering_nodes, not exhaustive_nodes: with the one budget and none
// of the other the plan is the depth-first search's own (as without a
// solver); with none of it, the solver's plan moved towards label order by
// single moves (as the solver alone gives it). Both proven.
void expect_ordering_budget(const Case& c, Calls best) {
  Plan depth_first = plan_network_with(c.network, options_of(c, 0), PlanSearch::full);
  Plan solver = plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::solver);
  expect_proven(c, depth_first, best);
  expect_proven(c, solver, best);
  PlanLimits ordering;
  ordering.exhaustive_nodes = 0;
  PlanLimits none;
  none.ordering_nodes = 0;
  Plan ordered =
      plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::full, ordering);
  Plan unordered =
      plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::full, none);
  expect_proven(c, ordered, best);
  expect_proven(c, unordered, best);
  EXPECT_EQ(applied(c.network, ordered), applied(c.network, depth_first));
  EXPECT_EQ(applied(c.network, unordered), applied(c.network, solver));
}

TEST(PlanLimits, OrderingBudgetAfterTheSolversProof) {
  if (!plan_solver_available()) GTEST_SKIP() << "built without a solver";
  std::mt19937 rng(4001);
  for (int round = 0; round < 100; ++round) {
    Case c = random_case(rng, round);
    SCOPED_TRACE(c.name);
    expect_ordering_budget(c, most_calls(c.network, c.k, c.min_rate));
  }
  // Where the two differ, so that the test tells which search ran: p and q,
  // 4.75 alone today, each to 5.90 alone (MACS 1) or each to 5.90 4.75 (MACS
  // 2) make both links immediate, at 5.90 either way. The depth-first search
  // takes the first option, the solver's plan the other, and no single move
  // takes one to the other.
  NetworkRead read = read_network("sides",
                                  "p HR_AMR -------x -----x-x 3 n\n"
                                  "q HR_AMR -------x -----x-x 3 n\n",
                                  "links", "p q 1\nq q 1\n");
  ASSERT_TRUE(read);
  Case c{read.network, 3, 7400, "p and q"};
  expect_ordering_budget(c, most_calls(c.network, c.k, c.min_rate));
  Plan depth_first = plan_network_with(c.network, options_of(c, 0), PlanSearch::full);
  Plan solver = plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::solver);
  EXPECT_NE(applied(c.network, depth_first), applied(c.network, solver));
  // Whatever the budget, up to the whole tree, the plan stays proven: an
  // ordering cut short keeps the best plan it has.
  for (std::size_t budget = 1; budget <= tree_nodes(c); budget *= 2) {
    SCOPED_TRACE(budget);
    PlanLimits limits;
    limits.ordering_nodes = budget;
    expect_proven(
        c, plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::full, limits),
        most_calls(c.network, c.k, c.min_rate));
  }
}

// The option counts of the pairs of configurations that links with calls
// join, at least one end able to change: the cells of the solver's tables.
std::size_t model_cells(const Case& c) {
  std::set<std::pair<std::uint32_t, std::uint32_t>> pairs;
  std::vector<std::uint32_t> config(c.network.sides.size());
  std::vector<Side> configs;
  for (std::uint32_t s = 0; s < c.network.sides.size(); ++s) {
    const Side& side = c.network.sides[s].side;
    auto at = std::find(configs.begin(), configs.end(), side);
    config[s] = static_cast<std::uint32_t>(at - configs.begin());
    if (at == configs.end()) configs.push_back(side);
  }
  std::size_t cells = 0;
  for (const NetworkLink& l : c.network.links) {
    if (l.calls == 0 || (option_count(c, l.local) == 0 && option_count(c, l.distant) == 0)) {
      continue;
    }
    if (pairs.insert({config[l.local], config[l.distant]}).second) {
      cells += (1 + option_count(c, l.local)) * (1 + option_count(c, l.distant));
    }
  }
  return cells;
}

// The sides of the solver's model: each with options that act apart on its
// links with calls. Known here when every side with options and such a link
// has an option that makes one of them immediate (or not) where its own
// configuration does not (or does), against some option of the far end; 0
// when some side's options differ otherwise only.
std::size_t model_sides(const Case& c) {
  std::size_t open = 0;
  for (std::uint32_t s = 0; s < c.network.sides.size(); ++s) {
    const Side& base = c.network.sides[s].side;
    std::vector<Side> mine = changes_of(base, c.min_rate);
    bool linked = false;
    bool apart = false;
    for (const NetworkLink& l : c.network.links) {
      if (l.calls == 0 || (l.local != s && l.distant != s)) continue;
      linked = true;
      for (const Side& o : mine) {
        if (l.local == l.distant) {
          apart = apart || immediate(o, o) != immediate(base, base);
          continue;
        }
        std::uint32_t far = l.local == s ? l.distant : l.local;
        std::vector<Side> theirs = changes_of(c.network.sides[far].side, c.min_rate);
        theirs.push_back(c.network.sides[far].side);
        for (const Side& f : theirs) {
          bool now = l.local == s ? immediate(o, f) : immediate(f, o);
          bool was = l.local == s ? immediate(base, f) : immediate(f, base);
          apart = apart || now != was;
        }
      }
    }
    if (mine.empty() || !linked) continue;
    if (!apart) return 0;
    ++open;
  }
  return open;
}

// The solver's model holds every option of every side while their tables
// take at most full_model_cells decisions, and every side while they are at
// most model_sides: then the solver proves the optimum. One cell or one side
// fewer and its model holds only some: the plan is the solver's, at least the
// greedy's, unproven.
TEST(PlanLimits, SolverModelAtItsCellAndSideLimits) {
  if (!plan_solver_available()) GTEST_SKIP() << "built without a solver";
  std::mt19937 rng(4002);
  int beside_cells = 0;
  int beside_sides = 0;
  for (int round = 0; round < 200; ++round) {
    Case c = random_case(rng, round);
    SCOPED_TRACE(c.name);
    std::size_t cells = model_cells(c);
    std::size_t sides = model_sides(c);
    if (cells == 0 || sides == 0) continue;
    Calls best = most_calls(c.network, c.k, c.min_rate);
    Plan greedy = greedy_plan(c);
    struct Edge {
      std::size_t cells, sides;
      bool proves;
    };
    const Edge edges[] = {
        {cells, sides, true}, {cells - 1, kNoLimit, false}, {kNoLimit, sides - 1, false}};
    for (const Edge& e : edges) {
      SCOPED_TRACE("cells " + std::to_string(e.cells) + ", sides " + std::to_string(e.sides));
      PlanLimits limits;
      limits.full_model_cells = e.cells;
      limits.model_sides = e.sides;
      Plan plan =
          plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::solver, limits);
      // (A model that reduces to no side needs no solver: then none ran.)
      EXPECT_EQ(plan.solver_proved, e.proves && plan.solver);
      if (e.proves) {
        expect_proven(c, plan, best);
      } else {
        expect_sound(c, plan, best);
        EXPECT_FALSE(plan.optimal);
        EXPECT_GE(plan.after, greedy.after);
        (e.sides == kNoLimit ? beside_cells : beside_sides) += 1;
      }
    }
  }
  EXPECT_GT(beside_cells, 15);
  EXPECT_GT(beside_sides, 15);
}

// A side that model_sides leaves out of the solver's model stays as it is,
// and a class of a side in the model that would lower the rate of a link to
// it is held out of the solver's choice. a (7.40 5.15 4.75) to 7.40 4.75
// makes a-c immediate (10 calls) but moves a-z from 5.15 to 4.75 (100
// calls): no plan may take it. d and e only together make d-e immediate
// (50 calls), which the greedy cannot find. With four sides in the model
// (a, c, d, e: all gain nothing alone, the first by label), z is left out
// and a's change is barred by the link to z alone: the solver takes d and e.
// Were a's change let through, the solver would take it with them and its
// plan, breaking the rule, would be dropped for the greedy's empty one.
TEST(PlanLimits, ModelSidesLeaveASideOutAndKeepItsLinksRate) {
  if (!plan_solver_available()) GTEST_SKIP() << "built without a solver";
  NetworkRead read = read_network("sides",
                                  "a HR_AMR ---x--xx ---x--xx 4 n\n"
                                  "c HR_AMR ---x---x ---x---x 4 n\n"
                                  "d FR_AMR -----x-- ----xx-- 1 y\n"
                                  "e HR_AMR ---x---- ---xx--- 2 n\n"
                                  "z HR_AMR ------xx ------xx 4 n\n",
                                  "links", "a z 100\na c 10\nd e 50\n");
  ASSERT_TRUE(read) << read.errors[0].text();
  Case c{read.network, 3, kKeepRates, "a, c, d, e, z"};
  const Side& a = c.network.sides[0].side;
  Side lowered = a;
  lowered.ACS = static_cast<ModeSet>(1 << 4 | 1);  // 7.40 4.75
  EXPECT_EQ(link_rate(a, c.network.sides[4].side), 5150);
  EXPECT_EQ(link_rate(lowered, c.network.sides[4].side), 4750);
  EXPECT_FALSE(immediate(a, c.network.sides[1].side));
  EXPECT_TRUE(immediate(lowered, c.network.sides[1].side));
  Calls best = most_calls(c.network, c.k, c.min_rate);
  EXPECT_EQ(best, 150'000);
  EXPECT_EQ(most_calls(c.network, c.k, 4750), 160'000);
  EXPECT_EQ(greedy_plan(c).after, 100'000);
  ASSERT_EQ(model_sides(c), 5u);
  PlanLimits limits;
  limits.model_sides = 4;
  Plan plan = plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::solver, limits);
  expect_sound(c, plan, best);
  EXPECT_FALSE(plan.optimal);
  EXPECT_EQ(plan.after, best);
  std::vector<Side> after = applied(c.network, plan);
  EXPECT_EQ(after[0], a);
  EXPECT_EQ(after[4], c.network.sides[4].side);
}

// The sides of the network as the plan leaves them, against today's: the
// changed ones.
std::vector<std::pair<std::uint32_t, Side>> changed_sides(const Case& c, const Plan& plan) {
  std::vector<std::pair<std::uint32_t, Side>> found;
  std::vector<Side> after = applied(c.network, plan);
  for (std::uint32_t s = 0; s < after.size(); ++s) {
    if (!(after[s] == c.network.sides[s].side)) found.emplace_back(s, after[s]);
  }
  return found;
}

// Of a model of some options (full_model_cells 0), each side's base, the
// greedy's choice and the `candidates` variants that gain most alone. With
// none, the solver only chooses among the greedy's changes; with one, on
// some networks it finds a better plan with another change. With as many as
// the side with most options has, the model holds every plan and the solver
// finds the optimum. Unproven throughout: such a model proves nothing.
TEST(PlanLimits, SolverCandidatesAtTheirEdges) {
  if (!plan_solver_available()) GTEST_SKIP() << "built without a solver";
  std::mt19937 rng(4003);
  int beyond_greedy = 0;
  for (int round = 0; round < 200; ++round) {
    Case c = random_case(rng, round);
    SCOPED_TRACE(c.name);
    std::size_t most = 0;
    for (std::uint32_t s : changeable(c)) most = std::max(most, option_count(c, s));
    if (most == 0 || model_cells(c) == 0) continue;
    Calls best = most_calls(c.network, c.k, c.min_rate);
    Plan greedy = greedy_plan(c);
    std::vector<std::pair<std::uint32_t, Side>> greedy_changes = changed_sides(c, greedy);
    for (std::size_t candidates : {std::size_t{0}, std::size_t{1}, most}) {
      SCOPED_TRACE("candidates " + std::to_string(candidates));
      PlanLimits limits;
      limits.full_model_cells = 0;
      limits.candidates = candidates;
      Plan plan =
          plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::solver, limits);
      expect_sound(c, plan, best);
      EXPECT_FALSE(plan.optimal);
      EXPECT_GE(plan.after, greedy.after);
      bool within_greedy = true;
      for (const auto& change : changed_sides(c, plan)) {
        within_greedy = within_greedy && std::find(greedy_changes.begin(), greedy_changes.end(),
                                                   change) != greedy_changes.end();
      }
      if (candidates == 0) {
        EXPECT_TRUE(within_greedy);
      } else if (candidates == 1) {
        beyond_greedy += within_greedy ? 0 : 1;
      }
      if (candidates == most) {
        EXPECT_EQ(plan.after, best);
      }
    }
  }
  EXPECT_GT(beyond_greedy, 0);
}

// The bound counts a link between two sides that may change as one a pair
// of their options could make immediate when the check runs out of
// bound_pair_budget decisions: each variant of one end against each variant
// of the other that is not immediate alone. x and y share no mode, so no
// option of either makes their link immediate, and the check is counted out
// only with a budget above its variants' product. Smaller
// budgets only loosen the bound: it stays at or above the optimum and never
// tightens as the budget shrinks.
TEST(PlanLimits, BoundPairBudgetAtItsEdge) {
  NetworkRead read = read_network("sides",
                                  "x FR_AMR x------- x------- 1 n\n"
                                  "y FR_AMR -------x -------x 1 n\n",
                                  "links", "x y 5\n");
  ASSERT_TRUE(read) << read.errors[0].text();
  Case apart{read.network, 2, kKeepRates, "x and y"};
  std::size_t checks = option_count(apart, 0) * option_count(apart, 1);
  ASSERT_GT(checks, 1u);
  for (auto [budget, bound] : {std::pair{checks + 1, Calls{0}},
                               {checks, Calls{5000}},
                               {std::size_t{1}, Calls{5000}},
                               {std::size_t{0}, Calls{5000}}}) {
    SCOPED_TRACE(budget);
    PlanLimits limits;
    limits.bound_pair_budget = budget;
    Plan plan = plan_network_with(apart.network, options_of(apart, 0), PlanSearch::greedy, limits);
    expect_sound(apart, plan, 0);
    EXPECT_EQ(plan.bound, bound);
  }
  std::mt19937 rng(4004);
  int tighter = 0;
  for (int round = 0; round < 150; ++round) {
    Case c = random_case(rng, round);
    SCOPED_TRACE(c.name);
    Calls best = most_calls(c.network, c.k, c.min_rate);
    Calls looser = -1;
    for (std::size_t budget : {0u, 1u, 2u, 3u, 5u, 8u, 13u, 4096u}) {
      SCOPED_TRACE(budget);
      PlanLimits limits;
      limits.bound_pair_budget = budget;
      Plan plan = plan_network_with(c.network, options_of(c, 0), PlanSearch::greedy, limits);
      expect_sound(c, plan, best);
      if (looser >= 0) {
        EXPECT_LE(plan.bound, looser);
        tighter += plan.bound < looser ? 1 : 0;
      }
      looser = plan.bound;
    }
  }
  EXPECT_GT(tighter, 0);
}

// The greedy plans of 0 to 8 rounds of filling and swapping (max_rounds).
std::vector<Plan> greedy_rounds(const Case& c) {
  std::vector<Plan> plans;
  for (int rounds = 0; rounds <= 8; ++rounds) {
    PlanLimits limits;
    limits.max_rounds = rounds;
    plans.push_back(plan_network_with(c.network, options_of(c, 0), PlanSearch::greedy, limits));
  }
  return plans;
}

// Rounds of greedy filling and swapping, max_rounds at most: none leaves
// the plan empty; a round more never brings fewer calls; from the rounds the
// swaps need on, the plan is the one without the limit.
void expect_rounds(const Case& c, const std::vector<Plan>& plans, Calls best) {
  Plan converged = greedy_plan(c);
  std::size_t needed = plans.size();
  while (needed > 0 && plans[needed - 1].after == converged.after) --needed;
  for (std::size_t rounds = 0; rounds < plans.size(); ++rounds) {
    SCOPED_TRACE("rounds " + std::to_string(rounds));
    const Plan& plan = plans[rounds];
    if (best >= 0) expect_sound(c, plan, best);
    EXPECT_FALSE(plan.optimal);
    EXPECT_GE(plan.bound, plan.after);
    EXPECT_LE(plan.after, converged.after);
    if (rounds == 0) {
      EXPECT_TRUE(plan.changes.empty());
      EXPECT_EQ(plan.after, plan.before);
    } else {
      EXPECT_GE(plan.after, plans[rounds - 1].after);
    }
    if (rounds > needed) {
      EXPECT_EQ(applied(c.network, plan), applied(c.network, converged));
    }
  }
}

// And at the edge, on a network where the swaps of the first round open a
// swap that only the second makes: one round gives fewer calls than two,
// two the plan without the limit.
TEST(PlanLimits, GreedyRoundsAtTheirEdge) {
  std::mt19937 rng(4005);
  for (int round = 0; round < 100; ++round) {
    Case c = random_case(rng, round);
    SCOPED_TRACE(c.name);
    expect_rounds(c, greedy_rounds(c), most_calls(c.network, c.k, c.min_rate));
  }
  NetworkRead read = read_network("sides",
                                  "u80 HR_AMR ---x---- ---x-x-- 2 n\n"
                                  "u51 HR_AMR -----x-- ---x-xx- 2 n\n"
                                  "u92 UMTS_AMR ------x- ------xx 1 n\n"
                                  "u48 UMTS_AMR ---x---- ---x---x 4 n\n"
                                  "u24 UMTS_AMR_2 -----x-- -----xx- 4 n\n"
                                  "u44 UMTS_AMR_2 ------x- ---x--x- 4 y\n"
                                  "u12 UMTS_AMR -----x-- ---x-x-x 3 y\n"
                                  "u34 UMTS_AMR_2 ---x---- ---x-x-- 4 y\n"
                                  "u26 UMTS_AMR_2 ---x---- ---x-x-- 4 y\n",
                                  "links",
                                  "u26 u44 35\nu12 u44 10\nu44 u34 38\nu44 u51 49\n"
                                  "u80 u51 10\nu48 u12 26\nu92 u44 43\nu80 u24 41\n");
  ASSERT_TRUE(read) << read.errors[0].text();
  Case c{read.network, 3, kKeepRates, "second round"};
  std::vector<Plan> plans = greedy_rounds(c);
  expect_rounds(c, plans, most_calls(c.network, c.k, c.min_rate));
  EXPECT_LT(plans[1].after, plans[2].after);
  EXPECT_EQ(plans[2].after, greedy_plan(c).after);
  // One change is proven by the greedy's first step: without a round, nothing is.
  Case one{read.network, 1, kKeepRates, "one change, no round"};
  PlanLimits none;
  none.max_rounds = 0;
  Plan plan = plan_network_with(one.network, options_of(one, 0), PlanSearch::greedy, none);
  expect_sound(one, plan, most_calls(one.network, one.k, one.min_rate));
  EXPECT_FALSE(plan.optimal);
}

// The greedy numbers the rates it meets in a byte, rate_codes of them at
// most; past them a configuration's options keep their rates whole. With no
// code at all, one, a few, or as many as the rates met, on one thread and on
// several, the plan is the same: its changes in their order, its calls, its
// mean rate and its bound.
TEST(PlanLimits, RateCodesAtTheirEdge) {
  std::mt19937 rng(4006);
  for (int round = 0; round < 60; ++round) {
    Case c;
    c.network = random_network(rng, 6 + rng() % 10, 10 + rng() % 30, 4);
    c.k = 1 + rng() % 5;
    c.min_rate = kFloors[rng() % std::size(kFloors)];
    SCOPED_TRACE("round " + std::to_string(round));
    PlanOptions options = options_of(c, 0);
    Plan whole = greedy_plan(c);
    for (unsigned threads : {1u, 3u}) {
      options.threads = threads;
      for (std::size_t codes : {0, 1, 2, 3, 4, 6, 128, 1000}) {
        SCOPED_TRACE("threads " + std::to_string(threads) + ", codes " + std::to_string(codes));
        PlanLimits limits;
        limits.rate_codes = codes;
        Plan plan = plan_network_with(c.network, options, PlanSearch::greedy, limits);
        expect_same_plan(c, plan, whole);
        ASSERT_EQ(plan.changes.size(), whole.changes.size());
        for (std::size_t i = 0; i < plan.changes.size(); ++i) {
          EXPECT_EQ(plan.changes[i].side, whole.changes[i].side);
          EXPECT_EQ(plan.changes[i].after, whole.changes[i].after);
        }
        EXPECT_EQ(plan.mean_rate_after, whole.mean_rate_after);
      }
    }
  }
}

// A time limit past what the clock counts (infinity, 10^300) searches as
// one long enough to prove; one that is not a number as none.
TEST(PlanLimits, TimeLimitPastTheClockOrNotANumber) {
  std::mt19937 rng(4007);
  for (int round = 0; round < 20; ++round) {
    Case c = random_case(rng, round);
    SCOPED_TRACE(c.name);
    Plan proven = plan_network_with(c.network, options_of(c, kUntilProven), PlanSearch::solver);
    for (double seconds : {std::numeric_limits<double>::infinity(), 1e300}) {
      Plan plan = plan_network_with(c.network, options_of(c, seconds), PlanSearch::solver);
      expect_same_plan(c, plan, proven);
    }
    Plan none = plan_network_with(c.network, options_of(c, 0), PlanSearch::solver);
    Plan nan = plan_network_with(c.network, options_of(c, std::nan("")), PlanSearch::solver);
    expect_same_plan(c, nan, none);
  }
}

}  // namespace
}  // namespace tfo
