// SPDX-License-Identifier: MIT
// The real binary against input no person would type: a 1 GiB line without a
// line feed, and ten million lines. Output is checked byte for byte as it
// streams, against the expected text written as runs of repeated pieces.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "expected_texts.h"

namespace tfo {
namespace {

// An expected stream: each piece repeated so many times, in order.
struct Expected {
  std::vector<std::pair<std::string, std::size_t>> runs;
  std::size_t run = 0, repeat = 0, offset = 0;
  std::size_t seen = 0;
  bool mismatch = false;

  void skip_finished() {
    while (run < runs.size() && (repeat == runs[run].second || runs[run].first.empty())) {
      ++run;
      repeat = offset = 0;
    }
  }
  void feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size && !mismatch; ++i) {
      skip_finished();
      if (run == runs.size() || data[i] != runs[run].first[offset]) {
        mismatch = true;
        break;
      }
      ++seen;
      if (++offset == runs[run].first.size()) {
        offset = 0;
        ++repeat;
      }
    }
  }
  bool complete() {
    skip_finished();
    return !mismatch && run == runs.size();
  }
};

struct Outcome {
  int status = -1;
  long peak_rss_kib = 0;
};

// Runs the tool with `produce` writing its standard input (in another
// thread) and checks both output streams as they come.
Outcome run_streaming(const std::function<void(int fd)>& produce, Expected& out, Expected& err) {
  int in[2], o[2], e[2];
  EXPECT_EQ(::pipe(in), 0);
  EXPECT_EQ(::pipe(o), 0);
  EXPECT_EQ(::pipe(e), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(o[1], 1);
    ::dup2(e[1], 2);
    for (int fd : {in[0], in[1], o[0], o[1], e[0], e[1]}) ::close(fd);
    ::execl(TFO_DECIDE_PATH, "tfo-decide", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(o[1]);
  ::close(e[1]);
  std::thread writer([&] {
    produce(in[1]);
    ::close(in[1]);
  });
  std::vector<char> buf(1 << 16);
  pollfd fds[2] = {{o[0], POLLIN, 0}, {e[0], POLLIN, 0}};
  Expected* expect[2] = {&out, &err};
  int open_streams = 2;
  while (open_streams > 0) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      ssize_t n = ::read(fds[k].fd, buf.data(), buf.size());
      if (n <= 0) {
        ::close(fds[k].fd);
        fds[k].fd = -1;
        --open_streams;
      } else {
        expect[k]->feed(buf.data(), static_cast<std::size_t>(n));
      }
    }
  }
  writer.join();
  Outcome result;
  int wstatus = 0;
  rusage usage{};
  ::wait4(pid, &wstatus, 0, &usage);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.peak_rss_kib = usage.ru_maxrss;
  return result;
}

void write_all(int fd, const std::string& chunk, std::size_t times) {
  for (std::size_t i = 0; i < times; ++i) {
    std::size_t done = 0;
    while (done < chunk.size()) {
      ssize_t n = ::write(fd, chunk.data() + done, chunk.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
}

TEST(Hostile, ExpectedStreamNoticesADifference) {
  Expected e{{{"ab", 2}, {"c", 1}}};
  e.feed("abab", 4);
  EXPECT_FALSE(e.complete());
  e.feed("c", 1);
  EXPECT_TRUE(e.complete());
  e.feed("x", 1);
  EXPECT_FALSE(e.complete());
  Expected f{{{"ab", 2}}};
  f.feed("abac", 4);
  EXPECT_FALSE(f.complete());
}

// 2^30 bytes without whitespace: pieces of 254 bytes, each a lone word that
// no format takes, and a last piece of 4 bytes.
TEST(Hostile, OneGibLineWithoutLineFeedIsTakenIn254BytePieces) {
  constexpr std::size_t kBytes = std::size_t{1} << 30;
  constexpr std::size_t kPieces = (kBytes + 253) / 254;
  Expected out{{{test::kHelpText, 1}, {test::kPromptText, kPieces + 1}, {test::kBannerText, 1}}};
  Expected err{{{test::kNotSupported, kPieces}}};
  Outcome r = run_streaming([](int fd) { write_all(fd, std::string(1 << 20, 'a'), kBytes >> 20); },
                            out, err);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(out.complete()) << "standard output differs after byte " << out.seen;
  EXPECT_TRUE(err.complete()) << "standard error differs after byte " << err.seen;
  RecordProperty("peak_rss_kib", static_cast<int>(r.peak_rss_kib));
}

// Ten million short lines: after one comment, blank lines are comments too
// and are echoed, each with no prompt; then one case.
TEST(Hostile, TenMillionShortLines) {
  constexpr std::size_t kLines = 10'000'000;
  Expected out{{{test::kHelpText, 1},
                {test::kPromptText, 1},
                {";\n", 1},
                {"\n", kLines},
                {"GSM_HR 0 GSM_HR 0\n", 1},
                {test::kCaseStart + "Immediate TFO\n\n", 1},
                {test::kPromptText, 1},
                {test::kBannerText, 1}}};
  Expected err{{}};
  Outcome r = run_streaming(
      [](int fd) {
        write_all(fd, ";\n", 1);
        write_all(fd, std::string(1 << 16, '\n'), kLines >> 16);
        write_all(fd, std::string(kLines & 0xffff, '\n'), 1);
        write_all(fd, "GSM_HR 0 GSM_HR 0\n", 1);
      },
      out, err);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(out.complete()) << "standard output differs after byte " << out.seen;
  EXPECT_TRUE(err.complete()) << "standard error differs after byte " << err.seen;
  RecordProperty("peak_rss_kib", static_cast<int>(r.peak_rss_kib));
}

// A million accepted cases, each answered in full.
TEST(Hostile, MillionAcceptedCases) {
  constexpr std::size_t kCases = 1'000'000;
  Expected out{{{test::kHelpText, 1},
                {test::kPromptText + test::kCaseStart + "TFO is not possible\n\n", kCases},
                {test::kPromptText, 1},
                {test::kBannerText, 1}}};
  Expected err{{}};
  Outcome r =
      run_streaming([](int fd) { write_all(fd, "GSM_FR 1\tGSM_HR -7\r\n", kCases); }, out, err);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(out.complete()) << "standard output differs after byte " << out.seen;
  EXPECT_TRUE(err.complete());
}

}  // namespace
}  // namespace tfo
