// SPDX-License-Identifier: MIT
// --network on the command line: the side and link files read, every link
// decided, the plan searched when asked, and the report written to a descriptor.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/matrix_command.h"
#include "tfo/network.h"

namespace tfo {

/// Everything the --network view needs from the command line.
struct NetworkRequest {
  std::string_view sides;  ///< the side file ("-": standard input)
  std::string_view links;  ///< the link file ("-": standard input)
  bool json = false;
  bool html = false;             ///< --html: the report (and plan) as one HTML page
  bool csv = false;              ///< --csv: the links, or with --plan the changes, as CSV
  bool plan = false;             ///< --plan: search for changes
  std::size_t max_changes = 10;  ///< --plan=K
  double plan_seconds = 10;      ///< --plan-time=SECONDS
  Rate min_rate = kKeepRates;    ///< --min-rate=RATE
  std::string_view write_sides;  ///< --write-sides=FILE: "" for none
  std::string_view compare;      ///< --compare=NEW_SIDES: "" for none
  unsigned threads = 0;          ///< 0: every core
  ColorMode color = ColorMode::automatic;
};

/// Writes the report (and the plan) to `out_fd` and what is wrong to `err_fd`.
/// Returns 0; 1 after bad lines ("tfo-decide: FILE:LINE: MESSAGE" each, and
/// nothing on `out_fd`) or when the output could not be written; 2 when a file
/// cannot be read or both are standard input, or the file of --write-sides
/// names an input (before anything is read) or cannot be written
/// ("tfo-decide: FILE: REASON", after the report). With `compare` the report
/// is the comparison of the two side files, each read with the link file; a
/// bad line of either is refused as above.
int run_network(const NetworkRequest& request, int in_fd, int out_fd, int err_fd);

}  // namespace tfo
