// SPDX-License-Identifier: MIT
#include "decision/immediate_acs.h"

#include <algorithm>

#include "model/codec_type.h"
#include "model/mode_set_ops.h"

namespace tfo {

void calc_iACS(const Case& c, Decision& d) {
  d.cSCS = c.local.SCS & c.distant.SCS;
  d.cMACS = std::min(c.local.MACS, c.distant.MACS);
  d.iACS =
      reduce_ACS(c.local.ACS & c.distant.ACS, false, false, c.local.ACS, c.distant.ACS, d.cMACS);
}

bool check_lowest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate, bool no_hr) {
  ModeSet threshold = no_hr ? kAmr7_40 : kAmr5_90;
  ModeSet lowest = lowest_mode(candidate);
  ModeSet floor = std::min(lowest_mode(l_ACS), lowest_mode(d_ACS));
  return !(lowest > threshold && lowest > floor);
}

bool check_highest_mode(ModeSet l_ACS, ModeSet d_ACS, ModeSet candidate) {
  ModeSet top = std::min(highest_mode(l_ACS), highest_mode(d_ACS));
  return highest_mode(candidate) >= top / 2;
}

bool check_ACS_rules(const Case& c, ModeSet candidate) {
  return check_lowest_mode(c.local.ACS, c.distant.ACS, candidate, no_hr(c)) &&
         check_highest_mode(c.local.ACS, c.distant.ACS, candidate);
}

bool is_FR_HR_matching(const Case& c, ModeSet iACS) {
  auto full_rate = [](CodecType t) { return t == FR_AMR || t == OHR_AMR || t == UMTS_AMR_2; };
  CodecType l = c.local.type;
  CodecType d = c.distant.type;
  bool pair = (l == HR_AMR && full_rate(d)) || (d == HR_AMR && full_rate(l));
  return pair && iACS != 0 && check_ACS_rules(c, iACS);
}

}  // namespace tfo
