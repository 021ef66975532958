// SPDX-License-Identifier: MIT
// The immediate ACS and the rules a proposed ACS must meet. Used only for
// pairs of narrowband AMR types.
#pragma once

#include "model/trace.h"
#include "tfo/decide.h"
#include "tfo/types.h"

namespace tfo {

// Each function that takes a StepTrace does what its twin without one does,
// noting its steps.

/// Sets cSCS to the two SCSs' common modes, cMACS to the smaller MACS, and
/// iACS to the largest common set that is the lowest modes of both ACSs with
/// at most cMACS modes.
void calc_iACS(const Case& c, Decision& d);
void calc_iACS(const Case& c, Decision& d, StepTrace& trace);
inline void calc_iACS(const Case& c, Decision& d, NoTrace&) { calc_iACS(c, d); }
/// Lowest-mode rule: false exactly when the candidate's lowest mode lies above
/// 7.40 (above 5.90 when no_hr is false) and above the lower of the ACSs' lowest modes.
bool check_lowest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate, bool no_hr);
/// Highest-mode rule: true exactly when the candidate's highest mode is at most
/// one bit below the lower of the two ACSs' highest modes.
bool check_highest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate);
/// Both rate rules for the candidate against the case's ACSs, lowest first.
bool check_ACS_rules(const Case& c, ModeSet candidate);
bool check_ACS_rules(const Case& c, ModeSet candidate, StepTrace& trace);
inline bool check_ACS_rules(const Case& c, ModeSet candidate, NoTrace&) {
  return check_ACS_rules(c, candidate);
}
/// True for HR_AMR against FR_AMR, OHR_AMR or UMTS_AMR_2 (either order) with a
/// non-empty iACS that passes the rate rules.
bool is_FR_HR_matching(const Case& c, ModeSet iACS);
bool is_FR_HR_matching(const Case& c, ModeSet iACS, StepTrace& trace);
inline bool is_FR_HR_matching(const Case& c, ModeSet iACS, NoTrace&) {
  return is_FR_HR_matching(c, iACS);
}

}  // namespace tfo
