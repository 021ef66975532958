// SPDX-License-Identifier: MIT
// What the answers add after each verdict: what is asked, and the values the
// answer loop computes for it once, which the views print as they are.
#pragma once

#include "tfo/explain.h"
#include "tfo/suggest.h"

namespace tfo {

/// What the answers add after each verdict.
struct Extras {
  bool explain = false;  ///< the steps that led to the verdict
  bool suggest = false;  ///< the changes of one side that give immediate TFO
  bool any() const { return explain || suggest; }
};

/// The values of a case that `asked` wants shown after its verdict, computed
/// before they are shown: the views only lay them out.
struct ExtraValues {
  Extras asked;
  Explanation explanation;  ///< the steps, when asked.explain
  Suggestions suggestions;  ///< the changes, when asked.suggest
};

}  // namespace tfo
