// SPDX-License-Identifier: MIT
// The planner: the state of a plan being searched (each side's options, which
// it has taken, the links around it) and the searches over it, one file each:
// plan_greedy.cc (the greedy, its swaps and the move to label order),
// plan_exhaustive.cc (the depth-first search), plan_solve.cc (the solver's
// model), plan_bound.cc (the bound from each side's links), plan_finish.cc
// (the plan as changes and steps) and plan.cc (the order they run in).
//
// Every search ranks plans by the calls on immediate links, then by the sum
// over those links of calls times rate (with the calls fixed, the
// calls-weighted mean rate), then by fewer changes, then by label order.
//
// Every search keeps the rate rule: a changed side's options keep its highest
// mode (down to the floor asked), and no move joins the ends of a link that
// runs TFO today at a rate below its floor (today's, or the one asked when
// lower).
#pragma once

#include <algorithm>
#include <chrono>
#include <compare>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "decision/keyed_slots.h"
#include "decision/network_memo.h"
#include "decision/plan_curve.h"
#include "decision/plan_model.h"
#include "decision/plan_search.h"
#include "tfo/network.h"

namespace tfo::planning {

// A side's own configuration and the others it may take, by configuration:
// sides configured alike share one.
struct SideOptions {
  Side base;
  std::vector<Side> variants;  // without the base, in side_variants' order
};

// What a plan, a move or a link is worth: the calls on immediate links, then
// the sum of their calls times the rate each runs TFO at; compared in that
// order.
struct Gain {
  Calls calls = 0;
  RateCalls rated = 0;

  friend auto operator<=>(const Gain&, const Gain&) = default;
  Gain& operator+=(const Gain& other) {
    calls += other.calls;
    rated += other.rated;
    return *this;
  }
  friend Gain operator+(Gain a, const Gain& b) { return a += b; }
  friend Gain operator-(const Gain& a, const Gain& b) {
    return {a.calls - b.calls, a.rated - b.rated};
  }
  // What `calls` on a link bring at `rate` (0: the link is not immediate,
  // or `immediate` false).
  static Gain of(Calls calls, bool immediate, Rate rate) {
    return {immediate ? calls : 0, static_cast<RateCalls>(calls) * rate};
  }
};

// What a configuration's options do against one far end: per option (0 the
// base, 1 + v variant v) one byte, twice the index of the rate it runs at in
// its cache's table of rates (0 when not immediate) plus 1 when immediate.
// When that table is full, `rates` holds each option's rate and the bytes
// only 1 or 0; else it is null.
struct Flags {
  std::uint64_t key = kNoSlotKey;  // keys have 58 bits at most
  std::uint8_t* codes = nullptr;
  Rate* rates = nullptr;
};

// Flags by key, KeyedSlots as PairMemo's, the codes in chunks of 256 KiB: the
// greedy looks one up for every far configuration of every side it weighs,
// and a map's node and allocations per entry cost it half its time and a
// third of the plan's memory on 20,000 sides.
class FlagsTable {
 public:
  // The flags of `key`; `fresh` when just made, with `count` codes to fill.
  Flags& find(std::uint64_t key, std::size_t count, bool& fresh) {
    auto [slot, made] = slots.find(key);
    fresh = made;
    if (made) slot.codes = take(count);
    return slot;
  }
  // Room for `count` rates, kept as long as the table.
  Rate* rates(std::size_t count) {
    wide.push_back(std::make_unique<Rate[]>(count));
    return wide.back().get();
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 18;

  std::uint8_t* take(std::size_t count) {
    if (count > left) {
      std::size_t size = std::max(kChunk, count);
      chunks.push_back(std::make_unique<std::uint8_t[]>(size));
      next = chunks.back().get();
      left = size;
    }
    std::uint8_t* at = next;
    next += count;
    left -= count;
    return at;
  }

  KeyedSlots<Flags> slots;
  std::vector<std::unique_ptr<std::uint8_t[]>> chunks;
  std::uint8_t* next = nullptr;
  std::size_t left = 0;
  std::vector<std::unique_ptr<Rate[]>> wide;
};

// Per thread: the decisions of pairs, for each configuration against another
// side which of its options are immediate and at what rate, the distinct
// rates met (at most PlanLimits::rate_codes), and room for variant_gains'
// sums.
struct Cache {
  PairMemo memo;
  FlagsTable flags;
  std::vector<Rate> rate_table;
  // variant_gains' per option: immediate calls, calls times whole kbit/s,
  // calls times the thousandths below them.
  std::vector<Calls> sum_calls;
  std::vector<Calls> sum_whole;
  std::vector<Calls> sum_thousandths;
  // variant_gains' links by far end: key, far side, calls.
  std::vector<std::tuple<std::uint64_t, std::uint32_t, Calls>> groups;
};

// Pairs met once each are decided, not remembered: remembering would cost more.
inline bool immediate_pair(const Side& local, const Side& distant) {
  return is_immediate_kind(outcome_kind(decide(local, distant).verdict));
}

struct Choice {
  Gain gain;
  std::int32_t variant = -1;  // -1: no variant gains
};

class Planner {
 public:
  Planner(const Network& given, const PlanOptions& asked, PlanSearch searches,
          const PlanLimits& limited);

  Plan run();
  // Plan::curve, after run.
  void add_curve(Plan& plan);

 private:
  const Side& options_side(std::uint32_t side, std::int32_t choice) const {
    const SideOptions& o = side_options[options_index[side]];
    return choice < 0 ? o.base : o.variants[static_cast<std::size_t>(choice)];
  }
  const Side& current(std::uint32_t side) const { return options_side(side, state[side]); }
  std::size_t variant_count(std::uint32_t side) const {
    return side_options[options_index[side]].variants.size();
  }
  bool link_immediate(PairMemo& memo, std::uint32_t e) const {
    const NetworkLink& link = network.links[e];
    return memo.immediate(current(link.local), current(link.distant));
  }
  // The rate link `e` runs TFO at now; 0 when it does not at once.
  Rate link_rate(PairMemo& memo, std::uint32_t e) const {
    const NetworkLink& link = network.links[e];
    return memo.rate(current(link.local), current(link.distant));
  }
  // What link `e` is worth now.
  Gain link_worth(PairMemo& memo, std::uint32_t e) const {
    const NetworkLink& link = network.links[e];
    const Side& local = current(link.local);
    const Decision& d = memo.decision(local, current(link.distant));
    return Gain::of(link.calls, is_immediate(d.verdict), decided_rate(d, local.type));
  }
  // What the plan in today's state is worth.
  Gain worth(PairMemo& memo) const {
    Gain sum;
    for (std::uint32_t e = 0; e < network.links.size(); ++e) sum += link_worth(memo, e);
    return sum;
  }
  Calls immediate_calls(PairMemo& memo) const { return worth(memo).calls; }
  // What `side` taking `choice` in today's state would bring.
  Gain delta(PairMemo& memo, std::uint32_t side, std::int32_t choice) {
    std::int32_t was = state[side];
    Gain before;
    for (std::uint32_t e : incident[side]) before += link_worth(memo, e);
    state[side] = choice;
    Gain after;
    for (std::uint32_t e : incident[side]) after += link_worth(memo, e);
    state[side] = was;
    return after - before;
  }
  // Whether link `e` may join the two: it runs no TFO between them, or at its floor or above.
  bool allowed(PairMemo& memo, std::uint32_t e, const Side& local, const Side& distant) const {
    if (floor_of[e] == 0) return true;
    Rate rate = memo.rate(local, distant);
    return rate == 0 || rate >= floor_of[e];
  }
  // The floor of the links between sides of configurations `a` and `b`.
  Rate pair_floor(std::uint32_t a, std::uint32_t b) const {
    const Side& local = side_options[a].base;
    return std::min(decided_rate(decide(local, side_options[b].base), local.type),
                    options.min_rate);
  }
  // Whether `side` may take `choice` with its far ends as they are now.
  bool may_take(PairMemo& memo, std::uint32_t side, std::int32_t choice) const {
    const Side& mine = options_side(side, choice);
    for (std::uint32_t e : guarded[side]) {
      const NetworkLink& link = network.links[e];
      const Side& local = link.local == side ? mine : current(link.local);
      const Side& distant = link.distant == side ? mine : current(link.distant);
      if (!allowed(memo, e, local, distant)) return false;
    }
    return true;
  }
  const Flags& flags(Cache& cache, std::uint32_t side, const Side& other, bool local);
  std::vector<Gain> variant_gains(Cache& cache, std::uint32_t side);
  Choice best_choice(Cache& cache, std::uint32_t side);
  void refresh(const std::vector<std::uint32_t>& sides);
  // The side and the far ends of its links, each once, rising.
  std::vector<std::uint32_t> around(std::uint32_t side) const;
  void refresh_around(std::uint32_t side);
  std::int64_t best_addition() const;
  void greedy();
  // `timed`: the swaps stop at the deadline.
  void improve(bool timed = false);
  bool swap_round(bool timed);
  bool past_deadline() const { return std::chrono::steady_clock::now() >= deadline; }
  // The seconds to the deadline, less `kept`; 0 when none are left.
  double seconds_left(double kept = 0) const {
    double left =
        std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    return std::max(0.0, left - kept);
  }
  void drop_idle_changes();
  bool exhaustive(std::size_t node_budget);
  PlanModelResult solve();
  void canonicalise();
  Calls upper_bound();
  Calls outer_bound_of();
  template <class Counted>  // PlanChange or PlanStep
  void count_change(PairMemo& memo, const std::vector<std::uint32_t>& links,
                    const std::vector<bool>& was, const std::vector<Rate>& was_rate,
                    Counted& out) const;
  Plan finish(Calls before, bool optimal, Calls bound);

  const Network& network;
  PlanOptions options;
  PlanSearch search;
  PlanLimits limits;
  std::vector<SideOptions> side_options;
  std::vector<std::uint32_t> options_index;
  std::vector<std::vector<std::uint32_t>> incident;
  std::vector<std::uint32_t> rank;
  std::vector<std::uint32_t> by_label;
  std::vector<std::int32_t> state;  // -1: the base
  std::vector<std::uint32_t> changed;
  std::vector<Choice> best_of;
  std::vector<Rate> floor_of;                       // per link
  std::vector<std::vector<std::uint32_t>> guarded;  // per side, its links with a floor
  Calls outer_bound = -1;                           // upper_bound's, once worked out
  Calls best_single = -1;                           // the best single change's gain, once known
  std::vector<Calls> bound_by_changes;              // its bound for 0 to K changes
  PlanPrefixes prefixes;                            // finish's, for the curve
  // When the searches after the greedy stop: the time limit after the
  // greedy. How long the greedy took: the pass after the solver takes about
  // as long, and its time is kept from the solver's.
  std::chrono::steady_clock::time_point deadline{};
  double greedy_seconds = 0;
  unsigned thread_total = 1;
  std::vector<Cache> caches;
};

}  // namespace tfo::planning
