// SPDX-License-Identifier: MIT
// Answers for scripts: each line that is no comment with where it came from,
// then what the dialogue prints for it; or one JSON object for it.
#pragma once

#include <string>
#include <string_view>

#include "engine/line_input.h"
#include "engine/modes.h"
#include "engine/sink.h"
#include "model/codec_type.h"
#include "model/mode_set_ops.h"
#include "tfo/decide.h"
#include "tfo/parse.h"

namespace tfo {

// What the batch and JSON modes of run_session (engine/dialogue.h) print
// besides the dialogue's own texts. Kept out of line: the loop stays small.

/// "SOURCE:LINE: TEXT" for the line just read, with a line feed.
[[gnu::noinline]] void emit_batch_line(Sink& sink, const LineInput& in, std::string_view line,
                                       std::string& scratch);
/// "tfo-decide: SOURCE:LINE: " and the rejection's message without its bells,
/// on standard error.
[[gnu::noinline]] void emit_batch_rejection(Sink& sink, const LineInput& in, Rejection rejection,
                                            std::string& scratch);
/// The JSON object of a case, with the fields `extras` asks for.
[[gnu::noinline]] void emit_json_case(Sink& sink, const LineInput& in, std::string_view line,
                                      const Case& c, const Decision& d, Extras extras,
                                      std::string& scratch);
/// What `extras` asks for after a table: the steps under "Explanation:", the
/// changes under "Suggestions:".
[[gnu::noinline]] void emit_extras(Sink& sink, const Case& c, const Decision& d, Extras extras);
/// The JSON object of a rejected line.
[[gnu::noinline]] void emit_json_rejection(Sink& sink, const LineInput& in, std::string_view line,
                                           Rejection rejection, std::string& scratch);
/// The JSON object of a command: "exit" or "help".
[[gnu::noinline]] void emit_json_command(Sink& sink, const LineInput& in, std::string_view line,
                                         std::string_view command, std::string& scratch);
/// Reports a read error of standard input or a write error of standard
/// output at the end of a batch or JSON run; true when there was one, or a
/// named source failed.
bool finish_batch(Sink& sink, const LineInput& in);

/// Appends `text` as a JSON string, in quotes: `"`, `\` and the control
/// characters escaped, and each byte that is not part of valid UTF-8 replaced
/// by U+FFFD, so that the result is valid JSON and valid UTF-8 whatever the bytes.
void append_json_string(std::string& out, std::string_view text);

/// Appends the modes of the set as a JSON array of names, highest first:
/// AMR names ("12.2") or, with `wideband`, AMR-WB names ("23.85", "6.60").
void append_json_modes(std::string& out, ModeSet set, bool wideband);
/// Appends one side as the JSON object the answers use: type, ACS, SCS, MACS, OM.
void append_json_side(std::string& out, const Side& side);

/// Appends the JSON object for one line: its source and number, the line
/// without its line feed, then the decision of the case or the rejection.
void append_json_case(std::string& out, std::string_view source, std::size_t line_number,
                      std::string_view line, const Case& c, const Decision& d, Extras extras = {});
/// The text `emit_extras` prints.
std::string extras_text(const Case& c, const Decision& d, Extras extras);
void append_json_rejection(std::string& out, std::string_view source, std::size_t line_number,
                           std::string_view line, Rejection rejection);

}  // namespace tfo
