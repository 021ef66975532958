// SPDX-License-Identifier: MIT
// Deterministic workloads for the benchmarks: input lines for tfo-decide.
#pragma once

#include <cstdint>
#include <string>

namespace tfo::bench {

/// What a workload holds.
enum class Workload {
  accepted,  ///< only accepted lines: every format, every pair class
  mixed,     ///< accepted lines, about a third rejected lines, comments, blank lines
};

/// `lines` input lines of the given kind, the same for the same seed on every machine.
std::string make_workload(Workload kind, std::size_t lines, std::uint32_t seed);

}  // namespace tfo::bench
