// SPDX-License-Identifier: MIT
#include "console/reader.h"

#include "console/batch.h"
#include "console/help.h"
#include "console/side_config.h"
#include "model/codec_type.h"
#include "tfo/text.h"

namespace tfo {
namespace {

// The three line formats, tried in this order; only the count of converted
// fields tells them apart.
constexpr std::string_view kSevenFields = "sdsssdc";
constexpr std::string_view kTenFields = "sssdcsssdc";

// Each side is finished before the next name is looked at; the first failure
// abandons the line.
Rejection take_four_fields(const ScanResult& s, Case& c) {
  if (!find_codec_type(s.text(0), NameList::all, c.local.type)) {
    return Rejection::unknown_local_type;
  }
  std::optional<Side> local = preferred_side(c.local.type, s.number(1));
  if (!local) return Rejection::local_preferred_not_allowed;
  c.local = *local;
  if (!find_codec_type(s.text(2), NameList::all, c.distant.type)) {
    return Rejection::unknown_distant_type;
  }
  std::optional<Side> distant = preferred_side(c.distant.type, s.number(3));
  if (!distant) return Rejection::distant_preferred_not_allowed;
  c.distant = *distant;
  return Rejection::none;
}

Rejection take_seven_fields(const ScanResult& s, Case& c) {
  if (!find_codec_type(s.text(0), NameList::all, c.local.type)) {
    return Rejection::unknown_local_type;
  }
  std::optional<Side> local = preferred_side(c.local.type, s.number(1));
  if (!local) return Rejection::local_preferred_not_allowed;
  c.local = *local;
  if (!find_codec_type(s.text(2), NameList::amr_and_gsm, c.distant.type)) {
    return Rejection::distant_type_not_allowed;
  }
  return side_rejection(
      apply_explicit_config(c.distant, s.text(3), s.text(4), s.number(5), s.character(6)), true);
}

Rejection take_ten_fields(const ScanResult& s, Case& c) {
  if (!find_codec_type(s.text(0), NameList::amr_and_gsm, c.local.type)) {
    return Rejection::local_type_not_allowed;
  }
  SideCheck local =
      apply_explicit_config(c.local, s.text(1), s.text(2), s.number(3), s.character(4));
  if (local != SideCheck::ok) return side_rejection(local, false);
  if (!find_codec_type(s.text(5), NameList::amr_and_gsm, c.distant.type)) {
    return Rejection::distant_type_not_allowed;
  }
  return side_rejection(
      apply_explicit_config(c.distant, s.text(6), s.text(7), s.number(8), s.character(9)), true);
}

}  // namespace

// The formats share leading directives, so each scan goes on from where the
// one before still agreed with it.
Rejection take_case(std::string_view line, ScanResult& s, Case& c) {
  if (s.count == 4) return take_four_fields(s, c);
  // The 7-field format begins with the same three directives, so only a line
  // that stops at the fourth field of the 4-field format can have seven.
  if (s.count == 3) {
    scan_on(line, kSevenFields, 3, s);
    if (s.count == 7) return take_seven_fields(s, c);
  }
  // All formats begin with a token; a line without one has no count at all.
  if (s.count >= 1) {
    scan_on(line, kTenFields, 1, s);
    if (s.count == 10) return take_ten_fields(s, c);
  }
  return Rejection::not_supported;
}

ParsedCase parse_case(std::string_view line) {
  ParsedCase parsed;
  ScanResult scan;
  scan_on(line, kFourFields, 0, scan);
  parsed.rejection = take_case(line, scan, parsed.value);
  if (!parsed) parsed.value = Case{};
  return parsed;
}

ParsedSide parse_side(std::string_view text) {
  ParsedSide parsed;
  ScanResult scan = scan_line(text, kFourFields.substr(0, 2));
  if (scan.count == 2) {
    if (!find_codec_type(scan.text(0), NameList::all, parsed.value.type)) {
      parsed.rejection = Rejection::unknown_local_type;
    } else if (std::optional<Side> side = preferred_side(parsed.value.type, scan.number(1))) {
      parsed.value = *side;
    } else {
      parsed.rejection = Rejection::local_preferred_not_allowed;
    }
  } else if (scan.count >= 1) {
    scan_on(text, kTenFields.substr(0, 5), 1, scan);
    if (scan.count != 5) {
      parsed.rejection = Rejection::not_supported;
    } else if (!find_codec_type(scan.text(0), NameList::amr_and_gsm, parsed.value.type)) {
      parsed.rejection = Rejection::local_type_not_allowed;
    } else {
      parsed.rejection =
          side_rejection(apply_explicit_config(parsed.value, scan.text(1), scan.text(2),
                                               scan.number(3), scan.character(4)),
                         false);
    }
  } else {
    parsed.rejection = Rejection::not_supported;
  }
  if (!parsed) parsed.value = Side{};
  return parsed;
}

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
