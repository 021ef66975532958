// SPDX-License-Identifier: MIT
// The plan: at most K sides given a new ACS and/or MACS so that the most calls
// run on immediate links. Small spaces are searched exhaustively (depth first
// in label order, bounded by what the links left could still gain); larger
// ones greedily by exact gain, then by swapping one change for another, with
// an upper bound from what each side's links could gain at most.
#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "decision/network_memo.h"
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
// ...and it is given up, the greedy plan kept, after this many nodes.
constexpr std::size_t kExhaustiveNodes = 40'000'000;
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
  Planner(const Network& given, const PlanOptions& asked) : network(given), options(asked) {
    std::size_t n = network.sides.size();
    std::unordered_map<std::uint32_t, std::uint32_t> by_key;
    options_index.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const Side& side = network.sides[i].side;
      auto [it, fresh] =
          by_key.try_emplace(side_key(side), static_cast<std::uint32_t>(side_options.size()));
      if (fresh) {
        SideOptions o{side, {}};
        for (const Side& v : side_variants(side)) {
          if (!(v == side)) o.variants.push_back(v);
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
  }

  Plan run();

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
  const Flags& flags(Cache& cache, std::uint32_t side, const Side& other, bool local);
  Choice best_choice(Cache& cache, std::uint32_t side);
  void refresh(const std::vector<std::uint32_t>& sides);
  void refresh_around(std::uint32_t side);
  std::int64_t best_addition() const;
  void greedy();
  bool swap_round();
  void drop_idle_changes();
  bool exhaustive();
  Calls upper_bound();
  Plan finish(Calls before, bool optimal, Calls bound);

  const Network& network;
  PlanOptions options;
  std::vector<SideOptions> side_options;
  std::vector<std::uint32_t> options_index;
  std::vector<std::vector<std::uint32_t>> incident;
  std::vector<std::uint32_t> rank;
  std::vector<std::uint32_t> by_label;
  std::vector<std::int32_t> state;  // -1: the base
  std::vector<std::uint32_t> changed;
  std::vector<Choice> best_of;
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

// The variant of an unchanged side that gains the most calls in today's
// state, the first in their order among equals; none when none gains.
Choice Planner::best_choice(Cache& cache, std::uint32_t side) {
  Choice best;
  std::size_t count = variant_count(side);
  if (state[side] >= 0 || count == 0 || incident[side].empty()) return best;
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
  for (std::size_t v = 0; v < count; ++v) {
    if (gain[v] > best.gain) best = {gain[v], static_cast<std::int32_t>(v)};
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
    if (delta(memo, side, -1) >= 0) {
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
bool Planner::exhaustive() {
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
          continue;
        }
        std::uint32_t far = link.local == side ? link.distant : link.local;
        for (std::int32_t f = -1; f < static_cast<std::int32_t>(variant_count(far)); ++f) {
          const Side& other = options_side(far, f);
          signature.push_back(link.local == side ? memo.immediate(mine, other)
                                                 : memo.immediate(other, mine));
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
    Table table{e, columns.size(), std::vector<bool>(rows.size() * columns.size())};
    bool any = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (link.local == link.distant && r != c) continue;
        bool immediate = memo.immediate(options_side(link.local, rows[r]),
                                        options_side(link.distant, columns[c]));
        table.immediate[r * columns.size() + c] = immediate;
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
  auto settle = [&](std::size_t d) {
    Calls calls = 0;
    for (const Table& t : settled[d]) {
      const NetworkLink& link = network.links[t.link];
      if (t.immediate[pick[link.local] * t.columns + pick[link.distant]]) calls += link.calls;
    }
    return calls;
  };
  auto search = [&](auto& self, std::size_t d, Calls calls, std::size_t changes) -> void {
    if (!complete) return;
    if (++nodes > kExhaustiveNodes) {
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
        self(self, d + 1, calls + settle(d), changes + 1);
      }
    }
    pick[side] = 0;
    self(self, d + 1, calls + settle(d), changes);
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

// Today's immediate calls, plus for the K sides that could gain the most the
// calls of their links that are not immediate today and that some choice of
// both ends' options makes immediate: every plan gains only on links of a
// changed side. A pair of configurations whose check runs out of its budget
// counts as one that could be made immediate; a pair of incompatible types
// cannot be (the types stay).
Calls Planner::upper_bound() {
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
  Calls bound = today;
  for (std::size_t i = 0; i < could.size() && i < options.max_changes; ++i) bound += could[i];
  // A link of two changed sides counts once.
  return std::min(bound, today + all_could);
}

// The plan of the changes made, each's gain and loss counted in their order.
Plan Planner::finish(Calls before, bool optimal, Calls bound) {
  PairMemo& memo = caches[0].memo;
  Plan plan;
  plan.before = before;
  std::vector<std::int32_t> target = state;
  std::fill(state.begin(), state.end(), -1);
  // Shown in the order that brings the most at each step, the first by label
  // among equals, so that a change that only pays with a later one comes after it.
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> left = changed;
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
  }
  std::fill(state.begin(), state.end(), -1);
  Calls calls = before;
  for (std::uint32_t side : order) {
    PlanChange change;
    change.side = side;
    change.label = network.sides[side].label;
    change.before = current(side);
    std::vector<std::uint32_t> links = incident[side];
    std::vector<bool> was(links.size());
    for (std::size_t i = 0; i < links.size(); ++i) was[i] = link_immediate(memo, links[i]);
    state[side] = target[side];
    change.after = current(side);
    for (std::size_t i = 0; i < links.size(); ++i) {
      bool now = link_immediate(memo, links[i]);
      Calls c = network.links[links[i]].calls;
      if (now && !was[i]) {
        change.gained += c;
        change.made.push_back(links[i]);
      } else if (was[i] && !now) {
        change.lost += c;
        change.broken.push_back(links[i]);
      }
    }
    calls += change.gained - change.lost;
    plan.changes.push_back(std::move(change));
  }
  plan.after = calls;
  plan.optimal = optimal;
  plan.bound = optimal ? calls : std::max(bound, calls);
  return plan;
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
  if (exhaustive()) return finish(before, true, 0);
  return finish(before, false, upper_bound());
}

}  // namespace

Plan plan_network(const Network& network, const PlanOptions& options) {
  Planner planner(network, options);
  return planner.run();
}

}  // namespace tfo
