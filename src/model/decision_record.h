// The decision record: one case, carried from the reader through the decision
// to the report.
#pragma once

#include <cstdint>

#include "model/codec_type.h"
#include "model/mode_set.h"

namespace tfo {

/// Both sides' configurations and the sets computed from them. Every field
/// starts at zero. The reader fills the sides; the decision writes only iACS,
/// oACS, cSCS and cMACS; the report only reads.
struct Decision_Record {
  CodecType l_Type = HR_AMR;  ///< local codec type
  ModeSet l_ACS = 0;          ///< local Active Codec Set
  ModeSet l_SCS = 0;          ///< local Supported Codec Set
  std::int32_t l_MACS = 0;    ///< local maximum number of modes in an ACS
  std::int32_t l_OM = 0;      ///< 1 when the local side may modify its configuration
  CodecType d_Type = HR_AMR;  ///< distant codec type
  ModeSet d_ACS = 0;          ///< distant Active Codec Set
  ModeSet d_SCS = 0;          ///< distant Supported Codec Set
  std::int32_t d_MACS = 0;    ///< distant maximum number of modes in an ACS
  std::int32_t d_OM = 0;      ///< 1 when the distant side may modify its configuration
  ModeSet oACS = 0;           ///< optimised ACS: where TFO runs after any modification
  ModeSet cSCS = 0;           ///< common SCS
  ModeSet iACS = 0;           ///< immediate ACS: where TFO can run at once
  std::int32_t cMACS = 0;     ///< the smaller of l_MACS and d_MACS
};

/// Which side of the record a routine works on.
enum class Side { local, distant };

/// The configuration fields of one side, as references into the record.
struct SideFields {
  CodecType& type;
  ModeSet& acs;
  ModeSet& scs;
  std::int32_t& macs;
  std::int32_t& om;
};

/// The fields of the given side.
inline SideFields side_fields(Decision_Record& r, Side side) {
  if (side == Side::local) return {r.l_Type, r.l_ACS, r.l_SCS, r.l_MACS, r.l_OM};
  return {r.d_Type, r.d_ACS, r.d_SCS, r.d_MACS, r.d_OM};
}

/// 1 when neither type is HR_AMR (OHR_AMR does not count), else 0.
inline int no_hr_flag(const Decision_Record& r) {
  return r.l_Type != HR_AMR && r.d_Type != HR_AMR ? 1 : 0;
}

}  // namespace tfo
