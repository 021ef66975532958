// SPDX-License-Identifier: MIT
// The plan as a choice per side: each side that can gain picks one of its
// classes of options (class 0 is the side unchanged), at most K pick another,
// and a link between two such sides runs TFO at once only for the pairs of
// classes its table marks, at the rate its table gives. A mixed-integer
// solver searches it twice: for the most calls, then, those calls held, for
// the most calls times rates; the planner builds it, seeds it and reads the
// choice back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tfo/network.h"

namespace tfo {

/// A sum of calls times rates: up to kMaxTotalCalls times 23,850 (the
/// highest mode's rate), beyond 64 bits.
__extension__ using RateCalls = __int128;

/// The reduced plan: only the sides with two classes or more, links to sides
/// that cannot change folded into their other end's classes.
struct PlanModel {
  /// Per side, per class: the calls of its links to fixed sides and to itself
  /// that run TFO at once when the side takes that class.
  std::vector<std::vector<Calls>> class_calls;
  /// Per side, per class: the sum of those links' calls times their rates.
  std::vector<std::vector<RateCalls>> class_rated;
  /// Per side, per class: true when the class may not be taken (it lowers
  /// the rate of a link to a fixed side or to itself below the link's floor).
  std::vector<std::vector<bool>> class_forbidden;
  /// A link (or several of the same ends and direction) between two sides of
  /// the model: immediate when the pair of classes is marked.
  struct Link {
    std::uint32_t local = 0;  ///< index into class_calls
    std::uint32_t distant = 0;
    Calls calls = 0;
    std::vector<bool> immediate;  ///< row by the local class, column by the distant
    std::vector<Rate> rates;      ///< the rate of each pair, as `immediate`; 0 when not at once
    /// Pairs of classes that may not be taken together (as `immediate`); empty: none.
    std::vector<bool> forbidden;
  };
  std::vector<Link> links;
  std::size_t max_changes = 0;
  /// What to maximise: false the calls on immediate links (then fewer
  /// changes); true their calls times rates (then fewer changes) among the
  /// choices that bring at least `min_calls`.
  bool rate_aim = false;
  Calls min_calls = 0;
};

/// What the solver found: a class for every side of the model.
struct PlanModelResult {
  bool ran = false;                 ///< false when no solver is built in or none was run
  bool proven = false;              ///< the choice is proven best for the model's aim
  std::vector<std::uint32_t> pick;  ///< per side, its class; the seed when nothing better
  double bound = 0;                 ///< no choice brings more calls than this (the calls aim)
  std::size_t nodes = 0;            ///< branch-and-bound nodes searched
  double seconds = 0;               ///< how long the search took
  /// The model held every option of every side: `bound` holds for every plan.
  bool complete = true;
};

/// Whether a mixed-integer solver is built into the library.
bool plan_solver_available();

/// The choice best for the model's aim, then of the fewest changes, within
/// `seconds`, starting from `seed` (which must keep to max_changes and bring
/// min_calls). `progress` is told now and then how far it is (for the rate
/// aim, only its time and nodes). Single-threaded, silent.
PlanModelResult solve_plan_model(const PlanModel& model, const std::vector<std::uint32_t>& seed,
                                 double seconds,
                                 const std::function<void(const PlanProgress&)>& progress);

}  // namespace tfo
