// SPDX-License-Identifier: MIT
// The bound from what each side's links could gain at most.
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "decision/planner.h"

namespace tfo::planning {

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
           a <= local_options.variants.size() && !found && spent < limits.bound_pair_budget; ++a) {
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

}  // namespace tfo::planning
