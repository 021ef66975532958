// SPDX-License-Identifier: MIT
// The network view: the links, totals and plan of networks worked out here
// from decide alone, the errors of bad files word for word, the JSON Lines
// read strictly, and the plan the same on one thread and on every core.
#include "tfo/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/network_review.h"
#include "tfo/outcome.h"
#include "tfo/parse.h"
#include "tfo/text.h"
#include "views/decimal_text.h"
#include "views/network_html.h"
#include "views/network_views.h"

namespace tfo {
namespace {

bool immediate(const Side& local, const Side& distant) {
  OutcomeKind kind = outcome_kind(decide(local, distant).verdict);
  return kind == OutcomeKind::immediate || kind == OutcomeKind::optimised;
}

// What a side may become, written out here as the plan's contract says: a
// non-empty ACS within its SCS, MACS 1 to 8, what validates; by rising ACS,
// then MACS; today's configuration left out.
std::vector<Side> changes_of(const Side& today) {
  std::vector<Side> found;
  if (!is_amr_type(today.type)) return found;
  for (int acs = 1; acs < 256; ++acs) {
    if ((acs & ~today.SCS) != 0) continue;
    for (int macs = 1; macs <= 8; ++macs) {
      Side s = today;
      s.ACS = static_cast<ModeSet>(acs);
      s.MACS = macs;
      if (validate(s, s) == CaseError::none && !(s == today)) found.push_back(s);
    }
  }
  return found;
}

Calls immediate_calls(const Network& network, const std::vector<Side>& sides) {
  Calls calls = 0;
  for (const NetworkLink& link : network.links) {
    if (immediate(sides[link.local], sides[link.distant])) calls += link.calls;
  }
  return calls;
}

// The best plan by trying every one: most calls, then fewest changes, then
// label order: at the first side by label that two plans treat differently,
// the one that changes it, or changes it to the side changes_of gives first.
struct BruteForce {
  Calls calls = -1;
  std::vector<Side> sides;
  std::vector<std::size_t> changed;  // by label
};

// The best plan of at most k changes, for every k up to max_changes.
std::vector<BruteForce> brute_force_all(const Network& network, std::size_t max_changes) {
  std::size_t n = network.sides.size();
  std::vector<std::size_t> by_label(n);
  for (std::size_t i = 0; i < n; ++i) by_label[i] = i;
  std::sort(by_label.begin(), by_label.end(), [&](std::size_t a, std::size_t b) {
    return network.sides[a].label < network.sides[b].label;
  });
  std::vector<std::vector<Side>> options(n);
  for (std::size_t i = 0; i < n; ++i) options[i] = changes_of(network.sides[i].side);
  // pick[i]: 0 today's side, 1 + v changes_of's v-th.
  std::vector<std::size_t> pick(n, 0);
  std::vector<BruteForce> bests(max_changes + 1);
  // Each side's pick by label, a side left as it is counting last.
  std::vector<std::vector<std::size_t>> best_keys(max_changes + 1);
  std::vector<Side> sides(n);
  for (;;) {
    std::size_t changes = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sides[i] = pick[i] == 0 ? network.sides[i].side : options[i][pick[i] - 1];
      changes += pick[i] != 0 ? 1 : 0;
    }
    Calls calls = changes <= max_changes ? immediate_calls(network, sides) : 0;
    for (std::size_t k = changes; k <= max_changes; ++k) {
      BruteForce& best = bests[k];
      std::vector<std::size_t>& best_key = best_keys[k];
      std::vector<std::size_t> key;
      std::vector<std::size_t> changed;
      for (std::size_t r = 0; r < n; ++r) {
        std::size_t p = pick[by_label[r]];
        key.push_back(p == 0 ? SIZE_MAX : p);
        if (p != 0) changed.push_back(by_label[r]);
      }
      bool better =
          calls > best.calls ||
          (calls == best.calls && (changed.size() < best.changed.size() ||
                                   (changed.size() == best.changed.size() && key < best_key)));
      if (better) {
        best = {calls, sides, changed};
        best_key = key;
      }
    }
    std::size_t i = 0;
    while (i < n && ++pick[i] > options[i].size()) pick[i++] = 0;
    if (i == n) break;
  }
  return bests;
}

BruteForce brute_force(const Network& network, std::size_t max_changes) {
  return brute_force_all(network, max_changes)[max_changes];
}

Side side_of(std::string_view text) {
  ParsedSide parsed = parse_side(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value;
}

// A hand-made network: five units, one with two sides (C and C-3G), of
// several families, written out and preferred.
const char* const kSides =
    "# label type configuration\n"
    "A FR_AMR 1\n"
    "B HR_AMR 2\n"
    "C UMTS_AMR_2 ---x-x-x ---x-x-x 3 y\n"
    "C-3G UMTS_AMR -----x-x -----x-x 2 n   # a second side of unit C\n"
    "D GSM_EFR 0\n"
    "W UMTS_AMR_WB 1\n";
const char* const kLinks =
    "A B 12.5\n"
    "B A\n"
    "A C 100\n"
    "C C-3G 7\n"
    "\n"
    "D D 3  # a link from a side to itself\n"
    "C-3G C 0.125\n"
    "W A 40\n"
    "C-3G B 2.25\n";

TEST(Network, HandMadeNetworkEveryLinkTotalAndBestPlanFromDecide) {
  NetworkRead read = read_network("sides", kSides, "links", kLinks);
  ASSERT_TRUE(read) << read.errors[0].text();
  const Network& network = read.network;
  std::map<std::string, Side> by_label = {
      {"A", side_of("FR_AMR 1")},
      {"B", side_of("HR_AMR 2")},
      {"C", side_of("UMTS_AMR_2 ---x-x-x ---x-x-x 3 y")},
      {"C-3G", side_of("UMTS_AMR -----x-x -----x-x 2 n")},
      {"D", side_of("GSM_EFR 0")},
      {"W", side_of("UMTS_AMR_WB 1")},
  };
  struct Link {
    std::string local, distant;
    Calls calls;
    std::size_t line;
  };
  const std::vector<Link> links = {
      {"A", "B", 12500, 1}, {"B", "A", 1000, 2},   {"A", "C", 100000, 3}, {"C", "C-3G", 7000, 4},
      {"D", "D", 3000, 6},  {"C-3G", "C", 125, 7}, {"W", "A", 40000, 8},  {"C-3G", "B", 2250, 9},
  };
  ASSERT_EQ(network.sides.size(), by_label.size());
  for (const NetworkSide& s : network.sides) EXPECT_EQ(s.side, by_label[s.label]) << s.label;
  EXPECT_EQ(network.sides[3].line, 5u);
  ASSERT_EQ(network.links.size(), links.size());

  std::array<KindTotal, kOutcomeKindCount> kinds{};
  std::map<std::string, std::array<Calls, kOutcomeKindCount>> unit_calls;
  Calls total = 0;
  Calls at_once = 0;
  for (unsigned threads : {1u, 0u}) {
    NetworkReport report = analyse_network(network, threads);
    ASSERT_EQ(report.links.size(), links.size());
    kinds = {};
    unit_calls.clear();
    total = 0;
    at_once = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
      const Link& want = links[i];
      const LinkResult& got = report.links[i];
      EXPECT_EQ(network.sides[got.local].label, want.local);
      EXPECT_EQ(network.sides[got.distant].label, want.distant);
      EXPECT_EQ(got.calls, want.calls);
      EXPECT_EQ(network.links[i].line, want.line);
      Decision d = decide(by_label[want.local], by_label[want.distant]);
      EXPECT_EQ(got.decision, d) << want.local << " " << want.distant;
      OutcomeKind kind = outcome_kind(d.verdict);
      EXPECT_EQ(got.kind, kind);
      auto k = static_cast<std::size_t>(kind);
      ++kinds[k].links;
      kinds[k].calls += want.calls;
      total += want.calls;
      if (immediate(by_label[want.local], by_label[want.distant])) at_once += want.calls;
      unit_calls[want.local][k] += want.calls;
      if (want.distant != want.local) unit_calls[want.distant][k] += want.calls;
    }
    EXPECT_EQ(report.total_calls, total);
    EXPECT_EQ(report.total_calls, 165875);  // 12.5 + 1 + 100 + 7 + 3 + 0.125 + 40 + 2.25
    EXPECT_EQ(report.immediate_calls, at_once);
    for (int k = 0; k < kOutcomeKindCount; ++k) {
      EXPECT_EQ(report.kinds[k].links, kinds[k].links) << k;
      EXPECT_EQ(report.kinds[k].calls, kinds[k].calls) << k;
      EXPECT_DOUBLE_EQ(report.kinds[k].share,
                       static_cast<double>(kinds[k].calls) / static_cast<double>(total));
    }
    // The top units: most calls off immediate links first, then by label.
    std::vector<std::pair<Calls, std::string>> top;
    for (const auto& [label, calls] : unit_calls) {
      Calls off = calls[2] + calls[3] + calls[4];
      if (off > 0) top.push_back({-off, label});
    }
    std::sort(top.begin(), top.end());
    ASSERT_EQ(report.top_units.size(), top.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
      const UnitTotal& unit = report.units[report.top_units[i]];
      EXPECT_EQ(network.sides[unit.side].label, top[i].second);
      EXPECT_EQ(unit.calls_not_immediate, -top[i].first);
      EXPECT_EQ(unit.calls_by_kind, unit_calls[top[i].second]);
    }
  }

  std::vector<BruteForce> bests = brute_force_all(network, 6);
  for (std::size_t k : {1u, 2u, 3u, 6u}) {
    const BruteForce& best = bests[k];
    for (unsigned threads : {1u, 0u}) {
      PlanOptions options{k, threads};
      options.min_rate = 4750;  // the brute force lets every change through
      Plan plan = plan_network(network, options);
      EXPECT_TRUE(plan.optimal) << k;
      EXPECT_EQ(plan.before, at_once);
      EXPECT_EQ(plan.after, best.calls) << k;
      EXPECT_EQ(plan.bound, best.calls);
      ASSERT_EQ(plan.changes.size(), best.changed.size()) << k;
      std::vector<Side> sides;
      for (const NetworkSide& s : network.sides) sides.push_back(s.side);
      Calls calls = at_once;
      std::vector<std::size_t> changed;
      for (const PlanChange& change : plan.changes) changed.push_back(change.side);
      std::sort(changed.begin(), changed.end());
      std::vector<std::size_t> want = best.changed;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(changed, want) << k;
      for (std::size_t i = 0; i < plan.changes.size(); ++i) {
        const PlanChange& change = plan.changes[i];
        std::size_t side = change.side;
        EXPECT_EQ(change.label, network.sides[side].label);
        EXPECT_EQ(change.before, network.sides[side].side);
        EXPECT_EQ(change.after, best.sides[side]);
        // Gained and lost as the links of the side change, in the plan's order.
        Calls gained = 0;
        Calls lost = 0;
        std::vector<std::uint32_t> broken;
        std::vector<Side> next = sides;
        next[side] = change.after;
        for (std::uint32_t e = 0; e < network.links.size(); ++e) {
          const NetworkLink& l = network.links[e];
          bool was = immediate(sides[l.local], sides[l.distant]);
          bool now = immediate(next[l.local], next[l.distant]);
          if (now && !was) gained += l.calls;
          if (was && !now) {
            lost += l.calls;
            broken.push_back(e);
          }
        }
        EXPECT_EQ(change.gained, gained);
        EXPECT_EQ(change.lost, lost);
        EXPECT_EQ(change.broken, broken);
        calls += gained - lost;
        sides = next;
      }
      EXPECT_EQ(calls, plan.after);
    }
  }
}

// A random side: now and then a preferred GSM or AMR-WB configuration, else
// a written-out AMR side whose SCS holds at most `max_scs_modes` modes (of
// four, with `small`, so that sides share modes and a brute force can try
// every plan; of all eight otherwise).
Side random_side(std::mt19937& rng, int max_scs_modes, bool small) {
  if (rng() % 5 == 0) {
    auto type = static_cast<CodecType>(std::uniform_int_distribution<int>(5, 11)(rng));
    std::vector<PreferredConfig> configs = preferred_configs(type);
    return configs[std::uniform_int_distribution<std::size_t>(0, configs.size() - 1)(rng)].side;
  }
  constexpr int kSmallModes[] = {0, 2, 3, 4};  // 4.75, 5.90, 6.70, 7.40
  for (;;) {
    Side s;
    s.type = static_cast<CodecType>(std::uniform_int_distribution<int>(0, 4)(rng));
    s.SCS = 0;
    int modes = std::uniform_int_distribution<int>(1, max_scs_modes)(rng);
    for (int m = 0; m < modes; ++m) {
      s.SCS |= static_cast<ModeSet>(1 << (small ? kSmallModes[rng() % 4] : rng() % 8));
    }
    s.ACS = static_cast<ModeSet>(s.SCS & rng());
    s.MACS = std::uniform_int_distribution<int>(1, small ? 4 : 8)(rng);
    s.OM = static_cast<std::int32_t>(rng() % 2);
    if (validate(s, s) == CaseError::none) return s;
  }
}

Network random_network(std::mt19937& rng, std::size_t sides, std::size_t links, int max_scs_modes,
                       bool small = false) {
  std::vector<NetworkSide> given;
  for (std::size_t i = 0; i < sides; ++i) {
    given.push_back({"u" + std::to_string(sides - i), random_side(rng, max_scs_modes, small), 0});
  }
  std::vector<LabelledLink> labelled;
  std::uniform_int_distribution<std::size_t> pick(0, sides - 1);
  for (std::size_t i = 0; i < links; ++i) {
    Calls calls = std::uniform_int_distribution<Calls>(0, 3)(rng) == 0
                      ? 1000
                      : std::uniform_int_distribution<Calls>(0, 5'000'000)(rng);
    labelled.push_back({given[pick(rng)].label, given[pick(rng)].label, calls});
  }
  NetworkRead read = build_network(given, labelled);
  EXPECT_TRUE(read);
  return read.network;
}

TEST(Network, PlanIsTheOptimumOnSmallRandomNetworks) {
  std::mt19937 rng(20261226);
  int exhaustive = 0;
  int gaining = 0;
  int several = 0;
  for (int round = 0; round < 400; ++round) {
    std::size_t sides = 2 + rng() % 4;
    Network network = random_network(rng, sides, 2 + rng() % 7, sides >= 5 ? 2 : 3, true);
    std::size_t k = 1 + rng() % 3;
    PlanOptions options{k, 1};
    options.min_rate = 4750;  // the brute force lets every change through
    Plan plan = plan_network(network, options);
    BruteForce best = brute_force(network, k);
    ASSERT_TRUE(plan.optimal) << round;
    ++exhaustive;
    gaining += plan.after > plan.before ? 1 : 0;
    several += plan.changes.size() > 1 ? 1 : 0;
    ASSERT_EQ(plan.after, best.calls) << round;
    ASSERT_EQ(plan.changes.size(), best.changed.size()) << round;
    std::vector<std::size_t> changed;
    for (const PlanChange& change : plan.changes) {
      changed.push_back(change.side);
      EXPECT_EQ(change.after, best.sides[change.side]) << round;
    }
    std::sort(changed.begin(), changed.end());
    std::vector<std::size_t> want = best.changed;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(changed, want) << round;
  }
  EXPECT_EQ(exhaustive, 400);
  // Most of them have something to gain, and some gain with several changes.
  EXPECT_GT(gaining, 80);
  EXPECT_GT(several, 20);
}

// On a network too large to search depth first: the greedy plan is what its changes
// give, the bound lies above it, and one thread and every core agree.
TEST(Network, LargePlanSameOnOneThreadAndEveryCore) {
  std::mt19937 rng(7);
  Network network = random_network(rng, 300, 3000, 8);
  NetworkReport one = analyse_network(network, 1);
  NetworkReport all = analyse_network(network, 0);
  ASSERT_EQ(one.links.size(), all.links.size());
  for (std::size_t i = 0; i < one.links.size(); ++i) {
    EXPECT_EQ(one.links[i].decision, all.links[i].decision);
  }
  EXPECT_EQ(one.top_units, all.top_units);
  // The greedy plan alone (no time for the solver).
  Plan a = plan_network(network, {12, 1, 0});
  Plan b = plan_network(network, {12, 0, 0});
  Plan c = plan_network(network, {12, 3, 0});
  EXPECT_FALSE(a.optimal);
  for (const Plan* p : {&b, &c}) {
    EXPECT_EQ(a.before, p->before);
    EXPECT_EQ(a.after, p->after);
    EXPECT_EQ(a.bound, p->bound);
    ASSERT_EQ(a.changes.size(), p->changes.size());
    for (std::size_t i = 0; i < a.changes.size(); ++i) {
      EXPECT_EQ(a.changes[i].side, p->changes[i].side);
      EXPECT_EQ(a.changes[i].after, p->changes[i].after);
      EXPECT_EQ(a.changes[i].broken, p->changes[i].broken);
    }
  }
  EXPECT_LE(a.changes.size(), 12u);
  EXPECT_GT(a.after, a.before);
  EXPECT_LE(a.after, a.bound);
  std::vector<Side> sides;
  for (const NetworkSide& s : network.sides) sides.push_back(s.side);
  EXPECT_EQ(immediate_calls(network, sides), a.before);
  for (const PlanChange& change : a.changes) sides[change.side] = change.after;
  EXPECT_EQ(immediate_calls(network, sides), a.after);
}

TEST(Network, CallsReadAndWritten) {
  struct Row {
    std::string text;
    Calls calls;  // -1: not a number of calls
    std::string written;
  };
  const std::vector<Row> rows = {
      {"0", 0, "0"},
      {"12", 12000, "12"},
      {"12.5", 12500, "12.5"},
      {"12.50", 12500, "12.5"},
      {"0.125", 125, "0.125"},
      {"007", 7000, "7"},
      {"1000000000", kMaxCalls, "1000000000"},
      {"1000000000.001", -1, ""},
      {"1.2345", -1, ""},
      {"-1", -1, ""},
      {"+1", -1, ""},
      {"1e3", -1, ""},
      {".5", -1, ""},
      {"5.", -1, ""},
      {"", -1, ""},
      {"1,5", -1, ""},
      {"99999999999999999999", -1, ""},
  };
  for (const Row& row : rows) {
    std::optional<Calls> calls = parse_calls(row.text);
    if (row.calls < 0) {
      EXPECT_FALSE(calls) << row.text;
      continue;
    }
    ASSERT_TRUE(calls) << row.text;
    EXPECT_EQ(*calls, row.calls) << row.text;
    EXPECT_EQ(calls_text(*calls), row.written);
  }
}

// The whole program on files, in this process.
struct Files {
  std::string sides, links;
};

fuzz::Run run_network_files(const Files& files, std::vector<std::string> options) {
  std::string dir = fuzz::temp_dir();
  fuzz::write_file(dir + "/sides", files.sides);
  fuzz::write_file(dir + "/links", files.links);
  std::vector<std::string> args = std::move(options);
  args.insert(args.end(), {"--network", dir + "/sides", dir + "/links"});
  fuzz::Run run = fuzz::run_tool(args, "");
  // The folder's name is the test's own: errors are compared without it.
  for (std::string* text : {&run.out, &run.err}) {
    for (std::size_t at; (at = text->find(dir + "/")) != std::string::npos;) {
      text->erase(at, dir.size() + 1);
    }
  }
  return run;
}

// Negative calls (a built network's refused value) are written with their
// sign, the most negative one too.
TEST(Network, NegativeCallsWrittenWithTheirSign) {
  const std::vector<std::pair<Calls, std::string>> rows = {
      {-1, "-0.001"},
      {-1500, "-1.5"},
      {-kMaxCalls, "-1000000000"},
      {INT64_MIN, "-9223372036854775.808"},
      {INT64_MAX, "9223372036854775.807"},
  };
  for (const auto& [calls, text] : rows) EXPECT_EQ(calls_text(calls), text) << text;
}

// Sums made here in 128 bits, which no total of the library can pass.
__extension__ typedef __int128 Exact;

const std::string kTooManyCalls =
    "calls add up to more than 10^12 in all (the most a network may carry)";

// A network whose calls add up to exactly 10^12: 999 links of 10^9 over
// sides of several families, one of 999999999.999 and one of 0.001.
std::string links_at_the_limit() {
  const std::array<const char*, 6> pairs = {"A B", "B A", "A C", "C C-3G", "W A", "D D"};
  std::string links;
  for (int i = 0; i < 999; ++i) links += std::string(pairs[i % pairs.size()]) + " 1000000000\n";
  return links + "C-3G B 999999999.999\nA A 0.001\n";
}

// At 10^12 calls every total is exact, as sums in 128 bits made here say;
// a thousandth more is refused at the link that brings it, on one thread
// and many, from files and from values.
TEST(Network, CallsAddUpToTheLimitAndNotOneThousandthMore) {
  const std::string at_limit = links_at_the_limit();
  for (unsigned threads : {1u, 3u, 0u}) {
    NetworkRead read = read_network("sides", kSides, "links", at_limit, threads);
    ASSERT_TRUE(read) << read.errors[0].text();
    const Network& network = read.network;
    NetworkReport report = analyse_network(network, threads);
    Exact total = 0;
    Exact at_once = 0;
    std::array<Exact, kOutcomeKindCount> kinds{};
    std::vector<Exact> units(network.sides.size(), 0);
    for (const NetworkLink& link : network.links) {
      total += link.calls;
      OutcomeKind kind = outcome_kind(
          decide(network.sides[link.local].side, network.sides[link.distant].side).verdict);
      kinds[static_cast<std::size_t>(kind)] += link.calls;
      if (is_immediate_kind(kind)) at_once += link.calls;
      units[link.local] += link.calls;
      if (link.distant != link.local) units[link.distant] += link.calls;
    }
    ASSERT_EQ(total, Exact{kMaxTotalCalls});
    EXPECT_EQ(report.total_calls, total);
    EXPECT_EQ(report.immediate_calls, at_once);
    for (int k = 0; k < kOutcomeKindCount; ++k) EXPECT_EQ(report.kinds[k].calls, kinds[k]) << k;
    for (std::size_t u = 0; u < units.size(); ++u) EXPECT_EQ(report.units[u].calls, units[u]) << u;
    Plan plan = plan_network(network, {3, threads});
    Exact after = plan.before;
    for (const PlanChange& change : plan.changes) after += Exact{change.gained} - change.lost;
    EXPECT_EQ(plan.before, at_once);
    EXPECT_EQ(plan.after, after);
    EXPECT_LE(plan.after, plan.bound);
    EXPECT_LE(plan.bound, total);
    ViewOutput out;
    put_text_network(out, network, report, false, threads);
    EXPECT_EQ(out.text.substr(0, out.text.find('\n')),
              "network: 6 sides, 1001 links, 1000000000000 calls, " +
                  calls_text(report.immediate_calls) + " on immediate links (I, O)")
        << threads;

    NetworkRead over = read_network("sides", kSides, "links", at_limit + "B B 0.001\n", threads);
    std::vector<std::string> errors;
    for (const NetworkError& e : over.errors) errors.push_back(e.text());
    EXPECT_EQ(errors, std::vector<std::string>{"links:1002: " + kTooManyCalls}) << threads;
    EXPECT_TRUE(over.network.links.empty());
  }
  // The same from values.
  NetworkRead sides = read_network("sides", kSides, "links", "");
  std::vector<LabelledLink> links;
  NetworkRead read = read_network("sides", kSides, "links", at_limit);
  for (const NetworkLink& l : read.network.links) {
    links.push_back(
        {sides.network.sides[l.local].label, sides.network.sides[l.distant].label, l.calls});
  }
  EXPECT_TRUE(build_network(sides.network.sides, links));
  links.push_back({"B", "B", 1});
  links.push_back({"B", "B", kMaxCalls + 1});
  NetworkRead over = build_network(sides.network.sides, links);
  std::vector<std::string> errors;
  for (const NetworkError& e : over.errors) errors.push_back(e.text());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "links:1002: " + kTooManyCalls,
                        "links:1003: bad number of calls '1000000000.001' (a non-negative "
                        "decimal, at most 3 decimals and 10^9)",
                    }));
}

// Where the sum passes the limit among other errors, each comes in its line's
// place, the sum's once, whatever slice of the file it falls in; refused
// and unknown lines add nothing to the sum.
TEST(Network, CallsPastTheLimitAmongOtherErrorsOnOneThreadAndMany) {
  std::string links = "A B x\nA Q 1000000000\n";  // lines 1 and 2 add nothing
  for (int i = 0; i < 1500; ++i) links += "A B 1000000000\n";
  links += "A Z\n";
  const std::vector<std::string> want = {
      "links:1: bad number of calls 'x' (a non-negative decimal, at most 3 decimals and 10^9)",
      "links:2: unknown label 'Q'",
      "links:1003: " + kTooManyCalls,
      "links:1503: unknown label 'Z'",
  };
  for (unsigned threads : {1u, 2u, 3u, 7u, 64u, 0u}) {
    NetworkRead read = read_network("sides", kSides, "links", links, threads);
    std::vector<std::string> errors;
    for (const NetworkError& e : read.errors) errors.push_back(e.text());
    EXPECT_EQ(errors, want) << threads;
  }
}

// 10^7 links of 10^9 calls (10^16 calls: in 64 bits of thousandths the sum
// wrapped, and the report printed a negative total) are refused at the link
// that passes 10^12, on one thread and many, and by the tool.
TEST(Network, TenMillionLinksOfABillionCallsRefusedAtTheLimit) {
  std::string line = "A B 1000000000\n";
  std::string links;
  links.reserve(line.size() * 10'000'000);
  for (int i = 0; i < 10'000'000; ++i) links += line;
  for (unsigned threads : {1u, 15u, 0u}) {
    NetworkRead read = read_network("sides", kSides, "links", links, threads);
    ASSERT_EQ(read.errors.size(), 1u) << threads;
    EXPECT_EQ(read.errors[0].text(), "links:1001: " + kTooManyCalls) << threads;
    EXPECT_TRUE(read.network.links.empty());
  }
  links.resize(line.size() * 1001);
  for (const char* json : {"", "--json"}) {
    std::vector<std::string> options = {"--plan"};
    if (*json != '\0') options.push_back(json);
    fuzz::Run run = run_network_files({kSides, links}, options);
    EXPECT_EQ(run.err, "tfo-decide: links:1001: " + kTooManyCalls + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
  }
}

TEST(Network, BadInputsEachWithItsExactErrorAndNothingOnStandardOutput) {
  struct Row {
    std::string name;
    Files files;
    std::string err;
    int status;
  };
  const std::string kGood = "A FR_AMR 1\nB HR_AMR 2\n";
  const std::string kBadCalls = "' (a non-negative decimal, at most 3 decimals and 10^9)\n";
  const std::vector<Row> rows = {
      {"unknown label",
       {kGood, "A B\nA Q 2\nZ Y\n"},
       "tfo-decide: links:2: unknown label 'Q'\n"
       "tfo-decide: links:3: unknown label 'Z'\n",
       1},
      {"duplicate label",
       {"A FR_AMR 1\n# B\nB HR_AMR 2\nA GSM_FR 0\n", "A B\n"},
       "tfo-decide: sides:4: duplicate label 'A' (first on line 1)\n",
       1},
      {"bad numbers",
       {kGood, "A B -1\nA B 1e3\nA B 1.2345\nA B 1000000001\nA B 1,5\nA B 2.125\n"},
       "tfo-decide: links:1: bad number of calls '-1" + kBadCalls +
           "tfo-decide: links:2: bad number of calls '1e3" + kBadCalls +
           "tfo-decide: links:3: bad number of calls '1.2345" + kBadCalls +
           "tfo-decide: links:4: bad number of calls '1000000001" + kBadCalls +
           "tfo-decide: links:5: bad number of calls '1,5" + kBadCalls,
       1},
      {"sides the decision rejects",
       {"A FR_AMR 99\nB HR_AMR x--x-x-x xxxxxxxx 4 y\nC FR_AMR x--x-x-x xxxxxxxx 5 y\n", "A B\n"},
       "tfo-decide: sides:1: FR_AMR has no preferred configuration 99; it has 0 to 15\n"
       "tfo-decide: sides:2: HR_AMR carries neither 12.2 nor 10.2, and SCS {12.2 10.2 7.95 7.40 "
       "6.70 5.90 5.15 4.75} holds {12.2 10.2}\n"
       "tfo-decide: sides:3: MACS 5 is above 4, the most FR_AMR carries\n",
       1},
      // What a user meets in a sides file: each message names the field and
      // its value, and none speaks of a local or distant side.
      {"sides a user can mend",
       {"label type number\n"
        "a FR_AMR x--x-x-x xxxxxxxx 4 yes\n"
        "b FR_AMR x--x-x-x xxxxxxxx four y\n"
        "c GSM_EFR x\n"
        "d HR_AMR 7\n"
        "e UMTS_AMR-WB --xxx xxxxx 4 y\n"
        "bsc-old GSM_EFR\n"
        "bsc#1 FR_AMR 12 # a comment begins a field\n"
        "f GSM_FR 16\n",
        "bsc#1 bsc#1\n"},
       "tfo-decide: sides:1: unknown codec type 'type' (valid: GSM_FR, GSM_HR, GSM_EFR, FR_AMR, "
       "HR_AMR, OHR_AMR, UMTS_AMR, UMTS_AMR_2, UMTS_AMR2, FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, "
       "OHR_AMR_WB, OFR_AMR-WB, OFR_AMR_WB, UMTS_AMR-WB, UMTS_AMR_WB); a line of column names "
       "starts with '#'\n"
       "tfo-decide: sides:2: OM 'yes' is neither 'y' nor 'n'\n"
       "tfo-decide: sides:3: MACS 'four' is not a number from 1 to 8\n"
       "tfo-decide: sides:4: GSM_EFR needs a configuration number (any number up to 15), not "
       "'x'\n"
       "tfo-decide: sides:5: HR_AMR has no preferred configuration 7; it has 0 to 5 and 8 to 10\n"
       "tfo-decide: sides:6: UMTS_AMR-WB cannot be written out: an AMR-WB side is given by its "
       "preferred number, 0 to 5\n"
       "tfo-decide: sides:7: GSM_EFR needs a configuration number after it (any number up to "
       "15)\n"
       "tfo-decide: sides:9: GSM_FR has no preferred configuration 16; it takes any number up to "
       "15\n",
       1},
      // Control bytes of a label are escaped in a message; a long token is
      // quoted by its first 40 bytes and its size; a line of more than 253
      // bytes is refused with its size alone.
      {"hostile bytes",
       {kGood + "zz\x1b]0;title\a GSM_FR 0\n", "A zz\x1b]0;title\a\nA zz\x1b]0;title\x07x\nA B " +
                                                   std::string(200, '9') + "\nA " +
                                                   std::string(300, 'q') + "\n"},
       "tfo-decide: links:2: unknown label 'zz\\e]0;title\\x07x'\n"
       "tfo-decide: links:3: bad number of calls '" +
           std::string(40, '9') +
           "\xe2\x80\xa6' (200 bytes) (a non-negative decimal, at most 3 decimals and 10^9)\n"
           "tfo-decide: links:4: line too long: 302 bytes\n",
       1},
      {"fields",
       {"A FR_AMR\n" + kGood, "A\nA B 1 2\n"},
       "tfo-decide: sides:1: FR_AMR needs a configuration number after it (0 to 15) or its ACS, "
       "SCS, MACS and OM\n"
       "tfo-decide: links:1: expected LOCAL DISTANT [CALLS], found 1 field\n"
       "tfo-decide: links:2: expected LOCAL DISTANT [CALLS], found 4 fields\n",
       1},
      // While the side file has errors its refused labels are not reported
      // again as unknown; the link file's own errors are.
      {"both files",
       {"A FR_AMR 1\nB FR_AMR 99\n", "A B\nA C x\n"},
       "tfo-decide: sides:2: FR_AMR has no preferred configuration 99; it has 0 to 15\n"
       "tfo-decide: links:2: bad number of calls 'x" +
           kBadCalls,
       1},
  };
  for (const Row& row : rows) {
    for (const char* json : {"", "--json"}) {
      std::vector<std::string> options = {"--plan"};
      if (*json != '\0') options.push_back(json);
      fuzz::Run run = run_network_files(row.files, options);
      EXPECT_EQ(run.err, row.err) << row.name;
      EXPECT_EQ(run.out, "") << row.name;
      EXPECT_EQ(run.status, row.status) << row.name;
    }
  }
}

// A network from values is checked as files are, each element by its position.
TEST(Network, BuiltFromValuesWithEachErrorInPlace) {
  Side fr = side_of("FR_AMR 1");
  Side broken = fr;
  broken.MACS = 9;
  // Labels as a side file's line could give them: "#" only inside one.
  const std::string long_label(100, 'L');
  NetworkRead read = build_network(
      {{"A", fr, 0},
       {"B", fr, 0},
       {"A", fr, 0},
       {"C D", fr, 0},
       {"", fr, 0},
       {"E", broken, 0},
       {"#F", fr, 0},
       {"G#1", fr, 0},
       {"H\x1b\n", fr, 0},
       {long_label, fr, 0},
       {long_label, fr, 0}},
      {{"A", "B", 1500}, {"A", "Q", 1000}, {"B", "A", -1}, {"B", "B", kMaxCalls + 1}});
  std::vector<std::string> errors;
  for (const NetworkError& e : read.errors) errors.push_back(e.text());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "sides:3: duplicate label 'A' (first on line 1)",
                        "sides:4: bad label 'C D'",
                        "sides:5: bad label ''",
                        "sides:6: MACS 9 is above 4, the most FR_AMR carries",
                        "sides:7: bad label '#F'",
                        "sides:9: bad label 'H\\e\\n'",
                        "sides:11: duplicate label '" + std::string(40, 'L') +
                            "\xe2\x80\xa6' (100 bytes) (first on line 10)",
                        "links:3: bad number of calls '-0.001' (a non-negative decimal, at most 3 "
                        "decimals and 10^9)",
                        "links:4: bad number of calls '1000000000.001' (a non-negative decimal, "
                        "at most 3 decimals and 10^9)",
                    }));
  EXPECT_TRUE(read.network.links.empty());
  NetworkRead good = build_network({{"A", fr, 0}, {"B", fr, 0}}, {{"B", "A", 2500}});
  ASSERT_TRUE(good);
  EXPECT_EQ(good.network.sides[1].line, 2u);
  EXPECT_EQ(good.network.links[0].local, 1u);
  EXPECT_EQ(good.network.links[0].calls, 2500);
  NetworkRead unknown = build_network({{"A", fr, 0}}, {{"A", "Q", 1000}});
  ASSERT_EQ(unknown.errors.size(), 1u);
  EXPECT_EQ(unknown.errors[0].text(), "links:1: unknown label 'Q'");
  NetworkRead missing = load_network("/nonexistent/s", "/nonexistent/l");
  ASSERT_EQ(missing.errors.size(), 2u);
  EXPECT_EQ(missing.errors[0].text(), "/nonexistent/s:0: No such file or directory");
}

// A file that cannot be read is an error on line 0 with the system's number
// and text; a directory is one too, never an empty network.
TEST(Network, LoadRefusesWhatIsNoReadableFile) {
  const std::string dir = fuzz::temp_dir();
  fuzz::write_file(dir + "/load-sides", "A GSM_FR 0\n");
  fuzz::write_file(dir + "/load-links", "A A 2\n");
  struct Row {
    std::string sides;
    std::string links;
    std::vector<std::string> texts;
    std::vector<int> numbers;
  };
  const std::vector<Row> rows = {
      {".", ".", {".:0: Is a directory", ".:0: Is a directory"}, {EISDIR, EISDIR}},
      {dir + "/load-sides", dir, {dir + ":0: Is a directory"}, {EISDIR}},
      {dir + "/none", dir + "/load-links", {dir + "/none:0: No such file or directory"}, {ENOENT}},
      {dir + "/load-sides/x",
       dir + "/load-links",
       {dir + "/load-sides/x:0: Not a directory"},
       {ENOTDIR}},
  };
  for (const Row& row : rows) {
    NetworkRead read = load_network(row.sides, row.links);
    std::vector<std::string> texts;
    std::vector<int> numbers;
    for (const NetworkError& e : read.errors) {
      texts.push_back(e.text());
      numbers.push_back(e.system_error);
    }
    EXPECT_EQ(texts, row.texts) << row.sides;
    EXPECT_EQ(numbers, row.numbers) << row.sides;
  }
  NetworkRead good = load_network(dir + "/load-sides", dir + "/load-links");
  ASSERT_TRUE(good);
  EXPECT_EQ(good.network.links.size(), 1u);
  EXPECT_EQ(good.network.links[0].calls, 2000);
  // A line's error has no system error.
  NetworkRead bad = read_network("s", "A GSM_FR 0\n", "l", "A B\n");
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_EQ(bad.errors[0].system_error, 0);
}

TEST(Network, CommandLineMistakesAndUnreadableFiles) {
  struct Row {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string kTry = "\nTry 'tfo-decide --help'.\n";
  const std::vector<Row> rows = {
      {{"--plan"}, "tfo-decide: --plan needs --network" + kTry},
      {{"--network", "a"}, "tfo-decide: option '--network' requires two arguments" + kTry},
      {{"--plan=0", "--network", "a", "b"},
       "tfo-decide: invalid argument '0' for '--plan' (valid: 1 to 1000)" + kTry},
      {{"--plan=x", "--network", "a", "b"},
       "tfo-decide: invalid argument 'x' for '--plan' (valid: 1 to 1000)" + kTry},
      {{"--plan-time=5", "--network", "a", "b"}, "tfo-decide: --plan-time needs --plan" + kTry},
      {{"--plan", "--plan-time=86400.001", "--network", "a", "b"},
       "tfo-decide: invalid argument '86400.001' for '--plan-time' (valid: 0 to 86400 seconds)" +
           kTry},
      {{"--plan", "--plan-time=-1", "--network", "a", "b"},
       "tfo-decide: invalid argument '-1' for '--plan-time' (valid: 0 to 86400 seconds)" + kTry},
      {{"--plan", "--plan-time=1.2345", "--network", "a", "b"},
       "tfo-decide: invalid argument '1.2345' for '--plan-time' (valid: 0 to 86400 seconds)" +
           kTry},
      {{"--min-rate=7.4", "--network", "a", "b"}, "tfo-decide: --min-rate needs --plan" + kTry},
      {{"--plan", "--min-rate=23.851", "--network", "a", "b"},
       "tfo-decide: invalid argument '23.851' for '--min-rate' (valid: 0 to 23.85 kbit/s)" + kTry},
      {{"--plan", "--min-rate=-4.75", "--network", "a", "b"},
       "tfo-decide: invalid argument '-4.75' for '--min-rate' (valid: 0 to 23.85 kbit/s)" + kTry},
      {{"--plan", "--min-rate=4.7501", "--network", "a", "b"},
       "tfo-decide: invalid argument '4.7501' for '--min-rate' (valid: 0 to 23.85 kbit/s)" + kTry},
      {{"--plan", "--min-rate=", "--network", "a", "b"},
       "tfo-decide: invalid argument '' for '--min-rate' (valid: 0 to 23.85 kbit/s)" + kTry},
      {{"--plan", "--min-rate=12.2 kbit/s", "--network", "a", "b"},
       "tfo-decide: invalid argument '12.2 kbit/s' for '--min-rate' (valid: 0 to 23.85 kbit/s)" +
           kTry},
      {{"--batch", "--network", "a", "b"},
       "tfo-decide: --batch and --network exclude each other" + kTry},
      {{"--suggest", "--network", "a", "b"},
       "tfo-decide: --suggest and --network exclude each other" + kTry},
      {{"--matrix", "FR_AMR", "FR_AMR", "--network", "a", "b"},
       "tfo-decide: --matrix and --network exclude each other" + kTry},
      {{"--network", "a", "b", "c"}, "tfo-decide: extra operand 'c'" + kTry},
      {{"--network", "-", "-"},
       "tfo-decide: only one file of --network can be read from standard input" + kTry},
      {{"--network", "/nonexistent/sides", "-"},
       "tfo-decide: /nonexistent/sides: No such file or directory\n"},
      {{"--network", ".", "."}, "tfo-decide: .: Is a directory\n"},
      {{"--plan=1001", "--network", "a", "b"},
       "tfo-decide: invalid argument '1001' for '--plan' (valid: 1 to 1000)" + kTry},
  };
  for (const Row& row : rows) {
    fuzz::Run run = fuzz::run_tool(row.args, "");
    EXPECT_EQ(run.err, row.err) << row.args[0];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 2) << row.args[0];
  }
  // Standard input for one of the files.
  fuzz::write_file(fuzz::temp_dir() + "/stdin-sides", "A GSM_FR 0\n");
  fuzz::Run run = fuzz::run_tool({"--network", fuzz::temp_dir() + "/stdin-sides", "-"}, "A A 2\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("A      A            2  I     13.0  immediate_same_gsm\n"),
            std::string::npos)
      << run.out;
}

TEST(Network, EmptyFilesGiveAnEmptyReport) {
  fuzz::Run text = run_network_files({"# nothing\n", ""}, {"--plan"});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.out,
            "network: 0 sides, 0 links, 0 calls, 0 on immediate links (I, O)\n"
            "\n"
            "plan: at most 10 changes, 0 found, optimal\n"
            "calls on immediate links (I, O): before 0, after 0 (optimal)\n"
            "mean rate of the links running TFO: before -, after -\n");
  fuzz::Run json = run_network_files({"", "\n"}, {"--json", "--plan=2"});
  EXPECT_EQ(json.out,
            "{\"summary\":{\"sides\":0,\"links\":0,\"calls\":0,\"immediate_calls\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null,\"kinds\":{"
            "\"I\":{\"name\":\"immediate\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"O\":{\"name\":\"optimised\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"M\":{\"name\":\"modified\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"R\":{\"name\":\"mismatch\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null},"
            "\"-\":{\"name\":\"impossible\",\"links\":0,\"calls\":0,\"share\":0,"
            "\"mean_rate\":null,\"mean_rate_after\":null}},"
            "\"top_units\":[]}}\n"
            "{\"plan\":{\"max_changes\":2,\"before\":0,\"after\":0,\"optimal\":true,"
            "\"bound\":0,\"mean_rate\":null,\"mean_rate_after\":null,\"solver\":\"none\","
            "\"nodes\":0}}\n");
}

// The header counts sides, links and calls in the singular for exactly one,
// in the plural for every other count, none and fractions included.
TEST(Network, TextHeaderSaysOneSideOneLinkOneCall) {
  struct Row {
    std::string sides, links, header;
  };
  const std::vector<Row> rows = {
      {"A GSM_FR 0\n", "A A\n", "1 side, 1 link, 1 call, 1 on immediate links (I, O)"},
      {"A GSM_FR 0\n", "A A 0\n", "1 side, 1 link, 0 calls, 0 on immediate links (I, O)"},
      {"A GSM_FR 0\n", "A A 0.5\n", "1 side, 1 link, 0.5 calls, 0.5 on immediate links (I, O)"},
      {"A GSM_FR 0\n", "A A 1.001\n",
       "1 side, 1 link, 1.001 calls, 1.001 on immediate links (I, O)"},
      {"A GSM_FR 0\nB GSM_HR 0\n", "A A 0.5\nA B 0.5\n",
       "2 sides, 2 links, 1 call, 0.5 on immediate links (I, O)"},
      {"A GSM_FR 0\nB GSM_HR 0\n", "A A\nA B\n",
       "2 sides, 2 links, 2 calls, 1 on immediate links (I, O)"},
      {"A GSM_FR 0\n", "", "1 side, 0 links, 0 calls, 0 on immediate links (I, O)"},
  };
  for (const Row& row : rows) {
    NetworkRead read = read_network("sides", row.sides, "links", row.links);
    ASSERT_TRUE(read) << read.errors[0].text();
    ViewOutput out;
    put_text_network(out, read.network, analyse_network(read.network), false, 1);
    EXPECT_EQ(out.text.substr(0, out.text.find('\n')), "network: " + row.header);
  }
}

// The browser page draws network_page_data's object with the HTML page's own
// script, so the two must be one object: the page's data block is it, byte
// for byte, for labels of markup and with or without a plan, and it can stand
// in a script element as it is.
TEST(Network, PageDataIsTheHtmlPagesDataBlock) {
  NetworkRead read =
      read_network("s.txt", "</script><b>x FR_AMR 1\na&b\xe2\x80\xa8 HR_AMR 3\n", "l.txt",
                   "</script><b>x a&b\xe2\x80\xa8 2.5\na&b\xe2\x80\xa8 a&b\xe2\x80\xa8\n");
  ASSERT_TRUE(read);
  NetworkReport report = analyse_network(read.network);
  Plan plan = plan_network(read.network, {2, 1});
  for (const Plan* given : std::array<const Plan*, 2>{nullptr, &plan}) {
    std::string data = network_page_data("s.txt", "l.txt", read.network, report, given);
    ViewOutput page;
    put_html_network(page, "s.txt", "l.txt", read.network, report, given);
    const std::string open = "<script type=\"application/json\" id=\"network\">";
    EXPECT_NE(page.text.find(open + data + "</script>"), std::string::npos) << data;
    EXPECT_EQ(data.find_first_of("<>&"), std::string::npos) << data;
    EXPECT_EQ(data.find("\xe2\x80\xa8"), std::string::npos) << data;
    EXPECT_EQ(data.rfind("{\"heading\":\"network: s.txt, l.txt\",", 0), 0U) << data;
    EXPECT_EQ(data.find(",\"plan\":null}") != std::string::npos, given == nullptr) << data;
  }
}

// Label columns are padded to terminal columns, as the text matrix pads its
// labels: a wide character takes 2 (9 bytes, 6 columns) and a combining mark
// 0 (8 bytes, 6 columns), in the link table and in the unit table alike.
TEST(Network, TextReportPadsLabelsToTerminalColumns) {
  const std::string wide = "\xe6\x9d\xb1\xe4\xba\xac\xe5\xb1\x80";  // three CJK ideographs
  const std::string marked = "cafe\xcc\x81-1";                      // e, combining acute
  const std::string sides = wide + " GSM_FR 0\n" + marked + " FR_AMR 1\nplain UMTS_AMR_2 3\n";
  const std::string links =
      wide + " " + marked + " 3\n" + marked + " plain\nplain " + wide + " 2\n";
  fuzz::Run run = run_network_files({sides, links}, {});
  EXPECT_EQ(run.status, 0) << run.err;
  auto lines = [](std::initializer_list<std::string> rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
  };
  const std::string link_table = lines({
      "LOCAL   DISTANT  CALLS  KIND  RATE  VERDICT",
      wide + "  " + marked + "       3  -     -     not_possible",
      marked + "  plain        1  -     -     not_possible_various_reasons",
      "plain   " + wide + "       2  -     -     not_possible",
  });
  const std::string unit_table = lines({
      "UNIT    CALLS NOT IMMEDIATE  CALLS IN ALL  LINKS",
      wide + "                    5             5      2",
      marked + "                    4             4      2",
      "plain                     3             3      2",
  });
  EXPECT_NE(run.out.find("\n\n" + link_table + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(std::min(run.out.size(), run.out.rfind("UNIT "))), unit_table);
}

const fuzz::Json& member(const fuzz::Json& object, std::string_view name) {
  static const fuzz::Json kNull;
  const fuzz::Json* found = object.get(name);
  EXPECT_NE(found, nullptr) << name;
  return found != nullptr ? *found : kNull;
}

// A label's control bytes reach no terminal: the text report, its units and
// its plan show them escaped and pad by the escaped form; --json keeps the
// label's characters.
TEST(Network, ControlBytesOfLabelsEscapedInTextKeptInJson) {
  const std::string title = "zz\x1b]0;title\a";  // would retitle the terminal
  const std::string files_sides = title + " HR_AMR 1\nb\\s UMTS_AMR_2 12\n";
  const std::string files_links = title + " b\\s 7\n";
  fuzz::Run text = run_network_files({files_sides, files_links}, {"--plan=1", "--min-rate=4.75"});
  EXPECT_EQ(text.status, 0) << text.err;
  for (char c : text.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
  const std::string shown = "zz\\e]0;title\\x07";  // 16 columns
  EXPECT_NE(text.out.find("\nLOCAL             DISTANT  CALLS  KIND  RATE  VERDICT\n" + shown +
                          "  b\\\\s         7  -     -     not_possible_various_reasons\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\nUNIT              CALLS NOT IMMEDIATE  CALLS IN ALL  LINKS\n"
                          "b\\\\s                                7             7      1\n" +
                          shown + "                    7             7      1\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\n  1  b\\\\s  ACS "), std::string::npos) << text.out;
  // The plan's broken links name their labels as shown.
  fuzz::Run broken = run_network_files({title + " FR_AMR 13\np1 FR_AMR 2\np2 FR_AMR 12\n",
                                        title + " p1 10\n" + title + " p2 1\np2 " + title + " 1\n"},
                                       {"--plan=1", "--min-rate=4.75"});
  EXPECT_EQ(broken.status, 0) << broken.err;
  EXPECT_NE(broken.out.find("\n  1  " + shown +
                            "  ACS -x--xx-x -> -----x--  MACS 4 -> 1  gained 10"
                            "  lost 2 (broken: " +
                            shown + " p2, p2 " + shown + ")  rate up 0 down 0\n"),
            std::string::npos)
      << broken.out;
  fuzz::Run json = run_network_files({files_sides, files_links}, {"--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  fuzz::Json link = fuzz::require_json(json.out.substr(0, json.out.find('\n')), "a link");
  EXPECT_EQ(member(link, "local").text, title);
  EXPECT_EQ(member(link, "distant").text, "b\\s");
}

// A byte-order mark before the first line of either file is skipped, as
// --batch skips it: the first label is the one the file shows.
TEST(Network, AByteOrderMarkBeginsNoLabel) {
  const std::string kMark = "\xEF\xBB\xBF";
  fuzz::Run run = run_network_files(
      {kMark + "bsc-north FR_AMR 1\nrnc UMTS_AMR_2 1\n", kMark + "bsc-north rnc 2\n"}, {});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\nbsc-north  rnc          2  I"), std::string::npos) << run.out;
  // Its lines are counted as before: the mark is no line of its own.
  NetworkRead read = read_network("s", kMark + "# c\nA FR_AMR 1\n", "l", kMark + "A A\n");
  ASSERT_TRUE(read) << read.errors[0].text();
  EXPECT_EQ(read.network.sides[0].label, "A");
  EXPECT_EQ(read.network.sides[0].line, 2u);
  EXPECT_EQ(read.network.links[0].line, 1u);
  // Elsewhere it is a byte of a label like any other.
  NetworkRead later = read_network("s", "A FR_AMR 1\n", "l", "A A\n" + kMark + "A A\n");
  ASSERT_EQ(later.errors.size(), 1u);
  EXPECT_EQ(later.errors[0].text(), "l:2: unknown label '" + kMark + "A'");
}

// For a spreadsheet: the links as CSV, or with --plan the changes, fields
// quoted as RFC 4180 says and labels as the file has them.
TEST(Network, CsvOfTheLinksOrOfThePlan) {
  const std::string sides =
      "a,b FR_AMR 13\n\"q\" FR_AMR 2\np2 FR_AMR 12\nwb UMTS_AMR-WB 2\n"
      "g GSM_EFR 0\nzz\x1b UMTS_AMR-WB 0\n";
  const std::string links = "a,b \"q\" 10\na,b p2 1\np2 a,b 1.5\nwb zz\x1b 0.125\ng g\n";
  fuzz::Run table = run_network_files({sides, links}, {"--csv"});
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(table.out,
            "local,distant,calls,kind,verdict,iACS,oACS\n"
            "\"a,b\",\"\"\"q\"\"\",10,M,after_change_to_oACS,,5.90\n"
            "\"a,b\",p2,1,I,immediate_same_ACS,10.2 6.70 5.90 4.75,10.2 6.70 5.90 4.75\n"
            "p2,\"a,b\",1.5,I,immediate_same_ACS,10.2 6.70 5.90 4.75,10.2 6.70 5.90 4.75\n"
            "wb,zz\x1b,0.125,I,immediate_no_modification,12.65 8.85 6.60,12.65 8.85 6.60\n"
            "g,g,1,I,immediate_same_gsm,,\n");
  fuzz::Run plan = run_network_files({sides, links}, {"--csv", "--plan=1", "--min-rate=4.75"});
  EXPECT_EQ(plan.err, "");
  EXPECT_EQ(plan.status, 0);
  EXPECT_EQ(plan.out,
            "change,label,ACS before,ACS after,MACS before,MACS after,gained,lost,broken\n"
            "1,\"a,b\",-x--xx-x,-----x--,4,1,10,2.5,\"a,b p2; p2 a,b\"\n");
  // Bad files give what every view gives: the errors, and no table.
  fuzz::Run bad = run_network_files({sides, "a,b nope\n"}, {"--csv"});
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "tfo-decide: links:1: unknown label 'nope'\n");
  EXPECT_EQ(bad.status, 1);
}

// Files saved from a spreadsheet as CSV read as their blank-separated twins,
// with the same FILE:LINE errors.
TEST(Network, SpreadsheetFilesReadAsCsv) {
  const Files plain = {"north FR_AMR 1\nsouth UMTS_AMR_2 -----x-x x--x-x-x 2 y\n",
                       "north south 12.5\nsouth north\n"};
  const Files csv = {
      "label,type,ACS,SCS,MACS,OM\r\nnorth,FR_AMR,1\r\n"
      "\"south\",UMTS_AMR_2,-----x-x,x--x-x-x,2,y\r\n",
      "\xEF\xBB\xBFlocal;distant;calls\r\nnorth;south;12.5\r\nsouth;north;;\r\n"};
  fuzz::Run want = run_network_files(plain, {"--json", "--plan=2"});
  fuzz::Run got = run_network_files(csv, {"--json", "--plan=2"});
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, want.out);
  fuzz::Run bad = run_network_files({"label,type,number\nnorth,FR_AMR,99\nsouth,FR_AMR,1\n",
                                     "from,to\nsouth,nowhere\n\"south,north\nsouth,south,1.2345\n"},
                                    {});
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            "tfo-decide: sides:2: FR_AMR has no preferred configuration 99; it has 0 to 15\n"
            "tfo-decide: links:3: a quoted field is not closed on its line\n"
            "tfo-decide: links:4: bad number of calls '1.2345' (a non-negative decimal, at most "
            "3 decimals and 10^9)\n");
  EXPECT_EQ(bad.status, 1);
  // Without errors in the side file, the links' labels are checked.
  fuzz::Run unknown = run_network_files({"south,FR_AMR,1\n", "south,south\nsouth,nowhere\n"}, {});
  EXPECT_EQ(unknown.err, "tfo-decide: links:2: unknown label 'nowhere'\n");
}

// A rate in JSON: null for none, else a number of at most three decimals
// that reads back as the rate's thousandths.
void expect_json_rate(const fuzz::Json& value, Rate rate) {
  if (rate == 0) {
    EXPECT_EQ(value.kind, fuzz::Json::Kind::null);
    return;
  }
  EXPECT_EQ(value.kind, fuzz::Json::Kind::number);
  EXPECT_EQ(parse_calls(value.text), std::optional<Calls>(rate)) << value.text;
}

// Every line of --json read strictly; each link's fields as decide gives
// them, the summary and the plan as the library's values; hostile labels
// come back as they were given.
TEST(Network, JsonLinesReadStrictly) {
  const std::string sides = std::string(kSides) + "\"q<\\u\xff\xe2\x80\xa8 GSM_FR 0\n";
  const std::string links = std::string(kLinks) + "\"q<\\u\xff\xe2\x80\xa8 D 5\n";
  NetworkRead read = read_network("s", sides, "l", links);
  ASSERT_TRUE(read);
  NetworkReport report = analyse_network(read.network);
  Plan plan = plan_network(read.network, {2, 1});
  fuzz::Run run = run_network_files({sides, links}, {"--json", "--plan=2", "-j1"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<fuzz::Json> lines;
  for (std::size_t at = 0; at < run.out.size();) {
    std::size_t end = run.out.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    fuzz::Json value;
    std::string why;
    ASSERT_TRUE(fuzz::JsonReader(std::string_view(run.out).substr(at, end - at)).read(value, why))
        << why << ": " << run.out.substr(at, end - at);
    lines.push_back(std::move(value));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), report.links.size() + 1 + plan.changes.size() + 1);
  for (std::size_t i = 0; i < report.links.size(); ++i) {
    const fuzz::Json& line = lines[i];
    const LinkResult& link = report.links[i];
    EXPECT_EQ(line.keys,
              (std::vector<std::string>{"local", "distant", "calls", "kind", "verdict",
                                        "pair_class", "iACS", "oACS", "rate", "rate_after"}));
    EXPECT_EQ(member(line, "local").text,
              fuzz::replace_bad_utf8(read.network.sides[link.local].label));
    EXPECT_EQ(member(line, "distant").text,
              fuzz::replace_bad_utf8(read.network.sides[link.distant].label));
    EXPECT_EQ(member(line, "calls").text, calls_text(link.calls));
    EXPECT_EQ(member(line, "kind").text, std::string(1, outcome_letter(link.kind)));
    EXPECT_EQ(member(line, "verdict").text, verdict_name(link.decision.verdict));
    expect_json_rate(member(line, "rate"), link.rate);
    expect_json_rate(member(line, "rate_after"), link.rate_after);
  }
  const fuzz::Json& summary = member(lines[report.links.size()], "summary");
  EXPECT_EQ(member(summary, "links").text, std::to_string(report.links.size()));
  EXPECT_EQ(member(summary, "calls").text, calls_text(report.total_calls));
  EXPECT_EQ(member(summary, "immediate_calls").text, calls_text(report.immediate_calls));
  const fuzz::Json& kinds = member(summary, "kinds");
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    const fuzz::Json& kind = member(kinds, std::string(1, outcome_letter(OutcomeKind(k))));
    EXPECT_EQ(member(kind, "links").text, std::to_string(report.kinds[k].links));
    EXPECT_EQ(member(kind, "calls").text, calls_text(report.kinds[k].calls));
    EXPECT_NEAR(std::stod(member(kind, "share").text), report.kinds[k].share, 1e-6);
    expect_json_rate(member(kind, "mean_rate"), report.kinds[k].mean_rate);
    expect_json_rate(member(kind, "mean_rate_after"), report.kinds[k].mean_rate_after);
  }
  expect_json_rate(member(summary, "mean_rate"), report.mean_rate);
  expect_json_rate(member(summary, "mean_rate_after"), report.mean_rate_after);
  EXPECT_EQ(member(summary, "top_units").items.size(), report.top_units.size());
  for (std::size_t i = 0; i < plan.changes.size(); ++i) {
    const fuzz::Json& change = member(lines[report.links.size() + 1 + i], "change");
    EXPECT_EQ(member(change, "label").text, fuzz::replace_bad_utf8(plan.changes[i].label));
    EXPECT_EQ(member(change, "MACS").text, std::to_string(plan.changes[i].after.MACS));
    EXPECT_EQ(member(change, "gained").text, calls_text(plan.changes[i].gained));
    EXPECT_EQ(member(change, "lost").text, calls_text(plan.changes[i].lost));
    EXPECT_EQ(member(change, "broken").items.size(), plan.changes[i].broken.size());
  }
  const fuzz::Json& totals = member(lines.back(), "plan");
  EXPECT_EQ(member(totals, "before").text, calls_text(plan.before));
  EXPECT_EQ(member(totals, "after").text, calls_text(plan.after));
  EXPECT_EQ(member(totals, "optimal").boolean, plan.optimal);
  EXPECT_EQ(member(totals, "bound").text, calls_text(plan.bound));
}

// The real output, text and JSON, byte for byte the same with -j1 and on
// every core, on a network whose plan is greedy.
TEST(Network, OutputSameWithOneJobAndEveryCore) {
  std::mt19937 rng(11);
  Network network = random_network(rng, 200, 2500, 8);
  std::string sides;
  std::string links;
  for (const NetworkSide& s : network.sides) {
    sides += s.label + " " + (is_amr_type(s.side.type) ? side_text(s.side) : [&] {
      for (const PreferredConfig& c : preferred_configs(s.side.type)) {
        if (c.side == s.side) return std::string(bare_type_name(s.side.type)) + " " +
                                     std::to_string(c.number);
      }
      return std::string("?");
    }()) + "\n";
  }
  for (const NetworkLink& l : network.links) {
    links += network.sides[l.local].label + " " + network.sides[l.distant].label + " " +
             calls_text(l.calls) + "\n";
  }
  for (const char* json : {"--json", "--color=always"}) {
    // The greedy plan alone: a solver cut short by its time limit may not agree with itself.
    fuzz::Run one = run_network_files({sides, links}, {json, "--plan=8", "--plan-time=0", "-j1"});
    fuzz::Run all = run_network_files({sides, links}, {json, "--plan=8", "--plan-time=0"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, all.out);
    EXPECT_TRUE(one.out.find("found by a greedy search") != std::string::npos ||
                one.out.find("\"optimal\":false") != std::string::npos);
  }
}

// A side as a line of a side file gives it: written out for AMR types, by its
// preferred configuration's number for the others.
std::string side_line(const NetworkSide& s) {
  if (is_amr_type(s.side.type)) return s.label + " " + side_text(s.side) + "\n";
  for (const PreferredConfig& c : preferred_configs(s.side.type)) {
    if (c.side == s.side) {
      return s.label + " " + std::string(bare_type_name(s.side.type)) + " " +
             std::to_string(c.number) + "\n";
    }
  }
  ADD_FAILURE() << "no line gives " << s.label;
  return "";
}

// The link file is read in slices, one a thread: the links with their lines,
// and every error at its line, are those of one thread, at any slice edge.
TEST(Network, LinkFileReadTheSameOnOneThreadAndMany) {
  std::mt19937 rng(5);
  Network network = random_network(rng, 40, 600, 8);
  std::string sides;
  for (const NetworkSide& s : network.sides) sides += side_line(s);
  std::string good;
  for (std::size_t i = 0; i < network.links.size(); ++i) {
    const NetworkLink& l = network.links[i];
    // Comments, blank lines, CRLF and tabs among the links.
    if (i % 7 == 0) good += "# a comment\n";
    if (i % 11 == 0) good += "\n  \t\n";
    good += network.sides[l.local].label + (i % 3 == 0 ? "\t" : " ") +
            network.sides[l.distant].label + " " + calls_text(l.calls) +
            (i % 5 == 0 ? " # busy hour\r\n" : "\n");
  }
  good += "u1 u2";  // the last line without its line feed
  std::string bad = good;
  for (std::size_t at : {std::size_t{1}, bad.size() / 3, bad.size() / 2, bad.size() - 10}) {
    std::size_t line = bad.rfind('\n', at);
    bad.insert(line == std::string::npos ? 0 : line + 1, "u1 nowhere\nu1 u2 1.2345\nu1\n");
  }
  // The same links saved from a spreadsheet, a header row first.
  std::string csv = "local;distant;calls\r\n";
  for (const NetworkLink& l : network.links) {
    csv += "\"" + network.sides[l.local].label + "\";" + network.sides[l.distant].label + ";" +
           calls_text(l.calls) + "\r\n";
  }
  std::string empty;
  std::string blank = "\n\n#\n";
  for (const std::string* text : {&good, &bad, &csv, &empty, &blank}) {
    const std::string& links = *text;
    NetworkRead one = read_network("s", sides, "l", links, 1);
    for (unsigned threads : {2u, 3u, 7u, 64u, 0u}) {
      NetworkRead many = read_network("s", sides, "l", links, threads);
      ASSERT_EQ(one.errors.size(), many.errors.size()) << threads;
      for (std::size_t i = 0; i < one.errors.size(); ++i) {
        EXPECT_EQ(one.errors[i].text(), many.errors[i].text()) << threads;
      }
      ASSERT_EQ(one.network.links.size(), many.network.links.size()) << threads;
      for (std::size_t i = 0; i < one.network.links.size(); ++i) {
        const NetworkLink& a = one.network.links[i];
        const NetworkLink& b = many.network.links[i];
        EXPECT_TRUE(a.local == b.local && a.distant == b.distant && a.calls == b.calls &&
                    a.line == b.line)
            << threads << " link " << i;
      }
    }
    if (text == &good) {
      ASSERT_TRUE(one) << one.errors[0].text();
      EXPECT_EQ(one.network.links.size(), network.links.size() + 1);
    } else if (text == &bad) {
      EXPECT_EQ(one.errors.size(), 12u);
    } else if (text == &csv) {
      ASSERT_TRUE(one) << one.errors[0].text();
      ASSERT_EQ(one.network.links.size(), network.links.size());
      for (std::size_t i = 0; i < network.links.size(); ++i) {
        EXPECT_EQ(one.network.links[i].calls, network.links[i].calls);
        EXPECT_EQ(one.network.links[i].line, i + 2);
      }
    }
  }
}

// The rows of the text and JSON reports are written on every thread and put
// out in their order: the same bytes as the plain loop of one thread, spilled
// or held whole.
TEST(Network, ReportViewsTheSameOnOneThreadAndMany) {
  std::mt19937 rng(8);
  Network network = random_network(rng, 300, 20000, 8);
  NetworkReport report = analyse_network(network, 1);
  auto write = [&](int view, unsigned threads, bool spill) {
    ViewOutput out;
    std::string all;
    if (spill) {
      out.spill = [&all](std::string& text) {
        all += text;
        text.clear();
      };
    }
    if (view == 0) put_json_network(out, network, report, threads);
    if (view == 1) put_text_network(out, network, report, false, threads);
    if (view == 2) put_text_network(out, network, report, true, threads);
    return all + out.text;
  };
  for (int view = 0; view < 3; ++view) {
    std::string one = write(view, 1, false);
    EXPECT_GT(one.size(), 20000u * 20);
    for (unsigned threads : {2u, 5u, 0u}) {
      for (bool spill : {false, true}) {
        EXPECT_TRUE(write(view, threads, spill) == one) << view << " " << threads << " " << spill;
      }
    }
  }
}

// Shares and percentages are written by integer arithmetic with the digits
// printf gives in the "C" locale: the exact binary value, ties to even.
TEST(Network, FixedDecimalsAsPrintfInTheCLocale) {
  struct Row {
    double value;
    int decimals;
    const char* text;
  };
  const Row kRows[] = {
      {0.0, 6, "0.000000"},
      {1.0, 6, "1.000000"},
      {0.5, 6, "0.500000"},
      {0.0078125, 6, "0.007812"},  // a tie, to the even 2
      {0.0234375, 6, "0.023438"},  // a tie, to the even 8
      {5e-7, 6, "0.000000"},       // just below half of the last digit
      {5.000001e-7, 6, "0.000001"},
      {0.9999995, 6, "1.000000"},  // just above: the whole part carries
      {0.1234565, 6, "0.123456"},  // just below in binary
      {1.0 / 3, 6, "0.333333"},
      {2.0 / 3, 6, "0.666667"},
      {1e-300, 6, "0.000000"},
      {4.9406564584124654e-324, 6, "0.000000"},  // the least subnormal
      {81.400000000000006, 1, "81.4"},
      {0.05, 1, "0.1"},  // 0.05000000000000000277
      {0.25, 1, "0.2"},  // a tie, to the even 2
      {0.35, 1, "0.3"},  // 0.34999999999999997780
      {12.25, 1, "12.2"},
      {99.95, 1, "100.0"},
      {100.0, 1, "100.0"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {1e9, 6, "1000000000.000000"},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(fixed_decimal(row.value, row.decimals), row.text) << row.value;
  }
  // Every share of a few totals, and the percentages the text report makes
  // of them, against printf (these tests run in the "C" locale).
  auto printed = [](double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::string(text);
  };
  std::mt19937_64 rng(3);
  for (Calls total : {Calls{1}, Calls{7}, Calls{128}, Calls{1000}, Calls{999983}, Calls{4096000}}) {
    for (int i = 0; i < 3000; ++i) {
      Calls calls = i < 1000 ? std::min<Calls>(i, total) : static_cast<Calls>(rng() % (total + 1));
      double share = static_cast<double>(calls) / static_cast<double>(total);
      ASSERT_EQ(fixed_decimal(share, 6), printed(share, 6)) << calls << "/" << total;
      ASSERT_EQ(fixed_decimal(share * 100.0, 1), printed(share * 100.0, 1))
          << calls << "/" << total;
    }
  }
  const std::pair<double, const char*> kShares[] = {
      {0.0, "0"},
      {1.0, "1"},
      {0.5, "0.5"},
      {0.8125, "0.8125"},
      {1.0 / 3, "0.333333"},
      {4e-7, "0"},
      {0.9999996, "1"},
      {0.0078125, "0.007812"},
  };
  for (auto [share, text] : kShares) EXPECT_EQ(share_number(share), text) << share;
}

// A program that sets a locale with a decimal comma still gets points in the
// report's JSON. Skipped where no such locale is installed.
TEST(Network, JsonSharesKeepThePointInALocaleWithADecimalComma) {
  Side fr;
  Side efr;
  efr.type = GSM_EFR;
  std::vector<NetworkSide> sides = {{"a", fr, 0}, {"b", efr, 0}};
  NetworkRead read = build_network(sides, {{"a", "a", 1000}, {"a", "b", 3000}});
  ASSERT_TRUE(read) << read.errors[0].text();
  NetworkReport report = analyse_network(read.network, 1);
  std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* found = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"}) {
    if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
      found = name;
      break;
    }
  }
  ViewOutput json;
  ViewOutput text;
  if (found != nullptr) {
    put_json_network(json, read.network, report, 1);
    put_text_network(text, read.network, report, false, 1);
  }
  std::setlocale(LC_ALL, saved.c_str());
  if (found == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_NE(json.text.find("\"share\":0.25,\"mean_rate\":13.0,"), std::string::npos)
      << found << json.text;
  EXPECT_NE(text.text.find(" 25.0%  13.0\n"), std::string::npos) << found << text.text;
}

}  // namespace
}  // namespace tfo

namespace tfo {
namespace {

// The side file of a network made here, each line decorated as people write
// them: a heading comment, blank lines, a trailing comment, CR LF endings.
std::string decorated_sides(const Network& network, std::mt19937& rng) {
  std::string text = sides_with_changes("", network, {});
  std::string out = "# the units\n";
  std::size_t start = 0;
  for (std::size_t feed; (feed = text.find('\n', start)) != std::string::npos; start = feed + 1) {
    std::string line = text.substr(start, feed - start);
    if (rng() % 3 == 0) line = "  " + line;
    if (rng() % 3 == 0) line += "   # unit " + std::to_string(start);
    if (rng() % 4 == 0) out += "\n";
    out += line + (rng() % 2 == 0 ? "\r\n" : "\n");
  }
  return out;
}

std::string links_text_of(const Network& network) {
  std::string text;
  for (const NetworkLink& link : network.links) {
    text += network.sides[link.local].label + " " + network.sides[link.distant].label + " " +
            calls_text(link.calls) + "\n";
  }
  return text;
}

// Splits a text into its lines, each with its line feed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t feed = text.find('\n', start);
    std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace

TEST(NetworkReview, WrittenSidesReadBackGiveThePlansAfterAndKeepEveryOtherLine) {
  std::mt19937 rng(20270104);
  int changed_lines = 0;
  for (int round = 0; round < 200; ++round) {
    std::size_t sides = 2 + rng() % 6;
    Network built = random_network(rng, sides, 2 + rng() % 9, 3, true);
    std::string sides_text = decorated_sides(built, rng);
    std::string links_text = links_text_of(built);
    NetworkRead read = read_network("sides", sides_text, "links", links_text);
    ASSERT_TRUE(read) << round << ": " << read.errors.front().text() << "\n" << sides_text;
    Plan plan = plan_network(read.network, {1 + rng() % 4, 1});
    std::string written = sides_with_changes(sides_text, read.network, plan.changes);
    NetworkRead again = read_network("new", written, "links", links_text);
    ASSERT_TRUE(again) << round << ": " << again.errors.front().text() << "\n" << written;
    EXPECT_EQ(analyse_network(again.network).immediate_calls, plan.after) << round;
    std::vector<std::string> old_lines = lines_of(sides_text);
    std::vector<std::string> new_lines = lines_of(written);
    ASSERT_EQ(old_lines.size(), new_lines.size()) << round;
    std::vector<bool> changed(old_lines.size() + 1, false);
    for (const PlanChange& change : plan.changes) {
      changed[read.network.sides[change.side].line] = true;
      EXPECT_EQ(again.network.sides[change.side].side, change.after) << round;
    }
    for (std::size_t i = 0; i < old_lines.size(); ++i) {
      if (!changed[i + 1]) {
        EXPECT_EQ(new_lines[i], old_lines[i]) << round << " line " << i + 1;
        continue;
      }
      ++changed_lines;
      // The ending stays, and the old fields follow in a comment.
      bool crlf = old_lines[i].size() >= 2 && old_lines[i].rfind("\r\n") == old_lines[i].size() - 2;
      EXPECT_EQ(new_lines[i].size() >= 2 && new_lines[i].rfind("\r\n") == new_lines[i].size() - 2,
                crlf);
      EXPECT_NE(new_lines[i].find("  # was: "), std::string::npos) << new_lines[i];
    }
  }
  EXPECT_GT(changed_lines, 50);
}

TEST(NetworkReview, ChangedLinesWrittenWholeKeepingCommentsEndingsAndMarks) {
  const std::string sides =
      "# units\r\n"
      "edge  FR_AMR 1\r\n"
      "\r\n"
      "  core HR_AMR 1 # the core\r\n"
      "gsm GSM_EFR 0";
  const std::string links = "edge core 30\ncore core-3g 7\ngsm gsm 5\ncore core 2\n";
  const std::string with_3g = sides + "\ncore-3g UMTS_AMR -------x -------x 1 n\n";
  NetworkRead read = read_network("s", with_3g, "l", links);
  ASSERT_TRUE(read) << read.errors.front().text();
  Plan plan;
  PlanChange change;
  change.side = 1;
  change.label = "core";
  change.before = read.network.sides[1].side;
  change.after = change.before;
  change.after.ACS = 1;
  change.after.MACS = 1;
  plan.changes.push_back(change);
  EXPECT_EQ(sides_with_changes(with_3g, read.network, plan.changes),
            "# units\r\n"
            "edge  FR_AMR 1\r\n"
            "\r\n"
            "  core HR_AMR -------x ---x-x-x 1 n  # was: HR_AMR 1  # the core\r\n"
            "gsm GSM_EFR 0\n"
            "core-3g UMTS_AMR -------x -------x 1 n\n");
  // A byte-order mark stays where it is, before a comment or before the
  // label of a changed line.
  Network marked;
  marked.sides = {{"A", read.network.sides[0].side, 2}, {"B", read.network.sides[1].side, 1}};
  PlanChange of_a = change;
  of_a.side = 0;
  of_a.after = read.network.sides[0].side;
  of_a.after.MACS = 1;
  PlanChange of_b = change;
  of_b.side = 1;
  for (const auto& [text, want] : std::vector<std::pair<std::string, std::string>>{
           {"\xEF\xBB\xBF# units\nA FR_AMR 1\n",
            "\xEF\xBB\xBF# units\nA FR_AMR x--x-x-x x--x-x-x 1 n  # was: FR_AMR 1\n"},
           {"\xEF\xBB\xBF"
            "B HR_AMR 1\r\nA FR_AMR 1\r\n",
            "\xEF\xBB\xBF"
            "B HR_AMR -------x ---x-x-x 1 n  # was: HR_AMR 1\r\n"
            "A FR_AMR x--x-x-x x--x-x-x 1 n  # was: FR_AMR 1\r\n"}}) {
    std::vector<PlanChange> changes = {of_a};
    if (text.find("B HR_AMR") != std::string::npos) changes.push_back(of_b);
    EXPECT_EQ(sides_with_changes(text, marked, changes), want);
  }
  // With no text, every side is written as a line of its own.
  EXPECT_EQ(sides_with_changes("", read.network, plan.changes),
            "edge FR_AMR x--x-x-x x--x-x-x 4 n\n"
            "core HR_AMR -------x ---x-x-x 1 n  # was: HR_AMR ---x-x-x ---x-x-x 3 n\n"
            "gsm GSM_EFR 0\n"
            "core-3g UMTS_AMR -------x -------x 1 n\n");
}

TEST(NetworkReview, CommandLineOfTheReviewFiles) {
  struct Row {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string try_help = "\nTry 'tfo-decide --help'.\n";
  const std::vector<Row> rows = {
      {{"--write-sides=x", "--network", "a", "b"},
       "tfo-decide: --write-sides needs --plan" + try_help},
      {{"--compare=x"}, "tfo-decide: --compare needs --network" + try_help},
      {{"--compare=x", "--plan", "--network", "a", "b"},
       "tfo-decide: --compare and --plan exclude each other" + try_help},
      {{"--compare=", "--network", "a", "b"},
       "tfo-decide: invalid argument '' for '--compare' (a file name)" + try_help},
      {{"--write-sides=", "--plan", "--network", "a", "b"},
       "tfo-decide: invalid argument '' for '--write-sides' (a file name)" + try_help},
      {{"--compare=-", "--network", "a", "-"},
       "tfo-decide: only one file of --network can be read from standard input" + try_help},
  };
  for (const Row& row : rows) {
    fuzz::Run run = fuzz::run_tool(row.args, "");
    EXPECT_EQ(run.err, row.err) << row.args[0];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 2) << row.args[0];
  }
  const std::string dir = fuzz::temp_dir();
  fuzz::write_file(dir + "/review-sides", "A FR_AMR 1\nB HR_AMR 1\n");
  fuzz::write_file(dir + "/review-links", "A B 3\nB B 2\n");
  fuzz::write_file(dir + "/review-new", "A FR_AMR 1\nB HR_AMR -------x ---x-x-x 1 n\nC GSM_FR 0\n");
  for (const std::string& target : {dir + "/review-sides", dir + "/review-links"}) {
    fuzz::Run run = fuzz::run_tool({"--plan=1", "--write-sides=" + target, "--network",
                                    dir + "/review-sides", dir + "/review-links"},
                                   "");
    EXPECT_EQ(run.err, "tfo-decide: " + target + ": is an input file, not overwritten\n");
    EXPECT_EQ(run.status, 2);
  }
  fuzz::Run run = fuzz::run_tool({"--plan=1", "--write-sides=/nonexistent/x", "--network",
                                  dir + "/review-sides", dir + "/review-links"},
                                 "");
  EXPECT_EQ(run.err, "tfo-decide: /nonexistent/x: No such file or directory\n");
  EXPECT_EQ(run.status, 2);
  // A side changed and a side only in the new file; no link differs.
  run = fuzz::run_tool({"--network", dir + "/review-sides", dir + "/review-links",
                        "--compare=" + dir + "/review-new"},
                       "");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(
      run.out,
      "compare: 2 sides differ, 0 of 2 links differ\n\nSIDE  BEFORE                        "
      "AFTER\nB     HR_AMR ---x-x-x ---x-x-x 3 n  HR_AMR -------x ---x-x-x 1 n\nC     (none)       "
      "                 GSM_FR 0\n\nKIND  MEANING                                        BEFORE: "
      "LINKS  CALLS   SHARE  AFTER: LINKS  CALLS   SHARE\nI     immediate TFO, no change needed    "
      "                        2      5  100.0%             2      5  100.0%\nO     immediate TFO, "
      "then optimisation of the modes              0      0    0.0%             0      0    "
      "0.0%\nM     TFO after modification of one or both sides                0      0    0.0%     "
      "        0      0    0.0%\nR     codec mismatch resolution first                            "
      "0      0    0.0%             0      0    0.0%\n-     TFO not possible                       "
      "                    0      0    0.0%             0      0    0.0%\ncalls on immediate links "
      "(I, O): before 5, after 5 of 5\n");
}

// A comparison shows labels as the network's text report does: a control
// byte in a label never reaches the terminal raw, and the columns are padded
// to its escaped form.
TEST(Network, ComparisonTextEscapesControlBytesInLabels) {
  const std::string label = "a\x1b]0;x\x07";
  NetworkRead before = read_network("s1", label + " FR_AMR 1\nb HR_AMR 1\n", "l", label + " b\n");
  NetworkRead after = read_network("s2", label + " FR_AMR 12\nb HR_AMR 1\n", "l", label + " b\n");
  ASSERT_TRUE(before && after);
  ViewOutput out;
  put_text_comparison(out, before.network, compare_networks(before.network, after.network), false);
  EXPECT_EQ(out.text.find('\x1b'), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find('\x07'), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("\nSIDE         BEFORE"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("\na\\e]0;x\\x07  FR_AMR "), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("\na\\e]0;x\\x07  b            1  I -> -"), std::string::npos)
      << out.text;
}

}  // namespace tfo
