// SPDX-License-Identifier: MIT
// Setting one side of a case from the written-out fields of an input line:
// ACS, SCS, MACS and OM.
#pragma once

#include <cstdint>
#include <string_view>

#include "tfo/parse.h"
#include "tfo/types.h"

namespace tfo {

/// The checks of a written-out side, in the order they run.
enum class SideCheck : std::uint8_t {
  ok,
  ACS_length,  ///< the ACS is not 8 characters or names no mode
  SCS_length,
  MACS_above_4,  ///< FR_AMR, HR_AMR and OHR_AMR carry at most four modes
  MACS_range,    ///< not 1 to 8
  OM,            ///< not 'y' or 'n'
  ACS_not_in_SCS,
  too_many_modes,  ///< more modes in the ACS than MACS
  HR_AMR_modes,    ///< 12.2 or 10.2 on HR_AMR
};

/// Checks a written-out side whose type is already stored, in a fixed order,
/// and fills it. A GSM side becomes the GSM configuration whatever the fields
/// say; an AMR-WB side is left untouched (no line writes one out).
SideCheck apply_explicit_config(Side& side, std::string_view acs_text, std::string_view scs_text,
                                std::int32_t macs, char om);

/// The rejection a failed check gives on the local or the distant side.
constexpr Rejection side_rejection(SideCheck check, bool distant) {
  if (check == SideCheck::ok) return Rejection::none;
  int first =
      static_cast<int>(distant ? Rejection::distant_ACS_length : Rejection::local_ACS_length);
  return static_cast<Rejection>(first + static_cast<int>(check) - 1);
}
static_assert(side_rejection(SideCheck::HR_AMR_modes, false) == Rejection::local_HR_AMR_modes);
static_assert(side_rejection(SideCheck::HR_AMR_modes, true) == Rejection::distant_HR_AMR_modes);

}  // namespace tfo
