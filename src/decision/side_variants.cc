// SPDX-License-Identifier: MIT
#include "decision/side_variants.h"

#include "tfo/decide.h"

namespace tfo {

std::vector<Side> side_variants(const Side& today) {
  std::vector<Side> variants;
  if (!is_amr_type(today.type)) return variants;
  for (unsigned acs = 1; acs < 256; ++acs) {
    auto ACS = static_cast<ModeSet>(acs);
    if ((ACS & ~today.SCS) != 0) continue;
    for (std::int32_t MACS = 1; MACS <= 8; ++MACS) {
      Side side = today;
      side.ACS = ACS;
      side.MACS = MACS;
      // The validation is what limits MACS by type and by the size of the ACS.
      if (validate(side, side) == CaseError::none) variants.push_back(side);
    }
  }
  return variants;
}

}  // namespace tfo
