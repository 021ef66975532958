// SPDX-License-Identifier: MIT
// Pins every byte the real tool prints on two large generated workloads: the
// digests of standard output and standard error (and of both streams in one
// file) must equal those kept in output_digests.txt. A change that alters a
// single byte anywhere in these runs fails here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "workload.h"

namespace tfo {
namespace {

constexpr std::size_t kLines = 300000;
constexpr std::uint32_t kSeed = 20261222;

// FNV-1a, 64 bits: enough to tell any edit of the transcript from the pinned one.
std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211u;
  }
  return h;
}

std::string digest(const std::string& bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%zu %016" PRIx64, bytes.size(), fnv1a(bytes));
  return text;
}

struct TempPath {
  std::string path;
  TempPath() {
    char name[] = "/tmp/tfo-digest-XXXXXX";
    int fd = ::mkstemp(name);
    ::close(fd);
    path = name;
  }
  ~TempPath() { ::unlink(path.c_str()); }
  void write(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
  std::string read() const {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
};

// Runs the tool with standard input from `in`, standard output to `out` and
// standard error to `err` (which may be the same file, opened once).
// `jobs` is given as --jobs unless it is empty (the default: every core).
int run_tool(const std::string& in, const std::string& out, const std::string& err,
             const std::string& jobs) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_TRUNC, 0);
  if (err == out) {
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
  }
  std::string option = "--jobs=" + jobs;
  char* argv[] = {const_cast<char*>(TFO_DECIDE_PATH), jobs.empty() ? nullptr : option.data(),
                  nullptr};
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, TFO_DECIDE_PATH, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The pinned digests: one "NAME BYTES FNV1A64" line each, '#' starting a comment.
std::map<std::string, std::string> pinned() {
  std::ifstream f(TFO_DIGESTS_PATH);
  std::map<std::string, std::string> digests;
  for (std::string line; std::getline(f, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, bytes, hash;
    words >> name >> bytes >> hash;
    digests[name] = bytes + " " + hash;
  }
  return digests;
}

struct DigestCase {
  const char* name;
  bench::Workload workload;
};

/// Failing cases are shown by name, not as bytes.
inline void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.name; }

class OutputDigest : public testing::TestWithParam<DigestCase> {};

TEST_P(OutputDigest, MatchesPinnedBytes) {
  const DigestCase& k = GetParam();
  std::map<std::string, std::string> want = pinned();
  ASSERT_FALSE(want.empty()) << "no digests in " << TFO_DIGESTS_PATH;
  TempPath in, out, err, merged;
  in.write(bench::make_workload(k.workload, kLines, kSeed));

  // One thread, two, every core (the default), and more threads than cores.
  for (std::string jobs : {"1", "2", "", "40"}) {
    ASSERT_EQ(run_tool(in.path, out.path, err.path, jobs), 0);
    std::string name = k.name;
    EXPECT_EQ(digest(out.read()), want[name + ".stdout"]) << name << ".stdout, jobs " << jobs;
    EXPECT_EQ(digest(err.read()), want[name + ".stderr"]) << name << ".stderr, jobs " << jobs;

    // Both streams in one file: the order of events as a reader of it sees them.
    ASSERT_EQ(run_tool(in.path, merged.path, merged.path, jobs), 0);
    EXPECT_EQ(digest(merged.read()), want[name + ".merged"]) << name << ".merged, jobs " << jobs;
  }
}

INSTANTIATE_TEST_SUITE_P(Workloads, OutputDigest,
                         testing::Values(DigestCase{"accepted", bench::Workload::accepted},
                                         DigestCase{"mixed", bench::Workload::mixed}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tfo
