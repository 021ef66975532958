// SPDX-License-Identifier: MIT
// A list of sides, one a line, as --matrix reads a file of them:
// "LABEL TYPE NUMBER" or "LABEL TYPE ACS SCS MACS OM"; a "#" that begins a
// field starts a comment.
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

/// What a list of sides holds.
struct SideList {
  std::vector<NamedSide> sides;       ///< in the order of their lines
  std::vector<SideLineError> errors;  ///< in the order of their lines
};

/// Whether the byte separates fields: a blank, tab, CR, VT or FF.
constexpr bool is_field_gap(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

/// The fields of a line: the runs of bytes between blanks, tabs, CR, VT and FF.
std::vector<std::string_view> split_fields(std::string_view line);

/// One line of a side or link file.
struct FileLine {
  std::string_view text;  ///< without its line feed and its comment; empty when too long
  std::size_t bytes = 0;  ///< the whole line's, without its line feed
  bool too_long = false;  ///< longer than a line may be (is_too_long, parse/line_limits.h)
};

/// Takes the next line of a side or link file off the front of `text` (with
/// its line feed, if it has one). Its comment begins at a "#" that begins a
/// field (at the start of the line or after a blank, tab, CR, VT or FF):
/// "bsc#1" is a field, "bsc #1" a field and a comment.
FileLine take_file_line(std::string_view& text);

/// Reads every line of `text`, a byte-order mark before the first skipped.
/// Fields are separated by blanks, tabs, CR, VT and FF; a line without
/// fields (after its comment is cut) is skipped. The side is read field by
/// field: "TYPE NUMBER" a preferred configuration of any type, "TYPE ACS SCS
/// MACS OM" written out (AMR and GSM types). A bad line gives no side, and a
/// message that names the field at fault and its value, each value quoted by
/// quoted_text (tfo/text.h), in the words of side_rejection_detail
/// (tfo/parse.h) where a side is refused:
/// - "line too long: N bytes" for a line longer than --batch takes;
/// - "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found N
///   fields" ("found 1 field" for one), or for a type alone "GSM_EFR needs a
///   configuration number (any up to 15)";
/// - "duplicate label 'L' (first on line N)" for a label that an earlier line of
///   three or six fields has, whether that line gave a side or not (the later
///   line is not read further);
/// - "unknown codec type 'T' (valid: ...)", on the first line with fields
///   followed by "; a line of column names starts with '#'";
/// - "FR_AMR needs a configuration number (0 to 15), not 'x'";
///   "FR_AMR has no preferred configuration 99; it has 0 to 15";
/// - "MACS 'four' is no whole number (1 to 8)", "OM 'yes' is neither 'y'
///   nor 'n'", and the words of side_rejection_detail for the rest
///   ("MACS 9 is not 1 to 8", "FR_AMR-WB cannot be written out: ...").
SideList read_side_list(std::string_view text);

}  // namespace tfo
