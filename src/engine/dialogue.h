// SPDX-License-Identifier: MIT
// The whole dialogue: help, then one verdict and report per accepted line,
// then the exit banner.
#pragma once

#include "engine/line_input.h"
#include "engine/modes.h"
#include "engine/sink.h"
#include "tfo/decide.h"
#include "tfo/types.h"

namespace tfo {

/// The console's buffers, about 192 KiB: keep them on the heap
/// (std::make_unique_for_overwrite), not on the stack.
struct Console {
  LineInput in;
  Sink sink;
};

/// Reads every line and answers it in the given mode: the dialogue (help,
/// prompts, echo after the first comment, verdicts and tables, banner), the
/// batch answers or the JSON objects (see run_batch). Returns the exit status.
/// With `extras`, each verdict is followed by its explanation and/or the
/// suggested changes.
int run_session(LineInput& in, Sink& sink, OutputMode mode, Extras extras = {});

/// Runs the dialogue from the input to the sink, with its own case and echo
/// flag, and flushes the sink. Returns the exit status: 0, or 1 after writing
/// "ERROR: cannot read standard input\n" and/or "ERROR: cannot write standard
/// output\n" to standard error when the input failed or the output could not
/// be written, or after a guard line for a case the decision cannot take.
/// With `extras` (not null), each table is followed by what it asks for.
int run_dialogue(LineInput& in, Sink& sink, const Extras* extras = nullptr);

/// The dialogue's end, wherever its lines were answered: the exit banner,
/// then the read and write errors on standard error. Returns the exit status.
int finish_dialogue(Sink& sink, bool input_failed);

}  // namespace tfo
