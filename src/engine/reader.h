// SPDX-License-Identifier: MIT
// The input reader: prompts, reads lines until one is a case, and reads the
// case from it.
#pragma once

#include <string>
#include <string_view>

#include "engine/line_input.h"
#include "engine/modes.h"
#include "engine/sink.h"
#include "parse/case_reader.h"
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

}  // namespace tfo
