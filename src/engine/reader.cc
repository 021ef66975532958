// SPDX-License-Identifier: MIT
#include "engine/reader.h"

#include "engine/batch.h"
#include "engine/help.h"
#include "tfo/text.h"

namespace tfo {

bool read_configuration(Case& c, bool& echo, LineInput& in, Sink& sink) {
  // Whether the first token of the latest line of this call that had a token
  // was ";". A line with no token is a comment exactly when this still holds.
  bool comment = false;
  for (;;) {
    if (output_failed(sink)) return false;
    emit(sink, kPrompt);
    std::string_view line;
    std::string_view token;
    ScanResult scan;
    // Comment lines belong to the prompt before them.
    for (;;) {
      if (output_failed(sink) || !read_line(in, sink, line)) return false;
      // The first field of the 4-field format is the line's first token.
      scan_on(line, kFourFields, 0, scan);
      token = scan.count >= 1 ? scan.text(0) : std::string_view();
      if (!token.empty()) comment = token == ";";
      if (comment) echo = true;
      if (echo) emit(sink, line);
      if (!comment) break;
    }
    if (token == "e") {
      emit(sink, " OK exit now\n");
      return false;
    }
    if (token == "h") {
      print_help(sink);
      continue;
    }
    Rejection why = take_case(line, scan, c);
    if (why == Rejection::none) return true;
    emit_error(sink, rejection_text(why));
  }
}

// The loop of read_configuration again, with the scripts' answers at its
// branches. Kept apart on purpose: the dialogue's reader stays free of them
// and is the one ordinary caller of what both use (see run_script).
bool read_case(Case& c, Session& session, LineInput& in, Sink& sink) {
  const bool dialogue = session.mode == OutputMode::dialogue;
  const bool json = session.mode == OutputMode::json;
  // Whether the first token of the latest line of this call that had a token
  // was ";". A line with no token is a comment exactly when this still holds.
  bool comment = false;
  for (;;) {
    if (output_failed(sink)) return false;
    if (dialogue) emit(sink, kPrompt);
    std::string_view line;
    std::string_view token;
    ScanResult scan;
    // Comment lines belong to the prompt before them.
    for (;;) {
      if (output_failed(sink) || !read_line(in, sink, line)) return false;
      // The first field of the 4-field format is the line's first token.
      scan_on(line, kFourFields, 0, scan);
      token = scan.count >= 1 ? scan.text(0) : std::string_view();
      if (!token.empty()) comment = token == ";";
      if (comment) session.echo = true;
      if (session.echo && dialogue) emit(sink, line);
      if (!comment) break;
    }
    if (session.mode == OutputMode::batch) emit_batch_line(sink, in, line, *session.scratch);
    if (token == "e") {
      if (json) {
        emit_json_command(sink, in, line, "exit", *session.scratch);
      } else {
        emit(sink, " OK exit now\n");
      }
      return false;
    }
    if (token == "h") {
      if (json) {
        emit_json_command(sink, in, line, "help", *session.scratch);
      } else {
        print_help(sink);
      }
      continue;
    }
    Rejection why = take_case(line, scan, c);
    if (why == Rejection::none) {
      session.line = line;
      return true;
    }
    if (dialogue) {
      emit_error(sink, rejection_text(why));
      continue;
    }
    session.rejected = true;
    if (json) {
      emit_json_rejection(sink, in, line, why, *session.scratch);
    } else {
      emit_batch_rejection(sink, in, why, *session.scratch);
    }
  }
}

/// Runs the whole input in the mode and returns the exit status.
}  // namespace tfo
