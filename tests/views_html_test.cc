// SPDX-License-Identifier: MIT
// The HTML matrix's escaping of its embedded JSON, and the page without the
// steps when they exceed their budget.
#include "views/views_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tfo/decide.h"
#include "tfo/parse.h"

namespace tfo {
namespace {

TEST(HtmlMatrix, EmbeddedJsonKeepsNoMarkupOrLineSeparator) {
  struct Row {
    std::string json;
    std::string escaped;
  };
  const std::vector<Row> rows = {
      {R"({"label":"</script><script>x</script>"})",
       R"({"label":"\u003c/script\u003e\u003cscript\u003ex\u003c/script\u003e"})"},
      {R"(["<!--","a&b"])", R"(["\u003c!--","a\u0026b"])"},
      {"[\"a\xe2\x80\xa8"
       "b\xe2\x80\xa9"
       "c\"]",
       R"(["a\u2028b\u2029c"])"},
      // Other characters of the same lead bytes, and a sequence cut short, stay.
      {"[\"\xe2\x80\xa6\xe2\x86\x93\"]", "[\"\xe2\x80\xa6\xe2\x86\x93\"]"},
      {"\"\xe2\x80", "\"\xe2\x80"},
      {R"({"a":[1,2.5,true,null]})", R"({"a":[1,2.5,true,null]})"},
  };
  for (const Row& row : rows) {
    std::string out = "x";
    append_script_json(out, row.json);
    EXPECT_EQ(out, "x" + row.escaped) << row.json;
  }
}

TEST(HtmlMatrix, StepsLeftOutBeyondTheirBudget) {
  std::vector<Side> rows = {parse_case("FR_AMR 12 HR_AMR 10").value.local};
  std::vector<Side> columns = {parse_case("FR_AMR 12 HR_AMR 10").value.distant};
  std::vector<Decision> cells = {decide(rows[0], columns[0])};
  std::string json = R"({"rows":[],"columns":[],"cells":[[]],"counts":{}})";
  std::string with = html_matrix_page(json, "heading", rows, columns, cells);
  std::string without = html_matrix_page(json, "heading", rows, columns, cells, 10);
  EXPECT_NE(with.find(R"("steps":true)"), std::string::npos);
  EXPECT_NE(with.find("pair class amr"), std::string::npos);
  EXPECT_NE(without.find(R"("steps":false)"), std::string::npos);
  EXPECT_EQ(without.find("pair class amr"), std::string::npos);
  EXPECT_NE(without.find("The steps are left out"), std::string::npos);
  // The sets are kept without the steps.
  EXPECT_NE(without.find(R"({"iACS":["6.70","5.90","4.75"])"), std::string::npos);
}

}  // namespace
}  // namespace tfo
