// SPDX-License-Identifier: MIT
// The dialogue through the real binary: every whole dialogue of
// dialogue_cases.h, its standard output, standard error and exit status
// compared byte for byte.
#include <gtest/gtest.h>

#include "dialogue_cases.h"
#include "e2e_util.h"

namespace tfo {
namespace {

using test::DialogueCase;
using test::Result;
using test::run_tool_on;

class EndToEnd : public testing::TestWithParam<DialogueCase> {};

TEST_P(EndToEnd, Transcript) {
  const DialogueCase& k = GetParam();
  Result r = run_tool_on(k.input);
  EXPECT_EQ(r.status, k.status);
  EXPECT_EQ(r.out, k.out);
  EXPECT_EQ(r.err, k.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(test::dialogue_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tfo
