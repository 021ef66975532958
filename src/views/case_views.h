// SPDX-License-Identifier: MIT
// The views of one answered line: its JSON object, the text --explain and
// --suggest add, and the pieces both are made of.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tfo/decide.h"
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

/// Appends the JSON object of a command ("exit" or "help") read from a line.
void append_json_command(std::string& out, std::string_view source, std::size_t line_number,
                         std::string_view line, std::string_view command);

}  // namespace tfo
