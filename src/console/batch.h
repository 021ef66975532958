// SPDX-License-Identifier: MIT
// Answers for scripts: each line that is no comment with where it came from,
// then what the dialogue prints for it, or one JSON object for it.
#pragma once

#include <string>
#include <string_view>

#include "console/command_line.h"
#include "console/line_input.h"
#include "console/sink.h"
#include "tfo/decide.h"
#include "tfo/parse.h"

namespace tfo {

/// Reads every line and answers it in the given mode (batch or json), without
/// help, prompts or banners; "e" ends the input, "h" prints the help (batch)
/// or is reported as a command (json). Returns the exit status: 0 when every
/// line that is no comment or command was a case, 1 when one was rejected or
/// the input could not be read or the output written.
int run_batch(LineInput& in, Sink& sink, OutputMode mode);

/// Appends `text` as a JSON string, in quotes: `"`, `\` and the control
/// characters escaped, and each byte that is not part of valid UTF-8 replaced
/// by U+FFFD, so that the result is valid JSON and valid UTF-8 whatever the bytes.
void append_json_string(std::string& out, std::string_view text);

/// Appends the JSON object for one line: its source and number, the line
/// without its line feed, then the decision of the case or the rejection.
void append_json_case(std::string& out, std::string_view source, std::size_t line_number,
                      std::string_view line, const Case& c, const Decision& d);
void append_json_rejection(std::string& out, std::string_view source, std::size_t line_number,
                           std::string_view line, Rejection rejection);

}  // namespace tfo
