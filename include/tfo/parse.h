// SPDX-License-Identifier: MIT
// Reading a case from an input line, as the dialogue does: the three line
// formats, the preferred configurations and the checks of written-out sides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

/// The set an 8-character mode string describes, as a written-out side reads
/// its ACS and SCS: "x" or "X" for a mode present, any other character for one
/// absent, 12.2 first ("x--x-x-x"); the empty set for a text of another length.
ModeSet parse_mode_string(std::string_view text);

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

/// What the dialogue does with a line, by its first word.
enum class LineCommand : std::uint8_t {
  none,     ///< no command: the dialogue reads the line as a case (parse_case)
  comment,  ///< ";": a comment, which the dialogue answers with nothing
  exit,     ///< "e": the dialogue ends
  help,     ///< "h": the dialogue prints its help text again
};

/// The command of `line` as the dialogue's first line, or a line after one
/// that is no comment: its first word ";", "e" or "h", exactly. (After a
/// comment line, the dialogue takes a line without a word for a comment too;
/// --batch and --json also skip blank lines and those whose first word begins
/// with "#".)
LineCommand line_command(std::string_view line);

/// One side read from a line, or why the text is none.
struct ParsedSide {
  Rejection rejection = Rejection::none;
  Side value;  ///< the side, when `rejection` is none
  /// Bytes of the text up to the end of the side's last field, when `rejection` is none.
  std::size_t length = 0;

  /// True when the text is a side.
  explicit operator bool() const { return rejection == Rejection::none; }
};

/// Reads one side as the local side of a line reads it: "TYPE N" (a preferred
/// configuration) or "TYPE ACS SCS MACS OM" (written out, AMR and GSM types
/// only). A rejection is the local one the same fields give in a whole line;
/// text that fits neither form is not_supported. Fields beyond are ignored.
ParsedSide parse_side(std::string_view text);

/// Reads one side as parse_side does, but the side must be the whole text:
/// anything but whitespace after its last field makes it not_supported.
ParsedSide parse_whole_side(std::string_view text);

/// Why the line is no case, in words that name the value at fault and what
/// it may be, after the side it is on: "local side: FR_AMR has no preferred
/// configuration 99; it has 0 to 15", "distant side: MACS 9 is above 4, the
/// most FR_AMR carries". For programs that show what to change; the dialogue
/// prints rejection_text, which stays as it is. "" for a line that is a case.
std::string rejection_detail(std::string_view line);

/// The same for parse_whole_side's reading of the text, without the side's
/// name ("FR_AMR has no preferred configuration 99; it has 0 to 15"); text
/// after the side is named too. "" for a text that is a side.
std::string side_rejection_detail(std::string_view text);

}  // namespace tfo
