// The whole dialogue: help, then one verdict and report per accepted line,
// then the exit banner.
#pragma once

#include "console/line_input.h"
#include "model/sink.h"

namespace tfo {

/// Runs the dialogue from the input to the sink, with its own record and echo
/// flag, and flushes the sink. Returns the exit status: 0, or 1 after writing
/// "ERROR: cannot read standard input\n" and/or "ERROR: cannot write standard
/// output\n" to standard error when the input failed or the output could not be written.
int run_dialogue(LineInput& in, Sink& sink);

/// Runs the dialogue from one descriptor to two (what the program does with
/// its standard streams) and returns the exit status. Uses about 200 KiB of stack.
int run_console(int in_fd, int out_fd, int err_fd);

}  // namespace tfo
