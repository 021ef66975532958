// SPDX-License-Identifier: MIT
#include "engine/answers.h"

#include <cstring>

#include "engine/exit_status.h"
#include "tfo/text.h"
#include "views/case_views.h"

namespace tfo {

void emit_batch_line(Sink& sink, const LineInput& in, std::string_view line, std::string& scratch) {
  // The caller's buffer serves line after line, so the previous answer must be cleared first.
  scratch.clear();
  append_place(scratch, in.source, in.line_number);
  scratch.append(line);
  // back() needs a non-empty line, which holds because the loop skips blank lines before taken().
  // Only a last line without a line feed gets one here.
  if (line.back() != '\n') scratch += '\n';
  emit(sink, scratch);
}

void emit_batch_rejection(Sink& sink, const LineInput& in, Rejection rejection,
                          std::string& scratch) {
  // The assignment replaces what the buffer held, so no clear() is needed.
  scratch = "tfo-decide: ";
  append_place(scratch, in.source, in.line_number);
  scratch.append(bare(rejection_text(rejection)));
  scratch += '\n';
  emit_error(sink, scratch);
}

void emit_batch_message(Sink& sink, const LineInput& in, std::string_view text,
                        std::string& scratch) {
  scratch = "tfo-decide: ";
  append_place(scratch, in.source, in.line_number);
  scratch.append(text);
  scratch += '\n';
  emit_error(sink, scratch);
}

void emit_json_case(Sink& sink, const LineInput& in, std::string_view line, const Case& c,
                    const Decision& d, const ExtraValues* extras, std::string_view ignored,
                    std::string& scratch) {
  scratch.clear();
  // An empty `ignored` and a null `extras` are passed on as they are: they mean there is nothing
  // to add.
  append_json_case(scratch, in.source, in.line_number, line, c, d, extras, ignored);
  emit(sink, scratch);
}

void emit_json_refusal(Sink& sink, const LineInput& in, const std::string_view* line,
                       std::string_view code, std::string_view message, std::string& scratch) {
  scratch.clear();
  // `line` stays a pointer down to the writer, so a line too long to hold can be told from an
  // empty one.
  append_json_refusal(scratch, in.source, in.line_number, line, code, message);
  emit(sink, scratch);
}

std::string strict_message(std::string_view ignored) {
  // The result owns its text, so it does not depend on the input line that `ignored` views.
  return "text after the distant side not allowed (--strict): " + std::string(ignored);
}

std::string ignored_warning(std::string_view ignored) {
  return "warning: text after the distant side ignored: " + std::string(ignored);
}

void emit_extras(Sink& sink, const Decision& d, const ExtraValues& extra) {
  emit(sink, extras_text(d, extra));
}

void emit_json_rejection(Sink& sink, const LineInput& in, std::string_view line,
                         Rejection rejection, std::string& scratch) {
  scratch.clear();
  append_json_rejection(scratch, in.source, in.line_number, line, rejection);
  emit(sink, scratch);
}

void emit_json_command(Sink& sink, const LineInput& in, std::string_view line,
                       std::string_view command, std::string& scratch) {
  scratch.clear();
  append_json_command(scratch, in.source, in.line_number, line, command);
  emit(sink, scratch);
}

int finish_script(Sink& sink, const InputEnd& end, bool rejected) {
  // Answers still held go out first, so that a write failure among them is known when
  // output_failed() is asked below.
  flush(sink);
  // A failed named source has had its message already, so it only affects the status.
  bool trouble = end.source_failed;
  if (end.failed) {
    std::string message = "tfo-decide: -: ";
    // The errno saved when reading stopped is used, since the flush above may have changed the
    // current one.
    message += std::strerror(end.error);
    message += '\n';
    emit_error(sink, message);
    trouble = true;
  }
  // Checked apart from the read error: when both happened, both are reported.
  if (output_failed(sink)) {
    emit_error(sink, kWriteFailed);
    trouble = true;
  }
  // This second flush covers the messages emitted since the first.
  flush(sink);
  return exit_status(trouble, rejected);
}

int finish_dialogue(Sink& sink, const InputEnd& end) {
  // The banner comes before the flush, so failing to write it also counts as a failed output.
  emit(sink, kExitBanner);
  flush(sink);
  bool trouble = end.source_failed;
  if (end.failed) {
    emit_error(sink, "ERROR: cannot read standard input\n");
    trouble = true;
  }
  if (output_failed(sink)) {
    emit_error(sink, kWriteFailed);
    trouble = true;
  }
  flush(sink);
  // Rejected lines do not change the dialogue's status, hence the fixed false.
  return exit_status(trouble, false);
}

}  // namespace tfo
