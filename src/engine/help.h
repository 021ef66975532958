// SPDX-License-Identifier: MIT
// Fixed texts of the dialogue: help, prompt, separator and exit banner.
#pragma once

#include <string_view>

#include "engine/sink.h"
#include "model/inline.h"

namespace tfo {

/// The line the main loop prints before each verdict: 69 hyphens and a blank.
inline constexpr std::string_view kSeparator =
    "--------------------------------------------------------------------- \n";
/// What the reader prints before it waits for a case.
inline constexpr std::string_view kPrompt = " \nYour input, please; (e=exit h=help ;=comment):\n\n";
/// Printed once when the dialogue ends: three lines of 75 characters.
inline constexpr std::string_view kExitBanner =
    "===========================================================================\n"
    "Exiting TFO Dravelstone                                                    \n"
    "===========================================================================\n";

/// Prints the 30-line help text, every line 69 characters and a line feed.
/// Out of line, as the answers' rarer texts are (engine/answers.h).
TFO_NOINLINE void print_help(Sink& sink);

}  // namespace tfo
