// SPDX-License-Identifier: MIT
// The configurations a side may be changed to without new equipment or
// policy: every ACS within its own SCS with every MACS, its type, SCS and OM
// kept. --suggest and the network's plan both enumerate them here.
#pragma once

#include <vector>

#include "tfo/types.h"

namespace tfo {

/// Every side that validates with `today`'s type, SCS and OM, a non-empty ACS
/// within that SCS and a MACS from 1 to 8: by rising ACS (as a number), then
/// rising MACS. `today` is among them when it validates. Empty for a side of
/// no narrowband AMR type: only those can be written out.
std::vector<Side> side_variants(const Side& today);

}  // namespace tfo
