// SPDX-License-Identifier: MIT
// Runs the built tfo-decide as a child process, on real standard input, and
// captures its standard output, standard error and exit status; shared by the
// end-to-end tests, which compare the streams byte for byte.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dialogue_cases.h"

namespace tfo::test {

inline const char* tool_path() { return TFO_DECIDE_PATH; }

// Starts the tool with its arguments, under the command in TFO_E2E_WRAPPER
// when that is set (words separated by blanks; the memory-checking pass sets
// it to a valgrind command line). Returns only if exec fails.
inline void exec_tool(std::vector<std::string> args) {
  std::vector<std::string> words;
  if (const char* wrapper = std::getenv("TFO_E2E_WRAPPER")) {
    std::string w = wrapper;
    for (std::size_t at = 0; at < w.size();) {
      std::size_t end = w.find(' ', at);
      if (end == std::string::npos) end = w.size();
      if (end > at) words.push_back(w.substr(at, end - at));
      at = end + 1;
    }
  }
  words.push_back(tool_path());
  for (std::string& a : args) words.push_back(std::move(a));
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ::execv(argv[0][0] == '/' ? argv[0] : (std::string("/usr/bin/") + argv[0]).c_str(), argv.data());
}

// A temporary file, removed when it goes out of scope.
struct TempFile {
  std::string path;
  int fd = -1;
  explicit TempFile(const std::string& content = "") {
    char name[] = "/tmp/tfo-e2e-XXXXXX";
    fd = ::mkstemp(name);
    path = name;
    std::size_t done = 0;
    while (done < content.size()) {
      ssize_t n = ::write(fd, content.data() + done, content.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
  }
  ~TempFile() {
    ::close(fd);
    ::unlink(path.c_str());
  }
  std::string read_all() const {
    std::string s;
    char buf[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    return s;
  }
};

enum class Out { file, merged, dev_full, closed };

struct Result {
  std::string out, err;
  int status = -1;
};

// Runs the tool with standard input opened from `in_path` and the given
// arguments; with `address_limit`, at most that many bytes of address space
// (RLIMIT_AS, as `ulimit -v` sets it).
inline Result run_tool(const char* in_path, Out out_kind = Out::file,
                       const std::vector<std::string>& args = {}, rlim_t address_limit = 0) {
  TempFile out, err;
  pid_t pid = ::fork();
  if (pid == 0) {
    rlimit limit{address_limit, address_limit};
    if (address_limit != 0 && ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    int in = ::open(in_path, O_RDONLY);
    ::dup2(in, 0);
    ::dup2(err.fd, 2);
    if (out_kind == Out::file) ::dup2(out.fd, 1);
    if (out_kind == Out::merged) ::dup2(err.fd, 1);
    if (out_kind == Out::dev_full) ::dup2(::open("/dev/full", O_WRONLY), 1);
    if (out_kind == Out::closed) ::close(1);
    exec_tool(args);
    ::_exit(127);
  }
  Result r;
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = out.read_all();
  r.err = err.read_all();
  return r;
}

inline Result run_tool_on(const std::string& input, Out out_kind = Out::file,
                          const std::vector<std::string>& args = {}, rlim_t address_limit = 0) {
  TempFile in(input);
  return run_tool(in.path.c_str(), out_kind, args, address_limit);
}

// A few thousand lines of every kind: cases, rejections, comments, help.
inline std::string many_kinds_of_lines() {
  std::string input;
  for (int i = 0; i < 1500; ++i) {
    input += "FR_AMR 12 HR_AMR 10\nbad\nGSM_FR 1 GSM_FR 1\n";
    if (i % 100 == 7) input += "h\n";
    if (i == 700) input += "; echo from here on\n\n";
  }
  return input;
}

// The command line: options, usage errors, file operands, batch and JSON
// output. In `args`, `out` and `err`, "@0", "@1", ... stand for the paths of
// temporary files holding `files[0]`, `files[1]`, ...
struct CommandLineCase {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> files;
  std::string input;  // standard input
  std::string out, err;
  int status;
};

inline void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

inline std::string usage_error(const std::string& what) {
  return "tfo-decide: " + what + "\nTry 'tfo-decide --help'.\n";
}

/// Runs one CommandLineCase (the test itself is in e2e_options_test.cc; each
/// surface's file instantiates it with its own cases).
class EndToEndCommandLine : public testing::TestWithParam<CommandLineCase> {};

// The answers several surfaces share.
inline const std::string kFr12Hr10 = "FR_AMR 12 HR_AMR 10";
inline std::string fr12_hr10_answer() {
  return test::kCaseStart + "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n" +
         test::report_fr12_hr10();
}
inline const std::string kGsmAnswer = test::kCaseStart + "Immediate TFO\n\n";

}  // namespace tfo::test
