// SPDX-License-Identifier: MIT
// The network view: the links, totals and plan of networks worked out here
// from decide alone, the errors of bad files word for word, the JSON Lines
// read strictly, and the plan the same on one thread and on every core.
#include "tfo/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "tfo/outcome.h"
#include "tfo/parse.h"
#include "tfo/text.h"
#include "views/decimal_text.h"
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
      Plan plan = plan_network(network, {k, threads});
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
    Plan plan = plan_network(network, {k, 1});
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
       "tfo-decide: sides:1: ERROR in local Codec Type: This Preferred Configuration is not "
       "allowed\n"
       "tfo-decide: sides:2: ERROR: Highest two AMR modes not allowed in local HR_AMR:\n"
       "tfo-decide: sides:3: ERROR: l_MACS bigger than 4\n",
       1},
      {"fields",
       {"A FR_AMR\n" + kGood, "A\nA B 1 2\n"},
       "tfo-decide: sides:1: expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 2 "
       "fields\n"
       "tfo-decide: links:1: expected LOCAL DISTANT [CALLS], found 1 field\n"
       "tfo-decide: links:2: expected LOCAL DISTANT [CALLS], found 4 fields\n",
       1},
      // While the side file has errors its refused labels are not reported
      // again as unknown; the link file's own errors are.
      {"both files",
       {"A FR_AMR 1\nB FR_AMR 99\n", "A B\nA C x\n"},
       "tfo-decide: sides:2: ERROR in local Codec Type: This Preferred Configuration is not "
       "allowed\n"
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
  NetworkRead read = build_network(
      {{"A", fr, 0}, {"B", fr, 0}, {"A", fr, 0}, {"C D", fr, 0}, {"", fr, 0}, {"E", broken, 0}},
      {{"A", "B", 1500}, {"A", "Q", 1000}, {"B", "A", -1}, {"B", "B", kMaxCalls + 1}});
  std::vector<std::string> errors;
  for (const NetworkError& e : read.errors) errors.push_back(e.text());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "sides:3: duplicate label 'A' (first on line 1)",
                        "sides:4: bad label 'C D'",
                        "sides:5: bad label ''",
                        "sides:6: the local ACS, SCS or MACS is no configuration of its codec type",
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
  EXPECT_NE(run.out.find("A      A            2  I     immediate_same_gsm\n"), std::string::npos)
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
            "calls on immediate links (I, O): before 0, after 0 (optimal)\n");
  fuzz::Run json = run_network_files({"", "\n"}, {"--json", "--plan=2"});
  EXPECT_EQ(json.out,
            "{\"summary\":{\"sides\":0,\"links\":0,\"calls\":0,\"immediate_calls\":0,\"kinds\":{"
            "\"I\":{\"name\":\"immediate\",\"links\":0,\"calls\":0,\"share\":0},"
            "\"O\":{\"name\":\"optimised\",\"links\":0,\"calls\":0,\"share\":0},"
            "\"M\":{\"name\":\"modified\",\"links\":0,\"calls\":0,\"share\":0},"
            "\"R\":{\"name\":\"mismatch\",\"links\":0,\"calls\":0,\"share\":0},"
            "\"-\":{\"name\":\"impossible\",\"links\":0,\"calls\":0,\"share\":0}},"
            "\"top_units\":[]}}\n"
            "{\"plan\":{\"max_changes\":2,\"before\":0,\"after\":0,\"optimal\":true,"
            "\"bound\":0}}\n");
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
      "LOCAL   DISTANT  CALLS  KIND  VERDICT",
      wide + "  " + marked + "       3  -     not_possible",
      marked + "  plain        1  -     not_possible_various_reasons",
      "plain   " + wide + "       2  -     not_possible",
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
    EXPECT_EQ(line.keys, (std::vector<std::string>{"local", "distant", "calls", "kind", "verdict",
                                                   "pair_class", "iACS", "oACS"}));
    EXPECT_EQ(member(line, "local").text,
              fuzz::replace_bad_utf8(read.network.sides[link.local].label));
    EXPECT_EQ(member(line, "distant").text,
              fuzz::replace_bad_utf8(read.network.sides[link.distant].label));
    EXPECT_EQ(member(line, "calls").text, calls_text(link.calls));
    EXPECT_EQ(member(line, "kind").text, std::string(1, outcome_letter(link.kind)));
    EXPECT_EQ(member(line, "verdict").text, verdict_name(link.decision.verdict));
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
  }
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
  std::string empty;
  std::string blank = "\n\n#\n";
  for (const std::string* text : {&good, &bad, &empty, &blank}) {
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
  EXPECT_NE(json.text.find("\"share\":0.25}"), std::string::npos) << found << json.text;
  EXPECT_NE(text.text.find(" 25.0%"), std::string::npos) << found << text.text;
}

}  // namespace
}  // namespace tfo
