// SPDX-License-Identifier: MIT
// JSON text as the tool writes it: strings that are valid UTF-8 whatever the
// bytes, mode sets, sides, decisions and the kinds of outcome. Every function appends to
// `out` and leaves what was there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tfo/decide.h"
#include "tfo/types.h"

namespace tfo {

/// Appends `text` as a JSON string, in quotes: `"` and `\` after a
/// backslash, line feed, carriage return and tab as \n, \r and \t, the other
/// control characters (below U+0020) as \u00XX, and U+FFFD in place of each
/// byte that is not part of valid UTF-8 (an overlong form, a surrogate, a
/// value above U+10FFFF and a cut-off sequence are not). The result is valid
/// JSON and valid UTF-8 whatever the bytes.
void append_json_string(std::string& out, std::string_view text);

/// Appends JSON text so that it can stand inside an HTML script element:
/// "<", ">" and "&" become \u003c, \u003e and \u0026, U+2028 and U+2029
/// become \u2028 and \u2029, and each byte that is not part of valid UTF-8
/// becomes U+FFFD, as in append_json_string. In a JSON text those characters
/// occur only inside strings, so the result is the same JSON value (with
/// U+FFFD for bytes a JSON parser refuses), and no "</script>" or "<!--" is left.
void append_script_json(std::string& out, std::string_view json);

/// Appends the modes of the set as a JSON array of names, highest first:
/// AMR names ("12.2", "4.75") or, with `wideband`, AMR-WB names ("23.85", "6.60").
void append_json_modes(std::string& out, ModeSet set, bool wideband);

/// Appends one side as a JSON object: {"type":"FR_AMR","ACS":[...],"SCS":[...],
/// "MACS":4,"OM":true}, the type by its bare name (tfo/codec_types.h), the
/// sets by mode names (AMR-WB names for an AMR-WB type).
void append_json_side(std::string& out, const Side& side);

/// How the JSON members of a decision give the verdict's text.
enum class VerdictTextForm : std::uint8_t {
  bare,     ///< without its last line feeds, as --json gives it
  printed,  ///< as the dialogue prints it after "==> ", line feeds included
};

/// Appends the members of a decision as a JSON object holds them, without
/// braces and without a comma before or after: "pair_class", "verdict",
/// "kind" (the outcome letter), "text" (the verdict text in `form`), "iACS",
/// "oACS" and "cSCS" by mode names (AMR-WB names for an AMR-WB pair), and
/// "cMACS". For a decided case.
void append_json_decision(std::string& out, const Decision& decision,
                          VerdictTextForm form = VerdictTextForm::bare);

/// Appends the five kinds of outcome (tfo/outcome.h) as a JSON array, in
/// their order: [{"letter":"I","name":"immediate","meaning":"..."}, ...].
void append_json_outcome_kinds(std::string& out);

}  // namespace tfo
