// SPDX-License-Identifier: MIT
// The values a TFO case is made of: codec types, mode sets, one side's
// configuration, and a case of a local and a distant side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tfo {

/// Codec type of one side, in three families: the AMR types (HR_AMR to
/// OHR_AMR), the AMR-WB types (FR_AMR_WB to UMTS_AMR_WB) and the GSM types.
/// Values are compared only for equality; any other value is no type.
enum CodecType : std::int32_t {
  HR_AMR = 0,
  FR_AMR = 1,
  UMTS_AMR = 2,
  UMTS_AMR_2 = 3,
  OHR_AMR = 4,
  FR_AMR_WB = 5,
  OHR_AMR_WB = 6,
  OFR_AMR_WB = 7,
  UMTS_AMR_WB = 8,
  GSM_EFR = 9,
  GSM_FR = 10,
  GSM_HR = 11,
};

/// True for the narrowband adaptive types HR_AMR, FR_AMR, UMTS_AMR, UMTS_AMR_2, OHR_AMR.
constexpr bool is_amr_type(CodecType t) { return t >= HR_AMR && t <= OHR_AMR; }
/// True for the wideband types FR_AMR-WB, OHR_AMR-WB, OFR_AMR-WB, UMTS_AMR-WB.
constexpr bool is_wb_type(CodecType t) { return t >= FR_AMR_WB && t <= UMTS_AMR_WB; }
/// True for the single-rate types GSM_EFR, GSM_FR, GSM_HR, which have no mode sets.
constexpr bool is_gsm_type(CodecType t) { return t >= GSM_EFR && t <= GSM_HR; }

/// The printed name, 11 characters ("FR_AMR-WB  ", "UMTS_AMR-WB"), as in the
/// report; "????????????" for a value that is no type.
std::string_view codec_type_name(CodecType type);

/// Set of codec modes, one bit per mode, the highest mode in the highest bit:
/// for AMR sets 12.2 kbit/s is bit 7 down to 4.75 in bit 0; for AMR-WB sets
/// 23.85 is bit 4 down to 6.60 in bit 0. A single mode is a set with one bit,
/// so modes compare as numbers.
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

/// The five AMR-WB modes.
inline constexpr ModeSet kWb23_85 = 16;
inline constexpr ModeSet kWb15_85 = 8;
inline constexpr ModeSet kWb12_65 = 4;
inline constexpr ModeSet kWb8_85 = 2;
inline constexpr ModeSet kWb6_60 = 1;
/// {12.65, 8.85, 6.60}: the AMR-WB set every wideband configuration shares.
inline constexpr ModeSet kWbBasic = 7;
/// All five AMR-WB modes.
inline constexpr ModeSet kWbAll = 31;

/// The 4-character name of one AMR mode ("12.2" ... "4.75"); "????" for a set
/// that is not exactly one mode.
std::string_view amr_mode_name(ModeSet mode);
/// The 5-character name of one AMR-WB mode ("23.85" ... " 6.60"); "????" for a
/// set that is not exactly one of the five modes.
std::string_view wb_mode_name(ModeSet mode);
/// The set as a line writes it: "x" for a mode present, "-" for one absent,
/// highest mode first; 8 characters ("x--x-x-x"), or with `wideband` the 5 of
/// the AMR-WB modes ("--xxx"). Bits above the family's modes are not shown.
std::string mode_marks(ModeSet set, bool wideband = false);

/// A bit rate in thousandths of a kbit/s, an integer so that it adds and
/// prints exactly: 12.2 kbit/s is 12200, 7.40 is 7400, 23.85 is 23850.
using Rate = std::int32_t;

/// The rate of one mode as its name gives it: 12200 (12.2) down to 4750
/// (4.75) for AMR, 23850 (23.85) down to 6600 (6.60) for AMR-WB; 0 for a set
/// that is not exactly one mode of the family.
Rate mode_rate(ModeSet mode, bool wideband);
/// The rate of the highest mode of the set; 0 for the empty set.
Rate highest_mode_rate(ModeSet set, bool wideband);
/// A rate (not negative; a negative one is taken as 0) in kbit/s as the mode
/// names write it, and as a JSON number: the whole part, a point, then the
/// thousandths without trailing zeros but at least two decimals below 10
/// kbit/s and one above ("7.40", "4.75", "12.2", "23.85", "13.0", "11.873").
std::string rate_text(Rate rate);
/// Appends rate_text(rate) to `out`.
void append_rate_text(std::string& out, Rate rate);
/// The fixed rate of a GSM type's one codec: 13000 for GSM_FR, 12200 for
/// GSM_EFR, 5600 for GSM_HR; 0 for every other type.
Rate gsm_rate(CodecType type);

/// One side's configuration. A GSM side has no sets: ACS and SCS empty, MACS 1,
/// OM 0. An AMR side has a non-empty ACS within its SCS, at most MACS modes,
/// MACS 1 to 8 (1 to 4 for FR_AMR, HR_AMR, OHR_AMR), and on HR_AMR neither
/// 12.2 nor 10.2. An AMR-WB side is one of its type's preferred configurations.
/// `validate` (tfo/decide.h) tells whether a hand-made side is such a one.
struct Side {
  CodecType type = GSM_FR;
  ModeSet ACS = 0;  ///< Active Codec Set: the modes in use
  ModeSet SCS = 0;  ///< Supported Codec Set: the modes the side could use
  /// Largest number of modes an ACS may have.
  std::int32_t MACS = 1;
  /// 1 when the side may modify its configuration, 0 when it may not. An
  /// integer as the field is in the domain; no other value is a configuration.
  std::int32_t OM = 0;

  /// Equal when every field is equal. Written out, not defaulted, so that the
  /// header compiles as C++17 too.
  friend bool operator==(const Side& a, const Side& b) {
    return a.type == b.type && a.ACS == b.ACS && a.SCS == b.SCS && a.MACS == b.MACS && a.OM == b.OM;
  }
  friend bool operator!=(const Side& a, const Side& b) { return !(a == b); }
};

/// One case: the local and the distant side.
struct Case {
  Side local;
  Side distant;

  friend bool operator==(const Case& a, const Case& b) {
    return a.local == b.local && a.distant == b.distant;
  }
  friend bool operator!=(const Case& a, const Case& b) { return !(a == b); }
};

/// The preferred configuration `number` of the type, as a line gives it with
/// that number, or nothing when the type has no configuration of that number.
/// GSM types take any number up to 15, negative ones too.
std::optional<Side> preferred_side(CodecType type, std::int32_t number);

}  // namespace tfo
