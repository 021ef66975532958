// SPDX-License-Identifier: MIT
// What the brute forces over every plan share (plan_test.cc, network_test.cc):
// whether a link is immediate and at what rate, the calls on immediate links
// of a network whose sides are replaced and what they are worth to a plan,
// and what a side may become.
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <ostream>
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

// The rate a link runs TFO at between the two, 0 when it does not at once:
// the highest mode of iACS, or the type's own rate for two GSM sides.
inline Rate link_rate(const Side& local, const Side& distant) {
  Decision d = decide(local, distant);
  if (!is_immediate_kind(outcome_kind(d.verdict))) return 0;
  if (is_gsm_type(local.type)) return gsm_rate(local.type);
  return highest_mode_rate(d.iACS, is_wb_type(local.type));
}

// What a plan's sides are worth, in the order plans are ranked: the calls
// on immediate links, then the sum over them of calls times rate (with the
// calls fixed, the higher calls-weighted rate). The networks of the tests
// carry few calls: the sum fits.
struct Worth {
  Calls calls = 0;
  std::int64_t rated = 0;
  friend auto operator<=>(const Worth&, const Worth&) = default;
};

inline void PrintTo(const Worth& w, std::ostream* out) {
  *out << "calls " << w.calls << ", calls times rates " << w.rated;
}

inline Worth worth(const Network& network, const std::vector<Side>& sides) {
  Worth w;
  for (const NetworkLink& link : network.links) {
    const Side& local = sides[link.local];
    const Side& distant = sides[link.distant];
    if (immediate(local, distant)) w.calls += link.calls;
    w.rated += link.calls * link_rate(local, distant);
  }
  return w;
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
