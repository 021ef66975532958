// SPDX-License-Identifier: MIT
// What the network's analysis and plan share: a side packed into a key, the
// decisions of pairs of sides remembered with their rates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decision/keyed_slots.h"
#include "model/mode_set_ops.h"
#include "tfo/decide.h"
#include "tfo/network.h"
#include "tfo/outcome.h"
#include "tfo/types.h"

namespace tfo {

/// The rate TFO runs at on a link so decided, in thousandths of a kbit/s,
/// 0 when it does not run at once: the highest mode of iACS (or, `after`,
/// of oACS for kind O), the fixed rate of two sides of one GSM type.
inline Rate decided_rate(const Decision& d, CodecType local_type, bool after = false) {
  OutcomeKind kind = outcome_kind(d.verdict);
  if (kind != OutcomeKind::immediate && kind != OutcomeKind::optimised) return 0;
  if (d.pair_class == PairClass::same_gsm) return gsm_rate(local_type);
  bool wideband =
      d.pair_class == PairClass::wb_fixed_rate || d.pair_class == PairClass::wb_adaptive;
  return highest_mode_rate(after && kind == OutcomeKind::optimised ? d.oACS : d.iACS, wideband);
}

// A calls-weighted sum of rates, exact: each rate is split into its whole
// kbit/s and its thousandths, so that for calls of at most kMaxTotalCalls in
// all and any Rate (below 2,148 kbit/s) neither sum passes 2.2 * 10^18.
/// (The report's and the plan's means.)
struct RateSum {
  Calls calls = 0;
  Calls whole = 0;        // calls times whole kbit/s
  Calls thousandths = 0;  // calls times the thousandths below them

  void add(Calls c, Rate rate) {
    calls += c;
    whole += c * (rate / 1000);
    thousandths += c * (rate % 1000);
  }
  void add(const RateSum& other) {
    calls += other.calls;
    whole += other.whole;
    thousandths += other.thousandths;
  }
  // The mean rounded to the nearest thousandth, a half up; 0 without calls.
  // (1000 * whole + thousandths) / calls, with whole split by calls first so
  // that no product passes 2 * 10^18.
  Rate mean() const {
    if (calls == 0) return 0;
    Calls rest = 1000 * (whole % calls) + thousandths + calls / 2;
    return static_cast<Rate>(1000 * (whole / calls) + rest / calls);
  }
};

/// A side that validates as a number of 25 bits: equal sides, equal keys.
inline std::uint32_t side_key(const Side& s) {
  return static_cast<std::uint32_t>(s.type & 15) | static_cast<std::uint32_t>(s.ACS) << 4 |
         static_cast<std::uint32_t>(s.SCS) << 12 | static_cast<std::uint32_t>(s.MACS & 15) << 20 |
         static_cast<std::uint32_t>(s.OM & 1) << 24;
}

/// A pair of sides decided: the decision and its decided_rate now and after
/// the optimisation.
struct DecidedPair {
  Decision decision;
  Rate rate = 0;
  Rate rate_after = 0;
};

/// The decisions of pairs of sides, each made once by decide. One per thread:
/// it holds no lock. Its pairs are KeyedSlots, and the plan's memos are no
/// longer freed node by node at its end.
class PairMemo {
 public:
  /// decide(local, distant) and its rates, remembered.
  DecidedPair decided(const Side& local, const Side& distant) {
    auto [slot, fresh] =
        slots.find(static_cast<std::uint64_t>(side_key(local)) << 25 | side_key(distant));
    if (fresh) {
      slot.decision = decide(local, distant);
      slot.rate = static_cast<std::uint16_t>(decided_rate(slot.decision, local.type));
      slot.rate_after = static_cast<std::uint16_t>(decided_rate(slot.decision, local.type, true));
    }
    return {slot.decision, slot.rate, slot.rate_after};
  }
  /// decide(local, distant), remembered.
  Decision decision(const Side& local, const Side& distant) {
    return decided(local, distant).decision;
  }
  /// decided_rate of the two.
  Rate rate(const Side& local, const Side& distant) { return decided(local, distant).rate; }
  /// True when TFO runs at once between the two (kinds I and O).
  bool immediate(const Side& local, const Side& distant) {
    return is_immediate(decided(local, distant).decision.verdict);
  }

 private:
  // 24 bytes: the rates (at most 23.85 kbit/s; GSM's 13.0) fit in 16 bits
  // each, beside the decision. Side keys have 25 bits: no pair's key is kNoSlotKey.
  static_assert(kWbModeRates[4] <= UINT16_MAX && kAmrModeRates[7] <= UINT16_MAX);
  struct Slot {
    std::uint64_t key = kNoSlotKey;
    Decision decision;
    std::uint16_t rate = 0;
    std::uint16_t rate_after = 0;
  };

  KeyedSlots<Slot> slots;
};

}  // namespace tfo
