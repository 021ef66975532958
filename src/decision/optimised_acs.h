// SPDX-License-Identifier: MIT
// The optimised ACS: where TFO is to run once the sides have made the changes
// their OM flags allow. Used only for pairs of narrowband AMR types, once
// calc_iACS has found cSCS and cMACS.
#pragma once

#include <cstdint>

#include "model/trace.h"
#include "tfo/types.h"

namespace tfo {

/// The oACS by the OM flags: case 1 when neither side may adapt, case 2 when
/// one may, case 3 (a fresh selection from cSCS) when both may.
ModeSet calc_OACS(const Case& c, ModeSet cSCS, std::int32_t cMACS);
/// calc_OACS, noting its steps.
ModeSet calc_OACS(const Case& c, ModeSet cSCS, std::int32_t cMACS, StepTrace& trace);
inline ModeSet calc_OACS(const Case& c, ModeSet cSCS, std::int32_t cMACS, NoTrace&) {
  return calc_OACS(c, cSCS, cMACS);
}
/// Neither side adapts: the common modes, cut from the top until they are the
/// lowest modes of both ACSs with at most cMACS modes.
ModeSet calc_OACS_case1(const Case& c, std::int32_t cMACS);
/// One side adapts (the local one when `local_adapts`): the fixed side's ACS as
/// far as the adapting side's SCS supports it, cut from the top until it is the
/// lowest modes of the fixed ACS with at most cMACS modes.
ModeSet calc_OACS_case2(const Case& c, bool local_adapts, std::int32_t cMACS);

}  // namespace tfo
