// SPDX-License-Identifier: MIT
// The HTML matrix page without the steps when they exceed their budget, and
// its pieces in their places. (The escaping of its JSON: json_test.cc.)
#include "views/views_html.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tfo/decide.h"
#include "tfo/explain.h"
#include "tfo/parse.h"

namespace tfo {
namespace {

// The page of the matrix as --matrix --html makes it: the details with the
// steps of every cell while they fit `budget`, else without.
std::string page(std::string_view json, const std::vector<Side>& rows,
                 const std::vector<Side>& columns, std::size_t budget = kHtmlStepsBudget) {
  std::vector<Decision> cells = decide_matrix(rows, columns, 1);
  HtmlMatrixDetails details(budget);
  explain_matrix(rows, columns, [&](const Explanation& e) { return details.add(e); });
  return html_matrix_page(json, "heading", cells, details);
}

TEST(HtmlMatrix, StepsLeftOutBeyondTheirBudget) {
  std::vector<Side> rows = {parse_case("FR_AMR 12 HR_AMR 10").value.local};
  std::vector<Side> columns = {parse_case("FR_AMR 12 HR_AMR 10").value.distant};
  std::string json = R"({"rows":[],"columns":[],"cells":[[]],"counts":{}})";
  std::string with = page(json, rows, columns);
  std::string without = page(json, rows, columns, 10);
  EXPECT_NE(with.find(R"("steps":true)"), std::string::npos);
  EXPECT_NE(with.find("pair class amr"), std::string::npos);
  EXPECT_NE(without.find(R"("steps":false)"), std::string::npos);
  EXPECT_EQ(without.find("pair class amr"), std::string::npos);
  EXPECT_NE(without.find("The steps are left out"), std::string::npos);
  // The sets are kept without the steps.
  EXPECT_NE(without.find(R"({"iACS":["6.70","5.90","4.75"])"), std::string::npos);
}

// Details beyond their budget, cut short, or of no cell show the cells
// without steps, as the details made without steps do.
TEST(HtmlMatrix, DetailsThatDoNotFitGiveWayToThePlainOnes) {
  std::vector<Side> rows = {parse_case("FR_AMR 12 HR_AMR 10").value.local,
                            parse_case("UMTS_AMR_WB 1 GSM_FR 0").value.local};
  std::vector<Side> columns = {parse_case("FR_AMR 12 HR_AMR 10").value.distant,
                               parse_case("GSM_FR 0 FR_AMR-WB 1").value.distant};
  std::vector<Decision> cells = decide_matrix(rows, columns, 1);
  std::string plain =
      html_matrix_page("{}", "heading", cells, HtmlMatrixDetails::without_steps(cells));
  EXPECT_NE(plain.find(R"("steps":false)"), std::string::npos);
  EXPECT_NE(plain.find(R"("lines":[],)"), std::string::npos);
  HtmlMatrixDetails over(10);
  HtmlMatrixDetails short_of_cells;
  std::size_t cell = 0;
  explain_matrix(rows, columns, [&](const Explanation& e) {
    over.add(e);
    if (cell++ < 2) short_of_cells.add(e);
    return true;
  });
  EXPECT_FALSE(over.with_steps());
  EXPECT_TRUE(short_of_cells.with_steps());
  EXPECT_EQ(html_matrix_page("{}", "heading", cells, over), plain);
  EXPECT_EQ(html_matrix_page("{}", "heading", cells, short_of_cells), plain);
  EXPECT_EQ(html_matrix_page("{}", "heading", cells, HtmlMatrixDetails()), plain);
}

// The source file without its licence line, as the build embeds it.
std::string embedded(const std::string& name) {
  std::ifstream file(std::string(TFO_SOURCE_DIR) + "/src/views/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  std::string bytes = text.str();
  EXPECT_NE(bytes.find("SPDX-License-Identifier: MIT"), std::string::npos) << name;
  return bytes.substr(bytes.find('\n') + 1);
}

TEST(HtmlMatrix, StyleAndScriptAreTheFilesBytes) {
  std::vector<Side> sides = {parse_case("GSM_FR 0 GSM_FR 0").value.local};
  std::string html = page("{}", sides, sides);
  std::string style = embedded("html_matrix.css");
  std::string common = embedded("page_common.js");
  std::string script = embedded("html_matrix.js");
  ASSERT_GT(style.size(), 1000u);
  ASSERT_GT(script.size(), 1000u);
  ASSERT_GT(common.size(), 500u);
  EXPECT_NE(
      html.find("<title>tfo-decide matrix</title>\n<style>\n" + style + "</style>\n</head>\n"),
      std::string::npos);
  EXPECT_TRUE(
      html.ends_with("</script>\n<script>\n" + common + script + "</script>\n</body>\n</html>\n"));
}

}  // namespace
}  // namespace tfo
