// SPDX-License-Identifier: MIT
// What the answers add after each verdict.
#pragma once

namespace tfo {

/// What the answers add after each verdict.
struct Extras {
  bool explain = false;  ///< the steps that led to the verdict
  bool suggest = false;  ///< the changes of one side that give immediate TFO
  bool any() const { return explain || suggest; }
};

}  // namespace tfo
