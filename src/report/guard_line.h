// SPDX-License-Identifier: MIT
// The guard lines: what the tool prints on standard error, without bells,
// before it stops with status 2 for a case the decision cannot take.
#pragma once

#include <string_view>

#include "model/inline.h"
#include "tfo/decide.h"

namespace tfo {

/// The guard line of a case the decision rejects with `error` (not none),
/// with its line feed: "ERROR in calc_OACS_case2()" for a side whose OM is
/// neither 0 nor 1, "ERROR: invalid codec type." for every other error. No
/// line the reader takes gives such a case. Kept out of line: the answer
/// loop calls it only on its way out.
TFO_NOINLINE std::string_view guard_line(CaseError error);

}  // namespace tfo
