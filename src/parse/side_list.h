// SPDX-License-Identifier: MIT
// A list of sides, one a line, as --matrix reads a file of them:
// "LABEL TYPE NUMBER" or "LABEL TYPE ACS SCS MACS OM"; "#" starts a comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tfo/types.h"

namespace tfo {

/// A side with the label it is shown by.
struct NamedSide {
  std::string label;
  Side side;
};

/// A line of the list that gives no side: its number, from 1, and what is wrong.
struct SideLineError {
  std::size_t line_number;
  std::string message;
};

/// Which side of a case a list's sides stand for: the rows of a matrix are
/// local sides, its columns distant ones. A bad line's message names it.
enum class ListSide : std::uint8_t { local, distant };

/// What a list of sides holds.
struct SideList {
  std::vector<NamedSide> sides;       ///< in the order of their lines
  std::vector<SideLineError> errors;  ///< in the order of their lines
};

/// The fields of a line: the runs of bytes between blanks, tabs, CR, VT and FF.
std::vector<std::string_view> split_fields(std::string_view line);

/// Takes the next line of a side or link file off the front of `text` (with
/// its line feed, if it has one) and returns it without the line feed and
/// without its comment, from a "#" on.
std::string_view take_file_line(std::string_view& text);

/// Reads every line of `text`. Fields are separated by blanks, tabs, CR, VT
/// and FF; a line without fields (after its comment is cut) is skipped. The
/// side is read as the local or the distant side of a line is (`side`), field
/// by field: "TYPE NUMBER" a preferred configuration of any type, "TYPE ACS
/// SCS MACS OM" written out (AMR and GSM types). A NUMBER or MACS must be a
/// whole number and an OM one character, or the fields fit no format. A bad
/// line gives no side; its message is one of
/// - the rejection's text for that side, without its bells and last blank and
///   line feed ("ERROR: unknown distant codec type");
/// - "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found N
///   fields" ("found 1 field" for one);
/// - "duplicate label 'L' (first on line N)" for a label that an earlier line of
///   three or six fields has, whether that line gave a side or not (the later
///   line is not read further).
SideList read_side_list(std::string_view text, ListSide side = ListSide::local);

}  // namespace tfo
