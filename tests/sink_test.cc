// SPDX-License-Identifier: MIT
#include "console/sink.h"

#include <gtest/gtest.h>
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

}  // namespace
}  // namespace tfo
