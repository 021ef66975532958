// SPDX-License-Identifier: MIT
// A network read from its two files, or built from values and checked as the
// files are: the sides by label, the links with their calls, or every line
// at fault.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tfo/network.h"

namespace tfo {

/// Reads a number of calls: decimal digits, optionally a point and one to
/// three more digits ("12", "12.5", "0.125", "007"); nothing for any other
/// text (a sign, an exponent, a fourth decimal, a value above 10^9).
std::optional<Calls> parse_calls(std::string_view text);

/// Calls written as a JSON number and as the text view prints them: the whole
/// part without leading zeros, then a point and the decimals without trailing
/// zeros when there are any ("12", "12.5", "0.125").
std::string calls_text(Calls calls);

/// What is wrong with one line of an input. `text` gives it as the tool prints it.
struct NetworkError {
  std::string file;      ///< the name the file was given by ("sides", "links" from values)
  std::size_t line = 0;  ///< from 1
  std::string message;   ///< "unknown label 'X'", ...
  /// For a file that could not be read (line 0): the system's error number
  /// (errno: ENOENT, EISDIR, EACCES, ...), whose text `message` is; else 0.
  int system_error = 0;

  /// "FILE:LINE: MESSAGE", without a line feed, the file's name shown by
  /// printable_text (tfo/text.h).
  std::string text() const;
};

/// A network read, or every reason it is none.
struct NetworkRead {
  Network network;                   ///< complete only when `errors` is empty
  std::vector<NetworkError> errors;  ///< the side file's first, each file's by line

  /// True when the network was read without an error.
  explicit operator bool() const { return errors.empty(); }
};

/// Reads a network from the texts of its two files, named `sides_file` and
/// `links_file` in the errors. In both, a byte-order mark before the first
/// line is skipped, a "#" that begins a field starts a comment ("bsc#1" is a
/// label, "bsc #1" a label and a comment), a line without fields is skipped,
/// fields are separated by blanks, tabs, CR, VT and FF, and a line longer
/// than --batch takes (more than 253 bytes before its line feed) is the
/// error "line too long: N bytes", never quoted. Messages quote a label or
/// a value by quoted_text (tfo/text.h): control bytes escaped, a long one
/// cut ("'1234567…' (100000000 bytes)"). Either file may be saved from a
/// spreadsheet as CSV, found from its first line with fields (one field by
/// blanks that holds a comma or a semicolon outside double quotes, the first
/// being the separator): fields as RFC 4180 quotes them, on one line, CRLF or
/// LF, empty cells at the end of a row dropped, and a header row first when
/// it is one (the side file's: no type where the type goes and no number;
/// the link file's: a third field that is no number of calls, or no label
/// among the first two); "a quoted field is not closed on its line".
/// The side file is one side a line, as --matrix reads it ("LABEL TYPE NUMBER"
/// or "LABEL TYPE ACS SCS MACS OM"); a bad side's message names the field at
/// fault and its value ("MACS 9 is not 1 to 8", "HR_AMR has no preferred
/// configuration 7; it has 0 to 5 and 8 to 10"), a label given twice is
/// "duplicate label 'A' (first on line N)". The link file is "LOCAL DISTANT
/// [CALLS]" a line, 1 call when CALLS is left out. Its messages:
/// "expected LOCAL DISTANT [CALLS], found N fields",
/// "unknown label 'X'" (the local label first when both are unknown, one error
/// a line), "bad number of calls 'T' (a non-negative decimal, at most 3
/// decimals and 10^9)", and once, at the link whose calls take the sum of
/// the links' calls past kMaxTotalCalls, "calls add up to more than 10^12 in
/// all (the most a network may carry)". While the side file has errors,
/// unknown labels are not reported: they may be those of the refused lines.
/// Empty texts give an empty network. The link file is read on `threads`
/// threads (0 means one per processor this process may run on); the network
/// and the errors are the same whatever the number.
NetworkRead read_network(std::string_view sides_file, std::string_view sides_text,
                         std::string_view links_file, std::string_view links_text,
                         unsigned threads = 1);

/// The same from the files at these paths. A file that cannot be read, a
/// directory too, is one error on line 0 with the system's reason ("No such
/// file or directory", "Is a directory") and its `system_error`.
NetworkRead load_network(const std::string& sides_path, const std::string& links_path);

/// A link given by its labels, for build_network.
struct LabelledLink {
  std::string local;
  std::string distant;
  Calls calls = 1000;
};

/// A network from values, checked as read_network checks files: errors name
/// the file "sides" or "links" and the line is the element's position from 1
/// (the sides' `line` fields are set to it).
/// A side that does not validate gets side_error_text's words for its problem
/// (tfo/parse.h: "MACS 9 is above 4, the most FR_AMR carries"), a label that
/// no line of a side file could give (empty, holding a
/// blank or a line feed, or beginning with "#") "bad label 'L'", a negative
/// or too large number of calls "bad number of calls 'T' ...", calls that
/// add up to more than kMaxTotalCalls "calls add up to more than 10^12 in
/// all ..." at the link that takes them past it.
NetworkRead build_network(const std::vector<NetworkSide>& sides,
                          const std::vector<LabelledLink>& links);

}  // namespace tfo
