// SPDX-License-Identifier: MIT
// The preferred configurations through the real binary: every number of
// every type as the dialogue reads it, and as --list shows it.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "e2e_util.h"

namespace tfo {
namespace {

using test::Out;
using test::Result;
using test::run_tool_on;

// Every preferred configuration number of every type, as the tool reads it on
// both sides of a 4-field line. "" marks a number the type rejects.
struct Preferred {
  // One character per mode, highest mode first, "x" where the set holds it: eight for the AMR
  // types, five for the AMR-WB types. "x--x-x-x" is 12.2, 7.40, 5.90 and 4.75.
  const char* acs;
  const char* scs;  // nullptr: the same as the ACS
  // In the rows without an SCS of their own this equals the number of marks in the ACS; the rows
  // with a wider SCS have 4 and OM true.
  int macs;
  bool om;
};
// The tests look only at the empty ACS and then skip the row, so the other values here are never
// compared.
constexpr Preferred kRejectedNumber = {"", nullptr, 0, false};

// Numbers 0 to 15 of the AMR table.
const std::vector<Preferred> kAmrTable = {
    {"-------x", nullptr, 1, false}, {"x--x-x-x", nullptr, 4, false},
    {"-----x--", nullptr, 1, false}, {"----x---", nullptr, 1, false},
    {"---x----", nullptr, 1, false}, {"--x-----", nullptr, 1, false},
    {"-x------", nullptr, 1, false}, {"x-------", nullptr, 1, false},
    {"-----x-x", nullptr, 2, false}, {"----xx-x", nullptr, 3, false},
    {"---xxx-x", nullptr, 4, false}, {"---xxx-x", "xxxxxx-x", 4, true},
    {"-x--xx-x", nullptr, 4, false}, {"-x--xx-x", "xxxxxx-x", 4, true},
    {"x-x--x-x", nullptr, 4, false}, {"x-x--x-x", "xxxxxx-x", 4, true},
};

// The table of one type for the numbers 0 to 15.
std::vector<Preferred> preferred_table(const std::string& type) {
  if (type == "HR_AMR") {
    // Takes numbers 0 to 10, which all have the SCS equal to the ACS, and then corrects the rows
    // that differ for this type.
    std::vector<Preferred> t(kAmrTable.begin(), kAmrTable.begin() + 11);
    t[1] = {"---x-x-x", nullptr, 3, false};  // no 12.2 on HR_AMR
    // In the AMR table these two numbers are 10.2 alone and 12.2 alone.
    t[6] = t[7] = kRejectedNumber;
    // Every table must have 16 entries, as the tests index it by number and append the entry for
    // 16 at its end.
    t.resize(16, kRejectedNumber);
    return t;
  }
  if (type == "FR_AMR-WB" || type == "OHR_AMR-WB") {
    // Numbers 0 and 1 are the same configuration.
    std::vector<Preferred> t(2, {"--xxx", nullptr, 3, false});
    t.resize(16, kRejectedNumber);
    return t;
  }
  if (type == "OFR_AMR-WB" || type == "UMTS_AMR-WB") {
    // The numbers go in pairs with one ACS: the even one uses it as SCS too, the odd one has all
    // five modes as SCS and OM true.
    std::vector<Preferred> t = {
        {"--xxx", nullptr, 3, false}, {"--xxx", "xxxxx", 4, true},  {"-xxxx", nullptr, 4, false},
        {"-xxxx", "xxxxx", 4, true},  {"x-xxx", nullptr, 4, false}, {"x-xxx", "xxxxx", 4, true},
    };
    t.resize(16, kRejectedNumber);
    return t;
  }
  // Any other name ends up here, so a new type with a different table needs a branch above.
  return kAmrTable;
}

// Each type is one run of 18 lines, whose output is cut into answers at the prompts. A rejected
// number must leave its answer empty and add one message to standard error.
TEST(EndToEndPreferred, EveryNumberOfEveryTypeGivesItsConfiguration) {
  // Both sides of a line carry the same bad number, yet only the local side is reported.
  const std::string kNotAllowed =
      "\a\aERROR in local Codec Type: This Preferred Configuration is not allowed \n";
  for (std::string type : {"FR_AMR", "HR_AMR", "OHR_AMR", "UMTS_AMR", "UMTS_AMR_2", "FR_AMR-WB",
                           "OHR_AMR-WB", "OFR_AMR-WB", "UMTS_AMR-WB"}) {
    // A same-type pair prints the sides' sets in the report; numbers -1 and
    // 16 are rejected for every such type.
    std::vector<Preferred> table = preferred_table(type);
    // With an entry put in front for -1 and one behind for 16, number n is at index n + 1.
    table.insert(table.begin(), kRejectedNumber);
    table.push_back(kRejectedNumber);
    std::string input, err;
    for (int n = -1; n <= 16; ++n)
      input += type + " " + std::to_string(n) + " " + type + " " + std::to_string(n) + "\n";
    Result r = run_tool_on(input);
    ASSERT_EQ(r.status, 0);
    // The first prompt follows the help text. 18 lines give 19 prompts, so every answer lies
    // between two of them, the last one included.
    std::size_t at = r.out.find(test::kPromptText);
    for (int n = -1; n <= 16; ++n) {
      SCOPED_TRACE(type + " " + std::to_string(n));
      const Preferred& p = table[static_cast<std::size_t>(n + 1)];
      std::size_t next = r.out.find(test::kPromptText, at + 1);
      ASSERT_NE(next, std::string::npos);
      std::string answer =
          r.out.substr(at + test::kPromptText.size(), next - at - test::kPromptText.size());
      at = next;
      if (p.acs[0] == '\0') {
        EXPECT_EQ(answer, "");
        err += kNotAllowed;
        continue;
      }
      // Cuts off the verdict in front of the table, which differs from type to type.
      std::size_t report_at = answer.find("\n\t");
      ASSERT_NE(report_at, std::string::npos) << answer;
      std::string scs = p.scs != nullptr ? p.scs : p.acs;
      // The computed columns are left out of the comparison below.
      std::string other(scs.size(), '?');
      std::string want = test::report(
          type, type, p.macs, p.macs, p.om, p.om,
          {scs.c_str(), p.acs, other.c_str(), other.c_str(), other.c_str(), p.acs, scs.c_str()});
      // Only the header and the two sides' columns: the computed sets are
      // another test's business.
      std::string got = answer.substr(report_at);
      // The loop compares by position, which needs equal lengths and would otherwise read past the
      // shorter text.
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        bool computed_column = false;
        if (i > 0 && got[i - 1] == '\t') {
          std::size_t line_start = got.rfind('\n', i) + 1;
          int tabs = 0;
          for (std::size_t j = line_start; j < i; ++j) tabs += got[j] == '\t';
          // A row has its label, then SCS and ACS of the local side after tabs 1 and 2, the
          // computed sets after tabs 3 to 5, and ACS and SCS of the distant side after tabs 6 and
          // 7. Lines that begin with a tab are headings and are compared whole.
          computed_column = got[line_start] != '\t' && tabs >= 3 && tabs <= 5;
        }
        if (!computed_column) {
          ASSERT_EQ(got[i], want[i]) << "at byte " << i << " of\n" << got;
        }
      }
    }
    EXPECT_EQ(r.err, err) << type;
  }
  // GSM types take every number up to 15, negative ones too, and have no table.
  for (std::string type : {"GSM_EFR", "GSM_FR", "GSM_HR"}) {
    // The first line is accepted with the lowest 32-bit number and with 15; the second has a valid
    // local side, so its error names the distant one and its answer is empty.
    std::string input = type + " -2147483648 " + type + " 15\n" + type + " 0 " + type + " 16\n";
    Result r = run_tool_on(input);
    EXPECT_EQ(r.out, test::kHelpText + test::kPromptText + test::kCaseStart + "Immediate TFO\n\n" +
                         test::kPromptText + test::kPromptText + test::kBannerText);
    EXPECT_EQ(r.err,
              "\a\aERROR in distant Codec Type: This Preferred Configuration is not "
              "allowed \n");
  }
}

// The modes a set written as marks holds, highest first.
std::vector<std::string> mode_names(const std::string& marks) {
  static const char* const kAmr[] = {"12.2", "10.2", "7.95", "7.40",
                                     "6.70", "5.90", "5.15", "4.75"};
  static const char* const kWb[] = {"23.85", "15.85", "12.65", "8.85", "6.60"};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    // The length of the marks picks the list of names: "--xxx" has five and gives 12.65, 8.85 and
    // 6.60.
    if (marks[i] == 'x') names.emplace_back(marks.size() == 5 ? kWb[i] : kAmr[i]);
  }
  return names;
}

// Runs of spaces count as one, so rows can be compared without their padding. For the last word,
// end is npos, which takes the rest of the line and ends the loop.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
    std::size_t end = line.find(' ', at);
    w.push_back(line.substr(at, end - at));
    at = end;
  }
  return w;
}

// Builds the expected text rows and the expected JSON from the same table the dialogue test uses.
// An alternative spelling such as UMTS_AMR2 must print the type's usual name.
TEST(EndToEndViews, ListShowsEveryPreferredConfigurationOfEveryName) {
  // Each input name, and the type's name as the tool prints it.
  const std::vector<std::pair<std::string, std::string>> kNames = {
      {"FR_AMR", "FR_AMR"},           {"HR_AMR", "HR_AMR"},           {"OHR_AMR", "OHR_AMR"},
      {"UMTS_AMR", "UMTS_AMR"},       {"UMTS_AMR_2", "UMTS_AMR_2"},   {"UMTS_AMR2", "UMTS_AMR_2"},
      {"FR_AMR-WB", "FR_AMR-WB"},     {"FR_AMR_WB", "FR_AMR-WB"},     {"OHR_AMR-WB", "OHR_AMR-WB"},
      {"OHR_AMR_WB", "OHR_AMR-WB"},   {"OFR_AMR-WB", "OFR_AMR-WB"},   {"OFR_AMR_WB", "OFR_AMR-WB"},
      {"UMTS_AMR-WB", "UMTS_AMR-WB"}, {"UMTS_AMR_WB", "UMTS_AMR-WB"},
  };
  // A comma is due once something follows the opening bracket: "---x-x-x" becomes
  // ["7.40","5.90","4.75"].
  auto json_modes = [](const std::string& marks) {
    std::string out = "[";
    for (const std::string& name : mode_names(marks))
      out += (out.size() > 1 ? ",\"" : "\"") + name + "\"";
    return out + "]";
  };
  for (const auto& [name, type] : kNames) {
    SCOPED_TRACE(name);
    std::vector<Preferred> table = preferred_table(type);
    Result text = run_tool_on("", Out::file, {"--list", name});
    Result json = run_tool_on("", Out::file, {"--json", "--list", name});
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(text.err + json.err, "");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.out.find('\n', at)) != std::string::npos;
         at = end + 1)
      lines.push_back(text.out.substr(at, end - at));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with(type + ": ")) << lines[0];
    EXPECT_EQ(words(lines[1]), (std::vector<std::string>{"No", "ACS", "SCS", "MACS", "OM", "ACS",
                                                         "modes", "SCS", "modes"}));
    // Counted apart from n, because a rejected number has no row; HR_AMR lists nine rows for its
    // 16 numbers.
    std::size_t row = 2;
    std::string want_json = "{\"type\":\"" + type + "\",\"configurations\":[";
    for (int n = 0; n < 16; ++n) {
      const Preferred& p = table[static_cast<std::size_t>(n)];
      if (p.acs[0] == '\0') continue;
      SCOPED_TRACE(n);
      std::string scs = p.scs != nullptr ? p.scs : p.acs;
      std::vector<std::string> want = {std::to_string(n), p.acs, scs, std::to_string(p.macs),
                                       p.om ? "y" : "n"};
      for (const std::string& m : mode_names(p.acs)) want.push_back(m);
      for (const std::string& m : mode_names(scs)) want.push_back(m);
      ASSERT_LT(row, lines.size());
      EXPECT_EQ(words(lines[row]), want);
      // The columns line up under the header.
      EXPECT_EQ(lines[row].find(p.acs), lines[1].find("ACS"));
      // Searched from the right, since the same mode name may already stand in the ACS modes
      // column.
      EXPECT_EQ(lines[row].rfind(mode_names(scs).front()), lines[1].rfind("SCS modes"));
      ++row;
      // The text ends in "[" before the first object and in "}" after one, so only later objects
      // get a comma.
      if (want_json.back() == '}') want_json += ',';
      want_json += "{\"number\":" + std::to_string(n) + ",\"type\":\"" + type +
                   "\",\"ACS\":" + json_modes(p.acs) + ",\"SCS\":" + json_modes(scs) +
                   ",\"MACS\":" + std::to_string(p.macs) + ",\"OM\":" + (p.om ? "true" : "false") +
                   "}";
    }
    EXPECT_EQ(row, lines.size()) << "more rows than configurations";
    EXPECT_EQ(json.out, want_json + "]}\n");
  }
}

}  // namespace
}  // namespace tfo
