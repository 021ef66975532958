// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>

#include "dialogue_cases.h"
#include "engine/engine.h"
#include "test_util.h"
#include "tfo/console.h"

namespace tfo {
namespace {

using test::DialogueCase;

// Runs each table dialogue through answer_all() with a bound LineInput and a Capture, and again
// through run_dialogue() with plain strings, comparing status, output and errors exactly.
class Dialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, InProcessTranscript) {
  const DialogueCase& k = GetParam();
  auto in = std::make_unique<LineInput>();
  bind_memory(*in, k.input);
  test::Capture c;
  EXPECT_EQ(answer_all(*in, c, AnswerMode{}), k.status);
  EXPECT_EQ(c.out, k.out);
  EXPECT_EQ(c.err, k.err);
}

// The public form, on input in memory, prints the same bytes.
TEST_P(Dialogue, PublicInMemoryForm) {
  const DialogueCase& k = GetParam();
  std::string out, err;
  EXPECT_EQ(run_dialogue(k.input, out, err), k.status);
  EXPECT_EQ(out, k.out);
  EXPECT_EQ(err, k.err);
}

// GoogleTest evaluates this generator during its initialisation in main, when the strings behind
// the table are already constructed.
INSTANTIATE_TEST_SUITE_P(Cases, Dialogue, testing::ValuesIn(test::dialogue_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tfo
