// SPDX-License-Identifier: MIT
// A list of sides, one a line, as --matrix reads a file of them:
// "LABEL TYPE NUMBER" or "LABEL TYPE ACS SCS MACS OM"; "#" starts a comment.
#pragma once

#include <cstddef>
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

/// What a list of sides holds.
struct SideList {
  std::vector<NamedSide> sides;       ///< in the order of their lines
  std::vector<SideLineError> errors;  ///< in the order of their lines
};

/// The fields of a line: the runs of bytes between blanks, tabs, CR, VT and FF.
std::vector<std::string_view> split_fields(std::string_view line);

/// Reads every line of `text`. Fields are separated by blanks, tabs, CR, VT
/// and FF; a line without fields (after its comment is cut) is skipped. The
/// side is read as the local side of a line is, field by field: "TYPE NUMBER"
/// a preferred configuration of any type, "TYPE ACS SCS MACS OM" written out
/// (AMR and GSM types). A NUMBER or MACS must be a whole number and an OM one
/// character, or the fields fit no format. A bad line's message is the local
/// rejection's text without its bells and last blank and line feed, or
/// "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found N fields".
/// A side whose label an earlier side has is "duplicate label 'A' (first on
/// line N)", and the line gives no side.
SideList read_side_list(std::string_view text);

}  // namespace tfo
