// SPDX-License-Identifier: MIT
// The rates of the links that run TFO: each mode's rate against its name,
// each link's rate against decide on a table of pairs, the calls-weighted
// means against exact arithmetic, at the largest totals too.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/mode_set_ops.h"
#include "tfo/decide.h"
#include "tfo/network.h"
#include "tfo/network_read.h"
#include "tfo/outcome.h"
#include "tfo/parse.h"

namespace tfo {
namespace {

Side side_of(const std::string& text) {
  ParsedSide parsed = parse_whole_side(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value;
}

// The mean of rates weighted by calls, rounded to the nearest thousandth with
// a half up, in plain 64-bit arithmetic: exact for the small figures used here.
Rate exact_mean(const std::vector<std::pair<Calls, Rate>>& terms) {
  std::int64_t sum = 0;
  std::int64_t calls = 0;
  for (const auto& [c, rate] : terms) {
    sum += c * rate;
    calls += c;
  }
  return calls == 0 ? 0 : static_cast<Rate>((2 * sum + calls) / (2 * calls));
}

TEST(Rates, EveryModeHasTheRateItsNameWrites) {
  for (bool wideband : {false, true}) {
    for (int bit = 0; bit < (wideband ? 5 : 8); ++bit) {
      auto mode = static_cast<ModeSet>(1 << bit);
      Rate rate = mode_rate(mode, wideband);
      EXPECT_EQ(parse_calls(bare_mode_name(bit, wideband)), std::optional<Calls>(rate)) << bit;
      EXPECT_EQ(rate_text(rate), bare_mode_name(bit, wideband));
      // A set's rate is that of its highest mode, whatever lies below it.
      EXPECT_EQ(highest_mode_rate(static_cast<ModeSet>((mode << 1) - 1), wideband), rate);
    }
  }
  // No mode, several modes, a bit above the wideband family's five.
  EXPECT_EQ(mode_rate(0, false), 0);
  EXPECT_EQ(mode_rate(kAmr12_2 | kAmr4_75, false), 0);
  EXPECT_EQ(mode_rate(32, true), 0);
  EXPECT_EQ(highest_mode_rate(0, true), 0);
  EXPECT_EQ(gsm_rate(GSM_FR), 13000);
  EXPECT_EQ(gsm_rate(GSM_EFR), 12200);
  EXPECT_EQ(gsm_rate(GSM_HR), 5600);
  for (CodecType t : {HR_AMR, FR_AMR, UMTS_AMR, UMTS_AMR_2, OHR_AMR, FR_AMR_WB, OHR_AMR_WB,
                      OFR_AMR_WB, UMTS_AMR_WB, static_cast<CodecType>(12)}) {
    EXPECT_EQ(gsm_rate(t), 0) << t;
  }
}

TEST(Rates, RateTextWritesModeNamesAndMeans) {
  struct Row {
    Rate rate;
    const char* text;
  };
  const Row rows[] = {
      {0, "0.00"},     {4750, "4.75"},   {7400, "7.40"},   {10200, "10.2"},
      {13000, "13.0"}, {5600, "5.60"},   {12650, "12.65"}, {11873, "11.873"},
      {9001, "9.001"}, {10010, "10.01"}, {999, "0.999"},   {2147483647, "2147483.647"},
      {-5, "0.00"},
  };
  for (const Row& row : rows) EXPECT_EQ(rate_text(row.rate), row.text) << row.rate;
}

// Each pair as one link of its own: the kind decide gives it, the rate now
// and after the optimisation, written out here from the sets and the types.
TEST(Rates, EachLinkRunsAtTheHighestModeOfItsSetAsDecideGivesIt) {
  struct Row {
    const char* local;
    const char* distant;
    Calls calls;
    OutcomeKind kind;
    Rate rate;
    Rate rate_after;
  };
  const Row rows[] = {
      // Narrowband: FR-HR matching on {7.40, 5.90, 4.75}; the same ACS.
      {"FR_AMR x--x-x-x xxxxxxxx 4 y", "HR_AMR ---x-x-x --xxxxxx 3 n", 100000,
       OutcomeKind::immediate, 7400, 7400},
      {"FR_AMR ---x-x-x xxxxxxxx 4 n", "FR_AMR x--x-x-x xxxxxxxx 4 n", 3000, OutcomeKind::immediate,
       7400, 7400},
      // Optimised from {7.40, 5.90, 4.75} to the distant {12.2, 7.40, 5.90, 4.75}.
      {"FR_AMR ---x-x-x xxxxxxxx 4 y", "FR_AMR x--x-x-x xxxxxxxx 4 n", 12500,
       OutcomeKind::optimised, 7400, 12200},
      // Wideband: the basic set, a set with 23.85, and the local side taking 15.85.
      {"FR_AMR-WB 1", "UMTS_AMR_WB 1", 40000, OutcomeKind::immediate, 12650, 12650},
      {"UMTS_AMR_WB 4", "UMTS_AMR_WB 5", 7000, OutcomeKind::immediate, 23850, 23850},
      {"UMTS_AMR_WB 1", "UMTS_AMR_WB 2", 2250, OutcomeKind::optimised, 12650, 15850},
      // One common mode of UMTS_AMR and UMTS_AMR_2.
      {"UMTS_AMR x------- x------- 1 n", "UMTS_AMR_2 x------- xxxxxxxx 1 n", 125,
       OutcomeKind::immediate, 12200, 12200},
      // The GSM types at their fixed rates.
      {"GSM_FR 0", "GSM_FR 0", 1000, OutcomeKind::immediate, 13000, 13000},
      {"GSM_EFR 0", "GSM_EFR 3", 5000, OutcomeKind::immediate, 12200, 12200},
      {"GSM_HR 0", "GSM_HR 0", 9000, OutcomeKind::immediate, 5600, 5600},
      // A link of no calls runs TFO at its rate but weighs nothing.
      {"UMTS_AMR_WB 4", "UMTS_AMR_WB 4", 0, OutcomeKind::immediate, 23850, 23850},
      // No TFO at once: no rate, though iACS may hold modes.
      {"HR_AMR -----x-x --xxxxxx 3 n", "HR_AMR ---x---x ---x-x-x 3 n", 1000,
       OutcomeKind::impossible, 0, 0},
      {"FR_AMR -------x xxxxxxxx 4 y", "FR_AMR x------- xxxxxxxx 4 y", 1000, OutcomeKind::modified,
       0, 0},
      {"FR_AMR 1", "UMTS_AMR 1", 1000, OutcomeKind::impossible, 0, 0},
      {"GSM_FR 0", "GSM_HR 0", 1000, OutcomeKind::impossible, 0, 0},
  };
  std::vector<NetworkSide> sides;
  std::vector<LabelledLink> links;
  for (const Row& row : rows) {
    Side local = side_of(row.local);
    Side distant = side_of(row.distant);
    EXPECT_EQ(outcome_kind(decide(local, distant).verdict), row.kind) << row.local;
    std::string l = "l" + std::to_string(sides.size());
    std::string d = "d" + std::to_string(sides.size());
    sides.push_back({l, local});
    sides.push_back({d, distant});
    links.push_back({l, d, row.calls});
  }
  NetworkRead read = build_network(sides, links);
  ASSERT_TRUE(read);
  NetworkReport report = analyse_network(read.network);
  ASSERT_EQ(report.links.size(), std::size(rows));
  std::vector<std::vector<std::pair<Calls, Rate>>> now(kOutcomeKindCount);
  std::vector<std::vector<std::pair<Calls, Rate>>> after(kOutcomeKindCount);
  std::vector<std::pair<Calls, Rate>> all_now;
  std::vector<std::pair<Calls, Rate>> all_after;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    const LinkResult& link = report.links[i];
    EXPECT_EQ(link.kind, row.kind) << row.local << " | " << row.distant;
    EXPECT_EQ(link.rate, row.rate) << row.local << " | " << row.distant;
    EXPECT_EQ(link.rate_after, row.rate_after) << row.local << " | " << row.distant;
    if (row.rate == 0) continue;
    now[static_cast<std::size_t>(row.kind)].emplace_back(row.calls, row.rate);
    after[static_cast<std::size_t>(row.kind)].emplace_back(row.calls, row.rate_after);
    all_now.emplace_back(row.calls, row.rate);
    all_after.emplace_back(row.calls, row.rate_after);
  }
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    EXPECT_EQ(report.kinds[k].mean_rate, exact_mean(now[k])) << k;
    EXPECT_EQ(report.kinds[k].mean_rate_after, exact_mean(after[k])) << k;
  }
  EXPECT_EQ(report.mean_rate, exact_mean(all_now));
  EXPECT_EQ(report.mean_rate_after, exact_mean(all_after));
  // The figures themselves, so that a fault shared with exact_mean shows:
  // kind O, 12.5 calls at 7.40 -> 12.2 and 2.25 at 12.65 -> 15.85, gives
  // 120,962.5 / 14.75 = 8200.847 and 188,162.5 / 14.75 = 12756.780.
  EXPECT_EQ(report.kinds[1].mean_rate, 8201);
  EXPECT_EQ(report.kinds[1].mean_rate_after, 12757);
  EXPECT_EQ(report.kinds[2].mean_rate, 0);
  EXPECT_EQ(report.kinds[4].mean_rate, 0);
}

// At the largest totals a network may carry, calls times rates pass 2^63: the
// means stay exact. 666 links at 23.85 and 333 at 12.65, each of 10^9 calls
// (kMaxCalls), weigh 2 to 1: (2 * 23850 + 12650) / 3 = 20116.67, so 20117.
TEST(Rates, MeansStayExactAtTheLargestTotals) {
  const std::vector<NetworkSide> sides = {{"w4", side_of("UMTS_AMR_WB 4")},
                                          {"w5", side_of("UMTS_AMR_WB 5")},
                                          {"f", side_of("FR_AMR-WB 1")},
                                          {"w1", side_of("UMTS_AMR_WB 1")},
                                          {"w0", side_of("UMTS_AMR_WB 0")}};
  std::vector<LabelledLink> links(666, {"w4", "w5", kMaxCalls});
  links.insert(links.end(), 333, {"f", "w1", kMaxCalls});
  NetworkRead read = build_network(sides, links);
  ASSERT_TRUE(read);
  NetworkReport report = analyse_network(read.network, 3);
  EXPECT_EQ(report.total_calls, 999 * kMaxCalls);
  EXPECT_EQ(report.kinds[0].mean_rate, 20117);
  EXPECT_EQ(report.mean_rate, 20117);
  EXPECT_EQ(report.mean_rate_after, 20117);
  links.push_back({"w0", "w0", kMaxCalls});
  read = build_network(sides, links);
  ASSERT_TRUE(read);
  report = analyse_network(read.network);
  EXPECT_EQ(report.total_calls, kMaxTotalCalls);
  EXPECT_EQ(report.links.back().rate, 12650);
  // One more link at 12.65 takes the calls to kMaxTotalCalls:
  // (666 * 23850 + 334 * 12650) / 1000 = 20109.2.
  EXPECT_EQ(report.mean_rate, 20109);
}

}  // namespace
}  // namespace tfo
