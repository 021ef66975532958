// SPDX-License-Identifier: MIT
// The public names of the codec types: every input name looked up, the order
// they are listed in, the bare names, and each type's preferred configurations.
#include "tfo/codec_types.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tfo/parse.h"

namespace tfo {
namespace {

// The table has seventeen names for twelve types: UMTS_AMR2 and the four spellings with _WB are
// second names. Each row is checked against the list, the lookup and the reader, so a name added
// to one of them alone fails here.
TEST(CodecTypeNames, EveryInputNameInTheListedOrder) {
  struct Row {
    std::string_view name;
    CodecType type;
  };
  const std::vector<Row> rows = {
      {"GSM_FR", GSM_FR},           {"GSM_HR", GSM_HR},           {"GSM_EFR", GSM_EFR},
      {"FR_AMR", FR_AMR},           {"HR_AMR", HR_AMR},           {"OHR_AMR", OHR_AMR},
      {"UMTS_AMR", UMTS_AMR},       {"UMTS_AMR_2", UMTS_AMR_2},   {"UMTS_AMR2", UMTS_AMR_2},
      {"FR_AMR-WB", FR_AMR_WB},     {"FR_AMR_WB", FR_AMR_WB},     {"OHR_AMR-WB", OHR_AMR_WB},
      {"OHR_AMR_WB", OHR_AMR_WB},   {"OFR_AMR-WB", OFR_AMR_WB},   {"OFR_AMR_WB", OFR_AMR_WB},
      {"UMTS_AMR-WB", UMTS_AMR_WB}, {"UMTS_AMR_WB", UMTS_AMR_WB},
  };
  auto listed = codec_type_names();
  // Stops on a different length, because the loop indexes both lists together.
  ASSERT_EQ(listed.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(listed[i].name, rows[i].name) << i;
    EXPECT_EQ(listed[i].type, rows[i].type) << rows[i].name;
    EXPECT_EQ(codec_type_from_name(rows[i].name), rows[i].type) << rows[i].name;
    // The reader agrees: the name with number 0 is a side of that type.
    ParsedSide side = parse_side(std::string(rows[i].name) + " 0");
    ASSERT_TRUE(side) << rows[i].name;
    EXPECT_EQ(side.value.type, rows[i].type) << rows[i].name;
  }
}

// Near misses: wrong case, spaces or a line feed at the ends, swapped separators, and a known name
// with something missing or added. The lookup must match the whole text exactly.
TEST(CodecTypeNames, OtherTextsAreNoName) {
  for (std::string_view name :
       {"", "fr_amr", "Fr_AMR", "FR_AMR ", " FR_AMR", "FR_AMR\n", "FR-AMR", "FR_AMR3", "UMTS_AMR-2",
        "UMTS_AMR2 ", "AMR", "GSM", "GSM_FR,", "FR_AMR-wb", "OHR_AMR-WB-"}) {
    EXPECT_EQ(codec_type_from_name(name), std::nullopt) << name;
  }
  // The view is 7 bytes long and takes in the NUL after the six letters, so a comparison that
  // stopped at the NUL would wrongly match GSM_FR.
  EXPECT_EQ(codec_type_from_name(std::string_view("GSM_FR\0", 7)), std::nullopt);
}

TEST(CodecTypeNames, BareNames) {
  // Ordered by the numeric value of CodecType, since the loop casts the index to the type.
  // Reordering the enumeration breaks this test.
  const std::vector<std::string_view> names = {
      "HR_AMR",     "FR_AMR",     "UMTS_AMR",    "UMTS_AMR_2", "OHR_AMR", "FR_AMR-WB",
      "OHR_AMR-WB", "OFR_AMR-WB", "UMTS_AMR-WB", "GSM_EFR",    "GSM_FR",  "GSM_HR",
  };
  for (std::size_t t = 0; t < names.size(); ++t) {
    auto type = static_cast<CodecType>(t);
    EXPECT_EQ(bare_type_name(type), names[t]) << t;
    EXPECT_EQ(codec_type_from_name(bare_type_name(type)), type) << t;
  }
  // 12 is one past the last type and gives a placeholder instead of a name.
  EXPECT_EQ(bare_type_name(static_cast<CodecType>(12)), "????????????");
}

TEST(PreferredConfigs, TheNumbersOfEachTypeWithTheirSides) {
  struct Row {
    CodecType type;
    std::vector<std::int32_t> numbers;
  };
  // The numbers need not be contiguous: HR_AMR goes from 5 straight to 8. The last row is no codec
  // type and has no configurations.
  const std::vector<Row> rows = {
      {FR_AMR, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {HR_AMR, {0, 1, 2, 3, 4, 5, 8, 9, 10}},
      {UMTS_AMR_2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {FR_AMR_WB, {0, 1}},
      {OHR_AMR_WB, {0, 1}},
      {OFR_AMR_WB, {0, 1, 2, 3, 4, 5}},
      {UMTS_AMR_WB, {0, 1, 2, 3, 4, 5}},
      // A GSM type gives the same side for any number: once.
      {GSM_EFR, {0}},
      {GSM_HR, {0}},
      {static_cast<CodecType>(12), {}},
  };
  for (const Row& row : rows) {
    std::vector<PreferredConfig> configs = preferred_configs(row.type);
    ASSERT_EQ(configs.size(), row.numbers.size()) << row.type;
    for (std::size_t i = 0; i < configs.size(); ++i) {
      EXPECT_EQ(configs[i].number, row.numbers[i]) << row.type;
      // Each listed side must equal what preferred_side gives for the same number; it returns an
      // optional, hence the wrapping.
      EXPECT_EQ(std::optional<Side>(configs[i].side), preferred_side(row.type, row.numbers[i]))
          << row.type << " " << row.numbers[i];
    }
  }
}

}  // namespace
}  // namespace tfo
