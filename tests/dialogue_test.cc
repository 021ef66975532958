#include "console/dialogue.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/reader.h"
#include "dialogue_cases.h"
#include "test_util.h"

namespace tfo {
namespace {

using test::DialogueCase;

class Dialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, InProcessTranscript) {
  const DialogueCase& k = GetParam();
  auto in = std::make_unique<LineInput>();
  bind_memory(*in, k.input);
  test::Capture c;
  EXPECT_EQ(run_dialogue(*in, c), k.status);
  EXPECT_EQ(c.out, k.out);
  EXPECT_EQ(c.err, k.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, Dialogue, testing::ValuesIn(test::dialogue_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tfo

namespace tfo {
namespace {

TEST(ParseConfigurationLine, FillsRecordLikeTheDialogue) {
  Decision_Record r;
  r.iACS = r.oACS = r.cSCS = 255;  // left from an earlier case
  r.l_MACS = 9;
  test::Capture c;
  ASSERT_EQ(parse_configuration_line(r, "FR_AMR 12 HR_AMR 10", c), 1);
  EXPECT_EQ(r.l_Type, FR_AMR);
  EXPECT_EQ(r.l_ACS, test::set("-x--xx-x"));
  EXPECT_EQ(r.d_Type, HR_AMR);
  EXPECT_EQ(r.d_ACS, test::set("---xxx-x"));
  EXPECT_EQ(r.l_MACS, 4);
  EXPECT_EQ(r.iACS, 0);
  EXPECT_EQ(r.oACS, 0);
  EXPECT_EQ(r.cSCS, 0);
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(c.err, "");
}

TEST(ParseConfigurationLine, RejectedLineGetsOneMessage) {
  Decision_Record r;
  test::Capture c;
  EXPECT_EQ(parse_configuration_line(r, "GSM_EFR 1 HR_AMR ---x-x-x xxxxxxxx 3 n", c), 0);
  EXPECT_EQ(c.err, "\a\aERROR: Highest two AMR modes not allowed in distant HR_AMR:\n");
  EXPECT_EQ(parse_configuration_line(r, "", c), 0);
  EXPECT_EQ(parse_configuration_line(r, "e", c), 0);  // commands are the dialogue's
  EXPECT_EQ(c.err, "\a\aERROR: Highest two AMR modes not allowed in distant HR_AMR:\n" +
                       test::kNotSupported + test::kNotSupported);
}

}  // namespace
}  // namespace tfo
