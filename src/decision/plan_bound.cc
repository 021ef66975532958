// SPDX-License-Identifier: MIT
// The bound from what each side's links could gain at most.
//
// A plan's gain, summed over its links, splits by the changed sides: each
// changed side's exact gain alone (its far ends as they are today), plus for
// each link between two changed sides its excess, what the pair brings on it
// beyond their two gains alone. Each such link's excess is split into two
// claims, one for each end's option, that together cover it whatever the two
// options are; a side in a plan of at most K changes then brings at most its
// gain alone plus its K - 1 largest claims on other sides (at its best
// option), and the bound is today's calls and the K largest of those.
//
// For a link immediate today whose ends both change, with I(x, y) whether
// options x and y make it immediate and b the far end's base, the excess is
// I(x, y) + 1 - I(x, b) - I(b, y): at most what each end's option loses of it
// alone (the gains alone lost it twice), or all on one end, 1 and what that
// end loses alone. For a link not immediate today the excess is I(x, y) -
// I(x, b) - I(b, y): at most half its calls at each end whose option does not
// make it immediate alone, or all on one end where it does not. Which end
// claims is a free choice, any choice keeps the bound: a link goes to its
// end that brings clearly less (which then rarely counts among the K
// largest), split where the two bring about as much; what each side brings
// is worked out again with the claims so placed, a few times, and the lowest
// bound kept.
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "decision/planner.h"
#include "model/threads.h"

namespace tfo::planning {

Calls Planner::upper_bound() {
  if (outer_bound >= 0) return outer_bound;
  outer_bound = outer_bound_of();
  return outer_bound;
}

namespace {

// A link of the side worked on, as its far end and what it weighs.
struct Near {
  std::uint32_t far = 0;
  const Flags* flags = nullptr;  // the side's options immediate against the far end today
  Calls calls = 0;
  std::uint32_t link = 0;
  bool local = false;      // the side is the link's local end
  bool claims = false;     // the far end can change: the side may claim the link
  bool guarded = false;    // the link runs TFO today and keeps its rate's floor
  bool compatible = true;  // some pair of options could make it immediate
};

// What a side claims of a link to a far end that can change, in half calls,
// as its option keeps it or makes it immediate alone (`now`) and as the link
// is today (`was`): half the excess where the two ends bring about as much
// (within a fifth), all of it on the end that brings less, nothing on the other.
Calls claim_of(const Near& x, bool was, bool now, Calls mine, Calls far) {
  bool alike = 5 * std::max(mine, far) <= 6 * std::min(mine, far);
  if (alike) {
    if (now) return 0;
    return was ? 2 * x.calls : x.compatible ? x.calls : 0;
  }
  if (mine > far) return 0;
  if (was) return 2 * x.calls * (now ? 1 : 2);
  return !now && x.compatible ? 2 * x.calls : 0;
}

}  // namespace

// Per side, per number of changes k from 1 to K, what the side brings to a
// plan of at most k changes, in half calls; the bound for k changes is
// today's calls and the k largest of them (a link's claims come in halves).
Calls Planner::outer_bound_of() {
  std::size_t n = network.sides.size();
  std::size_t k_max = options.max_changes;
  PairMemo& memo = caches[0].memo;
  Calls today = 0;
  // No plan gains more than the links not immediate today that a change
  // could make so: of a changeable end, between compatible types (the types stay).
  std::vector<std::uint32_t> open;
  Calls all_open = 0;
  for (std::uint32_t e = 0; e < network.links.size(); ++e) {
    const NetworkLink& link = network.links[e];
    const Side& l = network.sides[link.local].side;
    const Side& d = network.sides[link.distant].side;
    if (memo.immediate(l, d)) {
      today += link.calls;
      continue;
    }
    if (variant_count(link.local) == 0 && variant_count(link.distant) == 0) continue;
    if (classify(l.type, d.type) == PairClass::incompatible) continue;
    open.push_back(e);
    all_open += link.calls;
  }
  // Of those, the links that some pair of options makes immediate. A pair of
  // configurations whose check runs out of its budget counts as one that could.
  auto all_could = [&] {
    std::unordered_map<std::uint64_t, bool> possible;
    Calls could = 0;
    for (std::uint32_t e : open) {
      const NetworkLink& link = network.links[e];
      const Side& l = network.sides[link.local].side;
      const Side& d = network.sides[link.distant].side;
      std::uint64_t key = static_cast<std::uint64_t>(side_key(l)) << 25 | side_key(d);
      if (link.local == link.distant) key |= std::uint64_t{1} << 63;
      auto [it, fresh] = possible.try_emplace(key, false);
      if (fresh) {
        const SideOptions& local_options = side_options[options_index[link.local]];
        const SideOptions& distant_options = side_options[options_index[link.distant]];
        std::size_t spent = 0;
        bool found = false;
        for (std::size_t a = 0;
             a <= local_options.variants.size() && !found && spent < limits.bound_pair_budget;
             ++a) {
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
        it->second = found || spent >= limits.bound_pair_budget;
      }
      if (it->second) could += link.calls;
    }
    return could;
  };

  // brings[s * k_max + k - 1]: side s in a plan of at most k changes, in half calls.
  std::vector<Calls> brings(n * k_max, 0);
  // Who claims a link: its end that brings clearly less, both alike.
  std::vector<Calls> weight(n, 0);
  auto pass = [&](std::size_t begin, std::size_t end, unsigned thread) {
    Cache& cache = caches[thread];
    std::vector<Near> near;
    std::vector<Calls> claims;
    for (std::size_t s = begin; s < end; ++s) {
      auto side = static_cast<std::uint32_t>(s);
      std::size_t count = variant_count(side);
      if (count == 0) continue;
      const SideOptions& mine = side_options[options_index[side]];
      near.clear();
      for (std::uint32_t e : incident[side]) {
        const NetworkLink& link = network.links[e];
        if (link.calls == 0) continue;
        Near x;
        x.link = e;
        x.calls = link.calls;
        x.guarded = floor_of[e] != 0;
        x.far = side;
        if (link.local != link.distant) {
          x.local = link.local == side;
          x.far = x.local ? link.distant : link.local;
          const Side& other = network.sides[x.far].side;
          x.flags = &flags(cache, side, other, x.local);
          x.claims = variant_count(x.far) > 0;
          x.compatible = classify(mine.base.type, other.type) != PairClass::incompatible;
        }
        near.push_back(x);
      }
      // The links to one far end side by side, so that its claims add up.
      std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
        return a.far != b.far ? a.far < b.far : a.link < b.link;
      });
      bool self_was = cache.memo.immediate(mine.base, mine.base);
      Calls* best = brings.data() + s * k_max;
      std::fill(best, best + k_max, 0);
      for (std::size_t v = 0; v < count; ++v) {
        const Side& option = mine.variants[v];
        Calls gain = 0;  // half calls
        bool kept = true;
        claims.clear();
        Calls claim = 0;
        for (std::size_t i = 0; i < near.size() && kept; ++i) {
          const Near& x = near[i];
          if (x.flags == nullptr) {
            // A link to itself: the option is both its ends.
            bool now = cache.memo.immediate(option, option);
            gain += 2 * x.calls * ((now ? 1 : 0) - (self_was ? 1 : 0));
            kept = !x.guarded || allowed(cache.memo, x.link, option, option);
            continue;
          }
          bool was = x.flags->test(0);
          bool now = x.flags->test(v + 1);
          gain += 2 * x.calls * ((now ? 1 : 0) - (was ? 1 : 0));
          if (x.guarded && now && !x.claims) {
            // Below its floor against a far end that cannot change, the
            // option is ruled out; one that can may have to change with it.
            const Side& other = network.sides[x.far].side;
            kept = allowed(cache.memo, x.link, x.local ? option : other, x.local ? other : option);
          }
          if (x.claims) claim += claim_of(x, was, now, weight[side], weight[x.far]);
          if (i + 1 == near.size() || near[i + 1].far != x.far) {
            if (claim > 0) claims.push_back(claim);
            claim = 0;
          }
        }
        if (!kept) continue;
        std::size_t top = std::min(claims.size(), k_max - 1);
        std::partial_sort(claims.begin(), claims.begin() + static_cast<std::ptrdiff_t>(top),
                          claims.end(), std::greater<>());
        Calls sum = gain;
        for (std::size_t k = 1; k <= k_max; ++k) {
          if (k >= 2 && k - 2 < top) sum += claims[k - 2];
          best[k - 1] = std::max(best[k - 1], sum);
        }
      }
    }
  };
  // For k changes, today's calls and the k largest of what a side brings;
  // of every placement of the claims tried, the lowest.
  bound_by_changes.assign(k_max + 1, today + all_open);
  bound_by_changes[0] = today;
  if (k_max >= 1 && best_single >= 0) bound_by_changes[1] = today + best_single;
  std::vector<Calls> column(n);
  Calls last = -1;
  for (std::size_t round = 0; round < limits.bound_rounds; ++round) {
    // The same slices as the greedy's first look at every side, so that each
    // thread finds the flags of its sides' links already worked out.
    run_parts(n, thread_total, pass);
    for (std::size_t k = 1; k <= k_max && n > 0; ++k) {
      for (std::size_t s = 0; s < n; ++s) column[s] = brings[s * k_max + k - 1];
      std::size_t top = std::min(k, n);
      std::nth_element(column.begin(), column.begin() + static_cast<std::ptrdiff_t>(top - 1),
                       column.end(), std::greater<>());
      Calls halves = 0;
      for (std::size_t i = 0; i < top; ++i) halves += column[i];
      bound_by_changes[k] = std::min(bound_by_changes[k], today + halves / 2);
    }
    // Until a round lowers the bound by less than 1/200 of its gain; a side
    // keeps the most it brought.
    if (last >= 0 && 200 * (last - bound_by_changes[k_max]) < last - today) break;
    last = bound_by_changes[k_max];
    for (std::size_t s = 0; s < n; ++s)
      weight[s] = std::max(weight[s], brings[s * k_max + k_max - 1]);
  }
  // Where K changes could reach most of the links open to a change (small
  // networks), those that no pair of options makes immediate are worth
  // leaving out; elsewhere that check costs more than it could bring.
  if (2 * (bound_by_changes[k_max] - today) > all_open) {
    Calls could = today + all_could();
    for (Calls& bound : bound_by_changes) bound = std::min(bound, std::max(could, today));
  }
  return bound_by_changes[k_max];
}

}  // namespace tfo::planning
