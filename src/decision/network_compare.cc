// SPDX-License-Identifier: MIT
// Two configurations of one network decided and compared link by link.
#include "tfo/network_compare.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace tfo {

// Compares two configurations of a network and lists the sides and links that differ, with totals
// for each. Sides are matched by label, links by their position in the two reports, so both
// networks must list their links in the same order for the result to mean anything. A link counts
// as changed by its kind, verdict or rates; a different mode set or call count alone does not list
// it.
bool outcome_differs(const LinkResult& before, const LinkResult& after) {
  return before.kind != after.kind || before.decision.verdict != after.decision.verdict ||
         before.rate != after.rate || before.rate_after != after.rate_after;
}

namespace {

ConfigurationTotals totals_of(const NetworkReport& report) {
  ConfigurationTotals totals;
  totals.kinds = report.kinds;
  totals.immediate_calls = report.immediate_calls;
  totals.mean_rate = report.mean_rate;
  totals.mean_rate_after = report.mean_rate_after;
  return totals;
}

}  // namespace

NetworkComparison compare_networks(const Network& before, const Network& after, unsigned threads) {
  return compare_reports(before, analyse_network(before, threads), after,
                         analyse_network(after, threads));
}

NetworkComparison compare_reports(const Network& before, const NetworkReport& old_report,
                                  const Network& after, const NetworkReport& new_report) {
  NetworkComparison comparison;
  // The keys are views into the labels of `after`, which must stay unchanged while the map is in
  // use.
  std::unordered_map<std::string_view, std::uint32_t> new_sides;
  new_sides.reserve(after.sides.size());
  for (std::size_t i = 0; i < after.sides.size(); ++i) {
    // emplace keeps the first side of a repeated label; later ones stay unmatched and are listed
    // as new.
    new_sides.emplace(after.sides[i].label, static_cast<std::uint32_t>(i));
  }
  std::vector<bool> matched(after.sides.size(), false);
  for (const NetworkSide& old_side : before.sides) {
    auto found = new_sides.find(old_side.label);
    if (found == new_sides.end()) {
      // An absent new side marks a removed one; the last loop over sides does the reverse for
      // added ones.
      comparison.sides.push_back({old_side.label, old_side.side, std::nullopt});
      continue;
    }
    matched[found->second] = true;
    const Side& new_side = after.sides[found->second].side;
    if (new_side != old_side.side)
      comparison.sides.push_back({old_side.label, old_side.side, new_side});
  }
  for (std::size_t i = 0; i < after.sides.size(); ++i) {
    if (!matched[i])
      comparison.sides.push_back({after.sides[i].label, std::nullopt, after.sides[i].side});
  }
  std::size_t count = std::min(old_report.links.size(), new_report.links.size());
  for (std::size_t i = 0; i < count; ++i) {
    const LinkResult& old_link = old_report.links[i];
    const LinkResult& new_link = new_report.links[i];
    if (outcome_differs(old_link, new_link)) {
      comparison.links.push_back({static_cast<std::uint32_t>(i), old_link, new_link});
    }
    // Calls are weighted by the old report, for changed and unchanged links alike.
    comparison.total_calls += old_link.calls;
  }
  comparison.total_links = count;
  comparison.before = totals_of(old_report);
  comparison.after = totals_of(new_report);
  return comparison;
}

}  // namespace tfo
