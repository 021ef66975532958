// SPDX-License-Identifier: MIT
#include "engine/sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace tfo {
namespace {

// Puts `text` through reserve and commit, as the report does.
void put_reserved(Sink& sink, std::string_view text) {
  char* p = reserve(sink, text.size());
  std::memcpy(p, text.data(), text.size());
  commit(sink, p + text.size());
}

TEST(SinkReserve, StringTargetGetsExactlyTheCommittedBytes) {
  auto sink = std::make_unique<Sink>();
  std::string out, err;
  bind_strings(*sink, &out, &err);
  emit(*sink, "one ");
  put_reserved(*sink, "two ");
  emit(*sink, "three");
  char* p = reserve(*sink, 100);
  commit(*sink, p);  // nothing put
  EXPECT_EQ(out, "one two three");
  EXPECT_EQ(err, "");
}

// A reservation that does not fit behind the buffered bytes hands them over
// first, so the descriptor sees every byte once and in order.
TEST(SinkReserve, FullBufferIsHandedOverBeforeTheReservation) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  auto sink = std::make_unique<Sink>();
  bind_descriptors(*sink, ::fileno(file), ::fileno(file));
  std::string expected;
  std::string filler(sizeof sink->out.buffer - 10, 'a');
  emit(*sink, filler);
  expected += filler;
  put_reserved(*sink, "0123456789ABCDEF\n");
  expected += "0123456789ABCDEF\n";
  emit(*sink, "tail\n");
  expected += "tail\n";
  flush(*sink);

  std::string written(expected.size() + 1, '\0');
  std::rewind(file);
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

// Which pairs of descriptors count as one place, and which of them share
// standard output's buffer.
TEST(SinkPlaces, OneDescriptionOrOnePipeSharesTheBuffer) {
  char name[] = "/tmp/tfo-sink-XXXXXX";
  int file = ::mkstemp(name);
  ASSERT_GE(file, 0);
  int file_again = ::open(name, O_WRONLY);
  int file_dup = ::dup(file);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  int null = ::open("/dev/null", O_WRONLY);
  struct Pair {
    const char* what;
    int out, err;
    bool merged, shared;
  };
  const Pair pairs[] = {
      {"one file through one description", file, file_dup, true, true},
      {"one file opened twice", file, file_again, true, false},
      {"one pipe", pipe_fds[1], pipe_fds[1], true, true},
      {"both ends of one pipe", pipe_fds[1], pipe_fds[0], true, true},
      {"a file and a pipe", file, pipe_fds[1], false, false},
      {"/dev/null twice", null, null, false, false},
  };
  auto sink = std::make_unique<Sink>();
  for (const Pair& p : pairs) {
    bind_descriptors(*sink, p.out, p.err);
    EXPECT_EQ(sink->merged, p.merged) << p.what;
    EXPECT_EQ(sink->shared, p.shared) << p.what;
  }
  // The probe leaves the status flags as they were.
  EXPECT_EQ(::fcntl(file, F_GETFL) & O_NONBLOCK, 0);
  for (int fd : {file, file_again, file_dup, pipe_fds[0], pipe_fds[1], null}) ::close(fd);
  ::unlink(name);
}

// Through one shared buffer, error texts wait with the output and keep their
// place among its bytes: nothing is written until the buffer is handed over.
TEST(SinkPlaces, SharedBufferKeepsErrorTextsInOrder) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  auto sink = std::make_unique<Sink>();
  bind_descriptors(*sink, pipe_fds[1], pipe_fds[1]);
  ASSERT_TRUE(sink->shared);
  emit(*sink, "out 1\n");
  emit_error(*sink, "err 1\n");
  emit(*sink, "out 2\n");
  emit_error(*sink, "err 2\n");
  pollfd p{pipe_fds[0], POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0) << "written before the hand-over";
  flush(*sink);
  char buf[64];
  ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)),
            "out 1\nerr 1\nout 2\nerr 2\n");
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

}  // namespace
}  // namespace tfo
