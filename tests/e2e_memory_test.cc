// SPDX-License-Identifier: MIT
// Under a limit on the address space, as `ulimit -v` sets it, every mode on
// one thread and on many gives its whole output, or says that memory ran out
// and exits with status 2 after whole lines: never an abort (status 134),
// which is what 15 threads' stacks and malloc arenas gave under 200 MB.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_util.h"

namespace tfo::test {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers reserve terabytes of address space
#else
constexpr bool kSanitized = false;
#endif

std::string accepted_lines() {
  const std::vector<std::string> cases = {"FR_AMR 12 HR_AMR 10", "GSM_FR 1 GSM_FR 1",
                                          "HR_AMR 2 FR_AMR 1", "UMTS_AMR_2 3 FR_AMR 12"};
  std::string input;
  for (int i = 0; i < 16'000; ++i) input += cases[i % cases.size()] + "\n";
  return input;
}

struct NetworkFiles {
  TempFile sides, links;
};

// 300 sides of five families and 6,000 links among them.
NetworkFiles network_files() {
  const std::vector<std::string> configs = {"FR_AMR 1", "HR_AMR 2", "GSM_FR 0", "GSM_EFR 0",
                                            "UMTS_AMR_2 ---x-x-x ---x-x-x 3 y"};
  std::string sides;
  for (int i = 0; i < 300; ++i) sides += "u" + std::to_string(i) + " " + configs[i % 5] + "\n";
  std::string links;
  for (int i = 0; i < 6000; ++i) {
    links += "u" + std::to_string(i * 7 % 300) + " u" + std::to_string(i * 13 % 299) + " " +
             std::to_string(i % 97) + ".5\n";
  }
  return {TempFile(sides), TempFile(links)};
}

TEST(MemoryLimit, EveryModeGivesItsOutputOrSaysMemoryRanOut) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit a limit";
  if (std::getenv("TFO_E2E_WRAPPER") != nullptr) GTEST_SKIP() << "a wrapper needs more room";
  TempFile lines(accepted_lines());
  NetworkFiles network = network_files();
  const std::vector<std::string> net = {"--network", network.sides.path, network.links.path};
  struct Mode {
    std::string name;
    std::vector<std::string> args;
  };
  std::vector<Mode> modes = {{"dialogue", {}}, {"batch", {"--batch"}}, {"json", {"--json"}}};
  for (const auto& [name, extra] : std::vector<Mode>{{"network", {}},
                                                     {"network json", {"--json"}},
                                                     {"plan", {"--plan=3", "--plan-time=0"}}}) {
    std::vector<std::string> args = extra;
    args.insert(args.end(), net.begin(), net.end());
    modes.push_back({name, args});
  }
  constexpr rlim_t kMiB = 1 << 20;
  // A tool linked to shared libraries (the plan's solver and what it needs)
  // may not even be loaded under the lowest limits: those limits test the
  // loader, not the tool, and are left out.
  std::vector<rlim_t> limits;
  for (rlim_t limit : {200'000 * rlim_t{1024}, 100 * kMiB, 40 * kMiB, 16 * kMiB}) {
    if (run_tool(lines.path.c_str(), Out::file, {"--version"}, limit).status != 127) {
      limits.push_back(limit);
    }
  }
  for (const Mode& mode : modes) {
    for (const char* jobs : {"-j1", "-j15"}) {
      std::vector<std::string> args = mode.args;
      args.insert(args.begin(), jobs);
      Result whole = run_tool(lines.path.c_str(), Out::file, args);
      ASSERT_EQ(whole.status, 0) << mode.name << " " << whole.err;
      // 200 MB (ulimit -v 200000) aborted the dialogue, --batch, --json and
      // --plan on 15 threads; the lower limits leave some modes too little.
      for (rlim_t limit : limits) {
        Result got = run_tool(lines.path.c_str(), Out::file, args, limit);
        std::string where = mode.name + " " + jobs + " " + std::to_string(limit / kMiB) + " MiB";
        ASSERT_NE(got.status, 128 + SIGABRT) << where << ": " << got.err;
        if (limit >= 100 * kMiB || got.status == whole.status) {
          EXPECT_EQ(got.status, whole.status) << where << ": " << got.err;
          EXPECT_EQ(got.err, whole.err) << where;
          EXPECT_TRUE(got.out == whole.out) << where;
          continue;
        }
        EXPECT_EQ(got.status, 2) << where;
        EXPECT_EQ(got.err, "tfo-decide: out of memory\n") << where;
        // What came out is the start of the output, up to a line feed.
        EXPECT_TRUE(whole.out.starts_with(got.out)) << where;
        EXPECT_TRUE(got.out.empty() || got.out.back() == '\n') << where;
      }
    }
  }
}

}  // namespace
}  // namespace tfo::test
