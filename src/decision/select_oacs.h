// SPDX-License-Identifier: MIT
// Choosing an optimised ACS afresh from the common SCS when both sides may
// adapt. Each procedure moves modes from a candidate set to a selected set, or
// drops them, in a fixed order, and stops as soon as enough modes are settled.
#pragma once

#include <cstdint>

#include "decision/trace.h"
#include "tfo/types.h"

namespace tfo {

/// select_OACS_no_HR when no_hr holds, else select_OACS_HR. A StepTrace notes
/// each stage, drop, move and the stop.
template <class Trace = NoTrace>
ModeSet calc_OACS_case3(ModeSet cSCS, std::int32_t cMACS, bool no_hr, Trace trace = {});
/// The selection when neither side is HR_AMR.
template <class Trace = NoTrace>
ModeSet select_OACS_no_HR(ModeSet start, std::int32_t limit, Trace trace = {});
/// The selection when at least one side is HR_AMR.
template <class Trace = NoTrace>
ModeSet select_OACS_HR(ModeSet start, std::int32_t limit, Trace trace = {});

/// Moves the mode from candidates to selected if candidates hold it.
void move_mode(ModeSet mode, ModeSet& candidates, ModeSet& selected);
/// Removes the mode from candidates.
void drop_mode(ModeSet mode, ModeSet& candidates);
/// True when selected holds exactly `limit` modes, or selected and candidates
/// together hold no more than `limit`.
bool enough_modes(ModeSet candidates, ModeSet selected, std::int32_t limit);

}  // namespace tfo
