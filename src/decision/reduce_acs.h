// SPDX-License-Identifier: MIT
// The reduction of a candidate ACS that the immediate and the optimised ACS
// share: its highest modes dropped until both sides may take it.
#pragma once

#include <cstdint>

#include "decision/trace.h"
#include "tfo/types.h"

namespace tfo {

/// Removes the highest modes of the candidate, one at a time, until it is a
/// lower subset of the ACS of every side whose flag is false and holds at most
/// `limit` modes; the empty set if no such prefix exists. A StepTrace notes
/// each mode removed and why.
template <class Trace = NoTrace>
ModeSet reduce_ACS(ModeSet candidate, bool l_flag, bool d_flag, ModeSet l_ACS, ModeSet d_ACS,
                   std::int32_t limit, Trace trace = {});

}  // namespace tfo
