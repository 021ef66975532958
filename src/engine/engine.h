// SPDX-License-Identifier: MIT
// The answering engine's entry points: every line of the input answered in
// order, in any output mode, on one thread or on several. On several threads
// the input is cut into blocks of whole lines, workers answer the blocks with
// the same loop as one thread, and the answers are written in input order:
// byte for byte what one thread prints (engine/block_answers.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/block_answers.h"
#include "engine/line_input.h"
#include "engine/mode_loop.h"
#include "engine/modes.h"
#include "engine/sink.h"

namespace tfo {

/// Answers every line of `in` on this thread and flushes the sink. The
/// dialogue prints its help first and its exit banner last. Returns the exit
/// status (engine/exit_status.h): 2 after a read or write error (reported on
/// standard error), a named source that could not be read, or a guard line
/// for a case the decision cannot take; else, for scripts, 1 when a line was
/// rejected; else 0. After "e"
/// on a seekable standard input, its offset is left just after the "e" line.
int answer_all(LineInput& in, Sink& sink, const AnswerMode& mode);

/// Whether the lines of `in_fd` may be answered in blocks: more than one job,
/// standard output no pipe or socket, standard output and standard error
/// separate or sharing one buffer (a terminal on standard error, or one file
/// through two descriptions, is left to one thread), and the input a regular
/// file of at least `plan.min_input` bytes, a pipe or a socket.
bool blocks_fit(int in_fd, const Sink& sink, const BlockPlan& plan);

/// Answers the lines of the descriptor as answer_all does, in blocks on
/// `plan.jobs` threads. At most `plan.jobs * plan.blocks_per_job` blocks are
/// held at a time. A pipe is read as its bytes come: what has come is
/// answered and written before the engine waits for more. After "e" nothing
/// more is answered and, on a seekable descriptor, its offset is left just
/// after the "e" line.
int answer_in_blocks(int in_fd, Sink& sink, const AnswerMode& mode, const BlockPlan& plan);

/// The same on bytes in memory, for tests: the bytes are cut into blocks as
/// a file would be.
int answer_in_blocks(std::string_view input, Sink& sink, const AnswerMode& mode,
                     const BlockPlan& plan);

}  // namespace tfo
