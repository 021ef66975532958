// SPDX-License-Identifier: MIT
// The depth-first search over every plan, where the sides that can change are few.
#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "decision/planner.h"

namespace tfo::planning {

// Depth first over the sides that can change, in label order, each first
// changed (to each of its distinct variants in turn), then left; bounded by
// the calls of the links not yet settled that some choice of their ends makes
// immediate, and by their calls times the highest rate of those choices.
// Plans are taken when they are worth more (calls, then calls times rates),
// or as much with fewer changes: the first of equals found is the first in
// label order. False when the space is too large; the plan found (greedy or
// better) then stays.
bool Planner::exhaustive(std::size_t node_budget) {
  PairMemo& memo = caches[0].memo;
  std::size_t work = 0;
  // Each side's options, variants that act as another on every link (at
  // the same rates) merged into the first of them, and those that act as
  // the base dropped.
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
    std::set<std::vector<Rate>> seen;
    for (std::int32_t c = -1; c < static_cast<std::int32_t>(variant_count(side)); ++c) {
      std::vector<Rate> signature;
      const Side& mine = options_side(side, c);
      // A cell as one number: its rate, whether immediate, whether allowed.
      auto cell = [&](std::uint32_t e, const Side& local, const Side& distant) {
        return memo.rate(local, distant) * 4 + (memo.immediate(local, distant) ? 2 : 0) +
               (allowed(memo, e, local, distant) ? 1 : 0);
      };
      for (std::uint32_t e : incident[side]) {
        const NetworkLink& link = network.links[e];
        if (link.local == link.distant) {
          signature.push_back(cell(e, mine, mine));
          continue;
        }
        std::uint32_t far = link.local == side ? link.distant : link.local;
        for (std::int32_t f = -1; f < static_cast<std::int32_t>(variant_count(far)); ++f) {
          const Side& other = options_side(far, f);
          const Side& local = link.local == side ? mine : other;
          const Side& distant = link.local == side ? other : mine;
          signature.push_back(cell(e, local, distant));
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
    std::vector<Rate> rates;      // the rate each pair runs TFO at, 0 when not at once
  };
  std::vector<std::vector<Table>> settled(levels.size());
  Gain fixed;
  // What the links settled at each depth or deeper could bring at most: the
  // calls of those some pair makes immediate, their calls times the highest rate.
  std::vector<Gain> potential(levels.size() + 1);
  for (std::uint32_t e = 0; e < network.links.size(); ++e) {
    const NetworkLink& link = network.links[e];
    std::int32_t at = std::max(depth[link.local], depth[link.distant]);
    if (at < 0) {
      const Side& local = network.sides[link.local].side;
      const Side& distant = network.sides[link.distant].side;
      fixed += Gain::of(link.calls, memo.immediate(local, distant), memo.rate(local, distant));
      continue;
    }
    const std::vector<std::int32_t>& rows = choices[link.local];
    const std::vector<std::int32_t>& columns = choices[link.distant];
    std::size_t cells = rows.size() * columns.size();
    Table table{e, columns.size(), std::vector<bool>(cells), std::vector<bool>(cells),
                std::vector<Rate>(cells, 0)};
    bool any = false;
    Rate highest = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (link.local == link.distant && r != c) continue;
        const Side& local = options_side(link.local, rows[r]);
        const Side& distant = options_side(link.distant, columns[c]);
        bool immediate = memo.immediate(local, distant);
        Rate rate = memo.rate(local, distant);
        table.immediate[r * columns.size() + c] = immediate;
        table.forbidden[r * columns.size() + c] = !allowed(memo, e, local, distant);
        table.rates[r * columns.size() + c] = rate;
        any = any || immediate;
        highest = std::max(highest, rate);
      }
    }
    potential[static_cast<std::size_t>(at)] += Gain::of(link.calls, any, highest);
    settled[static_cast<std::size_t>(at)].push_back(std::move(table));
  }
  for (std::size_t d = levels.size(); d-- > 0;) potential[d] += potential[d + 1];
  // Search, with the plan found so far as the one to beat: it is not the first
  // in label order, so an equal plan found here replaces it.
  std::vector<std::size_t> pick(network.sides.size(), 0);  // index into choices, 0 the base
  Gain best_worth = worth(memo);
  std::size_t best_changes = changed.size();
  bool best_seeded = true;
  std::vector<std::size_t> best_pick(levels.size(), 0);
  std::size_t nodes = 0;
  bool complete = true;
  auto beats = [&](const Gain& worth_of, std::size_t changes) {
    if (worth_of != best_worth) return worth_of > best_worth;
    if (changes != best_changes) return changes < best_changes;
    return best_seeded;
  };
  // What the links settled at depth d bring; nothing when one of them is forbidden.
  auto settle = [&](std::size_t d) -> std::optional<Gain> {
    Gain sum;
    for (const Table& t : settled[d]) {
      const NetworkLink& link = network.links[t.link];
      std::size_t cell = pick[link.local] * t.columns + pick[link.distant];
      if (t.forbidden[cell]) return std::nullopt;
      sum += Gain::of(link.calls, t.immediate[cell], t.rates[cell]);
    }
    return sum;
  };
  auto search = [&](auto& self, std::size_t d, const Gain& sum, std::size_t changes) -> void {
    if (!complete) return;
    if (++nodes > node_budget) {
      complete = false;
      return;
    }
    if (d == levels.size()) {
      if (beats(sum, changes)) {
        best_worth = sum;
        best_changes = changes;
        best_seeded = false;
        for (std::size_t i = 0; i < levels.size(); ++i) best_pick[i] = pick[levels[i]];
      }
      return;
    }
    // No plan below beats the best unless its bound does; with the calls at
    // their bound, every link left is immediate and the rates bound too.
    Gain bound = sum + potential[d];
    if (bound.calls < best_worth.calls ||
        (bound.calls == best_worth.calls && !beats(bound, changes)))
      return;
    std::uint32_t side = levels[d];
    if (changes < options.max_changes) {
      for (std::size_t c = 1; c < choices[side].size(); ++c) {
        pick[side] = c;
        if (std::optional<Gain> brings = settle(d)) self(self, d + 1, sum + *brings, changes + 1);
      }
    }
    pick[side] = 0;
    if (std::optional<Gain> brings = settle(d)) self(self, d + 1, sum + *brings, changes);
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
