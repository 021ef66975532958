// SPDX-License-Identifier: MIT
// --network on the command line: the side and link files read, every link
// decided, the plan searched when asked, and the report written to a descriptor.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/matrix_command.h"

namespace tfo {

/// Everything the --network view needs from the command line.
struct NetworkRequest {
  std::string_view sides;  ///< the side file ("-": standard input)
  std::string_view links;  ///< the link file ("-": standard input)
  bool json = false;
  bool html = false;             ///< --html: the report (and plan) as one HTML page
  bool plan = false;             ///< --plan: search for changes
  std::size_t max_changes = 10;  ///< --plan=K
  double plan_seconds = 10;      ///< --plan-time=SECONDS
  unsigned threads = 0;          ///< 0: every core
  ColorMode color = ColorMode::automatic;
};

/// Writes the report (and the plan) to `out_fd` and what is wrong to `err_fd`.
/// Returns 0; 1 after bad lines ("tfo-decide: FILE:LINE: MESSAGE" each, and
/// nothing on `out_fd`) or when the output could not be written; 2 when a file
/// cannot be read or both are standard input.
int run_network(const NetworkRequest& request, int in_fd, int out_fd, int err_fd);

}  // namespace tfo
