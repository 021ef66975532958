// The configuration report: the table of mode sets printed after each verdict.
#pragma once

#include "model/decision_record.h"
#include "model/sink.h"

namespace tfo {

/// Prints the header (types, MACS, OM) and one row per mode with a mark for each
/// of l_SCS, l_ACS, iACS, oACS, cSCS, d_ACS, d_SCS: the 8-row AMR table for the
/// 19 narrowband pairs, the 5-row AMR-WB table for the 16 wideband pairs, and
/// nothing at all for any other pair. Reads the record only.
void print_report(const Decision_Record& r, Sink& sink);

}  // namespace tfo
