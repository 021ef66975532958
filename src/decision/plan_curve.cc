// SPDX-License-Identifier: MIT
#include "decision/plan_curve.h"

#include <algorithm>

namespace tfo {

std::vector<PlanCurvePoint> plan_curve(const PlanPrefixes& prefixes,
                                       const std::vector<Calls>& bound_by_changes, Calls bound,
                                       std::size_t max_changes) {
  std::vector<PlanCurvePoint> curve;
  if (prefixes.calls.empty() || prefixes.mean_rate.size() != prefixes.calls.size()) return curve;
  curve.reserve(max_changes);
  std::size_t best = 0;
  for (std::size_t k = 1; k <= max_changes; ++k) {
    // The plan's first k changes against the best of fewer: more calls, or
    // as many at a higher mean rate.
    if (k < prefixes.calls.size()) {
      Calls calls = prefixes.calls[k];
      if (calls > prefixes.calls[best] ||
          (calls == prefixes.calls[best] && prefixes.mean_rate[k] > prefixes.mean_rate[best])) {
        best = k;
      }
    }
    PlanCurvePoint point;
    point.max_changes = k;
    point.changes = best;
    point.calls = prefixes.calls[best];
    point.mean_rate = prefixes.mean_rate[best];
    // Fewer changes cannot bring more than the plan of K's bound.
    point.bound = k < bound_by_changes.size() && k < max_changes
                      ? std::min(bound_by_changes[k], bound)
                      : bound;
    point.bound = std::max(point.bound, point.calls);
    curve.push_back(point);
  }
  return curve;
}

}  // namespace tfo
