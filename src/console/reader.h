// SPDX-License-Identifier: MIT
// The input reader: prompts, reads lines until one is a case, and reads the
// case from it.
#pragma once

#include <string>
#include <string_view>

#include "console/command_line.h"
#include "console/line_input.h"
#include "console/scanner.h"
#include "console/sink.h"
#include "tfo/parse.h"
#include "tfo/types.h"

namespace tfo {

/// The state of one run of the dialogue or of the answers for scripts.
struct Session {
  OutputMode mode = OutputMode::dialogue;
  bool echo = false;               ///< from the first comment on, the dialogue echoes every line
  bool rejected = false;           ///< a line was rejected (batch and JSON)
  std::string_view line;           ///< the line of the case read last
  std::string* scratch = nullptr;  ///< room for the answers for scripts, reused
};

/// The reader of every mode. In the dialogue: prompts and reads lines, passing
/// over comments (echoed, like every line once the first comment was read)
/// and obeying "e" and "h", until a line is a case; each rejected line gets
/// its one message on standard error. For scripts: no prompt and no echo;
/// each line that is no comment gets its batch line, or its JSON object
/// unless it is a case. Stores the case in `c` and returns true, or false at
/// the end of input, after "e", or once standard output can no longer be written.
bool read_case(Case& c, Session& session, LineInput& in, Sink& sink);

/// Prompts and reads lines, passing over comments (echoed, like every line once
/// the first comment was read, which sets `echo`) and obeying "e" and "h",
/// until a line is a case, which it stores in `c`. Returns false at the end of
/// input, after "e", or once standard output can no longer be written. Each
/// rejected line gets its one message on standard error.
bool read_configuration(Case& c, bool& echo, LineInput& in, Sink& sink);

/// Reads the case from a line, given the line's scan with the 4-field format
/// ("sdsd"), trying the formats in order. On a rejection `c` holds what the
/// checks had written before the failing one.
Rejection take_case(std::string_view line, ScanResult& scan, Case& c);

/// The 4-field format, whose scan every line gets first.
inline constexpr std::string_view kFourFields = "sdsd";

}  // namespace tfo
