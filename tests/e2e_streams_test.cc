// SPDX-License-Identifier: MIT
// The real binary's streams: many answers through a real descriptor, both
// streams merged, a full disk, a closed or unreadable descriptor, pipes in
// non-blocking mode, and a program that waits for each answer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "e2e_util.h"

namespace tfo {
namespace {

using test::exec_tool;
using test::many_kinds_of_lines;
using test::Out;
using test::Result;
using test::run_tool;
using test::run_tool_on;
using test::TempFile;

// Thousands of reports in one run through a real descriptor: the output
// buffer fills and is handed over many times, mid-report included.
TEST(EndToEndStreams, ThousandsOfTablesArriveWhole) {
  const std::string line = "FR_AMR 12 HR_AMR 10\n";
  const std::string answer = test::kCaseStart +
                             "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n" +
                             test::report_fr12_hr10() + test::kPromptText;
  std::string input, want = test::kHelpText + test::kPromptText;
  for (int i = 0; i < 5000; ++i) {
    input += line;
    want += answer;
  }
  want += test::kBannerText;
  Result r = run_tool_on(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == want) << "output differs (" << r.out.size() << " bytes, want " << want.size()
                             << ")";
}

TEST(EndToEndStreams, MergedTranscriptKeepsOrderOfEvents) {
  Result r = run_tool_on("bad\n;\nGSM_FR 1 FOO 1\nGSM_FR 1 GSM_FR 1\n", Out::merged);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, test::kHelpText + test::kPromptText + test::kNotSupported + test::kPromptText +
                       ";\nGSM_FR 1 FOO 1\n" + "\a\aERROR: unknown distant codec type\n" +
                       test::kPromptText + "GSM_FR 1 GSM_FR 1\n" + test::kCaseStart +
                       "Immediate TFO\n\n" + test::kPromptText + test::kBannerText);
}

// Both streams into one pipe (2>&1 | ...): the reader sees the bytes in the
// order of events, exactly as in one file.
TEST(EndToEndStreams, MergedPipeKeepsOrderOfEvents) {
  const std::string input = many_kinds_of_lines();
  Result want = run_tool_on(input, Out::merged);
  TempFile in(input);
  int from_tool[2];
  ASSERT_EQ(::pipe(from_tool), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in.fd, 0);
    ::dup2(from_tool[1], 1);
    ::dup2(from_tool[1], 2);
    ::close(from_tool[0]);
    exec_tool({});
    ::_exit(127);
  }
  ::close(from_tool[1]);
  std::string got;
  char buf[65536];
  for (ssize_t n; (n = ::read(from_tool[0], buf, sizeof buf)) > 0;) {
    got.append(buf, static_cast<std::size_t>(n));
  }
  ::close(from_tool[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  EXPECT_EQ(want.out, "");
  EXPECT_TRUE(got == want.err) << got.size() << " bytes, want " << want.err.size();
}

TEST(EndToEndStreams, FullDiskIsAnErrorWithStatus2) {
  Result r = run_tool_on("GSM_FR 1 GSM_FR 1\n", Out::dev_full);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tfo-decide: cannot write standard output\n");
}

// Every mode says the same when standard output is full, and ends with
// status 2, the status of trouble, even after a rejected line.
TEST(EndToEndStreams, FullDiskIsOneMessageAndStatus2InEveryMode) {
  const std::string full = "tfo-decide: cannot write standard output\n";
  const std::string ok = "GSM_FR 1 GSM_FR 1\n";
  struct Run {
    std::vector<std::string> args;
    std::string input, err;
  };
  const std::vector<Run> runs = {
      {{}, ok, full},
      {{"--help"}, "", full},
      {{"--version"}, "", full},
      {{"--list", "FR_AMR"}, "", full},
      {{"--json", "--list", "GSM_FR"}, "", full},
      {{"--matrix", "FR_AMR", "HR_AMR"}, "", full},
      {{"--batch"}, ok, full},
      {{"--json"}, ok, full},
      {{"--batch", "--jobs=1"},
       ok + "bad\n",
       "tfo-decide: -:2: ERROR! This combination of parameters is not supported by this "
       "program\n" +
           full},
  };
  for (const Run& run : runs) {
    Result r = run_tool_on(run.input, Out::dev_full, run.args);
    std::string what = run.args.empty() ? "dialogue" : run.args[0];
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_EQ(r.err, run.err) << what;
  }
}

// Endless comment lines would be echoed for ever: a full disk must still end the run.
TEST(EndToEndStreams, RegressionFullDiskStopsEndlessComments) {
  int to_tool[2];
  ASSERT_EQ(::pipe(to_tool), 0);
  TempFile err;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_tool[0], 0);
    ::dup2(::open("/dev/full", O_WRONLY), 1);
    ::dup2(err.fd, 2);
    ::close(to_tool[1]);
    exec_tool({});
    ::_exit(127);
  }
  ::close(to_tool[0]);
  ::signal(SIGPIPE, SIG_IGN);
  std::string comments;
  for (int i = 0; i < 4096; ++i) comments += ";\n";
  // Write until the tool stops reading (it has ended) or 20 seconds pass.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline &&
         ::write(to_tool[1], comments.data(), comments.size()) > 0) {
  }
  ::close(to_tool[1]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(std::chrono::steady_clock::now() < deadline) << "the tool did not stop";
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 2);
  EXPECT_EQ(err.read_all(), "tfo-decide: cannot write standard output\n");
}

TEST(EndToEndStreams, ClosedOutputIsAnErrorWithStatus2) {
  Result r = run_tool_on("e\n", Out::closed);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tfo-decide: cannot write standard output\n");
}

TEST(EndToEndStreams, UnreadableInputEndsWithBannerAndStatus2) {
  Result r = run_tool("/");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, test::kHelpText + test::kPromptText + test::kBannerText);
  EXPECT_EQ(r.err, "ERROR: cannot read standard input\n");
}

TEST(EndToEndStreams, UnreadableInputAndFullDiskReportBothInOrder) {
  Result r = run_tool("/", Out::dev_full);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ERROR: cannot read standard input\ntfo-decide: cannot write standard output\n");
}

// A parent may hand over pipes in non-blocking mode: the tool then waits for
// room or data, and prints exactly what it prints on blocking descriptors.
TEST(EndToEndStreams, NonBlockingOutputReadSlowlyLosesNothing) {
  const std::string input = many_kinds_of_lines();
  Result want = run_tool_on(input);
  ASSERT_GT(want.out.size(), std::size_t{1} << 19);
  TempFile in(input), err;
  int from_tool[2];
  ASSERT_EQ(::pipe(from_tool), 0);
  ASSERT_EQ(::fcntl(from_tool[1], F_SETFL, ::fcntl(from_tool[1], F_GETFL) | O_NONBLOCK), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in.fd, 0);
    ::dup2(from_tool[1], 1);
    ::dup2(err.fd, 2);
    ::close(from_tool[0]);
    exec_tool({});
    ::_exit(127);
  }
  ::close(from_tool[1]);
  std::string out;
  char buf[16384];
  for (ssize_t n; (n = ::read(from_tool[0], buf, sizeof buf)) > 0;) {
    out.append(buf, static_cast<std::size_t>(n));
    ::usleep(1000);
  }
  ::close(from_tool[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  EXPECT_TRUE(out == want.out) << out.size() << " bytes, want " << want.out.size();
  EXPECT_EQ(err.read_all(), want.err);
}

TEST(EndToEndStreams, NonBlockingInputWrittenSlowlyLosesNothing) {
  const std::string input = many_kinds_of_lines();
  Result want = run_tool_on(input);
  TempFile out, err;
  int to_tool[2];
  ASSERT_EQ(::pipe(to_tool), 0);
  ASSERT_EQ(::fcntl(to_tool[0], F_SETFL, ::fcntl(to_tool[0], F_GETFL) | O_NONBLOCK), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_tool[0], 0);
    ::dup2(out.fd, 1);
    ::dup2(err.fd, 2);
    ::close(to_tool[1]);
    exec_tool({});
    ::_exit(127);
  }
  ::close(to_tool[0]);
  // Pieces that end inside lines, with pauses in which the tool finds no data.
  for (std::size_t at = 0; at < input.size(); at += 997) {
    std::string_view piece = std::string_view(input).substr(at, 997);
    ASSERT_EQ(::write(to_tool[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    ::usleep(500);
  }
  ::close(to_tool[1]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  std::string got = out.read_all();
  EXPECT_TRUE(got == want.out) << got.size() << " bytes, want " << want.out.size();
  EXPECT_EQ(err.read_all(), want.err);
}

// Drives the tool through pipes the way a program would: one line, then wait
// for the next prompt before writing the next.
TEST(EndToEndStreams, AnswersEachLineBeforeReadingTheNext) {
  int to_tool[2], from_tool[2];
  ASSERT_EQ(::pipe(to_tool), 0);
  ASSERT_EQ(::pipe(from_tool), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_tool[0], 0);
    ::dup2(from_tool[1], 1);
    ::close(to_tool[1]);
    ::close(from_tool[0]);
    exec_tool({});
    ::_exit(127);
  }
  ::close(to_tool[0]);
  ::close(from_tool[1]);
  std::string seen;
  // Reads until `want` has appeared `times` times in all output so far, or
  // 20 seconds have passed.
  auto wait_for = [&](const std::string& want, int times) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto count = [&] {
      int n = 0;
      for (std::size_t at = seen.find(want); at != std::string::npos; at = seen.find(want, at + 1))
        ++n;
      return n;
    };
    while (count() < times && std::chrono::steady_clock::now() < deadline) {
      pollfd p{from_tool[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(from_tool[0], buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
    return count() >= times;
  };
  auto send = [&](const std::string& line) {
    ASSERT_EQ(::write(to_tool[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  };
  EXPECT_TRUE(wait_for(test::kPromptText, 1));
  send("GSM_FR 1 GSM_FR 1\n");
  EXPECT_TRUE(wait_for(test::kPromptText, 2));
  EXPECT_NE(seen.find("==> Immediate TFO\n\n"), std::string::npos);
  send("FR_AMR 12 HR_AMR 10\n");
  EXPECT_TRUE(wait_for(test::kPromptText, 3));
  EXPECT_NE(seen.find("FR-HR Matching"), std::string::npos);
  send("e\n");
  EXPECT_TRUE(wait_for(test::kBannerText, 1));
  ::close(to_tool[1]);
  ::close(from_tool[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 0);
}

}  // namespace
}  // namespace tfo
