// The optimised ACS: where TFO is to run once the sides have made the changes
// their OM flags allow. Used only for pairs of narrowband AMR types, right
// after calc_iACS has filled cSCS and cMACS.
#pragma once

#include "model/decision_record.h"
#include "model/sink.h"

namespace tfo {

/// Stores oACS by the OM flags: case 1 when neither side may adapt, case 2 when
/// one may, case 3 (a fresh selection from cSCS) when both may. Returns 0.
int calc_OACS(Decision_Record& r, Sink& sink);
/// Neither side adapts: the common modes, cut from the top until they are the
/// lowest modes of both ACSs with at most cMACS modes. Returns 0.
int calc_OACS_case1(Decision_Record& r);
/// One side adapts: the fixed side's ACS as far as the adapting side's SCS
/// supports it, cut from the top until it is the lowest modes of the fixed ACS
/// with at most cMACS modes. With neither flag exactly 1 (never for a record the
/// reader filled) writes "ERROR in calc_OACS_case2()\n" and ends the program with status 1.
int calc_OACS_case2(Decision_Record& r, Sink& sink);

}  // namespace tfo
