// SPDX-License-Identifier: MIT
#include "report/guard_line.h"

namespace tfo {

std::string_view guard_line(CaseError error) {
  // Every value but the two OM errors, none included, gets the codec type line.
  if (error == CaseError::local_OM || error == CaseError::distant_OM) {
    return "ERROR in calc_OACS_case2()\n";
  }
  return "ERROR: invalid codec type.\n";
}

}  // namespace tfo
