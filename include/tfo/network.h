// SPDX-License-Identifier: MIT
// A network of transcoding units as values: the configured sides by label, the
// links between them with their traffic, every link decided, the calls by kind
// of outcome, and a plan of a few configuration changes that bring the most
// calls to immediate TFO. The decision (tfo/decide.h) is the only judge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tfo/decide.h"
#include "tfo/outcome.h"
#include "tfo/types.h"

namespace tfo {

/// Traffic on a link in thousandths of a call (busy-hour calls or Erlangs):
/// "12.5" is 12500. A link's calls are at most kMaxCalls.
using Calls = std::int64_t;
/// 10^9 calls, the most one link may carry.
inline constexpr Calls kMaxCalls = 1'000'000'000'000;
/// 10^12 calls, the most the links of one network may carry together. Every
/// total of a report or a plan is then at most this, and so is any sum of
/// them the library makes (by kind, by unit, gained, lost, before, after,
/// bound): none can wrap. It also keeps each total exact where a JSON reader
/// takes numbers as doubles (JavaScript, jq, Python's json): a number of
/// calls below 2^40 with three decimals is one double of its own.
inline constexpr Calls kMaxTotalCalls = 1'000'000'000'000'000;

/// One configured side of a unit, by the label it is known by.
struct NetworkSide {
  std::string label;
  Side side;
  std::size_t line = 0;  ///< its line in the side file, from 1; 0 when built from values
};

/// One link: the local side, the distant side (indices into Network::sides)
/// and the traffic on it. A link may join a side to itself.
struct NetworkLink {
  std::uint32_t local = 0;
  std::uint32_t distant = 0;
  Calls calls = 1000;
  std::size_t line = 0;  ///< its line in the link file, from 1; 0 when built from values
};

/// A network: every side once, by unique label, and the links between them.
struct Network {
  std::vector<NetworkSide> sides;  ///< in the order of their lines
  std::vector<NetworkLink> links;  ///< in the order of their lines
};

/// The decision of one link.
struct LinkResult {
  std::uint32_t local = 0;  ///< index into Network::sides: the label is sides[local].label
  std::uint32_t distant = 0;
  Calls calls = 0;
  Decision decision;  ///< never has an error for a network read or built as above
  OutcomeKind kind = OutcomeKind::impossible;
  /// The rate TFO runs at on the link, for kinds I and O (0 for the others):
  /// the highest mode of iACS (mode_rate, tfo/types.h), and for a pair of the
  /// same GSM type the fixed rate of that type (gsm_rate).
  Rate rate = 0;
  /// The rate after the optimisation: for kind O the highest mode of oACS;
  /// for kind I the same as `rate`, which it keeps; 0 for the others.
  Rate rate_after = 0;
};

/// is_immediate (tfo/outcome.h) by another name: true for the kinds I and O.
constexpr bool is_immediate_kind(OutcomeKind kind) { return is_immediate(kind); }

/// The links and calls of one kind of outcome.
struct KindTotal {
  std::size_t links = 0;
  Calls calls = 0;
  double share = 0;  ///< calls / all calls, 0 to 1; 0 when the network has no calls
  /// For kinds I and O: the mean of the links' `rate`, each weighted by its
  /// calls, rounded to the nearest thousandth of a kbit/s (a half up); 0
  /// when the kind's links carry no calls, and for the kinds M, R and -.
  Rate mean_rate = 0;
  Rate mean_rate_after = 0;  ///< the same of the links' `rate_after`
};

/// One unit's traffic: every link it is a side of, once (a link from the
/// side to itself counts once).
struct UnitTotal {
  std::uint32_t side = 0;  ///< index into Network::sides
  std::size_t links = 0;
  Calls calls = 0;
  std::array<Calls, kOutcomeKindCount> calls_by_kind{};  ///< by OutcomeKind's value
  Calls calls_not_immediate = 0;                         ///< on links of kinds M, R and -
};

/// Every link decided and the totals.
struct NetworkReport {
  std::vector<LinkResult> links;                     ///< one per link, in the network's order
  std::array<KindTotal, kOutcomeKindCount> kinds{};  ///< by OutcomeKind's value (I, O, M, R, -)
  std::size_t total_links = 0;
  Calls total_calls = 0;
  Calls immediate_calls = 0;  ///< calls on links of kinds I and O
  /// The calls-weighted mean rate of all links of kinds I and O together, as
  /// KindTotal::mean_rate; 0 when they carry no calls.
  Rate mean_rate = 0;
  Rate mean_rate_after = 0;      ///< the same of their `rate_after`
  std::vector<UnitTotal> units;  ///< one per side, in the network's order
  /// At most kTopUnits indices into `units`: those with calls on links that
  /// are not immediate, most such calls first, then by label (byte order).
  std::vector<std::uint32_t> top_units;
};
/// How many units the report's top list holds at most.
inline constexpr std::size_t kTopUnits = 10;

/// Decides every link of the network. `threads` 0 means one per processor
/// this process may run on (its CPU affinity); the report is the same
/// whatever the number. Computes, prints nothing. The network is one that
/// read_network, load_network or build_network gave, or holds to their
/// rules: links between its sides, each of at most kMaxCalls, all of them
/// together at most kMaxTotalCalls.
NetworkReport analyse_network(const Network& network, unsigned threads = 1);

/// One change of the plan: a side given a new ACS within its own SCS and/or a
/// new MACS (as --suggest enumerates them); its type, SCS and OM stay.
struct PlanChange {
  std::uint32_t side = 0;  ///< index into Network::sides
  std::string label;
  Side before;       ///< the side before this change
  Side after;        ///< the side after it
  Calls gained = 0;  ///< calls on links that become immediate (I or O) with this change
  Calls lost = 0;    ///< calls on links that stop being immediate with it
  /// Calls on links that run TFO before this change and after it, at a
  /// higher rate (LinkResult::rate) after it, and at a lower one.
  Calls rate_up = 0;
  Calls rate_down = 0;
  std::vector<std::uint32_t> made;    ///< those links, indices into Network::links, rising
  std::vector<std::uint32_t> broken;  ///< the links lost, rising
};

/// Changes taken as one: a single change, or changes of which none brings
/// calls alone where it stands in the plan's order but which together do
/// (a joint step). Its calls and links are those of the whole step, from
/// before its first change to after its last.
struct PlanStep {
  std::size_t first = 0;  ///< index into Plan::changes of its first change
  std::size_t count = 1;  ///< its changes: Plan::changes[first, first + count)
  Calls gained = 0;       ///< as PlanChange's, for the step
  Calls lost = 0;
  Calls rate_up = 0;
  Calls rate_down = 0;
  std::vector<std::uint32_t> made;    ///< the links made immediate, rising
  std::vector<std::uint32_t> broken;  ///< the links lost, rising
};

/// How far the solver's search is, as it goes.
struct PlanProgress {
  Calls best = 0;           ///< the calls on immediate links of the best plan found so far
  Calls bound = 0;          ///< no plan brings more than this, as far as proven so far
  double seconds_left = 0;  ///< of the time limit
  std::size_t nodes = 0;    ///< of the search tree, so far
};

/// The most changes a plan may be asked for: K is 1 to this, for the tool's
/// --plan=K and for every other caller that takes K from a user.
inline constexpr std::size_t kMaxPlanChanges = 1000;

/// PlanOptions::min_rate that lets no change lower a side's highest mode.
inline constexpr Rate kKeepRates = std::numeric_limits<Rate>::max();

/// How to search.
struct PlanOptions {
  std::size_t max_changes = 10;  ///< K: at most this many changes, each of a different side
  /// 0 means one per processor this process may run on; the plan is the
  /// same whatever the number.
  unsigned threads = 1;
  /// Seconds the mixed-integer solver may search after the greedy plan; 0
  /// runs none, as a build without one does.
  double time_limit = 10;
  /// Told now and then while the solver searches (on the calling thread);
  /// may be empty.
  std::function<void(const PlanProgress&)> progress{};
  /// A changed side keeps the highest mode of its ACS (mode_rate) at least at
  /// this rate, or at today's when that is lower; so does a link with calls
  /// that runs TFO today (LinkResult::rate) while it still runs TFO.
  /// kKeepRates (the default) lets no change lower either, 4750 (4.75
  /// kbit/s) lets every change through.
  Rate min_rate = kKeepRates;
};

/// The changes, in the order they are applied, and the calls on immediate
/// links (I or O) before and after them all.
/// One point of Plan::curve: the best plan found with at most `max_changes`
/// (k) changes, and how far any plan of at most k changes can go.
struct PlanCurvePoint {
  std::size_t max_changes = 0;  ///< k, 1 to K
  /// The changes that plan makes: the plan's first ones, at most k. Of the
  /// plan's first 0 to k changes, each applied exactly, the one with the most
  /// calls on immediate links, then the highest mean rate, then the fewest
  /// changes; so `calls` never falls as k grows.
  std::size_t changes = 0;
  Calls calls = 0;     ///< its calls on immediate links
  Rate mean_rate = 0;  ///< its calls-weighted mean rate of the links running TFO; 0 without calls
  /// No plan of at most k changes brings more calls to immediate links:
  /// today's calls plus the k largest that the links of one side could gain,
  /// at most Plan::bound; at k = K, Plan::bound.
  Calls bound = 0;
};

struct Plan {
  std::vector<PlanChange> changes;  ///< at most max_changes; gained and lost in this order
  /// The changes in steps, in their order, each change in one step.
  std::vector<PlanStep> steps;
  Calls before = 0;
  Calls after = 0;  ///< before plus every change's gained minus its lost
  /// True when it is proven that no plan of at most K changes brings more
  /// calls to immediate links, none with as many has a higher calls-weighted
  /// rate, and none as good in both has fewer changes.
  bool optimal = false;
  /// No plan of at most K changes brings more calls than this to immediate
  /// links; equal to `after` when `optimal`.
  Calls bound = 0;
  /// The calls-weighted mean rate of the links that run TFO before the
  /// changes (NetworkReport::mean_rate) and after them all; 0 without calls.
  Rate mean_rate = 0;
  Rate mean_rate_after = 0;
  bool solver = false;         ///< true when the mixed-integer solver searched
  bool solver_proved = false;  ///< true when it proved the plan optimal
  std::size_t nodes = 0;       ///< the nodes of its search tree
  /// Where more changes stop paying: one point for each k from 1 to K.
  std::vector<PlanCurvePoint> curve;
};

/// How the plan was found, as the tool, its page and the module say it:
/// "found and proven optimal by a solver", "found, optimal" (every plan
/// weighed, or K is 0 or 1), "found by a solver within its time limit",
/// "found by a greedy search and swaps" (the time limit 0), or where no
/// solver is built in (the browser's page) "found by a greedy search and
/// swaps, without a solver".
std::string_view plan_found_text(const Plan& plan);

/// Searches for at most `options.max_changes` changes that maximise the calls
/// on immediate links, then their calls-weighted rate (with the calls fixed,
/// the sum over those links of calls times LinkResult::rate; so a change that
/// only raises rates is worth making), then have the fewest changes, then come first in label
/// order: of two plans, the sides are compared in the byte order of their
/// labels, and at the first side the plans treat differently, the plan that
/// changes it, or changes it to the configuration enumerated first (rising
/// ACS, then MACS), comes first. The changes are listed in the order that
/// brings the most at each step (calls, then calls times rates; the first by
/// label among equals), so that a change that pays only with another comes
/// after it; such changes form one step (Plan::steps) that ends with the
/// first change that brings the step something. The search is
/// greedy by exact gain, then improved by swapping one change for another;
/// that plan seeds a mixed-integer solver (where one is built in) for at most
/// `options.time_limit` seconds. `optimal` when the solver proves the most
/// calls, then the highest rate, and the fewest changes (or K is 0 or 1, or few enough sides can
/// change for a search of every plan); of equal plans, the first in label
/// order where that search runs, else the first that moving one change at a
/// time reaches. Otherwise `bound` says how far from the best it can be. A
/// plan proven optimal, or one searched with a time limit of 0, is the same
/// on every run and every number of threads; one cut short by the time limit
/// depends on how far the solver got, so on the machine's speed. Computes,
/// prints nothing. The network is one as analyse_network takes.
Plan plan_network(const Network& network, const PlanOptions& options = {});

}  // namespace tfo
