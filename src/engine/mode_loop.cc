// SPDX-License-Identifier: MIT
#include "engine/mode_loop.h"

#include "engine/exit_status.h"
#include "model/inline.h"

namespace tfo {
namespace {

// The loop on one input, in the mode's layout. Flattened, so that the
// reader, the decision and the report are inlined into each mode's loop:
// left to itself, with three callers each, GCC inlined them into none, and
// the dialogue ran 15% more instructions a line (callgrind, 100,000 accepted
// lines: 119.9 M against 105.4 M flattened).
template <class Answers>
TFO_FLATTEN LoopEnd answer_with(LineInput& in, Sink& sink, Answers& answers, LoopState& state,
                                bool first) {
  return answer_lines(in, sink, answers, state, first);
}

}  // namespace

std::unique_ptr<Console> new_console() { return std::unique_ptr<Console>(new Console); }

ModeLoop::ModeLoop(const AnswerMode& mode) : output(mode.output) {
  dialogue.extras = batch.extras = json.extras = mode.extras;
  batch.strict = json.strict = mode.strict;
}

LoopEnd ModeLoop::run(LineInput& in, Sink& sink, LoopState& state, bool first) {
  switch (output) {
    case OutputMode::batch:
      return answer_with(in, sink, batch, state, first);
    case OutputMode::json:
      return answer_with(in, sink, json, state, first);
    case OutputMode::dialogue:
      break;
  }
  return answer_with(in, sink, dialogue, state, first);
}

int finish_answers(Sink& sink, const AnswerMode& mode, LoopEnd end, const InputEnd& input,
                   bool rejected) {
  if (end == LoopEnd::guard) {
    flush(sink);
    return kExitTrouble;
  }
  if (mode.output == OutputMode::dialogue) return finish_dialogue(sink, input);
  return finish_script(sink, input, rejected);
}

}  // namespace tfo
