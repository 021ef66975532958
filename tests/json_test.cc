// SPDX-License-Identifier: MIT
// The one JSON writer: strings escaped for JSON (and valid UTF-8 whatever the
// bytes), JSON text made safe for an HTML script element, sets, sides, kinds.
#include "tfo/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tfo/decide.h"
#include "tfo/parse.h"

namespace tfo {
namespace {

struct Row {
  std::string in;
  std::string out;
};

// U+FFFD, which takes the place of each byte that is not part of valid UTF-8.
const std::string kBad = "\xef\xbf\xbd";

TEST(JsonString, EscapesQuotesBackslashesAndControls) {
  const std::vector<Row> rows = {
      {"", R"("")"},
      {"FR_AMR 12", R"("FR_AMR 12")"},
      {R"(say "x\y")", R"("say \"x\\y\"")"},
      {"a\nb\rc\td", R"("a\nb\rc\td")"},
      {std::string("\0\x01\x08\x0b\x0c\x1b\x1f", 7),
       R"("\u0000\u0001\u0008\u000b\u000c\u001b\u001f")"},
      // DEL and the characters an HTML page minds are plain JSON.
      {"\x7f <a&b> /", "\"\x7f <a&b> /\""},
      {"\xe2\x80\xa8\xe2\x80\xa9", "\"\xe2\x80\xa8\xe2\x80\xa9\""},
  };
  for (const Row& row : rows) {
    std::string out = "x";
    append_json_string(out, row.in);
    EXPECT_EQ(out, "x" + row.out) << row.in;
  }
}

TEST(JsonString, ReplacesEachByteThatIsNotValidUtf8) {
  const std::vector<Row> rows = {
      // Valid sequences of two, three and four bytes stay.
      {"\xc3\xa9\xe2\x86\x93\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf",
       "\xc3\xa9\xe2\x86\x93\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
      {"\x80", kBad},
      {"a\xbf"
       "b",
       "a" + kBad + "b"},
      {"\xfe\xff", kBad + kBad},
      {"\xf5\x80\x80\x80", kBad + kBad + kBad + kBad},
      // Overlong forms.
      {"\xc0\xaf\xc1\xbf", kBad + kBad + kBad + kBad},
      {"\xe0\x80\xaf", kBad + kBad + kBad},
      {"\xf0\x8f\xbf\xbf", kBad + kBad + kBad + kBad},
      // A surrogate, and a value above U+10FFFF.
      {"\xed\xa0\x80", kBad + kBad + kBad},
      {"\xf4\x90\x80\x80", kBad + kBad + kBad + kBad},
      // Cut short, at the end or by another character.
      {"\xe2\x86", kBad + kBad},
      {"\xe2\x86z", kBad + kBad + "z"},
      {"\xf0\x9f\x98\"", kBad + kBad + kBad + "\\\""},
      {"\xc3\n", kBad + "\\n"},
  };
  for (const Row& row : rows) {
    std::string out;
    append_json_string(out, row.in);
    EXPECT_EQ(out, "\"" + row.out + "\"") << row.in;
  }
}

TEST(ScriptJson, KeepsNoMarkupLineSeparatorOrInvalidUtf8) {
  const std::vector<Row> rows = {
      {R"({"label":"</script><script>x</script>"})",
       R"({"label":"\u003c/script\u003e\u003cscript\u003ex\u003c/script\u003e"})"},
      {R"(["<!--","a&b"])", R"(["\u003c!--","a\u0026b"])"},
      {"[\"a\xe2\x80\xa8"
       "b\xe2\x80\xa9"
       "c\"]",
       R"(["a\u2028b\u2029c"])"},
      // Other characters of the same lead bytes stay; the escapes already in
      // the text are left as they are.
      {"[\"\xe2\x80\xa6\xe2\x86\x93\"]", "[\"\xe2\x80\xa6\xe2\x86\x93\"]"},
      {R"(["a\"<\\","\n\u0001"])", R"(["a\"\u003c\\","\n\u0001"])"},
      {R"({"a":[1,2.5,true,null]})", R"({"a":[1,2.5,true,null]})"},
      // Bytes that are not UTF-8, a sequence cut short among them.
      {"[\"\xe2\x80", "[\"" + kBad + kBad},
      {"[\"\xe2\x80\"]", "[\"" + kBad + kBad + "\"]"},
      {"[\"\xff\xed\xa0\x80\"]", "[\"" + kBad + kBad + kBad + kBad + "\"]"},
  };
  for (const Row& row : rows) {
    std::string out = "x";
    append_script_json(out, row.in);
    EXPECT_EQ(out, "x" + row.out) << row.in;
  }
}

TEST(JsonValues, SetsSidesAndKinds) {
  struct SideRow {
    const char* text;
    std::string json;
  };
  const std::vector<SideRow> sides = {
      {"FR_AMR x--x-x-x xxxxxxxx 4 y",
       R"({"type":"FR_AMR","ACS":["12.2","7.40","5.90","4.75"],)"
       R"("SCS":["12.2","10.2","7.95","7.40","6.70","5.90","5.15","4.75"],"MACS":4,"OM":true})"},
      {"OFR_AMR_WB 5", R"({"type":"OFR_AMR-WB","ACS":["23.85","12.65","8.85","6.60"],)"
                       R"("SCS":["23.85","15.85","12.65","8.85","6.60"],"MACS":4,"OM":true})"},
      {"GSM_EFR 3", R"({"type":"GSM_EFR","ACS":[],"SCS":[],"MACS":1,"OM":false})"},
  };
  for (const SideRow& row : sides) {
    ParsedSide parsed = parse_side(row.text);
    ASSERT_TRUE(parsed) << row.text;
    std::string out;
    append_json_side(out, parsed.value);
    EXPECT_EQ(out, row.json) << row.text;
  }
  std::string modes;
  append_json_modes(modes, 0, false);
  append_json_modes(modes, kAmr10_2 | kAmr5_15, false);
  append_json_modes(modes, kWb15_85 | kWb6_60, true);
  EXPECT_EQ(modes, R"([]["10.2","5.15"]["15.85","6.60"])");

  std::string kinds;
  append_json_outcome_kinds(kinds);
  EXPECT_EQ(
      kinds,
      R"([{"letter":"I","name":"immediate","meaning":"immediate TFO, no change needed"},)"
      R"({"letter":"O","name":"optimised","meaning":"immediate TFO, then optimisation of the modes"},)"
      R"({"letter":"M","name":"modified","meaning":"TFO after modification of one or both sides"},)"
      R"({"letter":"R","name":"mismatch","meaning":"codec mismatch resolution first"},)"
      R"({"letter":"-","name":"impossible","meaning":"TFO not possible"}])");
}

// The members of a decision, in their order: the sets by AMR or AMR-WB mode
// names by the pair's class, the verdict text without or with its line feeds.
TEST(JsonValues, DecisionMembers) {
  const struct {
    const char* line;
    VerdictTextForm form;
    std::string json;
  } cases[] = {
      {"FR_AMR 12 HR_AMR 10", VerdictTextForm::bare,
       R"("pair_class":"amr","verdict":"immediate_FR_HR_matching","kind":"I",)"
       R"("text":"Immediate TFO on iACS; FR-HR Matching; no further optimisation",)"
       R"("iACS":["6.70","5.90","4.75"],"oACS":["6.70","5.90","4.75"],)"
       R"("cSCS":["6.70","5.90","4.75"],"cMACS":4)"},
      {"FR_AMR 12 HR_AMR 10", VerdictTextForm::printed,
       R"("pair_class":"amr","verdict":"immediate_FR_HR_matching","kind":"I",)"
       R"("text":"Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n",)"
       R"("iACS":["6.70","5.90","4.75"],"oACS":["6.70","5.90","4.75"],)"
       R"("cSCS":["6.70","5.90","4.75"],"cMACS":4)"},
      {"FR_AMR-WB 1 UMTS_AMR_WB 1", VerdictTextForm::bare,
       R"("pair_class":"wb_fixed_rate","verdict":"immediate_no_modification","kind":"I",)"
       R"("text":"Immediate TFO - no Modification necessary","iACS":["12.65","8.85","6.60"],)"
       R"("oACS":["12.65","8.85","6.60"],"cSCS":["12.65","8.85","6.60"],"cMACS":0)"},
      {"GSM_FR 1 GSM_HR 1", VerdictTextForm::bare,
       R"("pair_class":"incompatible","verdict":"not_possible","kind":"-",)"
       R"("text":"TFO is not possible","iACS":[],"oACS":[],"cSCS":[],"cMACS":0)"},
  };
  for (const auto& k : cases) {
    ParsedCase parsed = parse_case(k.line);
    ASSERT_TRUE(parsed) << k.line;
    std::string out = "{";
    append_json_decision(out, decide(parsed.value), k.form);
    EXPECT_EQ(out, "{" + k.json) << k.line;
  }
}

}  // namespace
}  // namespace tfo
