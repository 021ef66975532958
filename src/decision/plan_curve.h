// SPDX-License-Identifier: MIT
// The plan's curve: for each k from 1 to K, the best of the plan's first k
// changes and the bound for k changes.
#pragma once

#include <cstddef>
#include <vector>

#include "tfo/network.h"

namespace tfo {

/// The network after each of the plan's first j changes, j = 0 (today) to
/// the number of changes, each applied exactly.
struct PlanPrefixes {
  std::vector<Calls> calls;     ///< calls on immediate links
  std::vector<Rate> mean_rate;  ///< calls-weighted mean rate of the links running TFO
};

/// The points for k = 1 to `max_changes`. `bound_by_changes[k]`, where
/// given, bounds every plan of at most k changes; `bound` every plan of at
/// most `max_changes` (Plan::bound). A point's bound is the lower of the two,
/// never below its calls.
std::vector<PlanCurvePoint> plan_curve(const PlanPrefixes& prefixes,
                                       const std::vector<Calls>& bound_by_changes, Calls bound,
                                       std::size_t max_changes);

}  // namespace tfo
