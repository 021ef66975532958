// SPDX-License-Identifier: MIT
// Deterministic networks for the benchmarks of --network: a side file, a link
// file and the same links as case lines.
#pragma once

#include <cstdint>
#include <string>

namespace tfo::bench {

/// The three files of a generated network.
struct NetworkWorkload {
  /// One side a line, "LABEL TYPE NUMBER" or "LABEL TYPE ACS SCS MACS OM",
  /// every one accepted by the decision, with a few comment and blank lines.
  std::string sides;
  /// "LOCAL DISTANT [CALLS]" a line; no ordered pair of labels twice.
  std::string links;
  /// One case line per link, in the same order: the local side then the
  /// distant side as a line gives them. A written-out side facing an AMR-WB
  /// side, which no line format holds, is given by the preferred
  /// configuration it was derived from; such a pair is incompatible either way.
  std::string cases;
};

/// A network of `sides` labelled sides and `links` links, the same for the
/// same seed on every machine and library. Units have a GSM access side, a
/// UMTS access side or both, each a label; their types mix the GSM, AMR and
/// AMR-WB types. About half the AMR sides are written out, each a preferred
/// configuration varied (a mode dropped or added within the SCS, another
/// MACS, the other OM) and kept only when it still validates. Link ends are
/// drawn by a heavy-tailed (Zipf) weight over the sides, so a few sides carry
/// many links, and for most links the distant end is drawn again until its
/// type can work with the local one's; the calls on a link are log-uniform from 0.1 to 99,900, a
/// tenth of them left out (1 call). Fewer links come out when `sides` cannot hold that many
/// distinct ordered pairs.
NetworkWorkload make_network_workload(std::size_t sides, std::size_t links, std::uint64_t seed);

}  // namespace tfo::bench
