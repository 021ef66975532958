// SPDX-License-Identifier: MIT
#include "tfo/suggest.h"

#include <algorithm>
#include <cstdlib>

#include "decision/side_variants.h"
#include "model/codec_type.h"
#include "model/inline.h"
#include "model/mode_set_ops.h"
#include "tfo/outcome.h"

namespace tfo {

namespace {

// Every configuration the side may take (side_variants), kept when the
// verdict is immediate. Of the MACS values that give one ACS the same verdict
// and iACS, only the one nearest today's is kept.
std::vector<Suggestion> changes(const Side& today, const Side& other, bool local,
                                std::size_t per_side) {
  std::vector<Suggestion> found;
  std::size_t first = 0;  // the first suggestion of the ACS being tried
  // No variant has an empty ACS, so 0 makes the first one open a new group.
  ModeSet tried = 0;
  for (const Side& side : side_variants(today)) {
    // The variants come by rising ACS, so those of one ACS are adjacent, and the search from
    // `first` sees that ACS's suggestions only.
    if (side.ACS != tried) {
      tried = side.ACS;
      first = found.size();
    }
    // The changed side keeps its place as local or distant in the decision.
    Decision d = local ? decide(side, other) : decide(other, side);
    if (!d || !is_immediate(d.verdict)) continue;
    auto same = std::find_if(found.begin() + static_cast<std::ptrdiff_t>(first), found.end(),
                             [&](const Suggestion& s) {
                               return s.decision.verdict == d.verdict && s.decision.iACS == d.iACS;
                             });
    // On equal distance the earlier, lower MACS stays: with 4 today, 3 is kept and 5 dropped.
    if (same == found.end()) {
      // The XOR leaves the modes added or removed: from ACS 0x07 to 0x0D, 0x0A remains, so 2 modes
      // changed.
      found.push_back({side, d, count_modes(static_cast<ModeSet>(side.ACS ^ today.ACS))});
    } else if (std::abs(side.MACS - today.MACS) < std::abs(same->side.MACS - today.MACS)) {
      *same = {side, d, same->changed_modes};
    }
  }
  // More modes in the iACS win before its numeric value counts: 0x07 goes before 0x80. No two
  // suggestions share both ACS and MACS, so the last two comparisons settle every tie and the
  // order is reproducible although partial_sort is not stable.
  auto better = [&](const Suggestion& a, const Suggestion& b) {
    int a_modes = count_modes(a.decision.iACS);
    int b_modes = count_modes(b.decision.iACS);
    if (a_modes != b_modes) return a_modes > b_modes;
    if (a.decision.iACS != b.decision.iACS) return a.decision.iACS > b.decision.iACS;
    if (a.changed_modes != b.changed_modes) return a.changed_modes < b.changed_modes;
    int a_macs = std::abs(a.side.MACS - today.MACS);
    int b_macs = std::abs(b.side.MACS - today.MACS);
    if (a_macs != b_macs) return a_macs < b_macs;
    if (a.side.ACS != b.side.ACS) return a.side.ACS > b.side.ACS;
    return a.side.MACS < b.side.MACS;
  };
  // The cap keeps the sort's middle iterator within the list; a `per_side` of 0 gives an empty
  // list.
  std::size_t keep = std::min(per_side, found.size());
  std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(keep), found.end(),
                    better);
  found.resize(keep);
  return found;
}

}  // namespace

// Never inlined, as explain() is not (decision/decide.cc).
TFO_NOINLINE Suggestions suggest(const Side& local, const Side& distant, std::size_t per_side) {
  return suggest(local, distant, decide(local, distant), per_side);
}

TFO_NOINLINE Suggestions suggest(const Side& local, const Side& distant, const Decision& today,
                                 std::size_t per_side) {
  Suggestions s;
  // A failed decision and an immediate verdict both return with `needed` false and no suggestions.
  if (!today || is_immediate(today.verdict)) return s;
  s.needed = true;
  // Each list changes one side against the other side as it is today; no suggestion changes both.
  s.local = changes(local, distant, true, per_side);
  s.distant = changes(distant, local, false, per_side);
  return s;
}

}  // namespace tfo
