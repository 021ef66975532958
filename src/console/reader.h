// The input reader: prompts, reads lines until one is a case, and fills the
// record from it.
#pragma once

#include <cstdint>
#include <string_view>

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

/// Fills the record from one line in any of the three formats, as the dialogue
/// does with an input line that is no comment or command: empties iACS, oACS and
/// cSCS and sets l_MACS to 0 first. Returns 1 when the line is accepted, or 0
/// after writing its one error message to standard error.
std::int32_t parse_configuration_line(Decision_Record& r, std::string_view line, Sink& sink);

}  // namespace tfo
