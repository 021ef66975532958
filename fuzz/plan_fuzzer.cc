// SPDX-License-Identifier: MIT
// libFuzzer target: the plan of small networks made from the fuzzer's bytes:
// one to five sides (a preferred configuration of any type, or a written-out
// AMR side of at most three modes), up to eight links with their calls, and
// at most K changes, K from 1 to 4; networks with too many plans or pairs of
// configurations on their links are left out (see kMaxPlannerPlans).
//
// Invariants:
// - nothing crashes, no undefined behaviour, no leak;
// - the plan is the same on one thread and on three, field for field;
// - its before is the report's immediate calls; before <= after <= bound,
//   and bound == after when it is optimal; at most K changes; with the
//   solver too, which proves no plan optimal that the full search does not
//   and changes none it finds optimal;
// - its changes, applied in their order, each to a side no other change
//   touches, go from the side as it is at that point to one of the side's
//   variants (decision/side_variants.h); each makes immediate exactly the
//   links it names as made and ends exactly those it names as broken, and
//   gains and loses their calls; the network with every change applied,
//   analysed, has `after` calls on immediate links;
// - where the plans of at most K changes are few enough to try them all: no
//   plan brings more calls to immediate links than the bound; and when the
//   plan says it is optimal, none brings more than `after`, none with as many
//   brings more calls times rates (the calls-weighted rate), none as good in
//   both has fewer changes, and the best by label order changes the same
//   sides to the same configurations.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "decision/side_variants.h"
#include "fuzz_common.h"
#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/network.h"
#include "tfo/network_read.h"
#include "tfo/outcome.h"

namespace tfo::fuzz {
namespace {

constexpr unsigned kManyThreads = 3;
// The lowest rate of any mode: a change may go down to it, as the brute force's do.
constexpr Rate kEveryChange = 4750;
// The brute force is tried when there are at most this many plans...
constexpr std::size_t kMaxPlans = 20'000;
// ...and the planner only when there are at most this many, and its links
// join at most kMaxPlannerPairs pairs of configurations: with more, its
// exhaustive search takes seconds, or runs to its node limit before it falls
// back on the greedy one, tens of seconds with the sanitizers.
constexpr std::size_t kMaxPlannerPlans = 50'000;
constexpr std::size_t kMaxPlannerPairs = 50'000;

Side make_side(FuzzedDataProvider& bytes) {
  if (bytes.ConsumeIntegralInRange(0, 3) == 0) {
    auto type = static_cast<CodecType>(bytes.ConsumeIntegralInRange(0, 11));
    std::vector<PreferredConfig> configs = preferred_configs(type);
    return configs[bytes.ConsumeIntegralInRange<std::size_t>(0, configs.size() - 1)].side;
  }
  Side side;
  side.type = static_cast<CodecType>(bytes.ConsumeIntegralInRange(0, 4));
  side.SCS = 0;
  int modes = bytes.ConsumeIntegralInRange(1, 3);
  for (int m = 0; m < modes; ++m) {
    side.SCS |= static_cast<ModeSet>(1 << bytes.ConsumeIntegralInRange(0, 7));
  }
  side.ACS = static_cast<ModeSet>(side.SCS & bytes.ConsumeIntegral<std::uint8_t>());
  side.MACS = bytes.ConsumeIntegralInRange(1, 8);
  side.OM = bytes.ConsumeBool() ? 1 : 0;
  if (validate(side, side) == CaseError::none) return side;
  return preferred_configs(side.type).front().side;
}

Calls make_calls(FuzzedDataProvider& bytes) {
  // Few distinct values, so that plans tie and the order between them counts.
  constexpr std::array<Calls, 7> kCalls = {0, 1, 1000, 2500, 3000, 1'000'000, kMaxCalls};
  std::size_t pick = bytes.ConsumeIntegralInRange<std::size_t>(0, kCalls.size());
  return pick < kCalls.size() ? kCalls[pick] : bytes.ConsumeIntegralInRange<Calls>(0, kMaxCalls);
}

Network make_network(FuzzedDataProvider& bytes) {
  std::vector<NetworkSide> sides;
  std::size_t n = bytes.ConsumeIntegralInRange(1, 5);
  for (std::size_t i = 0; i < n; ++i) {
    std::string label(1, static_cast<char>('a' + bytes.ConsumeIntegralInRange(0, 5)));
    if (bytes.ConsumeBool()) label += static_cast<char>('a' + bytes.ConsumeIntegralInRange(0, 5));
    for (const NetworkSide& other : sides) {
      if (other.label == label) label += std::to_string(i);
    }
    sides.push_back({label, make_side(bytes), 0});
  }
  std::vector<LabelledLink> links;
  std::size_t m = bytes.ConsumeIntegralInRange(0, 8);
  for (std::size_t i = 0; i < m; ++i) {
    std::size_t local = bytes.ConsumeIntegralInRange<std::size_t>(0, n - 1);
    std::size_t distant = bytes.ConsumeIntegralInRange<std::size_t>(0, n - 1);
    links.push_back({sides[local].label, sides[distant].label, make_calls(bytes)});
  }
  NetworkRead read = build_network(sides, links);
  require(static_cast<bool>(read), "a network of valid sides is built",
          read.errors.empty() ? "" : read.errors.front().text());
  return read.network;
}

bool same_plan(const Plan& a, const Plan& b) {
  if (a.changes.size() != b.changes.size()) return false;
  for (std::size_t i = 0; i < a.changes.size(); ++i) {
    const PlanChange& x = a.changes[i];
    const PlanChange& y = b.changes[i];
    if (x.side != y.side || x.label != y.label || !(x.before == y.before) ||
        !(x.after == y.after) || x.gained != y.gained || x.lost != y.lost || x.made != y.made ||
        x.broken != y.broken) {
      return false;
    }
  }
  return a.before == b.before && a.after == b.after && a.optimal == b.optimal && a.bound == b.bound;
}

bool immediate(const Side& local, const Side& distant) {
  return is_immediate_kind(outcome_kind(decide(local, distant).verdict));
}

// Applies the changes in order and checks each against the links it changes.
void check_changes(const Network& network, const Plan& plan) {
  std::vector<Side> sides;
  for (const NetworkSide& s : network.sides) sides.push_back(s.side);
  std::vector<bool> changed(sides.size(), false);
  auto immediate_links = [&] {
    std::vector<bool> on(network.links.size());
    for (std::size_t e = 0; e < network.links.size(); ++e) {
      on[e] = immediate(sides[network.links[e].local], sides[network.links[e].distant]);
    }
    return on;
  };
  std::vector<bool> on = immediate_links();
  Calls calls = plan.before;
  for (const PlanChange& change : plan.changes) {
    require(change.side < sides.size() && !changed[change.side],
            "each change is of a side of its own", change.label);
    changed[change.side] = true;
    require(change.label == network.sides[change.side].label, "a change names its side",
            change.label);
    require(change.before == sides[change.side], "a change starts from the side as it is",
            change.label);
    std::vector<Side> variants = side_variants(change.before);
    require(!(change.after == change.before) &&
                std::find(variants.begin(), variants.end(), change.after) != variants.end(),
            "a change goes to another of the side's variants", change.label);
    sides[change.side] = change.after;
    std::vector<bool> now = immediate_links();
    std::vector<std::uint32_t> made;
    std::vector<std::uint32_t> broken;
    Calls gained = 0;
    Calls lost = 0;
    for (std::uint32_t e = 0; e < now.size(); ++e) {
      if (now[e] && !on[e]) {
        made.push_back(e);
        gained += network.links[e].calls;
      } else if (!now[e] && on[e]) {
        broken.push_back(e);
        lost += network.links[e].calls;
      }
    }
    require(change.made == made && change.broken == broken,
            "a change names the links it makes and breaks", change.label);
    require(change.gained == gained && change.lost == lost,
            "a change gains and loses the calls of those links", change.label);
    calls += gained - lost;
    on = std::move(now);
  }
  require(calls == plan.after, "the changes bring the plan's after", calls_text(calls));
  Network applied = network;
  for (std::size_t i = 0; i < sides.size(); ++i) applied.sides[i].side = sides[i];
  require(analyse_network(applied, 1).immediate_calls == plan.after,
          "the network with the changes applied has the plan's after");
}

// The best plan of at most K changes, trying every one.
struct BruteForce {
  const Network& network;
  std::size_t max_changes;
  std::vector<std::size_t> by_label;
  std::vector<std::vector<Side>> options;  // per side: today's side, then its variants
  // Per link: whether the pair of options is immediate (bit 0) and the rate
  // it runs at (the bits above); -1: not decided yet.
  std::vector<std::vector<std::int32_t>> tables;
  std::vector<std::size_t> pick;  // per side: 0 today's, 1 + v its v-th variant

  Calls best_calls = -1;
  // Calls times rates: at most 8 links of kMaxCalls at 23.85 kbit/s, below 2^63.
  std::int64_t best_rated = -1;
  std::size_t best_changes = 0;
  std::vector<std::size_t> best_key;  // by label: the pick, SIZE_MAX for none
  std::vector<std::size_t> best_pick;

  BruteForce(const Network& given, std::size_t k) : network(given), max_changes(k) {
    std::size_t n = network.sides.size();
    for (std::size_t i = 0; i < n; ++i) {
      by_label.push_back(i);
      options.push_back({network.sides[i].side});
      for (const Side& v : side_variants(network.sides[i].side)) {
        if (!(v == network.sides[i].side)) options.back().push_back(v);
      }
    }
    std::sort(by_label.begin(), by_label.end(), [&](std::size_t a, std::size_t b) {
      return network.sides[a].label < network.sides[b].label;
    });
    for (const NetworkLink& link : network.links) {
      tables.emplace_back(options[link.local].size() * options[link.distant].size(), -1);
    }
    pick.assign(n, 0);
  }

  // How many plans of at most K changes there are, or more than `cap`.
  std::size_t plans(std::size_t cap) const {
    std::vector<std::size_t> with(max_changes + 1, 0);  // plans of exactly c changes
    with[0] = 1;
    for (const std::vector<Side>& o : options) {
      for (std::size_t c = max_changes; c >= 1; --c) {
        with[c] = std::min(cap + 1, with[c] + with[c - 1] * (o.size() - 1));
      }
    }
    std::size_t all = 0;
    for (std::size_t w : with) all = std::min(cap + 1, all + w);
    return all;
  }

  // The pairs of configurations the links join, today's and their variants.
  std::size_t pairs() const {
    std::size_t all = 0;
    for (const std::vector<std::int32_t>& table : tables) all += table.size();
    return all;
  }

  // The calls on immediate links of the picked options, and their calls times rates.
  std::pair<Calls, std::int64_t> worth() {
    Calls sum = 0;
    std::int64_t rated = 0;
    for (std::size_t e = 0; e < network.links.size(); ++e) {
      const NetworkLink& link = network.links[e];
      std::int32_t& known =
          tables[e][pick[link.local] * options[link.distant].size() + pick[link.distant]];
      if (known < 0) {
        const Side& local = options[link.local][pick[link.local]];
        Decision d = decide(local, options[link.distant][pick[link.distant]]);
        bool at_once = is_immediate_kind(outcome_kind(d.verdict));
        Rate rate = 0;
        if (at_once && d.pair_class == PairClass::same_gsm) {
          rate = gsm_rate(local.type);
        } else if (at_once) {
          rate = highest_mode_rate(d.iACS, is_wb_type(local.type));
        }
        known = rate * 2 + (at_once ? 1 : 0);
      }
      if ((known & 1) != 0) sum += link.calls;
      rated += link.calls * (known >> 1);
    }
    return {sum, rated};
  }

  void consider(std::size_t changes) {
    auto [c, rated] = worth();
    std::vector<std::size_t> key;
    for (std::size_t side : by_label) key.push_back(pick[side] == 0 ? SIZE_MAX : pick[side]);
    bool better = c > best_calls ||
                  (c == best_calls &&
                   (rated > best_rated ||
                    (rated == best_rated &&
                     (changes < best_changes || (changes == best_changes && key < best_key)))));
    if (better) {
      best_calls = c;
      best_rated = rated;
      best_changes = changes;
      best_key = std::move(key);
      best_pick = pick;
    }
  }

  void search(std::size_t at, std::size_t changes) {
    if (at == by_label.size()) {
      consider(changes);
      return;
    }
    std::size_t side = by_label[at];
    pick[side] = 0;
    search(at + 1, changes);
    if (changes == max_changes) return;
    for (std::size_t p = 1; p < options[side].size(); ++p) {
      pick[side] = p;
      search(at + 1, changes + 1);
    }
    pick[side] = 0;
  }
};

}  // namespace
}  // namespace tfo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo;
  using namespace tfo::fuzz;
  FuzzedDataProvider bytes(data, size);
  std::size_t k = bytes.ConsumeIntegralInRange<std::size_t>(1, 4);
  Network network = make_network(bytes);
  BruteForce best(network, k);
  if (best.plans(kMaxPlannerPlans) > kMaxPlannerPlans || best.pairs() > kMaxPlannerPairs) {
    return -1;
  }

  // Every change let through (the brute force tries them all), the solver
  // left out so that the plan does not hang on the machine's speed; then the
  // same with the solver, which on networks this small may change nothing
  // the full search settles.
  PlanOptions options{k, 1, 0, {}, kEveryChange};
  Plan plan = plan_network(network, options);
  options.threads = kManyThreads;
  Plan plan_many = plan_network(network, options);
  require(same_plan(plan, plan_many), "the same plan on one thread and on several");
  options.time_limit = 5;
  Plan solved = plan_network(network, options);
  require(solved.before <= solved.after && solved.after <= solved.bound,
          "before <= after <= bound with the solver", calls_text(solved.after));
  require(!solved.optimal || plan.optimal, "the solver's plan optimal only where the search is");
  require(!plan.optimal || same_plan(plan, solved), "an optimal plan the same with the solver");
  require(plan.before == analyse_network(network, 1).immediate_calls,
          "the plan starts from the report's immediate calls", calls_text(plan.before));
  require(plan.before <= plan.after && plan.after <= plan.bound, "before <= after <= bound",
          calls_text(plan.after));
  require(!plan.optimal || plan.bound == plan.after, "an optimal plan's bound is its after",
          calls_text(plan.bound));
  require(plan.changes.size() <= k, "at most K changes");
  check_changes(network, plan);

  if (best.plans(kMaxPlans) > kMaxPlans) return 0;
  best.search(0, 0);
  require(best.best_calls <= plan.bound, "no plan beats the bound", calls_text(best.best_calls));
  require(best.best_calls <= solved.bound, "no plan beats the solver's bound",
          calls_text(best.best_calls));
  if (!plan.optimal) return 0;
  require(best.best_calls == plan.after, "no plan beats an optimal one",
          calls_text(best.best_calls));
  std::fill(best.pick.begin(), best.pick.end(), 0);
  for (const PlanChange& change : plan.changes) {
    const std::vector<Side>& o = best.options[change.side];
    auto at = static_cast<std::size_t>(std::find(o.begin(), o.end(), change.after) - o.begin());
    require(at < o.size(), "a change goes to one of the side's variants", change.label);
    best.pick[change.side] = at;
  }
  require(best.worth().second == best.best_rated,
          "no plan of as many calls as an optimal one has a higher rate");
  require(best.best_changes == plan.changes.size(),
          "no plan as good as an optimal one has fewer changes");
  for (const PlanChange& change : plan.changes) {
    std::size_t p = best.best_pick[change.side];
    require(p != 0 && best.options[change.side][p] == change.after,
            "the optimal plan is the first by label order", change.label);
  }
  return 0;
}
