// SPDX-License-Identifier: MIT
// The codec types' names: as the report prints them, bare, and found by
// their spellings in each list.
#include "model/codec_type.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tfo/codec_types.h"

namespace tfo {
namespace {

// Holds the codec type names to fixed texts in both directions. The first two tests turn types
// into names, one for the padded form and one for the bare form and values outside the table; the
// last turns spellings back into types.
TEST(CodecTypeName, PrintedNamesAreElevenCharacters) {
  EXPECT_EQ(codec_type_name(UMTS_AMR_WB), "UMTS_AMR-WB");
  EXPECT_EQ(codec_type_name(UMTS_AMR_2), "UMTS_AMR_2 ");
  EXPECT_EQ(codec_type_name(HR_AMR), "HR_AMR     ");
  EXPECT_EQ(codec_type_name(GSM_HR), "GSM_HR     ");
  // The table holds the types 0 to 11. Shorter names are filled up with spaces, "HR_AMR" with
  // five, so that columns line up.
  for (int t = 0; t < 12; ++t) EXPECT_EQ(codec_type_name(CodecType(t)).size(), 11u) << t;
}

TEST(CodecTypeName, ValueOutsideTableGivesFallback) {
  // 12 and -1 lie just past either end of the table.
  for (int value : {12, -1, 99, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(codec_type_name(CodecType(value)), "????????????") << value;
    EXPECT_EQ(bare_type_name(CodecType(value)), "????????????") << value;
  }
  EXPECT_EQ(bare_type_name(UMTS_AMR_2), "UMTS_AMR_2");
  EXPECT_EQ(bare_type_name(UMTS_AMR_WB), "UMTS_AMR-WB");
}

TEST(FindCodecType, AcceptsExactNamesPerList) {
  struct Case {
    const char* token;
    NameList list;
    bool found;
    CodecType type;
  } cases[] = {
      {"FR_AMR_WB", NameList::all, true, FR_AMR_WB},
      {"FR_AMR-WB", NameList::all, true, FR_AMR_WB},
      {"UMTS_AMR2", NameList::all, true, UMTS_AMR_2},
      {"UMTS_AMR2", NameList::amr_and_gsm, true, UMTS_AMR_2},
      {"GSM_HR", NameList::amr_and_gsm, true, GSM_HR},
      {"OHR_AMR_WB", NameList::all, true, OHR_AMR_WB},
      {"UMTS_AMR-WB", NameList::amr_and_gsm, false, HR_AMR},
      {"FR_AMR_WB", NameList::amr_and_gsm, false, HR_AMR},
      {"Fr_AMR", NameList::all, false, HR_AMR},
      {"FR_AMR,", NameList::all, false, HR_AMR},
      {"", NameList::all, false, HR_AMR},
  };
  for (const Case& k : cases) {
    // Rows that must not be found expect HR_AMR, the value set here: a failed lookup may not leave
    // another type behind.
    CodecType t = HR_AMR;
    EXPECT_EQ(find_codec_type(k.token, k.list, t), k.found) << k.token;
    EXPECT_EQ(t, k.type) << k.token;
  }
}

}  // namespace
}  // namespace tfo
