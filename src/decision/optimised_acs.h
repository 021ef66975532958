// SPDX-License-Identifier: MIT
// The optimised ACS: where TFO is to run once the sides have made the changes
// their OM flags allow. Used only for pairs of narrowband AMR types, once
// calc_iACS has found cSCS and cMACS.
#pragma once

#include <cstdint>

#include "decision/trace.h"
#include "tfo/types.h"

namespace tfo {

/// The oACS by the OM flags (0 or 1). When neither side may adapt: the common
/// modes, cut from the top until they are the lowest modes of both ACSs with at
/// most cMACS modes. When one side may: the fixed side's ACS as far as the
/// adapting side's SCS supports it, cut from the top until it is the lowest
/// modes of the fixed ACS with at most cMACS modes. When both may: a fresh
/// selection from cSCS (calc_OACS_case3). A StepTrace notes the steps.
template <class Trace = NoTrace>
ModeSet calc_OACS(const Case& c, ModeSet cSCS, std::int32_t cMACS, Trace trace = {});

}  // namespace tfo
