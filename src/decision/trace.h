// SPDX-License-Identifier: MIT
// Two ways for the decision to keep its steps: not at all, for every ordinary
// decision, or in a list, for an explanation. Each function of the decision
// is written once, as a template over the trace it is given by value; with
// NoTrace, the default, every note compiles to nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "tfo/decide.h"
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
inline void note(const Trace& trace, StepKind kind, ModeSet mode = 0, ModeSet set = 0,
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

/// Notes the pair's class, the first step, and from then on marks the steps
/// of an AMR-WB pair as such.
template <class Trace>
inline void note_pair_class(Trace& trace, PairClass pair_class) {
  if constexpr (Trace::kOn) {
    trace.wideband = is_wideband(pair_class);
    Step step;
    step.kind = StepKind::pair_class;
    step.pair_class = pair_class;
    step.wideband = trace.wideband;
    trace.steps->push_back(step);
  }
}

/// Notes the verdict, the last step.
template <class Trace>
inline void note_verdict(const Trace& trace, Verdict verdict) {
  if constexpr (Trace::kOn) {
    Step step;
    step.kind = StepKind::verdict;
    step.verdict = verdict;
    step.wideband = trace.wideband;
    trace.steps->push_back(step);
  }
}

}  // namespace tfo
