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
// alone (the gains alone lost it twice), or all on one end, what that end
// loses alone and 1 where the far end could lose it alone and the pair keep
// it. For a link not immediate today the excess is I(x, y) - I(x, b) -
// I(b, y): at most half its calls at each end whose option does not make it
// immediate alone, or all on one end, where it does not and the pair could.
// Which end claims is a free choice, any choice keeps the bound: a link goes
// to its end that brings clearly less (which then rarely counts among the K
// largest), split where the two bring about as much; what each side brings
// is worked out again with the claims so placed, a few times, and the lowest
// bound kept. Whether the pair could is checked against every option of the
// far end only for the sides that bring most (elsewhere it is taken as so).
#include <algorithm>
#include <atomic>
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
  // The side's options against the far end today, the immediate one in
  // each code's low bit (Flags::codes, which stay where they are while the
  // table of flags grows); none for a link to itself.
  const std::uint8_t* codes = nullptr;
  Calls calls = 0;
  std::uint32_t link = 0;
  bool local = false;      // the side is the link's local end
  bool claims = false;     // the far end can change: the side may claim the link
  bool guarded = false;    // the link runs TFO today and keeps its rate's floor
  bool compatible = true;  // some pair of options could make it immediate
};

// What a side claims of a link to a far end that can change, in half calls,
// as its option keeps it or makes it immediate alone (`now`), as the link is
// today (`was`), and whether with some option of the far end that does not
// keep it or make it immediate alone the side's option does (`rescues`):
// half the excess where the two ends bring about as much (within a fifth),
// all of it on the end that brings less, nothing on the other.
Calls claim_of(const Near& x, bool was, bool now, bool rescues, Calls mine, Calls far) {
  bool alike = 5 * std::max(mine, far) <= 6 * std::min(mine, far);
  if (alike) {
    if (now) return 0;
    return was ? 2 * x.calls : x.compatible && rescues ? x.calls : 0;
  }
  if (mine > far) return 0;
  if (was) return 2 * x.calls * ((rescues ? 1 : 0) + (now ? 0 : 1));
  return !now && x.compatible && rescues ? 2 * x.calls : 0;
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

  // No plan changes more sides than can change. What each side brings is
  // kept for k = 1 to kStored and for that K: beyond kStored the bound of
  // fewer changes is that of K.
  std::size_t movable = 0;
  for (std::uint32_t s = 0; s < n; ++s) movable += variant_count(s) > 0 ? 1 : 0;
  std::size_t k_top = std::min(k_max, movable);
  constexpr std::size_t kStored = 128;
  std::size_t stored = std::min(k_top, kStored);
  std::size_t columns = stored + (k_top > stored ? 1 : 0);
  // brings[s * columns + c]: side s in a plan of at most k changes, in half
  // calls, k = c + 1 for the first `stored` columns, k_top for the last.
  std::vector<Calls> brings(n * columns, 0);
  // Who claims a link: its end that brings clearly less, both alike.
  std::vector<Calls> weight(n, 0);
  // Per thread, for a configuration against a far one and direction: which
  // of its options make the link immediate with some option of the far end
  // that does not alone (checked for the sides that may bound, at most the
  // pair budget of decisions, the rest counted as doing so).
  std::vector<std::unordered_map<std::uint64_t, std::vector<bool>>> rescue_maps(thread_total);
  auto rescues = [&](unsigned thread, std::uint32_t side, std::uint32_t far,
                     bool local) -> const std::vector<bool>& {
    std::uint64_t key = static_cast<std::uint64_t>(options_index[side]) << 33 |
                        static_cast<std::uint64_t>(options_index[far]) << 1 | (local ? 1 : 0);
    auto [it, fresh] = rescue_maps[thread].try_emplace(key);
    if (fresh) {
      const SideOptions& mine = side_options[options_index[side]];
      const SideOptions& theirs = side_options[options_index[far]];
      const std::uint8_t* alone = flags(caches[thread], far, mine.base, !local).codes;
      std::size_t count = mine.variants.size() + 1;
      it->second.assign(count, false);
      std::size_t spent = 0;
      for (std::size_t i = 1; i < count; ++i) {
        bool found = spent >= limits.bound_pair_budget;
        for (std::size_t j = 0; j < theirs.variants.size() && !found; ++j) {
          if ((alone[j + 1] & 1) != 0) continue;
          found = local ? immediate_pair(mine.variants[i - 1], theirs.variants[j])
                        : immediate_pair(theirs.variants[j], mine.variants[i - 1]);
          found = found || ++spent >= limits.bound_pair_budget;
        }
        if (found) it->second[i] = true;
      }
    }
    return it->second;
  };
  std::vector<bool> refined(n, false);
  std::vector<std::uint32_t> order(n);
  for (std::uint32_t s = 0; s < n; ++s) order[s] = s;
  auto pass = [&](std::size_t begin, std::size_t end, unsigned thread) {
    Cache& cache = caches[thread];
    std::vector<Near> near;
    std::vector<const std::vector<bool>*> rescue_of;
    std::vector<std::pair<Calls, std::uint32_t>> claims;  // per far end
    std::vector<std::uint32_t> far_ends;
    for (std::size_t at = begin; at < end; ++at) {
      std::size_t s = order[at];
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
          x.codes = flags(cache, side, other, x.local).codes;
          x.claims = variant_count(x.far) > 0;
          x.compatible = classify(mine.base.type, other.type) != PairClass::incompatible;
        }
        near.push_back(x);
      }
      // The links to one far end side by side, so that its claims add up.
      std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
        return a.far != b.far ? a.far < b.far : a.link < b.link;
      });
      rescue_of.assign(near.size(), nullptr);
      bool self_was = cache.memo.immediate(mine.base, mine.base);
      Calls* best = brings.data() + s * columns;
      // What the side brings at each option; with `relevant`, the far ends
      // among the K - 1 largest claims of some option noted.
      auto evaluate = [&](std::vector<std::uint32_t>* relevant) {
        std::fill(best, best + columns, 0);
        for (std::size_t v = 0; v < count; ++v) {
          const Side& option = mine.variants[v];
          Calls gain = 0;  // half calls
          bool kept = true;
          claims.clear();
          Calls claim = 0;
          for (std::size_t i = 0; i < near.size() && kept; ++i) {
            const Near& x = near[i];
            if (x.codes == nullptr) {
              // A link to itself: the option is both its ends.
              bool now = cache.memo.immediate(option, option);
              gain += 2 * x.calls * ((now ? 1 : 0) - (self_was ? 1 : 0));
              kept = !x.guarded || allowed(cache.memo, x.link, option, option);
              continue;
            }
            bool was = (x.codes[0] & 1) != 0;
            bool now = (x.codes[v + 1] & 1) != 0;
            gain += 2 * x.calls * ((now ? 1 : 0) - (was ? 1 : 0));
            if (x.guarded && now && !x.claims) {
              // Below its floor against a far end that cannot change, the
              // option is ruled out; one that can may have to change with it.
              const Side& other = network.sides[x.far].side;
              kept =
                  allowed(cache.memo, x.link, x.local ? option : other, x.local ? other : option);
            }
            if (x.claims) {
              bool rescued = rescue_of[i] == nullptr || (*rescue_of[i])[v + 1];
              claim += claim_of(x, was, now, rescued, weight[side], weight[x.far]);
            }
            if (i + 1 == near.size() || near[i + 1].far != x.far) {
              if (claim > 0) claims.emplace_back(claim, x.far);
              claim = 0;
            }
          }
          if (!kept) continue;
          // The K - 1 largest claims, the first stored - 1 of them in order.
          std::size_t top = std::min(claims.size(), k_top - 1);
          auto claims_top = claims.begin() + static_cast<std::ptrdiff_t>(top);
          if (top < claims.size()) {
            std::nth_element(claims.begin(), claims_top, claims.end(), std::greater<>());
          }
          std::size_t sorted = std::min(top, stored - 1);
          std::partial_sort(claims.begin(), claims.begin() + static_cast<std::ptrdiff_t>(sorted),
                            claims_top, std::greater<>());
          Calls sum = gain;
          for (std::size_t k = 1; k <= stored; ++k) {
            if (k >= 2 && k - 2 < sorted) sum += claims[k - 2].first;
            best[k - 1] = std::max(best[k - 1], sum);
          }
          if (columns > stored) {
            for (std::size_t i = sorted; i < top; ++i) sum += claims[i].first;
            best[stored] = std::max(best[stored], sum);
          }
          for (std::size_t i = 0; i < top && relevant != nullptr; ++i) {
            relevant->push_back(claims[i].second);
          }
        }
      };
      if (!refined[side]) {
        evaluate(nullptr);
        continue;
      }
      // Worked out again where a rescue could matter: the links to the far
      // ends among some option's largest claims.
      far_ends.clear();
      evaluate(&far_ends);
      std::sort(far_ends.begin(), far_ends.end());
      far_ends.erase(std::unique(far_ends.begin(), far_ends.end()), far_ends.end());
      for (std::size_t i = 0; i < near.size(); ++i) {
        if (near[i].claims && std::binary_search(far_ends.begin(), far_ends.end(), near[i].far)) {
          rescue_of[i] = &rescues(thread, side, near[i].far, near[i].local);
        }
      }
      evaluate(nullptr);
    }
  };
  // For k changes, today's calls and the k largest of what a side brings;
  // of every placement of the claims tried, the lowest.
  bound_by_changes.assign(k_max + 1, today + all_open);
  bound_by_changes[0] = today;
  if (k_max >= 1 && best_single >= 0) bound_by_changes[1] = today + best_single;
  std::vector<Calls> column(n);
  // The bounds of what the sides bring now, each the lowest so far; the
  // bound of K changes.
  auto take_bounds = [&] {
    for (std::size_t c = 0; c < columns; ++c) {
      std::size_t k = c < stored ? c + 1 : k_top;
      for (std::size_t s = 0; s < n; ++s) column[s] = brings[s * columns + c];
      std::size_t top = std::min(k, n);
      std::nth_element(column.begin(), column.begin() + static_cast<std::ptrdiff_t>(top - 1),
                       column.end(), std::greater<>());
      Calls halves = 0;
      for (std::size_t i = 0; i < top; ++i) halves += column[i];
      bound_by_changes[k] = std::min(bound_by_changes[k], today + halves / 2);
    }
    for (std::size_t k = stored + 1; k <= k_max; ++k) {
      bound_by_changes[k] = std::min(bound_by_changes[k], bound_by_changes[k_top]);
    }
    return bound_by_changes[k_max];
  };
  Calls last = -1;
  std::vector<Calls> best_weight;
  std::vector<Calls> best_brings;
  for (std::size_t round = 0; round < limits.bound_rounds && columns > 0; ++round) {
    // The same slices as the greedy's first look at every side, so that each
    // thread finds the flags of its sides' links already worked out.
    run_parts(n, thread_total, pass);
    Calls bound = take_bounds();
    if (last < 0 || bound < last) {
      best_weight = weight;
      best_brings = brings;
    }
    // Until a round lowers the bound by less than 1/200 of its gain; a side
    // keeps the most it brought.
    if (last >= 0 && 200 * (last - bound) < last - today) break;
    last = bound;
    for (std::size_t s = 0; s < n; ++s)
      weight[s] = std::max(weight[s], brings[s * columns + columns - 1]);
  }
  // With the claims placed as in the best round, the K sides that bring most
  // worked out again, a claim only where the far end has an option that can
  // make the pair's excess real, then the next K, while that pays; a side
  // keeps what it brought in that round otherwise.
  if (!best_brings.empty()) {
    weight = std::move(best_weight);
    brings = std::move(best_brings);
    for (std::size_t round = 0; round < limits.bound_rescue_rounds; ++round) {
      order.clear();
      for (std::uint32_t s = 0; s < n; ++s) {
        if (!refined[s] && variant_count(s) > 0) order.push_back(s);
      }
      std::size_t take = std::min(order.size(), k_top);
      if (take == 0) break;
      std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(take - 1),
                       order.end(), [&](std::uint32_t a, std::uint32_t b) {
                         Calls x = brings[a * columns + columns - 1];
                         Calls y = brings[b * columns + columns - 1];
                         return x != y ? x > y : a < b;
                       });
      order.resize(take);
      for (std::uint32_t s : order) refined[s] = true;
      // Few sides, each with its own cost: the threads take them one at a
      // time, those with most links first, so that none waits long on the
      // last. Each side's share is its own, whichever thread works it out.
      std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        std::size_t x = incident[a].size();
        std::size_t y = incident[b].size();
        return x != y ? x > y : a < b;
      });
      std::atomic<std::size_t> next{0};
      unsigned threads = thread_count(options.threads, order.size());
      run_parts(threads, threads, [&](std::size_t, std::size_t, unsigned thread) {
        for (std::size_t at = next++; at < order.size(); at = next++) pass(at, at + 1, thread);
      });
      Calls bound = take_bounds();
      if (200 * (last - bound) < last - today) break;
      last = bound;
    }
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
