// SPDX-License-Identifier: MIT
// The plan: at most K sides given a new ACS and/or MACS so that the most calls
// run on immediate links. First greedily by exact gain, then by swapping one
// change for another; that plan seeds a mixed-integer solver over a reduced
// model (decision/plan_model.h) for as long as the time limit allows. Of
// plans with as many calls and changes, the first in label order is found by
// a depth-first search in label order where the sides that can change are few,
// else by moving single changes earlier in that order while the calls stay.
// Without the solver's proof, the bound is the better of the solver's and one
// from what each side's links could gain at most. Every search keeps the
// rate rule: a changed side's options keep its highest mode (down to the
// floor asked), and no move joins the ends of a link that runs TFO today at
// a rate below its floor (today's, or the one asked when lower).
#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "decision/network_memo.h"
#include "decision/plan_curve.h"
#include "decision/plan_model.h"
#include "decision/plan_search.h"
#include "decision/side_variants.h"
#include "model/threads.h"
#include "tfo/network.h"

namespace tfo {
namespace {

// The exhaustive search is tried when at most this many sides can change...
constexpr std::size_t kExhaustiveSides = 48;
// ...when the tables of its links and the classes of its configurations take
// at most this many decisions...
constexpr std::size_t kExhaustiveWork = 20'000'000;
// ...and it is given up, the greedy plan kept, after this many nodes; after
// the solver's proof, when it only orders equal plans, after fewer.
constexpr std::size_t kExhaustiveNodes = 40'000'000;
constexpr std::size_t kOrderingNodes = 4'000'000;
// The solver's model holds every option of every side when the tables of the
// pairs of configurations its links join take at most this many decisions...
constexpr std::size_t kFullModelCells = 100'000'000;
// ...else, of each side, its base, the plan's choice and this many variants
// that gain most alone.
constexpr std::size_t kCandidates = 6;
// The sides of the solver's model at most: beyond them its relaxation is
// slow to solve (20,000 units with K = 100 took 200 s and 4 GiB with all).
constexpr std::size_t kModelSides = 400;
// How many decisions the bound spends on a pair of configurations before it
// counts the pair as one that could be made immediate.
constexpr std::size_t kBoundPairBudget = 4096;
// Rounds of greedy filling and swapping at most.
constexpr int kMaxRounds = 64;

// A side's own configuration and the others it may take, by configuration:
// sides configured alike share one.
struct SideOptions {
  Side base;
  std::vector<Side> variants;  // without the base, in side_variants' order
};

// A set of flags over a configuration's options: bit 0 the base, bit 1 + v variant v.
struct Flags {
  std::vector<std::uint64_t> words;
  bool test(std::size_t i) const { return (words[i / 64] >> (i % 64) & 1) != 0; }
};

// Per thread: the decisions of pairs, and for each configuration against
// another side which of its options are immediate.
struct Cache {
  PairMemo memo;
  std::unordered_map<std::uint64_t, Flags> flags;
};

// Pairs met once each are decided, not remembered: remembering would cost more.
bool immediate_pair(const Side& local, const Side& distant) {
  return is_immediate_kind(outcome_kind(decide(local, distant).verdict));
}

struct Choice {
  Calls gain = 0;
  std::int32_t variant = -1;  // -1: no variant gains
};

class Planner {
 public:
  Planner(const Network& given, const PlanOptions& asked, PlanSearch searches)
      : network(given), options(asked), search(searches) {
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
      if (link.distant != link.local)
        incident[link.distant].push_back(static_cast<std::uint32_t>(e));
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
  Calls immediate_calls(PairMemo& memo) const {
    Calls calls = 0;
    for (std::uint32_t e = 0; e < network.links.size(); ++e) {
      if (link_immediate(memo, e)) calls += network.links[e].calls;
    }
    return calls;
  }
  // The change in immediate calls if `side` took `choice` in today's state.
  Calls delta(PairMemo& memo, std::uint32_t side, std::int32_t choice) {
    std::int32_t was = state[side];
    Calls before = 0;
    for (std::uint32_t e : incident[side]) {
      if (link_immediate(memo, e)) before += network.links[e].calls;
    }
    state[side] = choice;
    Calls after = 0;
    for (std::uint32_t e : incident[side]) {
      if (link_immediate(memo, e)) after += network.links[e].calls;
    }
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
  std::vector<Calls> variant_gains(Cache& cache, std::uint32_t side);
  Choice best_choice(Cache& cache, std::uint32_t side);
  void refresh(const std::vector<std::uint32_t>& sides);
  void refresh_around(std::uint32_t side);
  std::int64_t best_addition() const;
  void greedy();
  bool swap_round();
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
  std::vector<Calls> bound_by_changes;              // its bound for 0 to K changes
  PlanPrefixes prefixes;                            // finish's, for the curve
  unsigned thread_total = 1;
  std::vector<Cache> caches;
};

// Which of the side's options are immediate against `other` on the far end.
const Flags& Planner::flags(Cache& cache, std::uint32_t side, const Side& other, bool local) {
  std::uint32_t option = options_index[side];
  std::uint64_t key = static_cast<std::uint64_t>(option) << 26 |
                      static_cast<std::uint64_t>(local ? 1 : 0) << 25 | side_key(other);
  auto [it, fresh] = cache.flags.try_emplace(key);
  if (fresh) {
    const SideOptions& o = side_options[option];
    std::size_t count = o.variants.size() + 1;
    it->second.words.assign((count + 63) / 64, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const Side& mine = i == 0 ? o.base : o.variants[i - 1];
      bool immediate = local ? immediate_pair(mine, other) : immediate_pair(other, mine);
      if (immediate) it->second.words[i / 64] |= std::uint64_t{1} << (i % 64);
    }
  }
  return it->second;
}

// What each variant of the side would gain against its far ends as they are
// now, against its base.
std::vector<Calls> Planner::variant_gains(Cache& cache, std::uint32_t side) {
  std::size_t count = variant_count(side);
  std::vector<Calls> gain(count, 0);
  // The links grouped by the far end's configuration and direction.
  std::unordered_map<std::uint64_t, std::pair<Side, Calls>> groups;
  for (std::uint32_t e : incident[side]) {
    const NetworkLink& link = network.links[e];
    if (link.local == link.distant) {
      const SideOptions& o = side_options[options_index[side]];
      bool was = cache.memo.immediate(o.base, o.base);
      for (std::size_t v = 0; v < count; ++v) {
        bool now = cache.memo.immediate(o.variants[v], o.variants[v]);
        gain[v] += link.calls * (static_cast<int>(now) - static_cast<int>(was));
      }
      continue;
    }
    bool local = link.local == side;
    const Side& other = current(local ? link.distant : link.local);
    std::uint64_t key = static_cast<std::uint64_t>(local ? 1 : 0) << 25 | side_key(other);
    auto [it, fresh] = groups.try_emplace(key, other, 0);
    it->second.second += link.calls;
  }
  // In key order, so that nothing depends on the map's order (sums are exact anyway).
  std::vector<std::uint64_t> keys;
  keys.reserve(groups.size());
  for (const auto& g : groups) keys.push_back(g.first);
  std::sort(keys.begin(), keys.end());
  for (std::uint64_t key : keys) {
    const auto& [other, calls] = groups[key];
    const Flags& f = flags(cache, side, other, (key >> 25 & 1) != 0);
    int was = f.test(0) ? 1 : 0;
    for (std::size_t v = 0; v < count; ++v) {
      gain[v] += calls * ((f.test(v + 1) ? 1 : 0) - was);
    }
  }
  return gain;
}

// The variant of an unchanged side that gains the most calls in today's
// state, the first in their order among equals; none when none gains.
Choice Planner::best_choice(Cache& cache, std::uint32_t side) {
  Choice best;
  if (state[side] >= 0 || variant_count(side) == 0 || incident[side].empty()) return best;
  std::vector<Calls> gain = variant_gains(cache, side);
  for (std::size_t v = 0; v < gain.size(); ++v) {
    if (gain[v] > best.gain && may_take(cache.memo, side, static_cast<std::int32_t>(v))) {
      best = {gain[v], static_cast<std::int32_t>(v)};
    }
  }
  return best;
}

void Planner::refresh(const std::vector<std::uint32_t>& sides) {
  run_parts(sides.size(), thread_total, [&](std::size_t begin, std::size_t end, unsigned t) {
    for (std::size_t i = begin; i < end; ++i) best_of[sides[i]] = best_choice(caches[t], sides[i]);
  });
}

void Planner::refresh_around(std::uint32_t side) {
  std::vector<std::uint32_t> sides{side};
  for (std::uint32_t e : incident[side]) {
    const NetworkLink& link = network.links[e];
    sides.push_back(link.local == side ? link.distant : link.local);
  }
  std::sort(sides.begin(), sides.end());
  sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
  refresh(sides);
}

// The unchanged side whose best variant gains the most, the first in label
// order among equals; -1 when no change gains.
std::int64_t Planner::best_addition() const {
  std::int64_t found = -1;
  for (std::uint32_t side : by_label) {
    if (state[side] >= 0 || best_of[side].variant < 0) continue;
    if (found < 0 || best_of[side].gain > best_of[static_cast<std::size_t>(found)].gain)
      found = side;
  }
  return found;
}

void Planner::greedy() {
  while (changed.size() < options.max_changes) {
    std::int64_t found = best_addition();
    if (found < 0) return;
    auto side = static_cast<std::uint32_t>(found);
    state[side] = best_of[side].variant;
    changed.push_back(side);
    refresh_around(side);
  }
}

// Each change in turn undone and the best single change made in its place,
// kept when that brings more calls. True when one was kept.
bool Planner::swap_round() {
  bool improved = false;
  PairMemo& memo = caches[0].memo;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    std::uint32_t side = changed[i];
    if (!may_take(memo, side, -1)) continue;
    std::int32_t was = state[side];
    Calls undo = delta(memo, side, -1);  // what undoing it brings (negative when it loses)
    state[side] = -1;
    refresh_around(side);
    std::int64_t found = best_addition();
    if (found >= 0 && undo + best_of[static_cast<std::size_t>(found)].gain > 0) {
      auto replacement = static_cast<std::uint32_t>(found);
      state[replacement] = best_of[replacement].variant;
      changed[i] = replacement;
      refresh_around(replacement);
      improved = true;
    } else {
      state[side] = was;
      refresh_around(side);
    }
  }
  return improved;
}

// Changes whose undoing loses no calls are undone: fewer changes come first.
void Planner::drop_idle_changes() {
  PairMemo& memo = caches[0].memo;
  for (std::size_t i = changed.size(); i-- > 0;) {
    std::uint32_t side = changed[i];
    if (delta(memo, side, -1) >= 0 && may_take(memo, side, -1)) {
      state[side] = -1;
      changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// Depth first over the sides that can change, in label order, each first
// changed (to each of its distinct variants in turn), then left; bounded by
// the calls of the links not yet settled that some choice of their ends makes
// immediate. Plans are taken when they bring more calls, or as many with
// fewer changes: the first of equals found is the first in label order. False
// when the space is too large; the plan found (greedy or better) then stays.
bool Planner::exhaustive(std::size_t node_budget) {
  PairMemo& memo = caches[0].memo;
  std::size_t work = 0;
  // Each side's options, variants that act as another on every link merged
  // into the first of them, and those that act as the base dropped.
  std::vector<std::vector<std::int32_t>> choices(network.sides.size(),
                                                 std::vector<std::int32_t>{-1});
  std::vector<std::uint32_t> movable;
  for (std::uint32_t side : by_label) {
    if (variant_count(side) == 0 || incident[side].empty()) continue;
    std::size_t far_options = 0;
    for (std::uint32_t e : incident[side]) {
      const NetworkLink& link = network.links[e];
      far_options += 1 + variant_count(link.local == side ? link.distant : link.local);
    }
    work += (variant_count(side) + 1) * far_options;
    if (work > kExhaustiveWork) return false;
    movable.push_back(side);
    if (movable.size() > kExhaustiveSides) return false;
  }
  for (std::uint32_t side : movable) {
    std::unordered_set<std::vector<bool>> seen;
    for (std::int32_t c = -1; c < static_cast<std::int32_t>(variant_count(side)); ++c) {
      std::vector<bool> signature;
      const Side& mine = options_side(side, c);
      for (std::uint32_t e : incident[side]) {
        const NetworkLink& link = network.links[e];
        if (link.local == link.distant) {
          signature.push_back(memo.immediate(mine, mine));
          signature.push_back(allowed(memo, e, mine, mine));
          continue;
        }
        std::uint32_t far = link.local == side ? link.distant : link.local;
        for (std::int32_t f = -1; f < static_cast<std::int32_t>(variant_count(far)); ++f) {
          const Side& other = options_side(far, f);
          const Side& local = link.local == side ? mine : other;
          const Side& distant = link.local == side ? other : mine;
          signature.push_back(memo.immediate(local, distant));
          if (floor_of[e] != 0) signature.push_back(allowed(memo, e, local, distant));
        }
      }
      if (seen.insert(std::move(signature)).second && c >= 0) choices[side].push_back(c);
    }
  }
  std::vector<std::int32_t> depth(network.sides.size(), -1);
  std::vector<std::uint32_t> levels;
  for (std::uint32_t side : movable) {
    if (choices[side].size() < 2) continue;
    depth[side] = static_cast<std::int32_t>(levels.size());
    levels.push_back(side);
  }
  // Each link's table over its ends' options (index 0 the base), settled at
  // the depth of its deeper end; links of two fixed ends are settled at once.
  struct Table {
    std::uint32_t link;
    std::size_t columns;
    std::vector<bool> immediate;
    std::vector<bool> forbidden;  // pairs that lower the link's rate below its floor
  };
  std::vector<std::vector<Table>> settled(levels.size());
  Calls fixed = 0;
  std::vector<Calls> potential(levels.size() + 1, 0);
  for (std::uint32_t e = 0; e < network.links.size(); ++e) {
    const NetworkLink& link = network.links[e];
    std::int32_t at = std::max(depth[link.local], depth[link.distant]);
    if (at < 0) {
      if (memo.immediate(network.sides[link.local].side, network.sides[link.distant].side)) {
        fixed += link.calls;
      }
      continue;
    }
    const std::vector<std::int32_t>& rows = choices[link.local];
    const std::vector<std::int32_t>& columns = choices[link.distant];
    Table table{e, columns.size(), std::vector<bool>(rows.size() * columns.size()),
                std::vector<bool>(rows.size() * columns.size())};
    bool any = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (link.local == link.distant && r != c) continue;
        const Side& local = options_side(link.local, rows[r]);
        const Side& distant = options_side(link.distant, columns[c]);
        bool immediate = memo.immediate(local, distant);
        table.immediate[r * columns.size() + c] = immediate;
        table.forbidden[r * columns.size() + c] = !allowed(memo, e, local, distant);
        any = any || immediate;
      }
    }
    if (any) potential[static_cast<std::size_t>(at)] += link.calls;
    settled[static_cast<std::size_t>(at)].push_back(std::move(table));
  }
  for (std::size_t d = levels.size(); d-- > 0;) potential[d] += potential[d + 1];
  // Search, with the plan found so far as the one to beat: it is not the first
  // in label order, so an equal plan found here replaces it.
  std::vector<std::size_t> pick(network.sides.size(), 0);  // index into choices, 0 the base
  Calls best_calls = immediate_calls(memo);
  std::size_t best_changes = changed.size();
  bool best_seeded = true;
  std::vector<std::size_t> best_pick(levels.size(), 0);
  std::size_t nodes = 0;
  bool complete = true;
  auto beats = [&](Calls calls, std::size_t changes) {
    if (calls != best_calls) return calls > best_calls;
    if (changes != best_changes) return changes < best_changes;
    return best_seeded;
  };
  // The calls of the links settled at depth d; -1 when one of them is forbidden.
  auto settle = [&](std::size_t d) -> Calls {
    Calls calls = 0;
    for (const Table& t : settled[d]) {
      const NetworkLink& link = network.links[t.link];
      std::size_t cell = pick[link.local] * t.columns + pick[link.distant];
      if (t.forbidden[cell]) return -1;
      if (t.immediate[cell]) calls += link.calls;
    }
    return calls;
  };
  auto search = [&](auto& self, std::size_t d, Calls calls, std::size_t changes) -> void {
    if (!complete) return;
    if (++nodes > node_budget) {
      complete = false;
      return;
    }
    if (d == levels.size()) {
      if (beats(calls, changes)) {
        best_calls = calls;
        best_changes = changes;
        best_seeded = false;
        for (std::size_t i = 0; i < levels.size(); ++i) best_pick[i] = pick[levels[i]];
      }
      return;
    }
    Calls bound = calls + potential[d];
    if (bound < best_calls || (bound == best_calls && !beats(bound, changes))) return;
    std::uint32_t side = levels[d];
    if (changes < options.max_changes) {
      for (std::size_t c = 1; c < choices[side].size(); ++c) {
        pick[side] = c;
        Calls settled_calls = settle(d);
        if (settled_calls >= 0) self(self, d + 1, calls + settled_calls, changes + 1);
      }
    }
    pick[side] = 0;
    Calls settled_calls = settle(d);
    if (settled_calls >= 0) self(self, d + 1, calls + settled_calls, changes);
  };
  search(search, 0, fixed, 0);
  if (!best_seeded) {
    for (std::uint32_t side : changed) state[side] = -1;
    changed.clear();
    for (std::size_t d = 0; d < levels.size(); ++d) {
      if (best_pick[d] == 0) continue;
      state[levels[d]] = choices[levels[d]][best_pick[d]];
      changed.push_back(levels[d]);
    }
  }
  return complete;
}

// The model of the plan in today's state, solved from the plan found so far;
// the solver's choice, when it brings more calls or as many with fewer
// changes, becomes the plan. The result's bound counts every link.
PlanModelResult Planner::solve() {
  if (options.time_limit <= 0 || !plan_solver_available()) return {};
  PairMemo& memo = caches[0].memo;
  std::size_t n = network.sides.size();
  // Each pair of configurations that a link with calls joins, as a table of
  // its options (0 the base, 1 + v variant v): which pairs are immediate.
  struct Table {
    std::size_t rows = 0;
    std::size_t columns = 0;
    std::vector<bool> immediate;
    // Pairs that lower the rate of a link of these ends below its floor (the
    // links of one pair of configurations share today's rate, so the floor).
    std::vector<bool> forbidden;
    // The rows' and the columns' contents as numbers: equal rows, equal numbers.
    std::vector<std::uint32_t> row_id;
    std::vector<std::uint32_t> column_id;
  };
  auto option_count = [&](std::uint32_t config) {
    return side_options[config].variants.size() + 1;
  };
  auto option_of = [&](std::uint32_t config, std::size_t i) -> const Side& {
    const SideOptions& o = side_options[config];
    return i == 0 ? o.base : o.variants[i - 1];
  };
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> table_of;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (const NetworkLink& link : network.links) {
    if (link.calls == 0) continue;
    if (variant_count(link.local) == 0 && variant_count(link.distant) == 0) continue;
    std::pair key{options_index[link.local], options_index[link.distant]};
    auto [it, fresh] = table_of.try_emplace(key, static_cast<std::uint32_t>(pairs.size()));
    if (fresh) pairs.push_back(key);
  }
  // Every option of every side when their tables stay small; else, per side,
  // the base, the plan's choice and the variants that gain most alone.
  std::size_t cells = 0;
  for (auto [a, b] : pairs) cells += option_count(a) * option_count(b);
  bool full = cells <= kFullModelCells;

  std::vector<Table> tables(full ? pairs.size() : 0);
  run_parts(
      tables.size(), thread_count(options.threads, tables.size()),
      [&](std::size_t begin, std::size_t end, unsigned /*thread*/) {
        for (std::size_t t = begin; t < end; ++t) {
          Table& table = tables[t];
          table.rows = option_count(pairs[t].first);
          table.columns = option_count(pairs[t].second);
          table.immediate.assign(table.rows * table.columns, false);
          table.forbidden.assign(table.rows * table.columns, false);
          Rate floor = pair_floor(pairs[t].first, pairs[t].second);
          for (std::size_t r = 0; r < table.rows; ++r) {
            for (std::size_t c = 0; c < table.columns; ++c) {
              const Side& local = option_of(pairs[t].first, r);
              Decision d = decide(local, option_of(pairs[t].second, c));
              Rate rate = decided_rate(d, local.type);
              table.immediate[r * table.columns + c] = is_immediate_kind(outcome_kind(d.verdict));
              table.forbidden[r * table.columns + c] = floor != 0 && rate != 0 && rate < floor;
            }
          }
          // A row or a column as bits: each cell's immediate, then its forbidden.
          auto put = [&](std::vector<bool>& bits, std::size_t r, std::size_t c) {
            std::size_t at = r * table.columns + c;
            bits.push_back(table.immediate[at]);
            bits.push_back(table.forbidden[at]);
          };
          std::map<std::vector<bool>, std::uint32_t> ids;
          for (std::size_t r = 0; r < table.rows; ++r) {
            std::vector<bool> row;
            row.reserve(2 * table.columns);
            for (std::size_t c = 0; c < table.columns; ++c) put(row, r, c);
            table.row_id.push_back(
                ids.try_emplace(std::move(row), static_cast<std::uint32_t>(ids.size()))
                    .first->second);
          }
          ids.clear();
          for (std::size_t c = 0; c < table.columns; ++c) {
            std::vector<bool> column;
            column.reserve(2 * table.rows);
            for (std::size_t r = 0; r < table.rows; ++r) put(column, r, c);
            table.column_id.push_back(
                ids.try_emplace(std::move(column), static_cast<std::uint32_t>(ids.size()))
                    .first->second);
          }
        }
      });
  // Each side's options in classes that act alike on every link it has with
  // calls, whatever the far end takes: class 0 holds the base. A class's
  // representative is its first option.
  std::vector<std::vector<std::uint32_t>> class_of(n);  // per option
  std::vector<std::vector<std::uint32_t>> first_of(n);  // per class, its first option
  for (std::uint32_t side = 0; side < n && full; ++side) {
    if (variant_count(side) == 0) continue;
    // The side's links as (table, as local) groups, each once; a link to itself apart.
    std::vector<std::pair<std::uint32_t, bool>> groups;
    bool self = false;
    for (std::uint32_t e : incident[side]) {
      const NetworkLink& link = network.links[e];
      if (link.calls == 0) continue;
      std::uint32_t t = table_of.at({options_index[link.local], options_index[link.distant]});
      if (link.local == link.distant) {
        self = true;
        groups.emplace_back(t, true);
      } else {
        groups.emplace_back(t, link.local == side);
      }
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    if (groups.empty()) continue;
    std::size_t count = variant_count(side) + 1;
    std::map<std::vector<std::uint32_t>, std::uint32_t> seen;
    class_of[side].resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      std::vector<std::uint32_t> signature;
      signature.reserve(groups.size() + 1);
      for (auto [t, local] : groups)
        signature.push_back(local ? tables[t].row_id[i] : tables[t].column_id[i]);
      if (self) {
        std::uint32_t t = table_of.at({options_index[side], options_index[side]});
        std::size_t at = i * tables[t].columns + i;
        signature.push_back((tables[t].immediate[at] ? 1 : 0) | (tables[t].forbidden[at] ? 2 : 0));
      }
      auto [it, fresh] =
          seen.try_emplace(std::move(signature), static_cast<std::uint32_t>(first_of[side].size()));
      if (fresh) first_of[side].push_back(static_cast<std::uint32_t>(i));
      class_of[side][i] = it->second;
    }
    if (first_of[side].size() < 2) first_of[side].clear();
  }
  if (!full) {
    std::vector<std::uint32_t> open;
    for (std::uint32_t side = 0; side < n; ++side) {
      if (variant_count(side) == 0) continue;
      bool calls = std::any_of(incident[side].begin(), incident[side].end(),
                               [&](std::uint32_t e) { return network.links[e].calls > 0; });
      if (calls) open.push_back(side);
    }
    run_parts(open.size(), thread_total, [&](std::size_t begin, std::size_t end, unsigned t) {
      for (std::size_t i = begin; i < end; ++i) {
        std::uint32_t side = open[i];
        std::vector<Calls> gain = variant_gains(caches[t], side);
        std::vector<std::uint32_t> order(gain.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return gain[a] > gain[b]; });
        std::vector<std::uint32_t>& chosen = first_of[side];
        chosen.push_back(0);
        if (state[side] >= 0) chosen.push_back(static_cast<std::uint32_t>(state[side]) + 1);
        for (std::size_t r = 0; r < order.size() && r < kCandidates; ++r) {
          chosen.push_back(order[r] + 1);
        }
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        if (chosen.size() < 2) chosen.clear();
      }
    });
  }
  // At most kModelSides sides in the model: the plan's changed ones, then
  // those whose best change alone gains most (the first by label among
  // equals); the others stay as they are. Such a model proves nothing.
  std::vector<std::uint32_t> open_sides;
  for (std::uint32_t side : by_label) {
    if (first_of[side].size() >= 2) open_sides.push_back(side);
  }
  bool every_side = open_sides.size() <= kModelSides;
  if (!every_side) {
    auto gain = [&](std::uint32_t side) {
      return state[side] >= 0 ? std::numeric_limits<Calls>::max() : best_of[side].gain;
    };
    std::stable_sort(open_sides.begin(), open_sides.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return gain(a) > gain(b); });
    for (std::size_t i = kModelSides; i < open_sides.size(); ++i) first_of[open_sides[i]].clear();
  }
  // Whether option i of one side and option j of the other make their link immediate.
  auto on = [&](std::uint32_t local, std::size_t i, std::uint32_t distant, std::size_t j) {
    std::uint32_t a = options_index[local];
    std::uint32_t b = options_index[distant];
    if (full) {
      const Table& table = tables[table_of.at({a, b})];
      return static_cast<bool>(table.immediate[i * table.columns + j]);
    }
    return memo.immediate(option_of(a, i), option_of(b, j));
  };
  // Whether option i of one side and option j of the other lower the rate of
  // a link between them below its floor.
  auto forbidden = [&](std::uint32_t local, std::size_t i, std::uint32_t distant, std::size_t j) {
    std::uint32_t a = options_index[local];
    std::uint32_t b = options_index[distant];
    if (full) {
      const Table& table = tables[table_of.at({a, b})];
      return static_cast<bool>(table.forbidden[i * table.columns + j]);
    }
    Rate floor = std::min(memo.rate(option_of(a, 0), option_of(b, 0)), options.min_rate);
    Rate rate = memo.rate(option_of(a, i), option_of(b, j));
    return floor != 0 && rate != 0 && rate < floor;
  };
  auto movable = [&](std::uint32_t side) { return first_of[side].size() >= 2; };
  // The model: its sides, the calls of their classes on links to fixed ends
  // and to themselves, and the links between two of them, merged by ends.
  PlanModel model;
  model.max_changes = options.max_changes;
  std::vector<std::int64_t> index(n, -1);
  std::vector<std::uint32_t> sides;
  for (std::uint32_t side : by_label) {
    if (!movable(side)) continue;
    index[side] = static_cast<std::int64_t>(sides.size());
    sides.push_back(side);
    model.class_calls.emplace_back(first_of[side].size(), 0);
    model.class_forbidden.emplace_back(first_of[side].size(), false);
  }
  Calls fixed = 0;
  std::map<std::pair<std::uint32_t, std::uint32_t>, Calls> between;
  for (const NetworkLink& link : network.links) {
    if (link.calls == 0) continue;
    bool a = movable(link.local);
    bool b = movable(link.distant);
    if (!a && !b) {
      if (memo.immediate(network.sides[link.local].side, network.sides[link.distant].side))
        fixed += link.calls;
      continue;
    }
    if (link.local == link.distant || !b || !a) {
      std::uint32_t side = a ? link.local : link.distant;
      auto at = static_cast<std::size_t>(index[side]);
      std::vector<Calls>& calls = model.class_calls[at];
      for (std::size_t c = 0; c < calls.size(); ++c) {
        std::size_t mine = first_of[side][c];
        std::size_t r = link.local == link.distant ? mine : a ? mine : 0;
        std::size_t k = link.local == link.distant ? mine : a ? 0 : mine;
        if (on(link.local, r, link.distant, k)) calls[c] += link.calls;
        if (forbidden(link.local, r, link.distant, k)) model.class_forbidden[at][c] = true;
      }
      continue;
    }
    between[{static_cast<std::uint32_t>(index[link.local]),
             static_cast<std::uint32_t>(index[link.distant])}] += link.calls;
  }
  std::vector<bool> linked(sides.size(), false);
  for (const auto& [ends, calls] : between) {
    PlanModel::Link link;
    link.local = ends.first;
    link.distant = ends.second;
    link.calls = calls;
    std::uint32_t l = sides[ends.first];
    std::uint32_t d = sides[ends.second];
    std::size_t rows = first_of[l].size();
    std::size_t columns = first_of[d].size();
    link.immediate.resize(rows * columns);
    link.forbidden.resize(rows * columns);
    bool any = false;
    bool all = true;
    bool any_forbidden = false;
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < columns; ++c) {
        bool marked = on(l, first_of[l][r], d, first_of[d][c]);
        bool barred = forbidden(l, first_of[l][r], d, first_of[d][c]);
        link.immediate[r * columns + c] = marked;
        link.forbidden[r * columns + c] = barred;
        any = any || marked;
        all = all && marked;
        any_forbidden = any_forbidden || barred;
      }
    }
    if (!any_forbidden) {
      if (all) fixed += calls;
      if (all || !any) continue;
      link.forbidden.clear();
    }
    linked[ends.first] = linked[ends.second] = true;
    model.links.push_back(std::move(link));
  }
  // A side with no link in the model needs only its base and its best class
  // (the first of the most calls), and none when that brings no more.
  std::vector<std::vector<std::uint32_t>> kept(sides.size());
  for (std::size_t s = 0; s < sides.size(); ++s) {
    std::vector<Calls>& calls = model.class_calls[s];
    kept[s].resize(calls.size());
    std::iota(kept[s].begin(), kept[s].end(), 0u);
    if (linked[s]) continue;
    std::size_t best = 0;
    for (std::size_t c = 1; c < calls.size(); ++c) {
      if (calls[c] > calls[best] && !model.class_forbidden[s][c]) best = c;
    }
    if (best == 0) {
      kept[s] = {0};
      calls = {calls[0]};
      model.class_forbidden[s] = {false};
    } else {
      kept[s] = {0, static_cast<std::uint32_t>(best)};
      calls = {calls[0], calls[best]};
      model.class_forbidden[s] = {false, false};
    }
  }
  // Sides left with one class are fixed: their calls are constant.
  std::vector<std::int64_t> renumber(sides.size(), -1);
  PlanModel reduced;
  reduced.max_changes = model.max_changes;
  std::vector<std::uint32_t> reduced_sides;
  for (std::size_t s = 0; s < sides.size(); ++s) {
    if (model.class_calls[s].size() < 2) {
      fixed += model.class_calls[s][0];
      continue;
    }
    renumber[s] = static_cast<std::int64_t>(reduced_sides.size());
    reduced_sides.push_back(static_cast<std::uint32_t>(s));
    reduced.class_calls.push_back(std::move(model.class_calls[s]));
    reduced.class_forbidden.push_back(std::move(model.class_forbidden[s]));
  }
  for (PlanModel::Link& link : model.links) {
    link.local = static_cast<std::uint32_t>(renumber[link.local]);
    link.distant = static_cast<std::uint32_t>(renumber[link.distant]);
    reduced.links.push_back(std::move(link));
  }
  // The seed: the plan found so far, each change as its class (one that
  // acts as a dropped class counts as the kept best one).
  std::vector<std::uint32_t> seed(reduced_sides.size(), 0);
  for (std::size_t r = 0; r < reduced_sides.size(); ++r) {
    std::size_t s = reduced_sides[r];
    std::uint32_t side = sides[s];
    auto option = static_cast<std::uint32_t>(state[side] + 1);
    std::uint32_t c = 0;
    if (full) {
      c = class_of[side][option];
    } else {
      auto at = std::find(first_of[side].begin(), first_of[side].end(), option);
      c = static_cast<std::uint32_t>(at - first_of[side].begin());
    }
    auto at = std::find(kept[s].begin(), kept[s].end(), c);
    if (at != kept[s].end()) {
      seed[r] = static_cast<std::uint32_t>(at - kept[s].begin());
    } else if (c != 0) {
      seed[r] = 1;
    }
  }
  std::function<void(const PlanProgress&)> told;
  if (options.progress) {
    // A model of some options bounds nothing: the bound shown is then the
    // one from each side's links.
    Calls outer = full && every_side ? 0 : upper_bound();
    Calls seeded = immediate_calls(memo);
    told = [&, outer, seeded](const PlanProgress& p) {
      PlanProgress q = p;
      q.best = std::max(q.best + fixed, seeded);
      q.bound = full && every_side ? q.bound + fixed : std::max(outer, q.best);
      options.progress(q);
    };
  }
  PlanModelResult result = solve_plan_model(reduced, seed, options.time_limit, told);
  result.bound += static_cast<double>(fixed);
  // A model of some options only proves nothing of the others.
  result.complete = full && every_side;
  if (!result.complete) result.proven = false;
  if (!result.ran) return result;
  // The choice as the plan's state, kept when it is no worse than the plan found.
  std::vector<std::int32_t> was = state;
  std::vector<std::uint32_t> was_changed = changed;
  Calls was_calls = immediate_calls(memo);
  for (std::uint32_t side : changed) state[side] = -1;
  changed.clear();
  for (std::size_t r = 0; r < reduced_sides.size(); ++r) {
    std::size_t s = reduced_sides[r];
    std::uint32_t c = kept[s][result.pick[r]];
    if (c == 0) continue;
    std::uint32_t side = sides[s];
    state[side] = static_cast<std::int32_t>(first_of[side][c]) - 1;
    changed.push_back(side);
  }
  Calls calls = immediate_calls(memo);
  bool kept_rates = std::all_of(changed.begin(), changed.end(), [&](std::uint32_t side) {
    return may_take(memo, side, state[side]);
  });
  if (!kept_rates || calls < was_calls ||
      (calls == was_calls && changed.size() > was_changed.size())) {
    state = std::move(was);
    changed = std::move(was_changed);
    result.proven = false;
  }
  return result;
}

// Of plans with as many calls and changes, moves towards the first in label
// order: a changed side takes the first of its options that keeps the calls,
// and a changed side's change is moved to a side earlier in label order when
// that keeps the calls; until neither applies.
void Planner::canonicalise() {
  PairMemo& memo = caches[0].memo;
  for (int round = 0; round < kMaxRounds; ++round) {
    bool moved = false;
    std::sort(changed.begin(), changed.end(),
              [&](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
    for (std::uint32_t side : changed) {
      std::vector<Calls> gain = variant_gains(caches[0], side);
      auto was = static_cast<std::size_t>(state[side]);
      for (std::size_t c = 0; c < was; ++c) {
        if (gain[c] >= gain[was] && may_take(memo, side, static_cast<std::int32_t>(c))) {
          state[side] = static_cast<std::int32_t>(c);
          moved = true;
          break;
        }
      }
    }
    for (std::size_t i = 0; i < changed.size() && !moved; ++i) {
      std::uint32_t side = changed[i];
      if (!may_take(memo, side, -1)) continue;
      std::int32_t was = state[side];
      Calls undo = delta(memo, side, -1);
      state[side] = -1;
      for (std::uint32_t other : by_label) {
        if (rank[other] >= rank[side]) break;
        if (state[other] >= 0 || variant_count(other) == 0) continue;
        std::vector<Calls> gain = variant_gains(caches[0], other);
        for (std::size_t c = 0; c < gain.size(); ++c) {
          if (undo + gain[c] >= 0 && may_take(memo, other, static_cast<std::int32_t>(c))) {
            state[other] = static_cast<std::int32_t>(c);
            changed[i] = other;
            moved = true;
            break;
          }
        }
        if (moved) break;
      }
      if (!moved) state[side] = was;
    }
    if (!moved) break;
  }
}

// Today's immediate calls, plus for the K sides that could gain the most the
// calls of their links that are not immediate today and that some choice of
// both ends' options makes immediate: every plan gains only on links of a
// changed side. A pair of configurations whose check runs out of its budget
// counts as one that could be made immediate; a pair of incompatible types
// cannot be (the types stay).
Calls Planner::upper_bound() {
  if (outer_bound >= 0) return outer_bound;
  outer_bound = outer_bound_of();
  return outer_bound;
}

Calls Planner::outer_bound_of() {
  PairMemo& memo = caches[0].memo;
  std::unordered_map<std::uint64_t, bool> possible;
  std::vector<Calls> could(network.sides.size(), 0);
  Calls all_could = 0;
  Calls today = 0;
  for (const NetworkLink& link : network.links) {
    const Side& l = network.sides[link.local].side;
    const Side& d = network.sides[link.distant].side;
    if (memo.immediate(l, d)) {
      today += link.calls;
      continue;
    }
    if (variant_count(link.local) == 0 && variant_count(link.distant) == 0) continue;
    if (classify(l.type, d.type) == PairClass::incompatible) continue;
    std::uint64_t key = static_cast<std::uint64_t>(side_key(l)) << 25 | side_key(d);
    if (link.local == link.distant) key |= std::uint64_t{1} << 63;
    auto [it, fresh] = possible.try_emplace(key, false);
    if (fresh) {
      const SideOptions& local_options = side_options[options_index[link.local]];
      const SideOptions& distant_options = side_options[options_index[link.distant]];
      std::size_t spent = 0;
      bool found = false;
      for (std::size_t a = 0;
           a <= local_options.variants.size() && !found && spent < kBoundPairBudget; ++a) {
        const Side& x = a == 0 ? local_options.base : local_options.variants[a - 1];
        if (link.local == link.distant) {
          found = immediate_pair(x, x);
          ++spent;
          continue;
        }
        for (std::size_t b = 0; b <= distant_options.variants.size() && !found; ++b, ++spent) {
          found =
              immediate_pair(x, b == 0 ? distant_options.base : distant_options.variants[b - 1]);
        }
      }
      it->second = found || spent >= kBoundPairBudget;
    }
    if (!it->second) continue;
    all_could += link.calls;
    could[link.local] += link.calls;
    if (link.distant != link.local) could[link.distant] += link.calls;
  }
  std::sort(could.begin(), could.end(), std::greater<>());
  // For k changes, today's calls and the k largest gains; a link of two
  // changed sides counts once.
  bound_by_changes.assign(options.max_changes + 1, today);
  Calls bound = today;
  for (std::size_t k = 1; k <= options.max_changes; ++k) {
    if (k <= could.size()) bound += could[k - 1];
    bound_by_changes[k] = std::min(bound, today + all_could);
  }
  return bound_by_changes.back();
}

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
  // Shown in the order that brings the most at each step, the first by label
  // among equals, so that a change that only pays with a later one comes
  // after it. When no change left brings calls alone, the next ones form one
  // step until the step brings some (or none is left).
  std::vector<std::uint32_t> order;
  std::vector<std::size_t> step_ends;
  std::vector<std::uint32_t> left = changed;
  Calls step_delta = 0;
  while (!left.empty()) {
    std::size_t pick = 0;
    Calls pick_delta = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
      Calls d = delta(memo, left[i], target[left[i]]);
      if (i == 0 || d > pick_delta || (d == pick_delta && rank[left[i]] < rank[left[pick]])) {
        pick = i;
        pick_delta = d;
      }
    }
    order.push_back(left[pick]);
    state[left[pick]] = target[left[pick]];
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    step_delta += pick_delta;
    if (step_delta > 0 || left.empty()) {
      step_ends.push_back(order.size());
      step_delta = 0;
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

// The best of the plan's first k changes for every k, with its bound.
void Planner::add_curve(Plan& plan) {
  if (options.max_changes >= 2) upper_bound();
  plan.curve = plan_curve(prefixes, bound_by_changes, plan.bound, options.max_changes);
}

Plan Planner::run() {
  Calls before = immediate_calls(caches[0].memo);
  if (options.max_changes == 0) return finish(before, true, before);
  best_of.assign(network.sides.size(), Choice{});
  std::vector<std::uint32_t> all(network.sides.size());
  std::iota(all.begin(), all.end(), 0u);
  refresh(all);
  for (int round = 0; round < kMaxRounds; ++round) {
    greedy();
    if (!swap_round()) break;
  }
  drop_idle_changes();
  // One change: the greedy's first step weighs every single change exactly,
  // the first by label and option among equals.
  if (options.max_changes == 1) return finish(before, true, 0);
  if (search == PlanSearch::greedy) return finish(before, false, upper_bound());
  PlanModelResult solved = solve();
  // The depth-first search proves small plans whatever the solver did, so
  // that their plan does not depend on how far the solver got within its
  // time: after the solver's proof it only finds the first of equal plans in
  // label order (at most 4 million nodes, about 0.4 s); else it may take its
  // whole budget (40 million nodes, 4.4 s measured on 40 sides, where it gave
  // up and the solver proved the optimum).
  bool ordered =
      search == PlanSearch::full && exhaustive(solved.proven ? kOrderingNodes : kExhaustiveNodes);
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

}  // namespace

Plan plan_network_with(const Network& network, const PlanOptions& options, PlanSearch search) {
  Planner planner(network, options, search);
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
