// SPDX-License-Identifier: MIT
// Codec types as the reader and the decision see them: input names and the
// groups of pairs.
#pragma once

#include <string_view>

#include "tfo/types.h"

namespace tfo {

/// True for UMTS_AMR against UMTS_AMR_2, in either order: compatible only in
/// single-mode configurations.
constexpr bool is_umts_single_mode_pair(CodecType l, CodecType d) {
  return (l == UMTS_AMR && d == UMTS_AMR_2) || (l == UMTS_AMR_2 && d == UMTS_AMR);
}
/// True for the 19 narrowband pairs decided on mode sets: any two of HR_AMR,
/// FR_AMR, OHR_AMR and UMTS_AMR_2, and UMTS_AMR with UMTS_AMR or UMTS_AMR_2.
/// UMTS_AMR with the other three does not count.
constexpr bool is_amr_mode_set_pair(CodecType l, CodecType d) {
  auto group = [](CodecType t) { return is_amr_type(t) && t != UMTS_AMR; };
  return (group(l) && group(d)) || (l == UMTS_AMR && d == UMTS_AMR) ||
         is_umts_single_mode_pair(l, d);
}

/// Which input names a position of a line accepts.
enum class NameList {
  all,          ///< every one of the 17 input names
  amr_and_gsm,  ///< the 9 names of the AMR and GSM types; wideband sides need a number
};

/// Looks a whole token up among the input names, exactly and case-sensitively.
/// Returns false when the token is none of the names in the list.
bool find_codec_type(std::string_view token, NameList list, CodecType& type);

/// The type's printed name without its filling blanks ("FR_AMR"); the fallback
/// "????????????" of codec_type_name for a value that is no type.
std::string_view bare_type_name(CodecType type);

/// True when neither side is HR_AMR (OHR_AMR does not count): chooses a
/// threshold of the rate rules and the selection procedure.
constexpr bool no_hr(const Case& c) { return c.local.type != HR_AMR && c.distant.type != HR_AMR; }

}  // namespace tfo
