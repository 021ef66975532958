// SPDX-License-Identifier: MIT
// The plan's searches one at a time, so that each can be checked on its own.
#pragma once

#include <cstddef>

#include "tfo/network.h"

namespace tfo {

/// Which searches plan_network runs.
enum class PlanSearch {
  greedy,  ///< by exact gain and swaps alone, with the bound from each side's links
  solver,  ///< then the mixed-integer solver, without the depth-first search
  full,    ///< then the depth-first search where the sides that can change are few
};

/// Where the searches stop. plan_network keeps these; tests move them to
/// reach each limit at and beside its edge.
struct PlanLimits {
  /// The depth-first search is tried when at most this many sides can change...
  std::size_t exhaustive_sides = 48;
  /// ...when the tables of its links and the classes of its configurations
  /// take at most this many decisions...
  std::size_t exhaustive_work = 20'000'000;
  /// ...and it is given up, the plan found kept, after this many nodes; after
  /// the solver's proof, when it only orders equal plans, after fewer.
  std::size_t exhaustive_nodes = 40'000'000;
  std::size_t ordering_nodes = 4'000'000;
  /// The solver's model holds every option of every side when the tables of
  /// the pairs of configurations its links join take at most this many
  /// decisions...
  std::size_t full_model_cells = 100'000'000;
  /// ...else, of each side, its base, the plan's choice and this many
  /// variants that gain most alone.
  std::size_t candidates = 6;
  /// The sides of the solver's model at most: beyond them its relaxation is
  /// slow to solve (20,000 units with K = 100 took 200 s and 4 GiB with all).
  std::size_t model_sides = 400;
  /// How many decisions the bound spends on a pair of configurations before
  /// it counts the pair as one that could be made immediate.
  std::size_t bound_pair_budget = 4096;
  /// Rounds of the bound at most, each placing the claims of links between
  /// two sides that can change anew (the lowest bound of them is kept).
  std::size_t bound_rounds = 8;
  /// Then rounds at most of the K sides that bring most worked out again,
  /// where a link's claim holds only if some option of the far end can make
  /// it pay (20,000 units and 10^6 links with K = 100: 0.2 s a round).
  std::size_t bound_rescue_rounds = 3;
  /// The distinct rates each thread of the greedy numbers in a byte at most
  /// (twice as many codes with the immediate bit); beyond them it keeps each
  /// rate whole. The rates of modes and GSM types are fewer than 20.
  std::size_t rate_codes = 128;
  /// Rounds of greedy filling and swapping at most.
  int max_rounds = 64;
};

/// plan_network with only the searches `search` names, within `limits`.
Plan plan_network_with(const Network& network, const PlanOptions& options, PlanSearch search,
                       const PlanLimits& limits = {});

}  // namespace tfo
