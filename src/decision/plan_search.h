// SPDX-License-Identifier: MIT
// The plan's searches one at a time, so that each can be checked on its own.
#pragma once

#include "tfo/network.h"

namespace tfo {

/// Which searches plan_network runs.
enum class PlanSearch {
  greedy,  ///< by exact gain and swaps alone, with the bound from each side's links
  solver,  ///< then the mixed-integer solver, without the depth-first search
  full,    ///< then the depth-first search where the sides that can change are few
};

/// plan_network with only the searches `search` names.
Plan plan_network_with(const Network& network, const PlanOptions& options, PlanSearch search);

}  // namespace tfo
