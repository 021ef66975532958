// SPDX-License-Identifier: MIT
// The plan as a mixed-integer model (decision/plan_model.h), reduced, seeded
// with the plan found so far and solved within the time limit.
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

#include "decision/planner.h"
#include "decision/side_variants.h"
#include "model/threads.h"

namespace tfo::planning {

// The model of the plan in today's state, solved from the plan found so far:
// first for the most calls, then, with the calls held at the best found, for
// the most calls times rates in the time left. Each choice of the solver
// becomes the plan when it is worth more (calls, then calls times rates), or
// as much with no more changes. The result's bound counts every link (calls),
// and it is proven only when both solves are.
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
    std::vector<Rate> rates;  // the rate of each pair, 0 when it does not run TFO at once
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
  bool full = cells <= limits.full_model_cells;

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
          table.rates.assign(table.rows * table.columns, 0);
          Rate floor = pair_floor(pairs[t].first, pairs[t].second);
          for (std::size_t r = 0; r < table.rows; ++r) {
            for (std::size_t c = 0; c < table.columns; ++c) {
              const Side& local = option_of(pairs[t].first, r);
              Decision d = decide(local, option_of(pairs[t].second, c));
              Rate rate = decided_rate(d, local.type);
              table.immediate[r * table.columns + c] = is_immediate_kind(outcome_kind(d.verdict));
              table.forbidden[r * table.columns + c] = floor != 0 && rate != 0 && rate < floor;
              table.rates[r * table.columns + c] = rate;
            }
          }
          // A row or a column as numbers: each cell's rate, immediate and forbidden.
          auto put = [&](std::vector<Rate>& cells, std::size_t r, std::size_t c) {
            std::size_t at = r * table.columns + c;
            cells.push_back(table.rates[at] * 4 + (table.immediate[at] ? 2 : 0) +
                            (table.forbidden[at] ? 1 : 0));
          };
          std::map<std::vector<Rate>, std::uint32_t> ids;
          for (std::size_t r = 0; r < table.rows; ++r) {
            std::vector<Rate> row;
            row.reserve(table.columns);
            for (std::size_t c = 0; c < table.columns; ++c) put(row, r, c);
            table.row_id.push_back(
                ids.try_emplace(std::move(row), static_cast<std::uint32_t>(ids.size()))
                    .first->second);
          }
          ids.clear();
          for (std::size_t c = 0; c < table.columns; ++c) {
            std::vector<Rate> column;
            column.reserve(table.rows);
            for (std::size_t r = 0; r < table.rows; ++r) put(column, r, c);
            table.column_id.push_back(
                ids.try_emplace(std::move(column), static_cast<std::uint32_t>(ids.size()))
                    .first->second);
          }
        }
      });
  // Each side's options in classes that act alike on every link it has with
  // calls, at the same rates, whatever the far end takes: class 0 holds the base. A class's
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
        signature.push_back(static_cast<std::uint32_t>(tables[t].rates[at]) * 4 +
                            (tables[t].immediate[at] ? 1 : 0) + (tables[t].forbidden[at] ? 2 : 0));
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
        std::vector<Gain> gain = variant_gains(caches[t], side);
        std::vector<std::uint32_t> order(gain.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return gain[a] > gain[b]; });
        std::vector<std::uint32_t>& chosen = first_of[side];
        chosen.push_back(0);
        if (state[side] >= 0) chosen.push_back(static_cast<std::uint32_t>(state[side]) + 1);
        for (std::size_t r = 0; r < order.size() && r < limits.candidates; ++r) {
          chosen.push_back(order[r] + 1);
        }
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        if (chosen.size() < 2) chosen.clear();
      }
    });
  }
  // At most limits.model_sides sides in the model: the plan's changed ones, then
  // those whose best change alone gains most (the first by label among
  // equals); the others stay as they are. Such a model proves nothing.
  std::vector<std::uint32_t> open_sides;
  for (std::uint32_t side : by_label) {
    if (first_of[side].size() >= 2) open_sides.push_back(side);
  }
  bool every_side = open_sides.size() <= limits.model_sides;
  if (!every_side) {
    auto gain = [&](std::uint32_t side) {
      return state[side] >= 0 ? Gain{std::numeric_limits<Calls>::max(), 0} : best_of[side].gain;
    };
    std::stable_sort(open_sides.begin(), open_sides.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return gain(a) > gain(b); });
    for (std::size_t i = limits.model_sides; i < open_sides.size(); ++i)
      first_of[open_sides[i]].clear();
  }
  // The table and cell of option i of one side against option j of the
  // other, when the tables hold every option.
  auto cell = [&](std::uint32_t local, std::size_t i, std::uint32_t distant, std::size_t j) {
    const Table& table = tables[table_of.at({options_index[local], options_index[distant]})];
    return std::pair<const Table&, std::size_t>{table, i * table.columns + j};
  };
  // Whether option i of one side and option j of the other make their link immediate.
  auto on = [&](std::uint32_t local, std::size_t i, std::uint32_t distant, std::size_t j) {
    if (full) {
      auto [table, at] = cell(local, i, distant, j);
      return static_cast<bool>(table.immediate[at]);
    }
    return memo.immediate(option_of(options_index[local], i), option_of(options_index[distant], j));
  };
  // The rate option i of one side and option j of the other run their link at.
  auto rate_of = [&](std::uint32_t local, std::size_t i, std::uint32_t distant, std::size_t j) {
    if (full) {
      auto [table, at] = cell(local, i, distant, j);
      return table.rates[at];
    }
    return memo.rate(option_of(options_index[local], i), option_of(options_index[distant], j));
  };
  // Whether option i of one side and option j of the other lower the rate of
  // a link between them below its floor.
  auto forbidden = [&](std::uint32_t local, std::size_t i, std::uint32_t distant, std::size_t j) {
    if (full) {
      auto [table, at] = cell(local, i, distant, j);
      return static_cast<bool>(table.forbidden[at]);
    }
    std::uint32_t a = options_index[local];
    std::uint32_t b = options_index[distant];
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
    model.class_rated.emplace_back(first_of[side].size(), 0);
    model.class_forbidden.emplace_back(first_of[side].size(), false);
  }
  // What the links outside the model are worth.
  Gain fixed;
  std::map<std::pair<std::uint32_t, std::uint32_t>, Calls> between;
  for (const NetworkLink& link : network.links) {
    if (link.calls == 0) continue;
    bool a = movable(link.local);
    bool b = movable(link.distant);
    if (!a && !b) {
      const Side& local = network.sides[link.local].side;
      const Side& distant = network.sides[link.distant].side;
      fixed += Gain::of(link.calls, memo.immediate(local, distant), memo.rate(local, distant));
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
        model.class_rated[at][c] +=
            static_cast<RateCalls>(link.calls) * rate_of(link.local, r, link.distant, k);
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
    link.rates.resize(rows * columns);
    bool any = false;
    bool all = true;
    bool any_forbidden = false;
    bool one_rate = true;
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < columns; ++c) {
        bool marked = on(l, first_of[l][r], d, first_of[d][c]);
        bool barred = forbidden(l, first_of[l][r], d, first_of[d][c]);
        Rate rate = rate_of(l, first_of[l][r], d, first_of[d][c]);
        link.immediate[r * columns + c] = marked;
        link.forbidden[r * columns + c] = barred;
        link.rates[r * columns + c] = rate;
        any = any || marked;
        all = all && marked;
        any_forbidden = any_forbidden || barred;
        one_rate = one_rate && rate == link.rates[0];
      }
    }
    // A link that every pair treats alike is worth a constant.
    if (!any_forbidden && one_rate && (all || !any)) {
      fixed += Gain::of(calls, all, link.rates[0]);
      continue;
    }
    if (!any_forbidden) link.forbidden.clear();
    linked[ends.first] = linked[ends.second] = true;
    model.links.push_back(std::move(link));
  }
  // A side with no link in the model needs only its base and its best class
  // (the first of the most calls, then calls times rates), and none when
  // that brings no more.
  std::vector<std::vector<std::uint32_t>> kept(sides.size());
  for (std::size_t s = 0; s < sides.size(); ++s) {
    std::vector<Calls>& calls = model.class_calls[s];
    std::vector<RateCalls>& rated = model.class_rated[s];
    kept[s].resize(calls.size());
    std::iota(kept[s].begin(), kept[s].end(), 0u);
    if (linked[s]) continue;
    std::size_t best = 0;
    for (std::size_t c = 1; c < calls.size(); ++c) {
      if (Gain{calls[c], rated[c]} > Gain{calls[best], rated[best]} && !model.class_forbidden[s][c])
        best = c;
    }
    if (best == 0) {
      kept[s] = {0};
      calls = {calls[0]};
      rated = {rated[0]};
      model.class_forbidden[s] = {false};
    } else {
      kept[s] = {0, static_cast<std::uint32_t>(best)};
      calls = {calls[0], calls[best]};
      rated = {rated[0], rated[best]};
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
      fixed += Gain{model.class_calls[s][0], model.class_rated[s][0]};
      continue;
    }
    renumber[s] = static_cast<std::int64_t>(reduced_sides.size());
    reduced_sides.push_back(static_cast<std::uint32_t>(s));
    reduced.class_calls.push_back(std::move(model.class_calls[s]));
    reduced.class_rated.push_back(std::move(model.class_rated[s]));
    reduced.class_forbidden.push_back(std::move(model.class_forbidden[s]));
  }
  for (PlanModel::Link& link : model.links) {
    link.local = static_cast<std::uint32_t>(renumber[link.local]);
    link.distant = static_cast<std::uint32_t>(renumber[link.distant]);
    reduced.links.push_back(std::move(link));
  }
  // The plan in today's state as the model's classes, each change as its
  // class (one that acts as a dropped class counts as the kept best one).
  auto classes_now = [&] {
    std::vector<std::uint32_t> pick(reduced_sides.size(), 0);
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
        pick[r] = static_cast<std::uint32_t>(at - kept[s].begin());
      } else if (c != 0) {
        pick[r] = 1;
      }
    }
    return pick;
  };
  // The solver's choice as the plan's state, kept when it keeps the rates and
  // is worth more than the plan found, or as much with no more changes.
  Gain picked;  // what the last choice is worth, -1 calls when it broke a rate
  auto take = [&](const std::vector<std::uint32_t>& pick) {
    std::vector<std::int32_t> was = state;
    std::vector<std::uint32_t> was_changed = changed;
    Gain was_worth = worth(memo);
    for (std::uint32_t side : changed) state[side] = -1;
    changed.clear();
    for (std::size_t r = 0; r < reduced_sides.size(); ++r) {
      std::size_t s = reduced_sides[r];
      std::uint32_t c = kept[s][pick[r]];
      if (c == 0) continue;
      std::uint32_t side = sides[s];
      state[side] = static_cast<std::int32_t>(first_of[side][c]) - 1;
      changed.push_back(side);
    }
    Gain now = worth(memo);
    bool kept_rates = std::all_of(changed.begin(), changed.end(), [&](std::uint32_t side) {
      return may_take(memo, side, state[side]);
    });
    picked = kept_rates ? now : Gain{-1, 0};
    if (!kept_rates || now < was_worth ||
        (now == was_worth && changed.size() > was_changed.size())) {
      state = std::move(was);
      changed = std::move(was_changed);
      return false;
    }
    return true;
  };
  std::function<void(const PlanProgress&)> told;
  // The calls aim's figures, shown on while the rate aim searches.
  PlanProgress shown;
  if (options.progress) {
    // A model of some options bounds nothing: the bound shown is then the
    // one from each side's links.
    Calls outer = full && every_side ? 0 : upper_bound();
    Calls seeded = immediate_calls(memo);
    told = [&, outer, seeded](const PlanProgress& p) {
      PlanProgress q = p;
      q.best = std::max(q.best + fixed.calls, seeded);
      q.bound = full && every_side ? q.bound + fixed.calls : std::max(outer, q.best);
      shown = q;
      options.progress(q);
    };
  }
  PlanModelResult result = solve_plan_model(reduced, classes_now(), seconds_left(), told);
  result.bound += static_cast<double>(fixed.calls);
  // A model of some options only proves nothing of the others.
  result.complete = full && every_side;
  if (!result.complete) result.proven = false;
  if (!result.ran) return result;
  // A choice of as many calls worth less at its rates is not taken, and the
  // calls stay proven.
  take(result.pick);
  bool calls_proven = result.proven && picked.calls == immediate_calls(memo);
  result.proven = false;
  // The calls held at the best found, the most calls times rates in the time
  // left, less what the greedy's pass after the solver will take.
  double left = seconds_left(greedy_seconds);
  if (left <= 0) return result;
  reduced.rate_aim = true;
  reduced.min_calls = immediate_calls(memo) - fixed.calls;
  std::function<void(const PlanProgress&)> told_again;
  if (options.progress) {
    std::size_t first_nodes = result.nodes;
    told_again = [&, first_nodes](const PlanProgress& p) {
      PlanProgress q = shown;
      q.best = immediate_calls(memo);
      q.bound = std::max(q.bound, q.best);
      q.seconds_left = p.seconds_left;
      q.nodes = first_nodes + p.nodes;
      options.progress(q);
    };
  }
  PlanModelResult again = solve_plan_model(reduced, classes_now(), left, told_again);
  result.nodes += again.nodes;
  if (!again.ran) return result;
  std::vector<std::int32_t> was = state;
  bool taken = take(again.pick);
  // Proven when the choice is the plan (or one just like it in worth and changes).
  result.proven = calls_proven && again.proven && result.complete && (taken || state == was);
  return result;
}

}  // namespace tfo::planning
