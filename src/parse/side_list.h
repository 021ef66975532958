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
  std::size_t line = 0;  ///< its line in the file, from 1; 0 when it has none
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

/// How the fields of a file's lines are separated: blanks, or a spreadsheet's
/// comma or semicolon (CSV).
struct FieldFormat {
  char separator = ' ';  ///< ' ' for blanks, tabs, CR, VT and FF; else ',' or ';'
};

/// The format of a file from its first line with fields (after a byte-order
/// mark and the comment lines): CSV when that line is one field by blanks,
/// or begins with a double quote, and holds a comma or a semicolon outside
/// double quotes, the first of which is its separator.
FieldFormat field_format(std::string_view text);

/// The fields of a CSV line (RFC 4180, on one line): separated by
/// `separator`; a field in double quotes may hold the separator and blanks,
/// and "" stands for a double quote in it; an unquoted field loses the blanks
/// around it; empty fields at the end of the line are dropped (spreadsheets
/// pad rows), and a line of empty fields has none. False when a quoted field
/// is not closed on its line.
bool split_csv_fields(std::string_view line, char separator, std::vector<std::string>& fields);

/// The fields of a file's line in its format, as views into `line` or into
/// `storage`; false, with no fields, for a quoted CSV field left open.
bool file_fields(std::string_view line, const FieldFormat& format,
                 std::vector<std::string>& storage, std::vector<std::string_view>& fields);

/// What a CSV line with a quoted field left open says.
inline constexpr std::string_view kOpenQuote = "a quoted field is not closed on its line";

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
/// A file saved from a spreadsheet as CSV (field_format) is read field by
/// field in the same way; its first line with fields is a header row, and
/// skipped, when its second field is no type name and none of its fields is
/// a whole number ("label,type,number").
SideList read_side_list(std::string_view text);

}  // namespace tfo
