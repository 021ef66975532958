// SPDX-License-Identifier: MIT
// The depth-first search over every plan, where the sides that can change are few.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "decision/planner.h"

namespace tfo::planning {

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
    if (work > limits.exhaustive_work) return false;
    movable.push_back(side);
    if (movable.size() > limits.exhaustive_sides) return false;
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

}  // namespace tfo::planning
