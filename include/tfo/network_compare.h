// SPDX-License-Identifier: MIT
// Two configurations of one network compared link by link: the sides whose
// configuration differs and the links whose outcome (kind, verdict or rate)
// differs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tfo/network.h"

namespace tfo {

/// A side whose configuration is not the same in the two files, by label.
struct SideDifference {
  std::string label;
  std::optional<Side> before;  ///< nothing when only the new configuration has the label
  std::optional<Side> after;   ///< nothing when only the old one has it
};

/// A link whose outcome differs: its decision, kind and rates in each
/// configuration.
struct LinkDifference {
  std::uint32_t link = 0;  ///< index into the links, the same in both networks
  LinkResult before;       ///< `local` and `distant` index the old network's sides
  LinkResult after;        ///< and these the new one's
};

/// True when the outcome of a link is not the same in the two results: its
/// kind, its verdict, its rate or its rate after the optimisation differ
/// (LinkResult::rate, rate_after). A comparison lists exactly these links.
bool outcome_differs(const LinkResult& before, const LinkResult& after);

/// The totals of one configuration, as its NetworkReport has them.
struct ConfigurationTotals {
  std::array<KindTotal, kOutcomeKindCount> kinds{};  ///< by OutcomeKind's value
  Calls immediate_calls = 0;                         ///< calls on links of kinds I and O
  /// The calls-weighted mean rate of the links of kinds I and O, as
  /// NetworkReport::mean_rate, and of their rates after the optimisation.
  Rate mean_rate = 0;
  Rate mean_rate_after = 0;
};

/// Two configurations of one network compared.
struct NetworkComparison {
  std::vector<SideDifference> sides;  ///< the old sides' order, then the new-only ones in theirs
  std::vector<LinkDifference> links;  ///< rising by link
  std::size_t total_links = 0;
  Calls total_calls = 0;
  ConfigurationTotals before;
  ConfigurationTotals after;
};

/// Compares two networks already decided: `before_report` is
/// analyse_network(before), `after_report` analyse_network(after). The
/// networks are as compare_networks takes them.
NetworkComparison compare_reports(const Network& before, const NetworkReport& before_report,
                                  const Network& after, const NetworkReport& after_report);

/// Decides every link of both networks and compares them. They are the same
/// links, in the same order (one link file read with two side files): links
/// are matched by their position, and past the shorter list none is looked
/// at. `threads` as analyse_network takes it; the comparison is the same
/// whatever the number. Computes, prints nothing.
NetworkComparison compare_networks(const Network& before, const Network& after,
                                   unsigned threads = 1);

}  // namespace tfo
