// SPDX-License-Identifier: MIT
// Answers for scripts: each line that is no comment with where it came from,
// then what the dialogue prints for it; or one JSON object for it.
#pragma once

#include <string>
#include <string_view>

#include "engine/line_input.h"
#include "engine/modes.h"
#include "engine/sink.h"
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

}  // namespace tfo
