// SPDX-License-Identifier: MIT
// The decision without the check of the case, for cases that are known to
// validate: those the reader makes from a line.
#pragma once

#include "tfo/decide.h"
#include "tfo/types.h"

namespace tfo {

/// What decide gives for a case that validates, without looking at the rest of
/// the case first. This is the dialogue's path: skipping the check is worth
/// about 4% of the tool's time on accepted lines (49 of 1,100 instructions a
/// case). Its plain twin is decide, which validates, then calls this.
/// The one check it keeps is where the optimised ACS needs it: a narrowband
/// pair with one OM 0 and the other neither 0 nor 1 gets that side's OM error.
Decision decide_valid(const Case& c);

}  // namespace tfo
