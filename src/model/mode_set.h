// Mode sets: which codec modes an ACS, SCS or computed set holds.
//
// A ModeSet is one bit per mode, the highest mode in the highest bit. For AMR
// sets bit 7 is 12.2 kbit/s down to bit 0 at 4.75; for AMR-WB sets bit 4 is
// 23.85 down to bit 0 at 6.60. A single mode is a set with one bit, so modes
// compare as numbers: a larger value is a higher mode, 0 is below them all.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/sink.h"

namespace tfo {

/// Set of codec modes, one bit per mode.
using ModeSet = std::uint8_t;

/// The eight AMR modes, named by their rates.
inline constexpr ModeSet kAmr12_2 = 128;
inline constexpr ModeSet kAmr10_2 = 64;
inline constexpr ModeSet kAmr7_95 = 32;
inline constexpr ModeSet kAmr7_40 = 16;
inline constexpr ModeSet kAmr6_70 = 8;
inline constexpr ModeSet kAmr5_90 = 4;
inline constexpr ModeSet kAmr5_15 = 2;
inline constexpr ModeSet kAmr4_75 = 1;

/// {12.65, 8.85, 6.60}: the AMR-WB set every wideband configuration shares.
inline constexpr ModeSet kWbBasic = 7;
/// All five AMR-WB modes.
inline constexpr ModeSet kWbAll = 31;

/// Names of the AMR modes by bit position, 4 characters each ("4.75" first).
inline constexpr std::string_view kAmrModeNames[8] = {"4.75", "5.15", "5.90", "6.70",
                                                      "7.40", "7.95", "10.2", "12.2"};
/// Names of the AMR-WB modes by bit position, 5 characters each (" 6.60" first).
inline constexpr std::string_view kWbModeNames[5] = {" 6.60", " 8.85", "12.65", "15.85", "23.85"};

/// The 4-character name of one AMR mode ("12.2" ... "4.75"); for any other value,
/// writes "ERROR in Codec Mode ()\n" to standard error and returns "????".
std::string_view amr_mode_name(ModeSet mode, Sink& sink);
/// The 5-character name of one AMR-WB mode ("23.85" ... " 6.60"); for any other
/// value, writes "ERROR in WB Codec Mode ()\n" to standard error and returns "????".
std::string_view wb_mode_name(ModeSet mode, Sink& sink);

}  // namespace tfo
