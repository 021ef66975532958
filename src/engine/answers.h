// SPDX-License-Identifier: MIT
// The output policies of the answer loop (engine/answer_loop.h): how the
// dialogue, the batch answers and the JSON objects lay out the same events.
#pragma once

#include <string>
#include <string_view>

#include "engine/help.h"
#include "engine/line_input.h"
#include "engine/modes.h"
#include "engine/sink.h"
#include "model/inline.h"
#include "report/report.h"
#include "tfo/decide.h"
#include "tfo/parse.h"
#include "tfo/text.h"
#include "tfo/types.h"

namespace tfo {

// The answers' rarer texts, and the JSON object of a case, kept out of line so
// that the loop stays small: never inlined, not even into each mode's
// flattened loop (engine/mode_loop.cc), where link-time optimisation would
// otherwise pull them in from their files. Inlined there, they made the JSON
// loop 0.8 MB of code whose compilation alone held the tool's link for 100 s;
// out of line, the dialogue runs 3 % fewer instructions a line, --batch 2 %
// fewer, --json 0.4 % more (callgrind, 100,000 accepted lines).

/// "SOURCE:LINE: TEXT" for the line just read, with a line feed.
void emit_batch_line(Sink& sink, const LineInput& in, std::string_view line, std::string& scratch);
/// "tfo-decide: SOURCE:LINE: " and the rejection's message without its bells,
/// on standard error.
TFO_NOINLINE void emit_batch_rejection(Sink& sink, const LineInput& in, Rejection rejection,
                                       std::string& scratch);
/// "tfo-decide: SOURCE:LINE: TEXT" for the line just read, on standard error.
TFO_NOINLINE void emit_batch_message(Sink& sink, const LineInput& in, std::string_view text,
                                     std::string& scratch);
/// The JSON object of a case, with the fields `extras` holds (when not
/// nullptr) and the text after the distant side, when not empty.
TFO_NOINLINE void emit_json_case(Sink& sink, const LineInput& in, std::string_view line,
                                 const Case& c, const Decision& d, const ExtraValues* extras,
                                 std::string_view ignored, std::string& scratch);
/// The JSON object of a line refused with the code and the message; without
/// `line` (too long to hold), it has no "input".
TFO_NOINLINE void emit_json_refusal(Sink& sink, const LineInput& in, const std::string_view* line,
                                    std::string_view code, std::string_view message,
                                    std::string& scratch);
/// What --strict says of a case with text after its distant side.
TFO_NOINLINE std::string strict_message(std::string_view ignored);
/// The warning of --batch for text after the distant side.
TFO_NOINLINE std::string ignored_warning(std::string_view ignored);
/// The JSON object of a rejected line.
TFO_NOINLINE void emit_json_rejection(Sink& sink, const LineInput& in, std::string_view line,
                                      Rejection rejection, std::string& scratch);
/// The JSON object of a command: "exit" or "help".
TFO_NOINLINE void emit_json_command(Sink& sink, const LineInput& in, std::string_view line,
                                    std::string_view command, std::string& scratch);
/// What `extra.asked` wants after a table: the steps under "Explanation:",
/// the changes under "Suggestions:".
TFO_NOINLINE void emit_extras(Sink& sink, const Decision& d, const ExtraValues& extra);

/// The dialogue's verdict and table, and what `extras` adds after them, when
/// not nullptr.
inline void emit_verdict(Sink& sink, const Case& c, const Decision& d, const ExtraValues* extras) {
  emit(sink, kSeparator);
  emit(sink, "==> ");
  emit(sink, verdict_text(d.verdict));
  commit(sink, put_report(reserve(sink, kMaxReport), c, d));
  if (extras != nullptr) emit_extras(sink, d, *extras);
}

/// The interactive dialogue: help, prompts, the echo after the first comment,
/// verdicts and tables; a rejected line gets its message on standard error.
struct DialogueAnswers {
  static constexpr bool kEchoes = true;
  /// Blank lines, "#" lines and a byte-order mark are lines as any other, and
  /// a long line comes in pieces of kMaxLine bytes, each read as a line.
  static constexpr bool kWholeLines = false;
  Extras extras;

  void begin(Sink& sink) { print_help(sink); }
  void prompt(Sink& sink) { emit(sink, kPrompt); }
  void echo(Sink& sink, std::string_view line) { emit(sink, line); }
  void taken(Sink&, const LineInput&, std::string_view) {}
  void exit_command(Sink& sink, const LineInput&, std::string_view) {
    emit(sink, " OK exit now\n");
  }
  void help_command(Sink& sink, const LineInput&, std::string_view) { print_help(sink); }
  void rejected(Sink& sink, const LineInput&, std::string_view, Rejection why) {
    emit_error(sink, rejection_text(why));
  }
  void answered(Sink& sink, const LineInput&, std::string_view, const Case& c, const Decision& d,
                const ExtraValues* extras) {
    emit_verdict(sink, c, d, extras);
  }
};

/// What the answers for scripts share: no help at the start, no prompt, no
/// echo, and room for the texts they make. They read whole lines: blank lines
/// (blanks, tabs and carriage returns only), lines whose first word begins
/// with "#" and a UTF-8 byte-order mark at the start of a source (on its line
/// 1) are skipped, and a line longer than a piece of the dialogue is one
/// rejected line.
struct ScriptAnswers {
  static constexpr bool kEchoes = false;
  static constexpr bool kWholeLines = true;
  Extras extras;
  /// Text after the distant side rejects the line (--strict).
  bool strict = false;
  /// The text after the distant side of the case answered next, set by the loop.
  std::string_view ignored;
  std::string scratch;

  void begin(Sink&) {}
  void prompt(Sink&) {}
  void echo(Sink&, std::string_view) {}
};

/// For scripts: each line that is no comment as "SOURCE:LINE: TEXT", then
/// what the dialogue prints for it. A rejected line gets "tfo-decide:
/// SOURCE:LINE: MESSAGE" on standard error.
struct BatchAnswers : ScriptAnswers {
  void taken(Sink& sink, const LineInput& in, std::string_view line) {
    emit_batch_line(sink, in, line, scratch);
  }
  void exit_command(Sink& sink, const LineInput&, std::string_view) {
    emit(sink, " OK exit now\n");
  }
  void help_command(Sink& sink, const LineInput&, std::string_view) { print_help(sink); }
  void rejected(Sink& sink, const LineInput& in, std::string_view, Rejection why) {
    emit_batch_rejection(sink, in, why, scratch);
  }
  void too_long(Sink& sink, const LineInput& in, std::size_t bytes) {
    emit_batch_message(sink, in, too_long_message(bytes), scratch);
  }
  void refused(Sink& sink, const LineInput& in, std::string_view) {
    emit_batch_message(sink, in, strict_message(ignored), scratch);
  }
  void answered(Sink& sink, const LineInput& in, std::string_view, const Case& c, const Decision& d,
                const ExtraValues* extras) {
    if (!ignored.empty()) emit_batch_message(sink, in, ignored_warning(ignored), scratch);
    emit_verdict(sink, c, d, extras);
  }
};

/// One JSON object for each line that is no comment: a case, a rejected line
/// or a command.
struct JsonAnswers : ScriptAnswers {
  void taken(Sink&, const LineInput&, std::string_view) {}
  void exit_command(Sink& sink, const LineInput& in, std::string_view line) {
    emit_json_command(sink, in, line, "exit", scratch);
  }
  void help_command(Sink& sink, const LineInput& in, std::string_view line) {
    emit_json_command(sink, in, line, "help", scratch);
  }
  void rejected(Sink& sink, const LineInput& in, std::string_view line, Rejection why) {
    emit_json_rejection(sink, in, line, why, scratch);
  }
  void too_long(Sink& sink, const LineInput& in, std::size_t bytes) {
    emit_json_refusal(sink, in, nullptr, "line_too_long", too_long_message(bytes), scratch);
  }
  void refused(Sink& sink, const LineInput& in, std::string_view line) {
    emit_json_refusal(sink, in, &line, "text_after_distant_side", strict_message(ignored), scratch);
  }
  void answered(Sink& sink, const LineInput& in, std::string_view line, const Case& c,
                const Decision& d, const ExtraValues* extras) {
    emit_json_case(sink, in, line, c, d, extras, ignored, scratch);
  }
};

/// How the reading of the input ended, for the end of the answers.
struct InputEnd {
  bool failed = false;         ///< standard input stopped on an error
  int error = 0;               ///< its errno
  bool source_failed = false;  ///< a named source could not be read (already reported)
};

/// The dialogue's end: the exit banner, then "ERROR: cannot read standard
/// input" and/or "tfo-decide: cannot write standard output" on standard
/// error. Returns the exit status: 0, or 2 after such an error or a failed
/// named source (engine/exit_status.h).
int finish_dialogue(Sink& sink, const InputEnd& end);

/// The end of the answers for scripts: a read error of standard input
/// ("tfo-decide: -: REASON") and a write error of standard output on standard
/// error. Returns the exit status: 2 after such an error or a failed named
/// source, else 1 after a rejected line, else 0.
int finish_script(Sink& sink, const InputEnd& end, bool rejected);

}  // namespace tfo
