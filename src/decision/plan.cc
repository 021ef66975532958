// SPDX-License-Identifier: MIT
// The plan: at most K sides given a new ACS and/or MACS so that the most calls
// run on immediate links, then at the highest calls-weighted rate (the sum of
// calls times rates, the calls being fixed), with the fewest changes. First
// greedily by exact gain, then by swapping one change for another; that plan
// seeds a mixed-integer solver over a reduced model (decision/plan_model.h)
// for as long as the time limit allows. Of plans worth as much with as many
// changes, the first in label order is found by a depth-first search in label
// order where the sides that can change are few, else by moving single
// changes earlier in that order while the worth stays. Without the solver's
// proof, the bound is the better of the solver's and one from what each
// side's links could gain at most.
#include <algorithm>
#include <chrono>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "decision/planner.h"
#include "decision/side_variants.h"
#include "model/threads.h"
#include "tfo/network.h"

namespace tfo {
namespace planning {

constexpr double kYear = 365.0 * 86'400;

Planner::Planner(const Network& given, const PlanOptions& asked, PlanSearch searches,
                 const PlanLimits& limited)
    : network(given), options(asked), search(searches), limits(limited) {
  std::size_t n = network.sides.size();
  std::unordered_map<std::uint32_t, std::uint32_t> by_key;
  options_index.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Side& side = network.sides[i].side;
    auto [it, fresh] =
        by_key.try_emplace(side_key(side), static_cast<std::uint32_t>(side_options.size()));
    if (fresh) {
      SideOptions o{side, {}};
      // The highest mode of a changed side's ACS goes down to the floor at most.
      bool wideband = is_wb_type(side.type);
      Rate floor = std::min(highest_mode_rate(side.ACS, wideband), options.min_rate);
      for (const Side& v : side_variants(side)) {
        if (!(v == side) && highest_mode_rate(v.ACS, wideband) >= floor) o.variants.push_back(v);
      }
      side_options.push_back(std::move(o));
    }
    options_index[i] = it->second;
  }
  incident.resize(n);
  for (std::size_t e = 0; e < network.links.size(); ++e) {
    const NetworkLink& link = network.links[e];
    incident[link.local].push_back(static_cast<std::uint32_t>(e));
    if (link.distant != link.local) incident[link.distant].push_back(static_cast<std::uint32_t>(e));
  }
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return network.sides[a].label < network.sides[b].label;
  });
  rank.resize(n);
  for (std::size_t r = 0; r < n; ++r) rank[order[r]] = static_cast<std::uint32_t>(r);
  by_label = std::move(order);
  state.assign(n, -1);
  thread_total = thread_count(options.threads, n);
  caches.resize(thread_total);
  // Each link with calls that runs TFO today keeps its rate, or goes down
  // to the floor at most, while it runs TFO: its floor, 0 for the others.
  floor_of.assign(network.links.size(), 0);
  guarded.resize(n);
  for (std::uint32_t e = 0; e < network.links.size(); ++e) {
    const NetworkLink& link = network.links[e];
    if (link.calls == 0) continue;
    Rate today =
        caches[0].memo.rate(network.sides[link.local].side, network.sides[link.distant].side);
    floor_of[e] = std::min(today, options.min_rate);
    if (floor_of[e] == 0) continue;
    guarded[link.local].push_back(e);
    if (link.distant != link.local) guarded[link.distant].push_back(e);
  }
}

// The best of the plan's first k changes for every k, with its bound.
void Planner::add_curve(Plan& plan) {
  if (options.max_changes >= 2) upper_bound();
  plan.curve = plan_curve(prefixes, bound_by_changes, plan.bound, options.max_changes);
}

// Greedy filling and swapping from the plan as it is, then the changes that
// bring nothing dropped. `timed`: no swap after the deadline.
void Planner::improve(bool timed) {
  best_of.assign(network.sides.size(), Choice{});
  std::vector<std::uint32_t> all(network.sides.size());
  std::iota(all.begin(), all.end(), 0u);
  refresh(all);
  // The best single change, exactly: the bound for one change.
  best_single = 0;
  for (const Choice& choice : best_of) best_single = std::max(best_single, choice.gain.calls);
  for (int round = 0; round < limits.max_rounds; ++round) {
    greedy();
    if (!swap_round(timed)) break;
  }
  drop_idle_changes();
}

Plan Planner::run() {
  Calls before = immediate_calls(caches[0].memo);
  if (options.max_changes == 0) return finish(before, true, before);
  auto begun = std::chrono::steady_clock::now();
  improve();
  greedy_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  // One change: the greedy's first step weighs every single change exactly
  // (calls, then calls times rates), the first by label and option among equals.
  if (options.max_changes == 1 && limits.max_rounds > 0) return finish(before, true, 0);
  if (search == PlanSearch::greedy) return finish(before, false, upper_bound());
  // The time limit holds for what follows the greedy: the solver's model,
  // its two solves and the greedy's pass after them. A limit past a year (or
  // not a number) is a year (or none), so that the clock's count holds it.
  double limit = options.time_limit > 0 ? std::min(options.time_limit, kYear) : 0;
  deadline = begun + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(greedy_seconds + limit));
  PlanModelResult solved = solve();
  // What the solver left unproven, the greedy moves improve where they can,
  // their swaps until the deadline, or for as long as the greedy took where
  // the solver went past it.
  if (solved.ran && !solved.proven) {
    auto kept = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(greedy_seconds));
    deadline = std::max(deadline, std::chrono::steady_clock::now() + kept);
    improve(true);
  }
  // The depth-first search proves small plans whatever the solver did, so
  // that their plan does not depend on how far the solver got within its
  // time: after the solver's proof it only finds the first of equal plans in
  // label order (at most 4 million nodes, about 0.4 s); else it may take its
  // whole budget (40 million nodes, 4.4 s measured on 40 sides, where it gave
  // up and the solver proved the optimum).
  bool ordered = search == PlanSearch::full &&
                 exhaustive(solved.proven ? limits.ordering_nodes : limits.exhaustive_nodes);
  // Of proven plans, the one first in label order as far as single moves reach.
  if (solved.proven && !ordered) canonicalise();
  Plan plan =
      finish(before, ordered || solved.proven, solved.ran ? static_cast<Calls>(solved.bound) : 0);
  plan.solver = solved.ran;
  plan.solver_proved = solved.ran && solved.proven;
  plan.nodes = solved.nodes;
  if (!plan.optimal) {
    Calls bound = upper_bound();
    if (solved.ran && solved.complete) bound = std::min(bound, static_cast<Calls>(solved.bound));
    plan.bound = std::max(bound, plan.after);
  }
  return plan;
}

}  // namespace planning

Plan plan_network_with(const Network& network, const PlanOptions& options, PlanSearch search,
                       const PlanLimits& limits) {
  planning::Planner planner(network, options, search, limits);
  Plan plan = planner.run();
  planner.add_curve(plan);
  return plan;
}

Plan plan_network(const Network& network, const PlanOptions& options) {
  return plan_network_with(network, options, PlanSearch::full);
}

std::string_view plan_found_text(const Plan& plan) {
  if (plan.solver_proved) return "found and proven optimal by a solver";
  if (plan.optimal) return "found, optimal";
  if (plan.solver) return "found by a solver within its time limit";
  if (!plan_solver_available()) return "found by a greedy search and swaps, without a solver";
  return "found by a greedy search and swaps";
}

}  // namespace tfo
