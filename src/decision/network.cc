// SPDX-License-Identifier: MIT
// Every link of a network decided, on one thread or several, and the totals.
#include "tfo/network.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

#include "decision/network_memo.h"
#include "model/threads.h"

namespace tfo {
namespace {

// Decides every link of a network and sums the results by kind, by unit and over the whole
// network. Threads take runs of links from a shared counter, each with its own PairMemo and rate
// sums, and write results by link index, so no lock is needed. Once run_parts is done, the calling
// thread alone builds the totals from the finished links and merges the rate sums. The units with
// the most calls that are not immediate are picked last, since they depend on those totals.
constexpr std::size_t kLinksPerTake = 16384;

}  // namespace

NetworkReport analyse_network(const Network& network, unsigned threads) {
  NetworkReport report;
  const std::vector<NetworkLink>& links = network.links;
  report.links.resize(links.size());
  // The calls-weighted sums of the rates by kind, now and after the
  // optimisation, one set a thread: integers, so their total is the same
  // however the links are split. Each thread takes the next kLinksPerTake
  // links left, so that one a busy machine holds back leaves its share to
  // the others.
  unsigned parts = thread_count(threads, links.size());
  std::vector<std::array<RateSum, 2 * kOutcomeKindCount>> part_rates(parts);
  std::atomic<std::size_t> next{0};
  run_parts(parts, parts, [&](std::size_t, std::size_t, unsigned t) {
    PairMemo memo;
    std::array<RateSum, 2 * kOutcomeKindCount> rates{};
    // The counter may run past the end: each thread stops on its first take that begins at or
    // beyond the last link.
    for (std::size_t begin = next.fetch_add(kLinksPerTake); begin < links.size();
         begin = next.fetch_add(kLinksPerTake)) {
      std::size_t end = std::min(links.size(), begin + kLinksPerTake);
      for (std::size_t i = begin; i < end; ++i) {
        const NetworkLink& link = links[i];
        LinkResult& result = report.links[i];
        result.local = link.local;
        result.distant = link.distant;
        result.calls = link.calls;
        // The link's side numbers index network.sides unchecked, so they must be in range.
        DecidedPair pair =
            memo.decided(network.sides[link.local].side, network.sides[link.distant].side);
        result.decision = pair.decision;
        result.kind = outcome_kind(pair.decision.verdict);
        result.rate = pair.rate;
        result.rate_after = pair.rate_after;
        // A rate of 0 means TFO does not run at once; such links count in the call totals but do
        // not pull the mean rates down.
        if (result.rate != 0) {
          auto kind = static_cast<std::size_t>(result.kind);
          rates[kind].add(link.calls, result.rate);
          rates[kOutcomeKindCount + kind].add(link.calls, result.rate_after);
        }
      }
    }
    part_rates[t] = rates;
  });
  report.units.resize(network.sides.size());
  for (std::size_t i = 0; i < report.units.size(); ++i) {
    report.units[i].side = static_cast<std::uint32_t>(i);
  }
  for (const LinkResult& link : report.links) {
    auto kind = static_cast<std::size_t>(link.kind);
    KindTotal& total = report.kinds[kind];
    ++total.links;
    total.calls += link.calls;
    report.total_calls += link.calls;
    if (is_immediate_kind(link.kind)) report.immediate_calls += link.calls;
    for (std::uint32_t side : {link.local, link.distant}) {
      UnitTotal& unit = report.units[side];
      ++unit.links;
      unit.calls += link.calls;
      unit.calls_by_kind[kind] += link.calls;
      if (!is_immediate_kind(link.kind)) unit.calls_not_immediate += link.calls;
      // A link from a side to itself counts once for that unit: 10 calls add 10, not 20.
      if (link.local == link.distant) break;
    }
  }
  report.total_links = report.links.size();
  RateSum all;
  RateSum all_after;
  for (std::size_t k = 0; k < report.kinds.size(); ++k) {
    KindTotal& total = report.kinds[k];
    total.share = report.total_calls == 0
                      ? 0.0
                      : static_cast<double>(total.calls) / static_cast<double>(report.total_calls);
    RateSum now;
    RateSum after;
    for (const std::array<RateSum, 2 * kOutcomeKindCount>& part : part_rates) {
      now.add(part[k]);
      after.add(part[kOutcomeKindCount + k]);
    }
    total.mean_rate = now.mean();
    total.mean_rate_after = after.mean();
    // The overall mean comes from the summed parts, not from the means of the kinds. One call at
    // 12200 and three at 4750 give 26450 / 4, rounded to 6613, whereas averaging the two rates
    // would give 8475.
    all.add(now);
    all_after.add(after);
  }
  report.mean_rate = all.mean();
  report.mean_rate_after = all_after.mean();
  std::vector<std::uint32_t> top;
  for (const UnitTotal& unit : report.units) {
    if (unit.calls_not_immediate > 0) top.push_back(unit.side);
  }
  auto before = [&](std::uint32_t a, std::uint32_t b) {
    Calls ca = report.units[a].calls_not_immediate;
    Calls cb = report.units[b].calls_not_immediate;
    if (ca != cb) return ca > cb;
    // Equal call counts fall back to the label, so the order of tied units does not hang on their
    // position in the network.
    return network.sides[a].label < network.sides[b].label;
  };
  std::size_t keep = std::min(kTopUnits, top.size());
  // Only the first keep entries are put in order; the rest are cut off by the resize.
  std::partial_sort(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(keep), top.end(),
                    before);
  top.resize(keep);
  report.top_units = std::move(top);
  return report;
}

}  // namespace tfo
