// SPDX-License-Identifier: MIT
// Pure operations on mode sets. They look at all eight bits and know nothing
// of codec families; "higher" always means a higher bit.
#pragma once

#include <cstdint>
#include <string_view>

#include "tfo/types.h"

namespace tfo {

/// Names of the AMR modes by bit position, 4 characters each ("4.75" first).
inline constexpr std::string_view kAmrModeNames[8] = {"4.75", "5.15", "5.90", "6.70",
                                                      "7.40", "7.95", "10.2", "12.2"};
/// Names of the AMR-WB modes by bit position, 5 characters each (" 6.60" first).
inline constexpr std::string_view kWbModeNames[5] = {" 6.60", " 8.85", "12.65", "15.85", "23.85"};

/// The rates of the AMR modes by bit position, in thousandths of a kbit/s
/// (4750 first): the numbers kAmrModeNames writes.
inline constexpr Rate kAmrModeRates[8] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
/// The rates of the AMR-WB modes by bit position (6600 first).
inline constexpr Rate kWbModeRates[5] = {6600, 8850, 12650, 15850, 23850};

/// The name of the mode of bit `bit` without a leading blank: "12.2" ...
/// "4.75" for AMR (bits 7 to 0), "23.85" ... "6.60" for AMR-WB (bits 4 to 0);
/// "????" for a bit that is no mode of the family.
std::string_view bare_mode_name(int bit, bool wideband);

/// Number of modes in the set, 0 to 8.
int count_modes(ModeSet set);
/// The highest mode of the set as a one-mode set; empty for the empty set.
ModeSet highest_mode(ModeSet set);
/// The lowest mode of the set as a one-mode set; empty for the empty set.
ModeSet lowest_mode(ModeSet set);
/// True when a is not empty and is the lowest n modes of b for some n >= 1:
/// every mode of a is in b, and b has nothing at or below a's highest mode that a lacks.
bool is_lower_subset(ModeSet a, ModeSet b);

}  // namespace tfo
