// SPDX-License-Identifier: MIT
// What the brute forces over every plan share (plan_test.cc, network_test.cc):
// whether a link is immediate, the calls on immediate links of a network
// whose sides are replaced, and what a side may become.
#pragma once

#include <algorithm>
#include <vector>

#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/network.h"
#include "tfo/outcome.h"
#include "tfo/parse.h"
#include "tfo/types.h"

namespace tfo::test {

inline bool immediate(const Side& local, const Side& distant) {
  return is_immediate_kind(outcome_kind(decide(local, distant).verdict));
}

// The calls on the links that are immediate between `sides` (one a side of
// the network, in its order).
inline Calls immediate_calls(const Network& network, const std::vector<Side>& sides) {
  Calls calls = 0;
  for (const NetworkLink& link : network.links) {
    if (immediate(sides[link.local], sides[link.distant])) calls += link.calls;
  }
  return calls;
}

// The rate of a set's highest mode: its top bit's (bit 0 the lowest mode).
inline Rate top_rate(const Side& side) {
  for (int bit = 7; bit >= 0; --bit) {
    if ((side.ACS >> bit & 1) != 0) {
      return mode_rate(static_cast<ModeSet>(1 << bit), is_wb_type(side.type));
    }
  }
  return 0;
}

// What a side may become, written out here as the plan's contract says: a
// non-empty ACS within its SCS, MACS 1 to 8, what validates, by rising ACS
// then MACS, today's left out; its highest mode not below today's or
// `min_rate`, whichever is lower (4.75: every change).
inline std::vector<Side> changes_of(const Side& today, Rate min_rate = kKeepRates) {
  std::vector<Side> found;
  if (!is_amr_type(today.type)) return found;
  for (int acs = 1; acs < 256; ++acs) {
    if ((acs & ~today.SCS) != 0) continue;
    for (int macs = 1; macs <= 8; ++macs) {
      Side s = today;
      s.ACS = static_cast<ModeSet>(acs);
      s.MACS = macs;
      if (validate(s, s) == CaseError::none && !(s == today) &&
          top_rate(s) >= std::min(top_rate(today), min_rate)) {
        found.push_back(s);
      }
    }
  }
  return found;
}

}  // namespace tfo::test
