// SPDX-License-Identifier: MIT
// The command line: options, file operands, and which way the cases are read
// and answered.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/matrix_command.h"
#include "console/network_command.h"
#include "engine/modes.h"
#include "views/extras.h"

namespace tfo {

/// What the command line asks for.
struct Options {
  bool help = false;     ///< print the usage summary and stop
  bool version = false;  ///< print the version and stop
  OutputMode mode = OutputMode::dialogue;
  bool edit = true;  ///< edit lines with history when both standard streams are terminals
  std::vector<std::string_view> operands;  ///< files to read in order; "-" is standard input
  bool list = false;                       ///< --list: the preferred configurations of types
  bool matrix = false;                     ///< --matrix: the verdicts of every pair of sides
  std::string_view matrix_rows;            ///< --matrix's first argument: the local sides
  std::string_view matrix_columns;         ///< --matrix's second argument: the distant sides
  ColorMode color = ColorMode::automatic;  ///< --color: whether the matrix is coloured
  Extras extras;                           ///< --explain, --suggest
  bool html = false;                       ///< --html: the matrix as one HTML page
  int jobs = 0;  ///< --jobs: threads for a large input file; 0: one per available core

  /// The types --list shows: its arguments, then the operands.
  std::vector<std::string_view> list_types;
  bool csv = false;                ///< --csv: --list or --matrix as CSV
  bool network = false;            ///< --network: every link of a network decided
  std::string_view network_sides;  ///< --network's first argument: the side file
  std::string_view network_links;  ///< --network's second argument: the link file
  bool plan = false;               ///< --plan: the changes that bring the most calls to TFO
  std::size_t max_changes = 10;    ///< --plan=K
  bool plan_time = false;          ///< --plan-time was given
  double plan_seconds = 10;        ///< --plan-time=SECONDS
  Rate min_rate = kKeepRates;      ///< --min-rate=RATE, in thousandths of a kbit/s
  std::string_view write_sides;    ///< --write-sides=FILE: the side file with the plan applied
  std::string_view compare;        ///< --compare=NEW_SIDES: the side file compared with SIDES
  std::size_t first_line = 1;      ///< --first-line: the number of the first line read
  bool strict = false;             ///< --strict: text after the distant side rejects the line
};

/// Reads the arguments in GNU style (options and operands in any order, "--"
/// ending the options, unambiguous prefixes of long options). Stops at the
/// first of --help, --version or a mistake. Returns "" or what is wrong, as in
/// "unrecognized option '--bogus'" or "option '--j' is ambiguous;
/// possibilities: '--json' '--jobs'". --matrix takes two arguments: its own and
/// the word after it, and so does --network. With --list, which may be given
/// more than once, the operands are more types to list. May reorder argv, as
/// getopt does.
std::string parse_options(int argc, char** argv, Options& options);

/// The usage summary --help prints.
std::string_view usage_text();

/// The whole program on the given descriptors: parses the arguments, then
/// runs the dialogue, the batch or the JSON output. Returns the exit status
/// (engine/exit_status.h): 0, 1 when a line was rejected (batch and JSON
/// only) or a line of a file of sides was bad, 2 for a usage error, a file
/// that could not be read, output that could not be written or memory that
/// ran out ("tfo-decide: out of memory" on `err_fd`).
int run_command_line(int argc, char** argv, int in_fd, int out_fd, int err_fd);

}  // namespace tfo
