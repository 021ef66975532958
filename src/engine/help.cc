// SPDX-License-Identifier: MIT
#include "engine/help.h"

#include <array>

#include "tfo/version.h"

namespace tfo {
namespace {

// Every line is filled with blanks to 69 characters.
constexpr std::string_view kHelpHead =
    "=====================================================================\n";

// The banner line, with the version the project declares.
constexpr std::string_view kBannerStart =
    "TFO Decision Algorithm; Dravelstone for Korvanest Version ";
// The fixed text takes 58 of the 69 columns, so the version may have at most 11 characters. With
// 12, the last one would land on index 69 and be silently overwritten by the line feed below; the
// build stops here instead.
static_assert(kBannerStart.size() + kVersion.size() <= 69);
// Built at compile time, because the number of blanks depends on the length of the version. A
// version of 5 characters ends at index 62, blanks fill 63 to 68, and the line feed takes index
// 69. The array holds no terminating null.
constexpr std::array<char, 70> kBannerLine = [] {
  std::array<char, 70> line{};
  std::size_t at = 0;
  for (char c : kBannerStart) line[at++] = c;
  for (char c : kVersion) line[at++] = c;
  while (at < 69) line[at++] = ' ';
  line[69] = '\n';
  return line;
}();

// These 28 lines follow the rule and the banner to make 30. No assertion checks their width, so an
// edit here must keep each line at 69 characters by hand.
constexpr std::string_view kHelpRest =
    "                                                                     \n"
    "for GSM_FR     GSM_HR      GSM_EFR                                   \n"
    "    FR_AMR     HR_AMR      OHR_AMR     UMTS_AMR_2    UMTS_AMR        \n"
    "    FR_AMR-WB  OFR_AMR-WB  OHR_AMR-WB  UMTS_AMR-WB                   \n"
    "                                                                     \n"
    "This TFO Decision Algorithm determines, if TFO can be established    \n"
    "                                        and on which Configuration.  \n"
    "                                                                     \n"
    "Several input formats are supported (l_=local and d_=distant):       \n"
    "                                                                     \n"
    "l_Type      Preferred_Config.        d_Type     Preferred_Config.    \n"
    "l_Type      Preferred_Config.        d_Type     ACS      SCS  MACS OM\n"
    "l_Type      ACS      SCS   MACS OM   d_Type     ACS      SCS  MACS OM\n"
    "                                                                     \n"
    "Preferred_Config.: 0..15 for AMR and 0..5 for AMR-WB.                \n"
    "                                                                     \n"
    "ACS and SCS: highest ... lowest mode; x: mode present, -: not present\n"
    "MACS: 1..8; OM: n or y.                                              \n"
    "                                                                     \n"
    "Please separate parameters by blanks or tabs. Valid examples are:    \n"
    "                                                                     \n"
    "GSM_EFR     1                        GSM_EFR    1                    \n"
    "FR_AMR      12                       HR_AMR     10                   \n"
    "FR_AMR      x--x-x-x xxxxxxxx 4 y    HR_AMR     ---x-x-x --xxxxxx 3 n\n"
    "UMTS_AMR    x------- xxxxxxxx 1 n    UMTS_AMR_2 x------- xxxxxxxx 1 n\n"
    "UMTS_AMR_2  1                        HR_AMR     ---x-x-x --xxxxxx 3 n\n"
    "UMTS_AMR-WB 5                        FR_AMR-WB  0                    \n"
    "=====================================================================\n";

}  // namespace

// Emits the three constant pieces in order, 30 lines of 70 bytes or 2,100 bytes for each call.
// Nothing is formatted at run time.
void print_help(Sink& sink) {
  emit(sink, kHelpHead);
  // The length is passed explicitly: a view made from the pointer alone would look for a null past
  // the end of the array.
  emit(sink, {kBannerLine.data(), kBannerLine.size()});
  emit(sink, kHelpRest);
}

}  // namespace tfo
