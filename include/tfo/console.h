// SPDX-License-Identifier: MIT
// The whole interactive dialogue: help, then a verdict and a table for each
// accepted line, until the end of input or "e", then the exit banner.
#pragma once

#include <string>
#include <string_view>

namespace tfo {

/// Runs the dialogue from one descriptor to two, as tfo-decide does with its
/// standard streams, and returns the exit status: 0, or 2 after a read error
/// ("ERROR: cannot read standard input\n" on `err_fd`, after the banner) or
/// when `out_fd` could not be written ("tfo-decide: cannot write standard
/// output\n").
int run_console(int in_fd, int out_fd, int err_fd);

/// Runs the dialogue on input held in memory and appends what it prints to
/// `out` and `err`. Returns the exit status, 0, or 2 when a guard stopped it.
int run_dialogue(std::string_view input, std::string& out, std::string& err);

}  // namespace tfo
