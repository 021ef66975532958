// SPDX-License-Identifier: MIT
// A build without a mixed-integer solver (the browser's): the plan stays the
// greedy one and never claims a solver's proof.
#include "decision/plan_model.h"

namespace tfo {

bool plan_solver_available() { return false; }

PlanModelResult solve_plan_model(const PlanModel& /*model*/, const std::vector<std::uint32_t>& seed,
                                 double /*seconds*/,
                                 const std::function<void(const PlanProgress&)>& /*progress*/) {
  PlanModelResult result;
  result.pick = seed;
  return result;
}

}  // namespace tfo
