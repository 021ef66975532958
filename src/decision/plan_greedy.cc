// SPDX-License-Identifier: MIT
// The greedy plan: the change that gains most, again and again, then each
// change swapped for a better one, changes that gain nothing dropped; and the
// move of a plan towards the first of equal plans in label order.
#include <algorithm>
#include <array>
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
  const SideOptions& o = side_options[option];
  std::size_t count = o.variants.size() + 1;
  bool fresh = false;
  Flags& f = cache.flags.find(key, count, fresh);
  if (!fresh) return f;
  // Two codes per rate in a byte: 128 rates at most.
  std::size_t room = std::min<std::size_t>(limits.rate_codes, 128);
  for (std::size_t i = 0; i < count; ++i) {
    const Side& mine = i == 0 ? o.base : o.variants[i - 1];
    Decision d = local ? decide(mine, other) : decide(other, mine);
    auto immediate = static_cast<std::uint8_t>(is_immediate(d.verdict) ? 1 : 0);
    Rate rate = decided_rate(d, local ? mine.type : other.type);
    if (f.rates != nullptr) {
      f.codes[i] = immediate;
      f.rates[i] = rate;
      continue;
    }
    auto at = std::find(cache.rate_table.begin(), cache.rate_table.end(), rate);
    if (at == cache.rate_table.end() && cache.rate_table.size() < room) {
      cache.rate_table.push_back(rate);
      at = cache.rate_table.end() - 1;
    }
    if (at != cache.rate_table.end()) {
      f.codes[i] = static_cast<std::uint8_t>(2 * (at - cache.rate_table.begin()) + immediate);
      continue;
    }
    // The table is full: this entry keeps its rates whole, those before too.
    f.rates = cache.flags.rates(count);
    for (std::size_t j = 0; j < i; ++j) {
      f.rates[j] = cache.rate_table[f.codes[j] / 2];
      f.codes[j] &= 1;
    }
    f.codes[i] = immediate;
    f.rates[i] = rate;
  }
  return f;
}

// What each variant of the side would gain against its far ends as they are
// now, against its base.
std::vector<Gain> Planner::variant_gains(Cache& cache, std::uint32_t side) {
  std::size_t count = variant_count(side);
  std::vector<Gain> gain(count);
  // The links grouped by the far end's configuration and direction.
  auto& groups = cache.groups;
  groups.clear();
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
    std::uint32_t far = local ? link.distant : link.local;
    std::uint64_t key = static_cast<std::uint64_t>(local ? 1 : 0) << 25 | side_key(current(far));
    groups.emplace_back(key, far, link.calls);
  }
  // In key order, so that nothing depends on the links' order (sums are exact anyway).
  std::sort(groups.begin(), groups.end(),
            [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
  // Per option, over the groups: the immediate calls, and the calls times
  // rates split into whole kbit/s and thousandths as RateSum does, so that
  // each sum stays below 10^18 (the side's calls being at most
  // kMaxTotalCalls) without 128 bits.
  cache.sum_calls.assign(count + 1, 0);
  cache.sum_whole.assign(count + 1, 0);
  cache.sum_thousandths.assign(count + 1, 0);
  Calls* sum_calls = cache.sum_calls.data();
  Calls* sum_whole = cache.sum_whole.data();
  Calls* sum_thousandths = cache.sum_thousandths.data();
  std::array<Calls, 256> code_calls{};
  std::array<Calls, 256> code_whole{};
  std::array<Calls, 256> code_thousandths{};
  for (std::size_t g = 0; g < groups.size();) {
    std::uint64_t key = std::get<0>(groups[g]);
    const Side& other = current(std::get<1>(groups[g]));
    Calls calls = 0;
    for (; g < groups.size() && std::get<0>(groups[g]) == key; ++g) calls += std::get<2>(groups[g]);
    const Flags& f = flags(cache, side, other, (key >> 25 & 1) != 0);
    const std::uint8_t* codes = f.codes;
    if (f.rates == nullptr) {
      // What each code brings these calls.
      std::size_t used = 2 * cache.rate_table.size();
      for (std::size_t c = 0; c < used; ++c) {
        Rate rate = cache.rate_table[c / 2];
        code_calls[c] = (c & 1) != 0 ? calls : 0;
        code_whole[c] = calls * (rate / 1000);
        code_thousandths[c] = calls * (rate % 1000);
      }
      for (std::size_t i = 0; i <= count; ++i) {
        std::uint8_t c = codes[i];
        sum_calls[i] += code_calls[c];
        sum_whole[i] += code_whole[c];
        sum_thousandths[i] += code_thousandths[c];
      }
    } else {
      for (std::size_t i = 0; i <= count; ++i) {
        Rate rate = f.rates[i];
        sum_calls[i] += codes[i] != 0 ? calls : 0;
        sum_whole[i] += calls * (rate / 1000);
        sum_thousandths[i] += calls * (rate % 1000);
      }
    }
  }
  for (std::size_t v = 0; v < count; ++v) {
    gain[v].calls += sum_calls[v + 1] - sum_calls[0];
    gain[v].rated += static_cast<RateCalls>(sum_whole[v + 1] - sum_whole[0]) * 1000 +
                     (sum_thousandths[v + 1] - sum_thousandths[0]);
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

std::vector<std::uint32_t> Planner::around(std::uint32_t side) const {
  std::vector<std::uint32_t> sides{side};
  for (std::uint32_t e : incident[side]) {
    const NetworkLink& link = network.links[e];
    sides.push_back(link.local == side ? link.distant : link.local);
  }
  std::sort(sides.begin(), sides.end());
  sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
  return sides;
}

void Planner::refresh_around(std::uint32_t side) { refresh(around(side)); }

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
// was kept; false too when `timed` and the deadline came.
bool Planner::swap_round(bool timed) {
  bool improved = false;
  PairMemo& memo = caches[0].memo;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    if (timed && past_deadline()) return false;
    std::uint32_t side = changed[i];
    if (!may_take(memo, side, -1)) continue;
    std::int32_t was = state[side];
    Gain undo = delta(memo, side, -1);  // what undoing it brings (negative when it loses)
    // The best choices around it as they are, for when the change stays:
    // they depend on the state alone.
    std::vector<std::uint32_t> near = around(side);
    std::vector<Choice> kept(near.size());
    for (std::size_t j = 0; j < near.size(); ++j) kept[j] = best_of[near[j]];
    state[side] = -1;
    refresh(near);
    std::int64_t found = best_addition();
    if (found >= 0 && undo + best_of[static_cast<std::size_t>(found)].gain > Gain{}) {
      auto replacement = static_cast<std::uint32_t>(found);
      state[replacement] = best_of[replacement].variant;
      changed[i] = replacement;
      refresh_around(replacement);
      improved = true;
    } else {
      state[side] = was;
      for (std::size_t j = 0; j < near.size(); ++j) best_of[near[j]] = kept[j];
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
