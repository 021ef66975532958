// SPDX-License-Identifier: MIT
// Reading a case from an input line, as the dialogue does: the three line
// formats, the preferred configurations and the checks of written-out sides.
#pragma once

#include <cstdint>
#include <string_view>

#include "tfo/types.h"

namespace tfo {

/// Why a line is no case: one enumerator per message the tool prints for it.
/// `rejection_text` (tfo/text.h) gives the message's exact bytes.
enum class Rejection : std::uint8_t {
  none,
  not_supported,  ///< the line fits none of the three formats
  unknown_local_type,
  unknown_distant_type,
  local_type_not_allowed,  ///< AMR-WB or unknown name where the sets are written out
  distant_type_not_allowed,
  local_preferred_not_allowed,  ///< a number the local type has no configuration for
  distant_preferred_not_allowed,
  // The checks of a written-out side, in the order they run.
  local_ACS_length,
  local_SCS_length,
  local_MACS_above_4,
  local_MACS_range,
  local_OM,
  local_ACS_not_in_SCS,
  local_too_many_modes,
  local_HR_AMR_modes,
  distant_ACS_length,
  distant_SCS_length,
  distant_MACS_above_4,
  distant_MACS_range,
  distant_OM,
  distant_ACS_not_in_SCS,
  distant_too_many_modes,
  distant_HR_AMR_modes,
};

/// A case read from a line, or why the line is none.
struct ParsedCase {
  Rejection rejection = Rejection::none;
  Case value;  ///< the case, when `rejection` is none
  /// When the line is a case: the text after its last field, without the
  /// whitespace around it, which the reader ignores ("0" in "FR_AMR 12 HR_AMR
  /// 1 0"); empty when there is none. A view into the line given.
  std::string_view ignored;

  /// True when the line is a case.
  explicit operator bool() const { return rejection == Rejection::none; }
};

/// Reads one line in any of the three formats ("TYPE N TYPE N", "TYPE N TYPE
/// ACS SCS MACS OM", "TYPE ACS SCS MACS OM TYPE ACS SCS MACS OM"), exactly as
/// the dialogue reads a line that is no comment or command. Fields beyond the
/// format's are ignored (and named in `ignored`); a line feed may end the line. (The dialogue takes
/// a line of more than 254 bytes in pieces of 254, each read as a line.)
ParsedCase parse_case(std::string_view line);

/// One side read from a line, or why the text is none.
struct ParsedSide {
  Rejection rejection = Rejection::none;
  Side value;  ///< the side, when `rejection` is none

  /// True when the text is a side.
  explicit operator bool() const { return rejection == Rejection::none; }
};

/// Reads one side as the local side of a line reads it: "TYPE N" (a preferred
/// configuration) or "TYPE ACS SCS MACS OM" (written out, AMR and GSM types
/// only). A rejection is the local one the same fields give in a whole line;
/// text that fits neither form is not_supported. Fields beyond are ignored.
ParsedSide parse_side(std::string_view text);

}  // namespace tfo
