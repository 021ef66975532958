// SPDX-License-Identifier: MIT
// What the network's analysis and plan share: a side packed into a key, the
// decisions of pairs of sides remembered, and work split over threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "tfo/decide.h"
#include "tfo/outcome.h"
#include "tfo/types.h"

namespace tfo {

/// A side that validates as a number of 25 bits: equal sides, equal keys.
inline std::uint32_t side_key(const Side& s) {
  return static_cast<std::uint32_t>(s.type & 15) | static_cast<std::uint32_t>(s.ACS) << 4 |
         static_cast<std::uint32_t>(s.SCS) << 12 | static_cast<std::uint32_t>(s.MACS & 15) << 20 |
         static_cast<std::uint32_t>(s.OM & 1) << 24;
}

/// The decisions of pairs of sides, each made once by decide. One per thread:
/// it holds no lock.
class PairMemo {
 public:
  /// decide(local, distant), remembered.
  const Decision& decision(const Side& local, const Side& distant) {
    std::uint64_t key = static_cast<std::uint64_t>(side_key(local)) << 25 | side_key(distant);
    auto [it, fresh] = memo.try_emplace(key);
    if (fresh) it->second = decide(local, distant);
    return it->second;
  }
  /// True when TFO runs at once between the two (kinds I and O).
  bool immediate(const Side& local, const Side& distant) {
    OutcomeKind kind = outcome_kind(decision(local, distant).verdict);
    return kind == OutcomeKind::immediate || kind == OutcomeKind::optimised;
  }

 private:
  std::unordered_map<std::uint64_t, Decision> memo;
};

/// How many threads `threads` asks for: 0 every core, never fewer than one
/// nor more than `work` pieces.
unsigned thread_count(unsigned threads, std::size_t work);

/// Calls `part(begin, end, thread)` on `threads` threads (the calling one
/// among them) for consecutive slices of [0, n) that cover it, in slice order
/// of thread number; returns when all are done.
void run_parts(std::size_t n, unsigned threads,
               const std::function<void(std::size_t, std::size_t, unsigned)>& part);

}  // namespace tfo
