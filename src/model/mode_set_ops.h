// Pure operations on mode sets. They look at all eight bits and know nothing
// of codec families; "higher" always means a higher bit.
#pragma once

#include <cstdint>

#include "model/mode_set.h"

namespace tfo {

/// Number of modes in the set, 0 to 8.
int count_modes(ModeSet set);
/// The highest mode of the set as a one-mode set; empty for the empty set.
ModeSet highest_mode(ModeSet set);
/// The lowest mode of the set as a one-mode set; empty for the empty set.
ModeSet lowest_mode(ModeSet set);
/// 1 when a is not empty and is the lowest n modes of b for some n >= 1: every
/// mode of a is in b, and b has nothing at or below a's highest mode that a lacks.
int is_lower_subset(ModeSet a, ModeSet b);
/// Removes the highest modes of the candidate, one bit position at a time from
/// bit 7 down, until it is a lower subset of the ACS of every side whose flag is
/// 0 and holds at most `limit` modes; the empty set if no such prefix exists.
ModeSet reduce_ACS(ModeSet candidate, std::int32_t l_flag, std::int32_t d_flag, ModeSet l_ACS,
                   ModeSet d_ACS, std::int32_t limit);

}  // namespace tfo
