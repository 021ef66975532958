// Codec types: the twelve speech codecs a side can use, in three families.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/sink.h"

namespace tfo {

/// Codec type of one side. Values are compared only for equality.
enum CodecType : std::int32_t {
  HR_AMR = 0,
  FR_AMR = 1,
  UMTS_AMR = 2,
  UMTS_AMR_2 = 3,
  OHR_AMR = 4,
  FR_AMR_WB = 5,
  OHR_AMR_WB = 6,
  OFR_AMR_WB = 7,
  UMTS_AMR_WB = 8,
  GSM_EFR = 9,
  GSM_FR = 10,
  GSM_HR = 11,
};

/// True for the narrowband adaptive types HR_AMR, FR_AMR, UMTS_AMR, UMTS_AMR_2, OHR_AMR.
inline bool is_amr_type(CodecType t) { return t >= HR_AMR && t <= OHR_AMR; }
/// True for the wideband types FR_AMR-WB, OHR_AMR-WB, OFR_AMR-WB, UMTS_AMR-WB.
inline bool is_wb_type(CodecType t) { return t >= FR_AMR_WB && t <= UMTS_AMR_WB; }
/// True for the single-rate types GSM_EFR, GSM_FR, GSM_HR, which have no mode sets.
inline bool is_gsm_type(CodecType t) { return t >= GSM_EFR && t <= GSM_HR; }

/// True for UMTS_AMR against UMTS_AMR_2, in either order: compatible only in
/// single-mode configurations.
inline bool is_umts_single_mode_pair(CodecType l, CodecType d) {
  return (l == UMTS_AMR && d == UMTS_AMR_2) || (l == UMTS_AMR_2 && d == UMTS_AMR);
}
/// True for the 19 narrowband pairs decided on mode sets: any two of HR_AMR,
/// FR_AMR, OHR_AMR and UMTS_AMR_2, and UMTS_AMR with UMTS_AMR or UMTS_AMR_2.
/// UMTS_AMR with the other three does not count.
inline bool is_amr_mode_set_pair(CodecType l, CodecType d) {
  auto group = [](CodecType t) { return is_amr_type(t) && t != UMTS_AMR; };
  return (group(l) && group(d)) || (l == UMTS_AMR && d == UMTS_AMR) ||
         is_umts_single_mode_pair(l, d);
}

/// The 11-character printed name ("UMTS_AMR-WB" has no trailing blank); for a value
/// outside the twelve, writes "ERROR in name of Codec Type()\n" to standard error
/// and returns "????????????".
std::string_view codec_type_name(CodecType type, Sink& sink);

/// Which input names a position of a line accepts.
enum class NameList {
  all,          ///< every one of the 17 input names
  amr_and_gsm,  ///< the 9 names of the AMR and GSM types; wideband sides need a number
};

/// Looks a whole token up among the input names, exactly and case-sensitively.
/// Returns false when the token is none of the names in the list.
bool find_codec_type(std::string_view token, NameList list, CodecType& type);

}  // namespace tfo
