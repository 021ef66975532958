// SPDX-License-Identifier: MIT
// The whole dialogue: help, then one verdict and report per accepted line,
// then the exit banner.
#pragma once

#include "console/line_input.h"
#include "console/sink.h"

namespace tfo {

/// Runs the dialogue from the input to the sink, with its own case and echo
/// flag, and flushes the sink. Returns the exit status: 0, or 1 after writing
/// "ERROR: cannot read standard input\n" and/or "ERROR: cannot write standard
/// output\n" to standard error when the input failed or the output could not
/// be written, or after a guard line for a case the decision cannot take.
int run_dialogue(LineInput& in, Sink& sink);

}  // namespace tfo
