// SPDX-License-Identifier: MIT
// tfo-workload KIND LINES SEED: writes a benchmark workload to standard output.
// KIND is "accepted" or "mixed".
// tfo-workload network SIDES LINKS SEED DIR: writes a generated network to
// DIR/sides, DIR/links and the same links as case lines to DIR/cases.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "network_workload.h"
#include "workload.h"

namespace {

bool write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

int network(char** argv) {
  tfo::bench::NetworkWorkload w = tfo::bench::make_network_workload(
      std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10),
      std::strtoull(argv[4], nullptr, 10));
  std::string dir = argv[5];
  for (auto [name, text] : {std::pair{"/sides", &w.sides}, std::pair{"/links", &w.links},
                            std::pair{"/cases", &w.cases}}) {
    if (!write_file(dir + name, *text)) {
      std::fprintf(stderr, "tfo-workload: cannot write %s%s\n", dir.c_str(), name);
      return 2;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "network" && argc == 6) return network(argv);
  if (argc != 4) {
    std::fputs(
        "usage: tfo-workload accepted|mixed LINES SEED\n"
        "       tfo-workload network SIDES LINKS SEED DIR\n",
        stderr);
    return 2;
  }
  if (kind != "accepted" && kind != "mixed") {
    std::fputs("tfo-workload: KIND must be accepted, mixed or network\n", stderr);
    return 2;
  }
  std::string text = tfo::bench::make_workload(
      kind == "mixed" ? tfo::bench::Workload::mixed : tfo::bench::Workload::accepted,
      std::strtoull(argv[2], nullptr, 10),
      static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
