// SPDX-License-Identifier: MIT
// validate against its definition: a side is valid exactly when some input
// line gives it. The lines' sides come from the reader's own two ways of
// making a side (a preferred number, or written-out fields), over every
// value those can take; validate must accept exactly those sides among all
// types, sets, MACS and OM values around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse/side_config.h"
#include "tfo/decide.h"

namespace tfo {
namespace {

constexpr int kMacsValues = 10;  // 0 to 9
constexpr int kOmValues = 4;     // -1 to 2

std::size_t index(const Side& s) {
  return ((((static_cast<std::size_t>(s.type) * 256 + s.ACS) * 256 + s.SCS) * kMacsValues +
           static_cast<std::size_t>(s.MACS)) *
              kOmValues +
          static_cast<std::size_t>(s.OM + 1));
}

std::string marks(unsigned set) {
  std::string s(8, '-');
  for (int bit = 0; bit < 8; ++bit) {
    if ((set >> bit) & 1u) s[static_cast<std::size_t>(7 - bit)] = 'x';
  }
  return s;
}

// Every side some line gives, marked in a table indexed like `index`.
std::vector<bool> sides_lines_give() {
  std::vector<bool> given(12 * 256 * 256 * kMacsValues * kOmValues);
  for (int t = 0; t < 12; ++t) {
    for (int number = -1; number <= 16; ++number) {
      if (std::optional<Side> s = preferred_side(CodecType(t), number)) given[index(*s)] = true;
    }
  }
  std::string set_marks[256];
  for (unsigned v = 0; v < 256; ++v) set_marks[v] = marks(v);
  for (CodecType t : {HR_AMR, FR_AMR, UMTS_AMR, UMTS_AMR_2, OHR_AMR, GSM_EFR, GSM_FR, GSM_HR}) {
    for (unsigned acs = 0; acs < 256; ++acs) {
      for (unsigned scs = 0; scs < 256; ++scs) {
        for (int macs = 0; macs <= 9; ++macs) {
          for (char om : {'y', 'n'}) {
            Side s{t};
            if (apply_explicit_config(s, set_marks[acs], set_marks[scs], macs, om) ==
                SideCheck::ok) {
              given[index(s)] = true;
            }
          }
        }
      }
    }
  }
  return given;
}

TEST(Validate, AcceptsExactlyTheSidesLinesGive) {
  const std::vector<bool> given = sides_lines_give();
  const Side fixed = {GSM_FR};
  long accepted = 0;
  for (int t = 0; t < 12; ++t) {
    for (int acs = 0; acs < 256; ++acs) {
      for (int scs = 0; scs < 256; ++scs) {
        for (int macs = 0; macs < kMacsValues; ++macs) {
          for (int om = -1; om <= 2; ++om) {
            Side s{CodecType(t), static_cast<ModeSet>(acs), static_cast<ModeSet>(scs), macs, om};
            CaseError got = validate(s, fixed);
            bool want = given[index(s)];
            if ((got == CaseError::none) != want) {
              FAIL() << "type " << t << " ACS " << acs << " SCS " << scs << " MACS " << macs
                     << " OM " << om << ": validate gives " << static_cast<int>(got);
            }
            if (!want) {
              CaseError expected =
                  om != 0 && om != 1 ? CaseError::local_OM : CaseError::local_config;
              ASSERT_EQ(got, expected) << t << " " << acs << " " << scs << " " << macs;
            }
            accepted += want;
          }
        }
      }
    }
  }
  EXPECT_GT(accepted, 0);
  // The other side is looked at after this one, with the same rules.
  EXPECT_EQ(validate(fixed, {FR_AMR, 1, 1, 0, 0}), CaseError::distant_config);
  EXPECT_EQ(validate(fixed, {CodecType(12)}), CaseError::distant_type);
  EXPECT_EQ(validate({CodecType(-5)}, fixed), CaseError::local_type);
}

}  // namespace
}  // namespace tfo
