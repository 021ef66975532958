// The input reader: prompts, reads lines until one is a case, and fills the
// record from it.
#pragma once

#include <cstdint>

#include "console/line_input.h"
#include "model/decision_record.h"
#include "model/sink.h"

namespace tfo {

/// Prompts and reads lines, passing over comments (echoed, like every line once
/// the first comment was read, which sets echo_flag) and obeying "e" and "h",
/// until a line is accepted. Returns 1 when the record holds the new case (iACS,
/// oACS and cSCS empty); 0 at the end of input, after "e", or once standard output
/// can no longer be written. Each rejected line gets one message on standard error.
std::int32_t read_configuration(Decision_Record& r, std::int32_t& echo_flag, LineInput& in,
                                Sink& sink);

}  // namespace tfo
