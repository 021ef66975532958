// SPDX-License-Identifier: MIT
// File operands through the real binary: read in order, "-" for standard
// input, each file's last line ended at its end, missing files and
// directories reported after the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_util.h"

namespace tfo {
namespace {

using test::CommandLineCase;
using test::EndToEndCommandLine;
using test::fr12_hr10_answer;
using test::kFr12Hr10;
using test::kGsmAnswer;

std::vector<CommandLineCase> file_cases() {
  const std::string& H = test::kHelpText;
  const std::string& P = test::kPromptText;
  const std::string& B = test::kBannerText;
  return {
      // File operands, read in order, "-" for standard input.
      {"files_and_standard_input_in_order",
       {"@0", "-", "@1"},
       {"GSM_FR 1 GSM_FR 1\n", "e\n"},
       kFr12Hr10 + "\n",
       H + P + kGsmAnswer + P + fr12_hr10_answer() + P + " OK exit now\n" + B,
       "",
       0},
      // Joined, the two files would make one case; each ends its line instead.
      {"last_line_of_a_file_ends_at_its_end",
       {"@0", "@1"},
       {"GSM_FR 1 GSM_FR", "1\n"},
       "",
       H + P + P + P + B,
       "\a\aERROR! This combination of parameters is not supported by this program\n"
       "\a\aERROR! This combination of parameters is not supported by this program\n",
       0},
      {"missing_file_reported_after_the_others",
       {"/nonexistent/cases", "@0"},
       {"GSM_FR 1 GSM_FR 1\n"},
       "",
       H + P + kGsmAnswer + P + B,
       "tfo-decide: /nonexistent/cases: No such file or directory\n",
       2},
      {"directory_operand",
       {"/", "-"},
       {},
       "GSM_FR 1 GSM_FR 1\n",
       H + P + kGsmAnswer + P + B,
       "tfo-decide: /: Is a directory\n",
       2},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEndCommandLine, testing::ValuesIn(file_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tfo
