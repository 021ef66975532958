#include "decision/immediate_acs.h"

#include <algorithm>

#include "model/mode_set_ops.h"

namespace tfo {

void calc_iACS(Decision_Record& r) {
  r.cSCS = r.l_SCS & r.d_SCS;
  r.cMACS = std::min(r.l_MACS, r.d_MACS);
  r.iACS = reduce_ACS(r.l_ACS & r.d_ACS, 0, 0, r.l_ACS, r.d_ACS, r.cMACS);
}

int check_lowest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate, int no_hr) {
  ModeSet threshold = no_hr != 0 ? kAmr7_40 : kAmr5_90;
  ModeSet lowest = lowest_mode(candidate);
  ModeSet floor = std::min(lowest_mode(l_ACS), lowest_mode(d_ACS));
  return lowest > threshold && lowest > floor ? 0 : 1;
}

int check_highest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate) {
  ModeSet top = std::min(highest_mode(l_ACS), highest_mode(d_ACS));
  return highest_mode(candidate) >= top / 2 ? 1 : 0;
}

int check_ACS_rules(const Decision_Record& r, ModeSet candidate) {
  return check_lowest_mode(r.l_ACS, r.d_ACS, candidate, no_hr_flag(r)) != 0 &&
                 check_highest_mode(r.l_ACS, r.d_ACS, candidate) != 0
             ? 1
             : 0;
}

int is_FR_HR_matching(const Decision_Record& r) {
  auto full_rate = [](CodecType t) { return t == FR_AMR || t == OHR_AMR || t == UMTS_AMR_2; };
  bool pair =
      (r.l_Type == HR_AMR && full_rate(r.d_Type)) || (r.d_Type == HR_AMR && full_rate(r.l_Type));
  if (!pair || r.iACS == 0) return 0;
  return check_ACS_rules(r, r.iACS);
}

}  // namespace tfo
