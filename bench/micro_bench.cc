// SPDX-License-Identifier: MIT
// Micro-benchmarks: the scanner per line format, the decision and its printing
// per pair class, the check of a case, and the whole dialogue in-process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "decision/decide_valid.h"
#include "engine/engine.h"
#include "parse/scanner.h"
#include "report/report.h"
#include "tfo/decide.h"
#include "tfo/explain.h"
#include "tfo/suggest.h"
#include "tfo/text.h"
#include "workload.h"

namespace tfo {
namespace {

void BM_Scan(benchmark::State& state, const char* line, const char* format) {
  for (auto _ : state) {
    ScanResult r = scan_line(line, format);
    benchmark::DoNotOptimize(r.count);
  }
}
BENCHMARK_CAPTURE(BM_Scan, four_fields, "FR_AMR      12                       HR_AMR     10\n",
                  "sdsd");
BENCHMARK_CAPTURE(BM_Scan, seven_fields,
                  "UMTS_AMR_2  1                        HR_AMR     ---x-x-x --xxxxxx 3 n\n",
                  "sdsssdc");
BENCHMARK_CAPTURE(BM_Scan, ten_fields,
                  "FR_AMR      x--x-x-x xxxxxxxx 4 y    HR_AMR     ---x-x-x --xxxxxx 3 n\n",
                  "sssdcsssdc");

// One case per pair class.
Case pair(CodecType l, ModeSet l_acs, ModeSet l_scs, int l_macs, int l_om, CodecType d,
          ModeSet d_acs, ModeSet d_scs, int d_macs, int d_om) {
  return {{l, l_acs, l_scs, l_macs, l_om}, {d, d_acs, d_scs, d_macs, d_om}};
}

// What the dialogue does per case: the unchecked decision, its verdict and
// its table, into a sink that drops the bytes.
void BM_DecideAndReport(benchmark::State& state, Case c) {
  auto sink = std::make_unique<Sink>();
  bind_descriptors(*sink, ::open("/dev/null", O_WRONLY), ::open("/dev/null", O_WRONLY));
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    Decision d = decide_valid(c);
    emit(*sink, verdict_text(d.verdict));
    commit(*sink, put_report(reserve(*sink, kMaxReport), c, d));
  }
  flush(*sink);
  ::close(sink->out.fd);
  ::close(sink->err.fd);
}

// The decision alone, checked (decide) and unchecked (decide_valid).
void BM_Decide(benchmark::State& state, Case c) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(decide(c));
  }
}
void BM_DecideValid(benchmark::State& state, Case c) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(decide_valid(c));
  }
}

#define TFO_PAIR_CLASSES(BM)                                                                       \
  BENCHMARK_CAPTURE(BM, class1_wb_fixed, pair(UMTS_AMR_WB, 23, 31, 4, 1, FR_AMR_WB, 7, 7, 3, 0));  \
  BENCHMARK_CAPTURE(BM, class2_wb_adaptive,                                                        \
                    pair(UMTS_AMR_WB, 15, 31, 4, 1, OFR_AMR_WB, 23, 31, 4, 1));                    \
  BENCHMARK_CAPTURE(BM, class3_amr_both_adapt, pair(FR_AMR, 29, 253, 4, 1, HR_AMR, 21, 63, 3, 1)); \
  BENCHMARK_CAPTURE(BM, class3_amr_fixed, pair(FR_AMR, 149, 255, 4, 1, HR_AMR, 21, 63, 3, 0));     \
  BENCHMARK_CAPTURE(BM, class4_umts_single_mode,                                                   \
                    pair(UMTS_AMR, 128, 255, 1, 1, UMTS_AMR_2, 16, 24, 1, 1));                     \
  BENCHMARK_CAPTURE(BM, class5_gsm, pair(GSM_EFR, 0, 0, 1, 0, GSM_EFR, 0, 0, 1, 0));               \
  BENCHMARK_CAPTURE(BM, class6_mixed, pair(GSM_FR, 0, 0, 1, 0, FR_AMR, 1, 1, 1, 0))

TFO_PAIR_CLASSES(BM_DecideAndReport);
TFO_PAIR_CLASSES(BM_Decide);
TFO_PAIR_CLASSES(BM_DecideValid);

// The decision with its steps recorded and written as words, and the search
// for changes of one side (every ACS within its SCS with every MACS).
void BM_Explain(benchmark::State& state, Case c) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    Explanation e = explain(c);
    std::size_t bytes = 0;
    for (const Step& step : e.steps) bytes += step_text(step).size();
    benchmark::DoNotOptimize(bytes);
  }
}
void BM_Suggest(benchmark::State& state, Case c) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(suggest(c));
  }
}
TFO_PAIR_CLASSES(BM_Explain);
// Not immediate: both sides are searched. FR_AMR 1 against UMTS_AMR_2 3, and
// UMTS_AMR x--x-x-x against UMTS_AMR_2 5.90 alone, every mode supported.
BENCHMARK_CAPTURE(BM_Suggest, amr_no_change_is_enough,
                  pair(FR_AMR, 149, 149, 4, 0, UMTS_AMR_2, 8, 8, 1, 0));
BENCHMARK_CAPTURE(BM_Suggest, umts_single_mode_full_SCS,
                  pair(UMTS_AMR, 149, 255, 4, 0, UMTS_AMR_2, 4, 255, 1, 0));

void BM_Dialogue(benchmark::State& state, bench::Workload kind) {
  std::string text = bench::make_workload(kind, 10000, 1);
  auto in = std::make_unique<LineInput>();
  auto sink = std::make_unique<Sink>();
  int out = ::open("/dev/null", O_WRONLY);
  for (auto _ : state) {
    bind_memory(*in, text);
    bind_descriptors(*sink, out, out);
    sink->merged = false;
    benchmark::DoNotOptimize(answer_all(*in, *sink, AnswerMode{}));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  ::close(out);
}
BENCHMARK_CAPTURE(BM_Dialogue, accepted_10k_lines, bench::Workload::accepted);
BENCHMARK_CAPTURE(BM_Dialogue, mixed_10k_lines, bench::Workload::mixed);

}  // namespace
}  // namespace tfo

BENCHMARK_MAIN();
