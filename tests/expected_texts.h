// SPDX-License-Identifier: MIT
// The fixed texts of the dialogue, written out independently of the program,
// and a builder for the expected report of a case.
#pragma once

#include <string>

namespace tfo::test {

// The blanks at the line ends belong to the text and pad it to the width of the rulers, so an
// editor that trims them changes what is expected.
inline const std::string kHelpText =
    "=====================================================================\n"
    "TFO Decision Algorithm; Dravelstone for Korvanest Version 6.3.0      \n"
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

// The first line is not empty: it holds one blank before its line feed.
inline const std::string kPromptText = " \nYour input, please; (e=exit h=help ;=comment):\n\n";
// It ends after the arrow without a line feed, so whatever is printed next continues on that line.
inline const std::string kCaseStart =
    "--------------------------------------------------------------------- \n==> ";
inline const std::string kBannerText =
    "===========================================================================\n"
    "Exiting TFO Dravelstone                                                    \n"
    "===========================================================================\n";
inline const std::string kExitText = " OK exit now\n";

// Two bell characters come before the visible text and count in a comparison.
inline const std::string kNotSupported =
    "\a\aERROR! This combination of parameters is not supported by this program\n";

/// The expected report: names padded to 11, then the seven sets (l_SCS, l_ACS,
/// iACS, oACS, cSCS, d_ACS, d_SCS) each written highest mode first, 8 marks for
/// the AMR table or 5 for the AMR-WB table.
inline std::string report(const std::string& l, const std::string& d, int l_macs, int d_macs,
                          bool l_om, bool d_om, const char* const (&sets)[7]) {
  // Resizing fills a short name with blanks and would cut a long one. UMTS_AMR-WB has exactly 11
  // characters and stays whole; FR_AMR gets five blanks.
  auto pad = [](std::string n) {
    n.resize(11, ' ');
    return n;
  };
  std::string s = "\n\t" + pad(l) + "\t\t\t\t" + pad(d) + "\n";
  s += "\tMACS = " + std::to_string(l_macs) + "\t\t\t\tMACS = " + std::to_string(d_macs) + "\n";
  s += std::string("\tOM   = ") + (l_om ? "yes" : "no") +
       "\t\t\t\tOM   = " + (d_om ? "yes" : "no") + "\n";
  // The titles mirror the order of the sets: the local side on the left, the distant side on the
  // right, the common sets between them.
  s += "\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n";
  static const char* const amr[] = {"12.2", "10.2", "7.95", "7.40", "6.70", "5.90", "5.15", "4.75"};
  // The leading blank of the two lowest labels lines up their decimal points with the labels
  // above.
  static const char* const wb[] = {"23.85", "15.85", "12.65", " 8.85", " 6.60"};
  // The first set alone decides the number of rows, so all seven must have its length; a shorter
  // one would be read past its end.
  std::size_t rows = std::string(sets[0]).size();
  for (std::size_t row = 0; row < rows; ++row) {
    // Eight rows pick the AMR labels and any other number the AMR-WB ones, which is right for five
    // rows only. With eight marks, row 3 starts with 7.40 and then shows the fourth mark of each
    // set.
    s += rows == 8 ? amr[row] : wb[row];
    for (const char* set : sets) {
      s += '\t';
      s += set[row];
    }
    s += '\n';
  }
  return s;
}

}  // namespace tfo::test
