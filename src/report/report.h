// SPDX-License-Identifier: MIT
// The configuration report: the table of mode sets printed after each verdict.
#pragma once

#include <cstddef>

#include "tfo/decide.h"
#include "tfo/types.h"

namespace tfo {

/// The most bytes put_report writes, with room to spare for its 16-byte copies.
inline constexpr std::size_t kMaxReport = 512;

/// Puts the report of the decided case at `out`, which has room for kMaxReport
/// bytes, and returns the end of what it put: the header (types, MACS, OM) and
/// one row per mode with a mark for each of l_SCS, l_ACS, iACS, oACS, cSCS,
/// d_ACS, d_SCS; 8 rows for the narrowband pairs, 5 for the AMR-WB pairs, and
/// nothing for the other pairs or a decision with an error.
char* put_report(char* out, const Case& c, const Decision& d);

}  // namespace tfo
