// SPDX-License-Identifier: MIT
// Reading a case from an input line, as the dialogue does: the three line
// formats, the preferred configurations and the checks of written-out sides;
// and the words that name what is wrong with a rejected line or side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tfo/text.h"
#include "tfo/types.h"

namespace tfo {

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

/// "unknown codec type 'NAME' (valid: ...)", every input name listed in order:
/// what the tool says of a type name it does not know.
std::string unknown_type_message(std::string_view name);

/// What keeps a hand-made side from being one that some line gives (see
/// Side and validate), naming the value at fault: for a narrowband AMR side
/// an empty set, or the words side_rejection_detail gives for its side_text
/// ("ACS {12.2 4.75} has 2 modes, more than MACS 1"); for an AMR-WB side that it is none of its
/// type's preferred configurations, for a GSM side that it has no mode sets.
/// "" for a side some line gives.
std::string side_error_text(const Side& side);

}  // namespace tfo
