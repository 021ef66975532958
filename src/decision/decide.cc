#include "decision/decide.h"

#include "decision/immediate_acs.h"
#include "decision/optimised_acs.h"
#include "model/mode_set_ops.h"

namespace tfo {
namespace {

bool is_wb_fixed_rate(CodecType t) { return t == FR_AMR_WB || t == OHR_AMR_WB; }
bool is_wb_adaptive(CodecType t) { return t == OFR_AMR_WB || t == UMTS_AMR_WB; }

// Wideband with FR_AMR-WB or OHR_AMR-WB on a side: these always run the basic set.
void decide_wb_fixed(Decision_Record& r, Sink& sink) {
  r.iACS = r.oACS = r.cSCS = kWbBasic;
  emit(sink, "Immediate TFO - no Modification necessary\n");
}

// OFR_AMR-WB or UMTS_AMR-WB on both sides.
void decide_wb_adaptive(Decision_Record& r, Sink& sink) {
  emit(sink, "Immediate TFO ");
  r.iACS = r.l_ACS & r.d_ACS;
  r.cSCS = r.l_SCS & r.d_SCS;
  std::string_view rest = "- no Modification necessary\n";
  if (r.iACS > kWbBasic) {
    r.oACS = r.iACS;
  } else if (r.l_OM == 0 && r.d_OM == 0) {
    r.oACS = kWbBasic;
  } else if (r.d_OM == 0) {
    r.oACS = r.d_ACS;
    rest = "- then Modification of local Configuration\n";
  } else if (r.l_OM == 0) {
    r.oACS = r.l_ACS;
    rest = "- then Modification of distant Configuration\n";
  } else if (r.cSCS == kWbAll && r.l_ACS > r.d_ACS) {
    r.oACS = r.l_ACS;
    rest = "- then Modification of distant Configuration\n";
  } else if (r.cSCS == kWbAll && r.d_ACS > r.l_ACS) {
    r.oACS = r.d_ACS;
    rest = "- then Modification of local Configuration\n";
  } else {
    // Both may adapt, yet neither side's ACS is wider: they stay as they are.
    r.oACS = r.iACS;
  }
  emit(sink, rest);
}

// Narrowband AMR pairs that may run TFO on several modes.
void decide_amr(Decision_Record& r, Sink& sink) {
  calc_iACS(r);
  calc_OACS(r, sink);
  if (r.l_ACS == r.d_ACS) {
    emit(sink, "Immediate TFO on iACS; no further optimisation\n\n");
  } else if (is_FR_HR_matching(r) != 0) {
    emit(sink, "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n");
  } else if (r.oACS == 0 || check_ACS_rules(r, r.oACS) == 0) {
    // An empty oACS passes the rate rules when the lower top mode is 4.75,
    // yet there is nothing to run TFO on.
    if (r.l_OM == 1 || r.d_OM == 1) {
      emit(sink, "First Codec Mismatch Resolution, then TFO might be possible.\n");
    } else {
      emit(sink, "TFO not possible for various reasons.\n");
    }
  } else if (r.iACS == r.oACS) {
    emit(sink, "Immediate TFO on iACS\n\n");
  } else if (is_lower_subset(r.iACS, r.oACS) != 0) {
    emit(sink, "Immediate TFO on iACS, then Codec Mode Optimization to oACS.\n\n");
  } else {
    emit(sink, "TFO is possible after change to oACS.\n");
  }
}

// Only the local side adapts, to the distant side's single mode.
void decide_single_mode_local(Decision_Record& r, Sink& sink) {
  if (count_modes(r.d_ACS) != 1) {
    emit(sink, "TFO is not possible: Distant side has more than one mode and can not adapt\n");
    emit(sink, "The case that Rate Control could exclude the higher mode is not considered!\n\n");
    return;
  }
  r.iACS = r.l_SCS & r.d_ACS;
  if (count_modes(r.iACS) == 1) {
    emit(sink, "TFO is possible after Modification: Local side can adapt to Distant side\n\n");
  } else {
    emit(sink, "No common mode\nTFO is not possible\n\n");
  }
}

// Only the distant side adapts, to the local side's single mode.
void decide_single_mode_distant(Decision_Record& r, Sink& sink) {
  if (count_modes(r.l_ACS) != 1) {
    emit(sink, "TFO is not possible: Local side has more than one mode and can not adapt\n\n");
    emit(sink, "The case that Rate Control could exclude the higher mode is not considered!\n\n");
    return;
  }
  r.iACS = r.l_ACS & r.d_SCS;
  if (count_modes(r.iACS) == 1) {
    emit(sink, "TFO is possible after Modification: Distant side can adapt to Local side\n\n");
  } else {
    emit(sink, "TFO is not possible: No common mode\n\n");
  }
}

// Both sides adapt: the first mode of the preference list they both support.
void decide_single_mode_both(Decision_Record& r, Sink& sink) {
  emit(sink, "Both sides can adapt, this is the most difficult decision\n");
  emit(sink,
       "Select one mode according to preference list: \n"
       " 6.7  7.4  5.9  5.15  4.75  7.95  10.2  12.2\n");
  r.cSCS = r.l_SCS & r.d_SCS;
  for (ModeSet mode :
       {kAmr6_70, kAmr7_40, kAmr5_90, kAmr5_15, kAmr4_75, kAmr7_95, kAmr10_2, kAmr12_2}) {
    r.oACS = r.cSCS & mode;
    if (r.oACS != 0) {
      emit(sink, "TFO is possible after Modification\n\n");
      return;
    }
  }
  emit(sink, "TFO is not possible\n\n");
}

// UMTS_AMR against UMTS_AMR_2: compatible only in single-mode configurations.
void decide_umts_single_mode(Decision_Record& r, Sink& sink) {
  calc_iACS(r);
  calc_OACS(r, sink);
  emit(sink,
       "Since Dec 2004: UMTS_AMR and UMTS_AMR_2 are only compatible \n"
       "in single mode configurations! \n\n");
  r.iACS = r.l_ACS & r.d_ACS;
  if (count_modes(r.iACS) == 1 && r.l_ACS == r.d_ACS) {
    emit(sink, "Immediate TFO: Exactly one mode, common to both sides\n\n");
  } else if (r.l_OM == 0 && r.d_OM == 0) {
    emit(sink,
         "TFO is not possible: No commmon valid Single-Mode Configuration, no side can "
         "adapt\n\n");
  } else if (r.d_OM == 0) {
    decide_single_mode_local(r, sink);
  } else if (r.l_OM == 0) {
    decide_single_mode_distant(r, sink);
  } else {
    decide_single_mode_both(r, sink);
  }
}

}  // namespace

void decide(Decision_Record& r, Sink& sink) {
  CodecType l = r.l_Type;
  CodecType d = r.d_Type;
  if (is_wb_type(l) && is_wb_type(d) && (is_wb_fixed_rate(l) || is_wb_fixed_rate(d))) {
    decide_wb_fixed(r, sink);
  } else if (is_wb_adaptive(l) && is_wb_adaptive(d)) {
    decide_wb_adaptive(r, sink);
  } else if (is_umts_single_mode_pair(l, d)) {
    decide_umts_single_mode(r, sink);
  } else if (is_amr_mode_set_pair(l, d)) {
    decide_amr(r, sink);
  } else if (is_gsm_type(l) && l == d) {
    emit(sink, "Immediate TFO\n\n");
  } else {
    emit(sink, "TFO is not possible\n\n");
  }
}

}  // namespace tfo
