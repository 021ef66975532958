// SPDX-License-Identifier: MIT
// What to set on one side so that TFO runs at once: every ACS within that
// side's own SCS, with every MACS its type allows, tried through the decision.
#pragma once

#include <cstddef>
#include <vector>

#include "tfo/decide.h"
#include "tfo/outcome.h"  // is_immediate, which the suggestions give
#include "tfo/types.h"

namespace tfo {

/// One side changed, the other left as it is.
struct Suggestion {
  Side side;          ///< the changed side: its type, SCS and OM as they were
  Decision decision;  ///< the decision of the case with this side
  int changed_modes;  ///< how many modes its ACS adds or drops
};

/// The changes of one side that give an immediate verdict, best first: the
/// larger iACS (more modes, then higher rates), then the fewer changed modes,
/// then the MACS nearer today's.
struct Suggestions {
  bool needed = false;              ///< the case is decided and not immediate
  std::vector<Suggestion> local;    ///< changes of the local side
  std::vector<Suggestion> distant;  ///< changes of the distant side
};

/// At most `per_side` changes of each side. Nothing is tried, and `needed`
/// stays false, for a case that has an error or is immediate already. Only
/// narrowband AMR sides can be written out, so only they get changes.
Suggestions suggest(const Side& local, const Side& distant, std::size_t per_side = 5);
inline Suggestions suggest(const Case& c, std::size_t per_side = 5) {
  return suggest(c.local, c.distant, per_side);
}
/// The same for a case whose decision `today` (decide(local, distant)) is
/// made already: it is not made again.
Suggestions suggest(const Side& local, const Side& distant, const Decision& today,
                    std::size_t per_side = 5);

}  // namespace tfo
