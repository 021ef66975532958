#include "decision/optimised_acs.h"

#include "decision/select_oacs.h"
#include "model/mode_set_ops.h"

namespace tfo {

int calc_OACS(Decision_Record& r, Sink& sink) {
  if (r.l_OM == 0 && r.d_OM == 0) {
    calc_OACS_case1(r);
  } else if (r.l_OM != 0 && r.d_OM != 0) {
    r.oACS = calc_OACS_case3(r.cSCS, r.cMACS, no_hr_flag(r), sink);
  } else {
    calc_OACS_case2(r, sink);
  }
  return 0;
}

int calc_OACS_case1(Decision_Record& r) {
  ModeSet candidate = r.l_ACS & r.d_ACS;
  // No count test here: when each ACS fits its own MACS, a common lower
  // subset fits cMACS too.
  if (is_lower_subset(candidate, r.l_ACS) != 0 && is_lower_subset(candidate, r.d_ACS) != 0) {
    r.oACS = candidate;
  } else {
    r.oACS = reduce_ACS(candidate, r.l_OM, r.d_OM, r.l_ACS, r.d_ACS, r.cMACS);
  }
  return 0;
}

int calc_OACS_case2(Decision_Record& r, Sink& sink) {
  ModeSet candidate;
  ModeSet fixed_acs;
  if (r.l_OM == 1 && r.d_OM == 0) {
    candidate = r.d_ACS & r.l_SCS;
    fixed_acs = r.d_ACS;
  } else if (r.l_OM == 0 && r.d_OM == 1) {
    candidate = r.l_ACS & r.d_SCS;
    fixed_acs = r.l_ACS;
  } else {
    emit_error(sink, "ERROR in calc_OACS_case2()\n");
    end_program(sink, 1);
  }
  if (is_lower_subset(candidate, fixed_acs) != 0 && count_modes(candidate) <= r.cMACS) {
    r.oACS = candidate;
  } else {
    r.oACS = reduce_ACS(candidate, r.l_OM, r.d_OM, r.l_ACS, r.d_ACS, r.cMACS);
  }
  return 0;
}

}  // namespace tfo
