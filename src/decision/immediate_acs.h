// The immediate ACS and the rules a proposed ACS must meet. Used only for
// pairs of narrowband AMR types.
#pragma once

#include "model/decision_record.h"

namespace tfo {

/// Sets cSCS to l_SCS AND d_SCS, cMACS to the smaller MACS, and iACS to the
/// largest common set that is the lowest modes of both ACSs with at most cMACS modes.
void calc_iACS(Decision_Record& r);
/// Lowest-mode rule: false exactly when the candidate's lowest mode lies above
/// 7.40 (above 5.90 when no_hr is 0) and above the lower of the ACSs' lowest modes.
int check_lowest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate, int no_hr);
/// Highest-mode rule: true exactly when the candidate's highest mode is at least
/// one bit below the lower of the two ACSs' highest modes.
int check_highest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate);
/// Both rate rules for the candidate against the record's ACSs, lowest first.
int check_ACS_rules(const Decision_Record& r, ModeSet candidate);
/// True for HR_AMR against FR_AMR, OHR_AMR or UMTS_AMR_2 (either order) with a
/// non-empty iACS that passes the rate rules. Needs calc_iACS first.
int is_FR_HR_matching(const Decision_Record& r);

}  // namespace tfo
