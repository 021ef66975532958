// Setting one side of the record from an input line: by a preferred
// configuration number, or written out as ACS, SCS, MACS and OM.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/decision_record.h"
#include "model/sink.h"

namespace tfo {

/// Checks that the number is allowed for the side's type (stored in the record
/// just before) and writes the side's ACS, SCS, MACS and OM from the type's table.
/// Returns 1, or 0 after writing the side's one error message and nothing else.
int apply_preferred_config(Decision_Record& r, Side side, std::int32_t number, Sink& sink);

/// The set an 8-character mode string describes ("x" or "X" for a mode present,
/// highest mode first); the empty set for a text of any other length.
ModeSet parse_mode_string(std::string_view text);

/// Checks a written-out AMR side in a fixed order and writes its fields as far as
/// they pass. Returns 1, or 0 after writing the message of the first failing
/// check. A side of another type is accepted untouched.
int apply_explicit_config(Decision_Record& r, Side side, std::string_view acs_text,
                          std::string_view scs_text, std::int32_t macs, char om, Sink& sink);

}  // namespace tfo
