// SPDX-License-Identifier: MIT
// The answer loop (engine/answer_loop.h) of each output mode, made once for a
// whole run on one thread or for each worker of the answers in blocks, the
// buffers it runs over, and the last words of a run.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/answer_loop.h"
#include "engine/answers.h"
#include "engine/line_input.h"
#include "engine/modes.h"
#include "engine/sink.h"

namespace tfo {

/// What the answers look like.
struct AnswerMode {
  OutputMode output = OutputMode::dialogue;
  Extras extras;
  /// The number of the first line read, in every SOURCE:LINE of the answers.
  std::size_t first_line = 1;
  /// For scripts: text after the distant side rejects the line (--strict).
  bool strict = false;
};

/// A reader and a sink, about 192 KiB: the buffers of one thread's answers.
/// Keep them on the heap, not on the stack.
struct Console {
  LineInput in;
  Sink sink;
};

/// A Console with its buffers left uninitialised, as
/// std::make_unique_for_overwrite leaves them (spelt out because the C++
/// library emscripten 3.1.6 ships lacks it). Throws std::bad_alloc.
std::unique_ptr<Console> new_console();

/// The output policy of each mode, set up once from the mode.
class ModeLoop {
 public:
  explicit ModeLoop(const AnswerMode& mode);

  /// Runs the mode's answer loop (answer_lines) on `in` into `sink` from
  /// `state`; `first` prints the dialogue's help text first.
  LoopEnd run(LineInput& in, Sink& sink, LoopState& state, bool first);

 private:
  DialogueAnswers dialogue;
  BatchAnswers batch;
  JsonAnswers json;
  OutputMode output;
};

/// What a run answers last, once its loop ended with `end`: after a guard line
/// only a flush; else the dialogue's exit banner, or nothing for scripts, and
/// the messages of a failed read (`input`) or a failed write. Returns the
/// run's exit status (engine/exit_status.h); `rejected` says a line was rejected.
int finish_answers(Sink& sink, const AnswerMode& mode, LoopEnd end, const InputEnd& input,
                   bool rejected);

}  // namespace tfo
