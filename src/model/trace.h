// SPDX-License-Identifier: MIT
// Two ways for the decision to keep its steps: not at all, for every ordinary
// decision, or in a list, for an explanation. The decision's functions are
// written once, for either; with NoTrace every note compiles to nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "tfo/explain.h"
#include "tfo/types.h"

namespace tfo {

/// Keeps no step.
struct NoTrace {
  static constexpr bool kOn = false;
};

/// Appends every step to a list.
struct StepTrace {
  static constexpr bool kOn = true;
  std::vector<Step>* steps;
  bool wideband = false;  ///< given to every step: the pair's modes are AMR-WB ones
};

/// Notes a step when the trace keeps steps; nothing at all otherwise.
template <class Trace>
inline void note(Trace& trace, StepKind kind, ModeSet mode = 0, ModeSet set = 0,
                 std::int32_t value = 0) {
  if constexpr (Trace::kOn) {
    Step step;
    step.kind = kind;
    step.mode = mode;
    step.set = set;
    step.value = value;
    step.wideband = trace.wideband;
    trace.steps->push_back(step);
  }
}

}  // namespace tfo
