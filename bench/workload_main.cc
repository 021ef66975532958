// SPDX-License-Identifier: MIT
// tfo-workload KIND LINES SEED: writes a benchmark workload to standard output.
// KIND is "accepted" or "mixed".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "workload.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: tfo-workload accepted|mixed LINES SEED\n", stderr);
    return 2;
  }
  std::string kind = argv[1];
  if (kind != "accepted" && kind != "mixed") {
    std::fputs("tfo-workload: KIND must be accepted or mixed\n", stderr);
    return 2;
  }
  std::string text = tfo::bench::make_workload(
      kind == "mixed" ? tfo::bench::Workload::mixed : tfo::bench::Workload::accepted,
      std::strtoull(argv[2], nullptr, 10),
      static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
