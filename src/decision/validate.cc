// SPDX-License-Identifier: MIT
#include "model/codec_type.h"
#include "model/mode_set_ops.h"
#include "tfo/decide.h"

namespace tfo {
namespace {

// The problems of one side, in the order they are looked for.
enum class SideProblem { none, type, OM, config };

bool is_amr_config(const Side& s) {
  bool four_mode_type = s.type == FR_AMR || s.type == HR_AMR || s.type == OHR_AMR;
  if (s.ACS == 0 || (s.ACS & ~s.SCS) != 0) return false;
  if (s.MACS < 1 || s.MACS > (four_mode_type ? 4 : 8)) return false;
  if (count_modes(s.ACS) > s.MACS) return false;
  // HR_AMR never carries 12.2 or 10.2.
  return s.type != HR_AMR || s.SCS <= 63;
}

// AMR-WB sides can only be given by number: the basic set, with 15.85 or
// with 23.85 (the last two only on OFR_AMR-WB and UMTS_AMR-WB), each either
// fixed with its own SCS, or adapting within all five modes with MACS 4.
bool is_wb_config(const Side& s) {
  bool adaptive_type = s.type == OFR_AMR_WB || s.type == UMTS_AMR_WB;
  bool basic = s.ACS == kWbBasic;
  if (!basic &&
      !(adaptive_type && (s.ACS == (kWbBasic | kWb15_85) || s.ACS == (kWbBasic | kWb23_85)))) {
    return false;
  }
  if (s.OM == 0) return s.SCS == s.ACS && s.MACS == (basic ? 3 : 4);
  return adaptive_type && s.SCS == kWbAll && s.MACS == 4;
}

SideProblem check(const Side& s) {
  if (!is_amr_type(s.type) && !is_wb_type(s.type) && !is_gsm_type(s.type)) {
    return SideProblem::type;
  }
  if (s.OM != 0 && s.OM != 1) return SideProblem::OM;
  bool ok = is_amr_type(s.type)  ? is_amr_config(s)
            : is_wb_type(s.type) ? is_wb_config(s)
                                 : s == Side{s.type};
  return ok ? SideProblem::none : SideProblem::config;
}

}  // namespace

CaseError validate(const Side& local, const Side& distant) {
  switch (check(local)) {
    case SideProblem::none:
      break;
    case SideProblem::type:
      return CaseError::local_type;
    case SideProblem::OM:
      return CaseError::local_OM;
    case SideProblem::config:
      return CaseError::local_config;
  }
  switch (check(distant)) {
    case SideProblem::none:
      break;
    case SideProblem::type:
      return CaseError::distant_type;
    case SideProblem::OM:
      return CaseError::distant_OM;
    case SideProblem::config:
      return CaseError::distant_config;
  }
  return CaseError::none;
}

}  // namespace tfo
