// SPDX-License-Identifier: MIT
#include <bit>
#include <cstdint>
#include <cstring>

#include "console/side_config.h"
#include "model/mode_set_ops.h"

namespace tfo {

ModeSet parse_mode_string(std::string_view text) {
  if (text.size() != 8) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    // All eight characters at once: byte i of the word is character i.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = kOnes * 0x7f;
    std::uint64_t word;
    std::memcpy(&word, text.data(), 8);
    // 'x' and 'X' differ only in bit 5: both become zero bytes here.
    std::uint64_t x = (word | (kOnes * 0x20)) ^ (kOnes * 'x');
    // Bit 7 of each byte set where the byte is zero (no carry crosses a byte).
    std::uint64_t marks = ~(((x & kLow7) + kLow7) | x) & (kOnes * 0x80);
    // The multiplication moves the mark of byte i to bit 7 - i of the top byte.
    return static_cast<ModeSet>(((marks >> 7) * 0x8040201008040201u) >> 56);
  }
  ModeSet set = 0;
  ModeSet mode = 128;
  for (char c : text) {
    if (c == 'x' || c == 'X') set = static_cast<ModeSet>(set | mode);
    mode = static_cast<ModeSet>(mode >> 1);
  }
  return set;
}

SideCheck apply_explicit_config(Side& side, std::string_view acs_text, std::string_view scs_text,
                                std::int32_t macs, char om) {
  if (is_gsm_type(side.type)) side = Side{side.type};
  if (!is_amr_type(side.type)) return SideCheck::ok;
  side.ACS = parse_mode_string(acs_text);
  if (side.ACS == 0) return SideCheck::ACS_length;
  side.SCS = parse_mode_string(scs_text);
  if (side.SCS == 0) return SideCheck::SCS_length;
  // The radio types of GSM carry at most four modes.
  bool four_mode_type = side.type == FR_AMR || side.type == HR_AMR || side.type == OHR_AMR;
  if (four_mode_type && macs > 4) return SideCheck::MACS_above_4;
  if (macs < 1 || macs > 8) return SideCheck::MACS_range;
  side.MACS = macs;
  if (om == 'y') {
    side.OM = 1;
  } else if (om == 'n') {
    side.OM = 0;
  } else {
    return SideCheck::OM;
  }
  if ((side.ACS & ~side.SCS) != 0) return SideCheck::ACS_not_in_SCS;
  if (side.MACS < count_modes(side.ACS)) return SideCheck::too_many_modes;
  // HR_AMR never carries 12.2 or 10.2.
  if (side.type == HR_AMR && (side.SCS > 63 || side.ACS > 63)) return SideCheck::HR_AMR_modes;
  return SideCheck::ok;
}

}  // namespace tfo
