// SPDX-License-Identifier: MIT
#include "engine/dialogue.h"

#include <memory>

#include "decision/decide_valid.h"
#include "engine/batch.h"
#include "engine/help.h"
#include "engine/reader.h"
#include "report/report.h"
#include "tfo/console.h"
#include "tfo/decide.h"
#include "tfo/text.h"

namespace tfo {
namespace {

// What the tool prints, before it stops with status 1, for a case the
// decision cannot take. The reader gives no such case: every case it makes
// validates.
std::string_view guard_line(CaseError error) {
  if (error == CaseError::local_OM || error == CaseError::distant_OM) {
    return "ERROR in calc_OACS_case2()\n";
  }
  return "ERROR: invalid codec type.\n";
}

}  // namespace

// Kept out of line: inlined into the command line's larger function, it ran slower.
[[gnu::noinline]] int run_dialogue(LineInput& in, Sink& sink, const Extras* extras) {
  Case c;
  bool echo = false;
  print_help(sink);
  while (read_configuration(c, echo, in, sink)) {
    emit(sink, kSeparator);
    emit(sink, "==> ");
    Decision d = decide_valid(c);
    if (!d) {
      emit_error(sink, guard_line(d.error));
      flush(sink);
      return 1;
    }
    emit(sink, verdict_text(d.verdict));
    commit(sink, put_report(reserve(sink, kMaxReport), c, d));
    if (extras != nullptr) emit_extras(sink, c, d, *extras);
  }
  return finish_dialogue(sink, in.failed);
}

int finish_dialogue(Sink& sink, bool input_failed) {
  emit(sink, kExitBanner);
  flush(sink);
  int status = 0;
  if (input_failed) {
    emit_error(sink, "ERROR: cannot read standard input\n");
    status = 1;
  }
  if (output_failed(sink)) {
    emit_error(sink, "ERROR: cannot write standard output\n");
    status = 1;
  }
  flush(sink);
  return status;
}

// The answers for scripts read and decide with the dialogue's own functions,
// all inlined into this one: the optimiser then still sees the dialogue as
// their only caller and inlines them there too. Without this, with two
// callers each, it inlined them into neither, and the dialogue took 9% to 11%
// more time a line.
[[gnu::flatten]] int run_script(LineInput& in, Sink& sink, OutputMode mode, Extras extras) {
  Case c;
  std::string scratch;
  Session session;
  session.scratch = &scratch;
  session.mode = mode;
  while (read_case(c, session, in, sink)) {
    Decision d = decide_valid(c);
    if (!d) {
      emit_error(sink, guard_line(d.error));
      flush(sink);
      return 1;
    }
    if (mode == OutputMode::json) {
      emit_json_case(sink, in, session.line, c, d, extras, scratch);
      continue;
    }
    emit(sink, kSeparator);
    emit(sink, "==> ");
    emit(sink, verdict_text(d.verdict));
    commit(sink, put_report(reserve(sink, kMaxReport), c, d));
    if (extras.any()) emit_extras(sink, c, d, extras);
  }
  flush(sink);
  int status = finish_batch(sink, in) || session.rejected ? 1 : 0;
  flush(sink);
  return status;
}

int run_session(LineInput& in, Sink& sink, OutputMode mode, Extras extras) {
  if (mode != OutputMode::dialogue) return run_script(in, sink, mode, extras);
  return run_dialogue(in, sink, extras.any() ? &extras : nullptr);
}

// The buffers left uninitialised, as std::make_unique_for_overwrite leaves
// them; spelt out because the C++ library emscripten 3.1.6 ships lacks it.
namespace {
std::unique_ptr<Console> new_console() { return std::unique_ptr<Console>(new Console); }
}  // namespace

int run_console(int in_fd, int out_fd, int err_fd) {
  auto console = new_console();
  bind_descriptor(console->in, in_fd);
  bind_descriptors(console->sink, out_fd, err_fd);
  return run_dialogue(console->in, console->sink);
}

int run_dialogue(std::string_view input, std::string& out, std::string& err) {
  auto console = new_console();
  bind_memory(console->in, input);
  bind_strings(console->sink, &out, &err);
  return run_dialogue(console->in, console->sink);
}

}  // namespace tfo
