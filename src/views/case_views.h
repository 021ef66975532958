// SPDX-License-Identifier: MIT
// The views of one answered line: its JSON object, the text --explain and
// --suggest add, and the pieces both are made of.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tfo/decide.h"
#include "tfo/json.h"
#include "tfo/parse.h"
#include "tfo/types.h"
#include "views/extras.h"

namespace tfo {

/// Appends the number in decimal.
void append_number(std::string& out, long long value);
/// Appends where a line came from, as "SOURCE:LINE: ".
void append_place(std::string& out, std::string_view source, std::size_t line_number);
/// A text of the tool's without its bells and its last line feeds.
std::string_view bare(std::string_view text);

/// Appends the JSON object for one line: its source and number, the line
/// without its line feed, then the decision of the case or the rejection.
/// `extra`, when given, holds what its `asked` wants added ("explain",
/// "suggestions"), computed. `ignored`, when not empty, is the text after the
/// distant side that the reader ignored, in the key "ignored" after "input".
void append_json_case(std::string& out, std::string_view source, std::size_t line_number,
                      std::string_view line, const Case& c, const Decision& d,
                      const ExtraValues* extra = nullptr, std::string_view ignored = {});
/// The text `emit_extras` prints after the verdict `d` and its table: what
/// `extra.asked` wants, as `extra` holds it.
std::string extras_text(const Decision& d, const ExtraValues& extra);
void append_json_rejection(std::string& out, std::string_view source, std::size_t line_number,
                           std::string_view line, Rejection rejection);

/// Appends the JSON object of a line the answers for scripts refuse, though
/// the dialogue would read it: a rejection with the code and the message.
/// Without `line` (a line too long to hold) the object has no "input".
void append_json_refusal(std::string& out, std::string_view source, std::size_t line_number,
                         const std::string_view* line, std::string_view code,
                         std::string_view message);

/// Appends the JSON object of a command ("exit" or "help") read from a line.
void append_json_command(std::string& out, std::string_view source, std::size_t line_number,
                         std::string_view line, std::string_view command);

}  // namespace tfo
