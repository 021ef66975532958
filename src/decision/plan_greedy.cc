// SPDX-License-Identifier: MIT
// The greedy plan: the change that gains most, again and again, then each
// change swapped for a better one, changes that gain nothing dropped; and the
// move of a plan towards the first of equal plans in label order.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "decision/planner.h"
#include "model/threads.h"

namespace tfo::planning {

// Which of the side's options are immediate against `other` on the far end,
// and at what rate.
const Flags& Planner::flags(Cache& cache, std::uint32_t side, const Side& other, bool local) {
  std::uint32_t option = options_index[side];
  std::uint64_t key = static_cast<std::uint64_t>(option) << 26 |
                      static_cast<std::uint64_t>(local ? 1 : 0) << 25 | side_key(other);
  auto [it, fresh] = cache.flags.try_emplace(key);
  if (fresh) {
    const SideOptions& o = side_options[option];
    std::size_t count = o.variants.size() + 1;
    it->second.words.assign((count + 63) / 64, 0);
    it->second.rates.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const Side& mine = i == 0 ? o.base : o.variants[i - 1];
      Decision d = local ? decide(mine, other) : decide(other, mine);
      if (is_immediate(d.verdict)) it->second.words[i / 64] |= std::uint64_t{1} << (i % 64);
      it->second.rates[i] =
          static_cast<std::uint16_t>(decided_rate(d, local ? mine.type : other.type));
    }
  }
  return it->second;
}

// What each variant of the side would gain against its far ends as they are
// now, against its base.
std::vector<Gain> Planner::variant_gains(Cache& cache, std::uint32_t side) {
  std::size_t count = variant_count(side);
  std::vector<Gain> gain(count);
  // The links grouped by the far end's configuration and direction.
  std::unordered_map<std::uint64_t, std::pair<Side, Calls>> groups;
  for (std::uint32_t e : incident[side]) {
    const NetworkLink& link = network.links[e];
    if (link.local == link.distant) {
      const SideOptions& o = side_options[options_index[side]];
      auto worth = [&](const Side& s) {
        const Decision& d = cache.memo.decision(s, s);
        return Gain::of(link.calls, is_immediate(d.verdict), decided_rate(d, s.type));
      };
      Gain was = worth(o.base);
      for (std::size_t v = 0; v < count; ++v) gain[v] += worth(o.variants[v]) - was;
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
    Rate was_rate = f.rates[0];  // (each rate as a Rate below, not as 16 bits)
    auto weight = static_cast<RateCalls>(calls);
    for (std::size_t v = 0; v < count; ++v) {
      gain[v].calls += calls * ((f.test(v + 1) ? 1 : 0) - was);
      gain[v].rated += weight * (Rate{f.rates[v + 1]} - was_rate);
    }
  }
  return gain;
}

// The variant of an unchanged side that gains the most in today's state
// (calls, then calls times rates), the first in their order among equals;
// none when none gains.
Choice Planner::best_choice(Cache& cache, std::uint32_t side) {
  Choice best;
  if (state[side] >= 0 || variant_count(side) == 0 || incident[side].empty()) return best;
  std::vector<Gain> gain = variant_gains(cache, side);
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
// kept when that brings more (calls, then calls times rates). True when one
// was kept.
bool Planner::swap_round() {
  bool improved = false;
  PairMemo& memo = caches[0].memo;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    std::uint32_t side = changed[i];
    if (!may_take(memo, side, -1)) continue;
    std::int32_t was = state[side];
    Gain undo = delta(memo, side, -1);  // what undoing it brings (negative when it loses)
    state[side] = -1;
    refresh_around(side);
    std::int64_t found = best_addition();
    if (found >= 0 && undo + best_of[static_cast<std::size_t>(found)].gain > Gain{}) {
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

// Changes whose undoing loses neither calls nor rate are undone: fewer
// changes come next.
void Planner::drop_idle_changes() {
  PairMemo& memo = caches[0].memo;
  for (std::size_t i = changed.size(); i-- > 0;) {
    std::uint32_t side = changed[i];
    if (delta(memo, side, -1) >= Gain{} && may_take(memo, side, -1)) {
      state[side] = -1;
      changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// Of plans worth as much with as many changes, moves towards the first in
// label order: a changed side takes the first of its options that keeps the
// worth (calls, then calls times rates), and a changed side's change is moved
// to a side earlier in label order when that keeps the worth; until neither
// applies.
void Planner::canonicalise() {
  PairMemo& memo = caches[0].memo;
  for (int round = 0; round < limits.max_rounds; ++round) {
    bool moved = false;
    std::sort(changed.begin(), changed.end(),
              [&](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
    for (std::uint32_t side : changed) {
      std::vector<Gain> gain = variant_gains(caches[0], side);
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
      Gain undo = delta(memo, side, -1);
      state[side] = -1;
      for (std::uint32_t other : by_label) {
        if (rank[other] >= rank[side]) break;
        if (state[other] >= 0 || variant_count(other) == 0) continue;
        std::vector<Gain> gain = variant_gains(caches[0], other);
        for (std::size_t c = 0; c < gain.size(); ++c) {
          if (undo + gain[c] >= Gain{} && may_take(memo, other, static_cast<std::int32_t>(c))) {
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

}  // namespace tfo::planning
