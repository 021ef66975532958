// SPDX-License-Identifier: MIT
// The plan found, as changes in steps with what each brings, and its curve.
#include <algorithm>
#include <vector>

#include "decision/planner.h"

namespace tfo::planning {

// What became of `links` (rising), which were immediate as `was` says at the
// rates `was_rate`: the calls and links made immediate and lost, and the
// calls of those that run TFO still at another rate.
template <class Counted>
void Planner::count_change(PairMemo& memo, const std::vector<std::uint32_t>& links,
                           const std::vector<bool>& was, const std::vector<Rate>& was_rate,
                           Counted& out) const {
  for (std::size_t i = 0; i < links.size(); ++i) {
    bool now = link_immediate(memo, links[i]);
    Calls c = network.links[links[i]].calls;
    if (now && !was[i]) {
      out.gained += c;
      out.made.push_back(links[i]);
    } else if (was[i] && !now) {
      out.lost += c;
      out.broken.push_back(links[i]);
    } else if (now) {
      Rate rate = link_rate(memo, links[i]);
      if (rate > was_rate[i]) out.rate_up += c;
      if (rate < was_rate[i]) out.rate_down += c;
    }
  }
}

// The plan of the changes made, each's gain and loss counted in their order,
// in steps.
Plan Planner::finish(Calls before, bool optimal, Calls bound) {
  PairMemo& memo = caches[0].memo;
  Plan plan;
  plan.before = before;
  std::vector<std::int32_t> target = state;
  std::fill(state.begin(), state.end(), -1);
  // Shown in the order that brings the most at each step (calls, then calls
  // times rates), the first by label among equals, so that a change that
  // only pays with a later one comes after it. When no change left brings
  // anything alone, the next ones form one step until the step brings
  // something (or none is left).
  std::vector<std::uint32_t> order;
  std::vector<std::size_t> step_ends;
  std::vector<std::uint32_t> left = changed;
  Gain step_delta;
  while (!left.empty()) {
    std::size_t pick = 0;
    Gain pick_delta;
    for (std::size_t i = 0; i < left.size(); ++i) {
      Gain d = delta(memo, left[i], target[left[i]]);
      if (i == 0 || d > pick_delta || (d == pick_delta && rank[left[i]] < rank[left[pick]])) {
        pick = i;
        pick_delta = d;
      }
    }
    order.push_back(left[pick]);
    state[left[pick]] = target[left[pick]];
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    step_delta += pick_delta;
    if (step_delta > Gain{} || left.empty()) {
      step_ends.push_back(order.size());
      step_delta = Gain{};
    }
  }
  std::fill(state.begin(), state.end(), -1);
  // The rates after each change, from today's: each changed side's links
  // taken out at their old rate and put back at their new one.
  RateSum running;
  for (std::uint32_t e = 0; e < network.links.size(); ++e) {
    if (Rate rate = link_rate(memo, e); rate != 0) running.add(network.links[e].calls, rate);
  }
  prefixes.calls.assign(1, before);
  prefixes.mean_rate.assign(1, running.mean());
  Calls calls = before;
  std::size_t begin = 0;
  for (std::size_t end : step_ends) {
    PlanStep step;
    step.first = begin;
    step.count = end - begin;
    // The links of the step's sides, each once, as they are before it.
    std::vector<std::uint32_t> step_links;
    for (std::size_t i = begin; i < end; ++i) {
      const std::vector<std::uint32_t>& mine = incident[order[i]];
      step_links.insert(step_links.end(), mine.begin(), mine.end());
    }
    std::sort(step_links.begin(), step_links.end());
    step_links.erase(std::unique(step_links.begin(), step_links.end()), step_links.end());
    std::vector<bool> step_was(step_links.size());
    std::vector<Rate> step_was_rate(step_links.size());
    for (std::size_t i = 0; i < step_links.size(); ++i) {
      step_was[i] = link_immediate(memo, step_links[i]);
      step_was_rate[i] = link_rate(memo, step_links[i]);
    }
    for (std::size_t i = begin; i < end; ++i) {
      std::uint32_t side = order[i];
      PlanChange change;
      change.side = side;
      change.label = network.sides[side].label;
      change.before = current(side);
      const std::vector<std::uint32_t>& links = incident[side];
      std::vector<bool> was(links.size());
      std::vector<Rate> was_rate(links.size());
      for (std::size_t j = 0; j < links.size(); ++j) {
        was[j] = link_immediate(memo, links[j]);
        was_rate[j] = link_rate(memo, links[j]);
      }
      state[side] = target[side];
      change.after = current(side);
      count_change(memo, links, was, was_rate, change);
      for (std::size_t j = 0; j < links.size(); ++j) {
        Calls c = network.links[links[j]].calls;
        if (was_rate[j] != 0) running.add(-c, was_rate[j]);
        if (Rate rate_now = link_rate(memo, links[j]); rate_now != 0) running.add(c, rate_now);
      }
      calls += change.gained - change.lost;
      prefixes.calls.push_back(calls);
      prefixes.mean_rate.push_back(running.mean());
      plan.changes.push_back(std::move(change));
    }
    count_change(memo, step_links, step_was, step_was_rate, step);
    plan.steps.push_back(std::move(step));
    begin = end;
  }
  plan.after = calls;
  plan.mean_rate = prefixes.mean_rate.front();
  plan.mean_rate_after = prefixes.mean_rate.back();
  plan.optimal = optimal;
  plan.bound = optimal ? calls : std::max(bound, calls);
  return plan;
}

}  // namespace tfo::planning
