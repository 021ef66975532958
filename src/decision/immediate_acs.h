// SPDX-License-Identifier: MIT
// The immediate ACS and the rules a proposed ACS must meet. Used only for
// pairs of narrowband AMR types.
#pragma once

#include "decision/trace.h"
#include "tfo/decide.h"
#include "tfo/types.h"

namespace tfo {

// Each function notes its steps when it is given a StepTrace.

/// Sets cSCS to the two SCSs' common modes, cMACS to the smaller MACS, and
/// iACS to the largest common set that is the lowest modes of both ACSs with
/// at most cMACS modes.
template <class Trace = NoTrace>
void calc_iACS(const Case& c, Decision& d, Trace trace = {});
/// Lowest-mode rule: false exactly when the candidate's lowest mode lies above
/// 7.40 (above 5.90 when no_hr is false) and above the lower of the ACSs' lowest modes.
template <class Trace = NoTrace>
bool check_lowest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate, bool no_hr,
                       Trace trace = {});
/// Highest-mode rule: true exactly when the candidate's highest mode is at most
/// one bit below the lower of the two ACSs' highest modes.
template <class Trace = NoTrace>
bool check_highest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate, Trace trace = {});
/// Both rate rules for the candidate against the case's ACSs, lowest first.
template <class Trace = NoTrace>
bool check_ACS_rules(const Case& c, ModeSet candidate, Trace trace = {});
/// True for HR_AMR against FR_AMR, OHR_AMR or UMTS_AMR_2 (either order) with a
/// non-empty iACS that passes the rate rules. False for every other pair: FR-HR
/// matching is only about the narrowband AMR types, so an AMR-WB or GSM side,
/// UMTS_AMR, or HR_AMR on both sides never matches.
template <class Trace = NoTrace>
bool is_FR_HR_matching(const Case& c, ModeSet iACS, Trace trace = {});

}  // namespace tfo
