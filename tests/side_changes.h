// SPDX-License-Identifier: MIT
// What the brute forces over every plan share (plan_test.cc,
// plan_limits_test.cc, network_test.cc): whether a link is immediate and at
// what rate, the calls on immediate links of a network whose sides are
// replaced and what they are worth to a plan, what a side may become, the
// rule on the links' rates, the most calls of any plan, and small seeded
// networks of every shape.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/network.h"
#include "tfo/network_read.h"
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

// Whether the sides keep the rule on every link with calls that runs TFO
// today: if it still runs TFO, at today's rate or `min_rate` at least.
inline bool keeps_rates(const Network& network, const std::vector<Side>& sides, Rate min_rate) {
  for (const NetworkLink& link : network.links) {
    if (link.calls == 0) continue;
    Rate today = link_rate(network.sides[link.local].side, network.sides[link.distant].side);
    Rate now = link_rate(sides[link.local], sides[link.distant]);
    if (today != 0 && now != 0 && now < std::min(today, min_rate)) return false;
  }
  return true;
}

// The most calls on immediate links of any plan of at most `max_changes`
// changes (each side today's or one of changes_of's) that keeps the rule on
// links: calls alone, so that it holds whatever else the plan prefers.
inline Calls most_calls(const Network& network, std::size_t max_changes,
                        Rate min_rate = kKeepRates) {
  std::size_t n = network.sides.size();
  std::vector<std::vector<Side>> options(n);
  std::vector<Side> sides;
  for (std::size_t i = 0; i < n; ++i) {
    options[i] = changes_of(network.sides[i].side, min_rate);
    sides.push_back(network.sides[i].side);
  }
  Calls best = -1;
  auto walk = [&](auto& self, std::size_t i, std::size_t changes) -> void {
    if (i == n) {
      if (keeps_rates(network, sides, min_rate)) {
        best = std::max(best, immediate_calls(network, sides));
      }
      return;
    }
    self(self, i + 1, changes);
    if (changes == max_changes) return;
    for (const Side& option : options[i]) {
      sides[i] = option;
      self(self, i + 1, changes + 1);
    }
    sides[i] = network.sides[i].side;
  };
  walk(walk, 0, 0);
  return best;
}

// Small seeded networks for the brute forces (network_fixtures.h has the
// larger ones of the analysis).
namespace seeded {

// A small AMR side (modes of four, so that a brute force stays short), now
// and then a GSM or AMR-WB one that cannot change.
inline constexpr int kModes[] = {0, 2, 3, 4};
inline constexpr int kManyModes[] = {0, 1, 2, 4};

inline Side random_side(std::mt19937& rng, int max_modes = 2) {
  if (rng() % 6 == 0) {
    auto type = static_cast<CodecType>(std::uniform_int_distribution<int>(5, 11)(rng));
    std::vector<PreferredConfig> configs = preferred_configs(type);
    return configs[rng() % configs.size()].side;
  }
  // 4.75, 5.90, 6.70, 7.40; with more modes 5.15 in place of 6.70, where
  // dropping a mode lowers a link's rate most often.
  const int* modes_of = max_modes > 2 ? kManyModes : kModes;
  for (;;) {
    Side s;
    s.type = static_cast<CodecType>(std::uniform_int_distribution<int>(0, 4)(rng));
    s.SCS = 0;
    int modes = 1 + static_cast<int>(rng() % static_cast<unsigned>(max_modes));
    for (int m = 0; m < modes; ++m) s.SCS |= static_cast<ModeSet>(1 << modes_of[rng() % 4]);
    s.ACS = static_cast<ModeSet>(s.SCS & rng());
    s.MACS = std::uniform_int_distribution<int>(1, 4)(rng);
    s.OM = static_cast<std::int32_t>(rng() % 2);
    if (validate(s, s) == CaseError::none) return s;
  }
}

// Networks of every shape: sides sharing configurations, links of a side to
// itself, links without calls, every link of one call (ties everywhere).
inline Network random_network(std::mt19937& rng, std::size_t sides, std::size_t links,
                              int max_modes = 2) {
  bool ties = rng() % 3 == 0;
  std::vector<NetworkSide> given;
  for (std::size_t i = 0; i < sides; ++i) {
    Side side = i > 0 && rng() % 3 == 0 ? given[rng() % i].side : random_side(rng, max_modes);
    given.push_back({"u" + std::to_string(rng() % 100), side, 0});
    for (std::size_t j = 0; j < i; ++j) {
      if (given[j].label == given[i].label) given[i].label += "x" + std::to_string(i);
    }
  }
  std::vector<LabelledLink> labelled;
  for (std::size_t i = 0; i < links; ++i) {
    std::size_t a = rng() % sides;
    std::size_t b = rng() % 5 == 0 ? a : rng() % sides;
    Calls calls = ties ? 1000 : rng() % 6 == 0 ? 0 : static_cast<Calls>(rng() % 50) * 1000;
    labelled.push_back({given[a].label, given[b].label, calls});
  }
  NetworkRead read = build_network(given, labelled);
  EXPECT_TRUE(read) << (read.errors.empty() ? "" : read.errors[0].text());
  return read.network;
}

}  // namespace seeded

}  // namespace tfo::test
