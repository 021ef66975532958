// SPDX-License-Identifier: MIT
// The engine as a user meets it: a large input answered in blocks on several
// threads prints what one thread prints, from a regular file and from a pipe
// that delivers its bytes in pieces, in every output mode; and after "e" a
// seekable input is left just after the "e" line, for whoever reads it next.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e_util.h"

namespace tfo::test {
namespace {

// The output modes, each with and without the extras.
const std::vector<std::vector<std::string>>& mode_arguments() {
  static const std::vector<std::vector<std::string>> modes = {
      {},
      {"--batch"},
      {"--json"},
      {"--explain", "--suggest"},
      {"--batch", "--explain"},
      {"--json", "--suggest"},
  };
  return modes;
}

std::vector<std::string> with_jobs(std::vector<std::string> args, int jobs) {
  args.push_back("--jobs=" + std::to_string(jobs));
  return args;
}

// More than the smallest input worth the threads, with every kind of line.
std::string large_input() {
  std::string input = many_kinds_of_lines();
  while (input.size() < (std::size_t{1} << 19)) input += many_kinds_of_lines();
  return input;
}

// Runs the tool with standard input a pipe that a child fills in pieces of
// `piece` bytes, so that the tool often finds nothing more to read yet, the
// first of them after `first_delay_us` microseconds.
Result run_tool_on_pipe(const std::string& input, std::size_t piece,
                        const std::vector<std::string>& args, useconds_t first_delay_us = 0) {
  int to_tool[2];
  EXPECT_EQ(::pipe(to_tool), 0);
  pid_t feeder = ::fork();
  if (feeder == 0) {
    ::close(to_tool[0]);
    if (first_delay_us != 0) ::usleep(first_delay_us);
    for (std::size_t at = 0; at < input.size(); at += piece) {
      std::size_t n = std::min(piece, input.size() - at);
      if (::write(to_tool[1], input.data() + at, n) != static_cast<ssize_t>(n)) ::_exit(1);
      if (at / piece % 7 == 0) ::usleep(200);
    }
    ::_exit(0);
  }
  ::close(to_tool[1]);
  TempFile out, err;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_tool[0], 0);
    ::dup2(out.fd, 1);
    ::dup2(err.fd, 2);
    exec_tool(args);
    ::_exit(127);
  }
  ::close(to_tool[0]);
  Result r;
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  ::waitpid(feeder, nullptr, 0);
  r.out = out.read_all();
  r.err = err.read_all();
  return r;
}

TEST(EndToEndEngine, BlocksFromAFilePrintWhatOneThreadPrints) {
  const std::string input = large_input();
  for (const auto& args : mode_arguments()) {
    Result one = run_tool_on(input, Out::file, with_jobs(args, 1));
    for (int jobs : {2, 5}) {
      Result many = run_tool_on(input, Out::file, with_jobs(args, jobs));
      EXPECT_EQ(many.status, one.status) << args.size() << " arguments, jobs " << jobs;
      EXPECT_TRUE(many.out == one.out) << args.size() << " arguments, jobs " << jobs;
      EXPECT_EQ(many.err, one.err);
    }
  }
}

TEST(EndToEndEngine, BlocksFromAPipeInPiecesPrintWhatOneThreadPrints) {
  const std::string input = large_input() + "FR_AMR 12 HR_AMR 10";  // no last line feed
  for (const auto& args : mode_arguments()) {
    Result one = run_tool_on(input, Out::file, with_jobs(args, 1));
    for (std::size_t piece : {std::size_t{1000}, std::size_t{65536}}) {
      Result many = run_tool_on_pipe(input, piece, with_jobs(args, 4));
      EXPECT_EQ(many.status, one.status) << args.size() << " arguments, pieces of " << piece;
      EXPECT_TRUE(many.out == one.out) << args.size() << " arguments, pieces of " << piece;
      EXPECT_EQ(many.err, one.err);
    }
  }
}

// A stream that sends nothing at first gets an empty first block (the help
// text goes out before anything is waited for): the next block still begins
// the input, with its byte-order mark and its first line number.
TEST(EndToEndEngine, APipeThatIsSilentAtFirstBeginsTheInputInItsSecondBlock) {
  const std::string input = "\xEF\xBB\xBF# a header\n\n; a comment\n" + large_input();
  for (const auto& args : mode_arguments()) {
    Result one = run_tool_on(input, Out::file, with_jobs(args, 1));
    // The tool has surely found the pipe empty after 200 ms; where it starts
    // slower, the test is only weaker.
    Result many = run_tool_on_pipe(input, 65536, with_jobs(args, 4), 200000);
    EXPECT_EQ(many.status, one.status) << args.size() << " arguments";
    EXPECT_TRUE(many.out == one.out) << args.size() << " arguments: " << many.out.substr(0, 80);
    EXPECT_EQ(many.err.substr(0, 200), one.err.substr(0, 200));
    EXPECT_TRUE(many.err == one.err);
  }
}

// `{ tfo-decide; cat; } < file`: what follows the "e" line reaches cat.
TEST(EndToEndEngine, ExitLeavesASeekableInputJustAfterTheExitLine) {
  const std::string rest = "after the exit line\nFR_AMR 12 HR_AMR 10\n" + std::string(70000, 'r');
  for (const std::string& before : {std::string("GSM_FR 1 GSM_FR 1\n"), large_input()}) {
    const std::string input = before + "; a comment\ne and more words\n" + rest;
    for (const auto& args : mode_arguments()) {
      for (int jobs : {1, 3}) {
        TempFile in(input);
        pid_t pid = ::fork();
        if (pid == 0) {
          ::dup2(in.fd, 0);
          int null = ::open("/dev/null", O_WRONLY);
          ::dup2(null, 1);
          ::dup2(null, 2);
          exec_tool(with_jobs(args, jobs));
          ::_exit(127);
        }
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        // The child's standard input shares the description, and so its offset.
        std::string left;
        char buf[65536];
        for (ssize_t n; (n = ::read(in.fd, buf, sizeof buf)) > 0;) {
          left.append(buf, static_cast<std::size_t>(n));
        }
        EXPECT_TRUE(left == rest) << before.size() << " bytes before, " << args.size()
                                  << " arguments, jobs " << jobs << ": " << left.size()
                                  << " bytes left";
      }
    }
  }
}

}  // namespace
}  // namespace tfo::test
