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
/// case). Its plain twin is decide, which validates, then decides as this does.
/// The one check it keeps is of OM, which the decision reads as 0 or 1: a case
/// with an OM that is neither, whatever its pair, gets that side's OM error
/// (the local side's first) and nothing else. Every other rule of validate is
/// a precondition: a case that breaks one is decided on its fields as they
/// stand, safely, but not as decide would (decide refuses it).
Decision decide_valid(const Case& c);

}  // namespace tfo
