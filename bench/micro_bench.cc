// Micro-benchmarks: the scanner per line format, decide plus print_report per
// pair class, and the whole dialogue in-process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "console/dialogue.h"
#include "console/scanner.h"
#include "decision/decide.h"
#include "report/report.h"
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

// One record per pair class, decided and reported into a sink that drops its bytes.
Decision_Record pair(CodecType l, ModeSet l_acs, ModeSet l_scs, int l_macs, int l_om, CodecType d,
                     ModeSet d_acs, ModeSet d_scs, int d_macs, int d_om) {
  Decision_Record r;
  r.l_Type = l;
  r.l_ACS = l_acs;
  r.l_SCS = l_scs;
  r.l_MACS = l_macs;
  r.l_OM = l_om;
  r.d_Type = d;
  r.d_ACS = d_acs;
  r.d_SCS = d_scs;
  r.d_MACS = d_macs;
  r.d_OM = d_om;
  return r;
}

void BM_DecideAndReport(benchmark::State& state, Decision_Record start) {
  auto sink = std::make_unique<Sink>();
  bind_descriptors(*sink, ::open("/dev/null", O_WRONLY), ::open("/dev/null", O_WRONLY));
  for (auto _ : state) {
    Decision_Record r = start;
    decide(r, *sink);
    print_report(r, *sink);
  }
  flush(*sink);
  ::close(sink->out.fd);
  ::close(sink->err.fd);
}
BENCHMARK_CAPTURE(BM_DecideAndReport, class1_wb_fixed,
                  pair(UMTS_AMR_WB, 23, 31, 4, 1, FR_AMR_WB, 7, 7, 3, 0));
BENCHMARK_CAPTURE(BM_DecideAndReport, class2_wb_adaptive,
                  pair(UMTS_AMR_WB, 15, 31, 4, 1, OFR_AMR_WB, 23, 31, 4, 1));
BENCHMARK_CAPTURE(BM_DecideAndReport, class3_amr_both_adapt,
                  pair(FR_AMR, 29, 253, 4, 1, HR_AMR, 21, 63, 3, 1));
BENCHMARK_CAPTURE(BM_DecideAndReport, class3_amr_fixed,
                  pair(FR_AMR, 149, 255, 4, 1, HR_AMR, 21, 63, 3, 0));
BENCHMARK_CAPTURE(BM_DecideAndReport, class4_umts_single_mode,
                  pair(UMTS_AMR, 128, 255, 1, 1, UMTS_AMR_2, 16, 24, 1, 1));
BENCHMARK_CAPTURE(BM_DecideAndReport, class5_gsm, pair(GSM_EFR, 0, 0, 1, 0, GSM_EFR, 0, 0, 1, 0));
BENCHMARK_CAPTURE(BM_DecideAndReport, class6_mixed, pair(GSM_FR, 0, 0, 1, 0, FR_AMR, 1, 1, 1, 0));

void BM_Dialogue(benchmark::State& state, bench::Workload kind) {
  std::string text = bench::make_workload(kind, 10000, 1);
  auto in = std::make_unique<LineInput>();
  auto sink = std::make_unique<Sink>();
  int out = ::open("/dev/null", O_WRONLY);
  for (auto _ : state) {
    bind_memory(*in, text);
    bind_descriptors(*sink, out, out);
    sink->merged = false;
    benchmark::DoNotOptimize(run_dialogue(*in, *sink));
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
