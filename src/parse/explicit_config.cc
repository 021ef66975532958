// SPDX-License-Identifier: MIT
#include <cstdint>

#include "model/mode_set_ops.h"
#include "parse/byte_paths.h"
#include "parse/side_config.h"

namespace tfo {

// Gives 0 both for a wrong length and for eight characters without an x, so callers need a single
// test. "-----x-x" gives 4 + 1 = 5.
ModeSet parse_mode_string(std::string_view text) {
  if (text.size() != 8) return 0;
  return kModeStringByWord ? mode_string_word(text.data()) : mode_string_plain(text.data());
}

// The caller sets side.type first. Fields are written as they pass, so after a failure the side is
// partly filled.
SideCheck apply_explicit_config(Side& side, std::string_view acs_text, std::string_view scs_text,
                                std::int32_t macs, char om) {
  // A GSM side keeps only its type; its other fields are accepted unread.
  if (is_gsm_type(side.type)) side = Side{side.type};
  if (!is_amr_type(side.type)) return SideCheck::ok;
  side.ACS = parse_mode_string(acs_text);
  if (side.ACS == 0) return SideCheck::ACS_length;
  side.SCS = parse_mode_string(scs_text);
  if (side.SCS == 0) return SideCheck::SCS_length;
  // The radio types of GSM carry at most four modes.
  bool four_mode_type = side.type == FR_AMR || side.type == HR_AMR || side.type == OHR_AMR;
  // Tested before the general range, so 9 on FR_AMR reports MACS_above_4, while 0 falls through to
  // MACS_range.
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
