// SPDX-License-Identifier: MIT
#include "views/views_html.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tfo/json.h"
#include "tfo/outcome.h"
#include "tfo/text.h"
#include "views/html_matrix_assets.h"
#include "views/html_page.h"

namespace tfo {
namespace {

// The page's body around the two JSON blocks (its head and script:
// html_page.h). Every text from input reaches the page through the JSON
// blocks alone, and the script puts it in as text (textContent), never as
// markup.
constexpr std::string_view kPageBody = R"page(</style>
</head>
<body>
<header><h1 id="heading"></h1><p id="none" hidden></p><ul id="legend"></ul></header>
<main id="main">
<div id="grid" tabindex="0" role="grid" aria-label="matrix: arrow keys move between cells">
<div id="space"><div id="colhead" aria-hidden="true"><div id="corner"></div></div><div id="rowhead" aria-hidden="true"></div><div id="body"></div></div>
</div>
<aside id="detail" tabindex="0" aria-label="the case of the cell"></aside>
</main>
<script type="application/json" id="matrix">)page";

// Goes between the two blocks: it closes the script element that kPageBody leaves open and opens
// the second one, so it must directly follow the matrix JSON.
constexpr std::string_view kPageMiddle = R"page(</script>
<script type="application/json" id="explain">)page";

// Ends with a comma, so another member has to follow in the same object; the last call in
// html_matrix_page is followed by "om".
void append_json_field(std::string& out, std::string_view name, std::string_view text) {
  append_json_string(out, name);
  out += ':';
  append_json_string(out, text);
  out += ',';
}

}  // namespace

// Turns the steps into line indexes in `cell_lines`, which add_detail then reads. A line's index
// is its position in `step_lines`: if the first cell has lines A and B and the next B and C, their
// lists are 0,1 and 1,2.
bool HtmlMatrixDetails::add(const Explanation& explanation) {
  cell_lines.clear();
  for (const Step& step : explanation.steps) {
    std::string text = step_text(step);
    // The map copies `text` as its key, which leaves the string itself free to be moved into
    // `step_lines` below.
    auto [it, added] = line_ids.try_emplace(text, static_cast<std::uint32_t>(step_lines.size()));
    if (added) {
      // The 3 bytes are the two quotes and the comma the line takes in the JSON array.
      steps_bytes += text.size() + 3;
      step_lines.push_back(std::move(text));
    }
    cell_lines.push_back(it->second);
  }
  // The budget is checked in there, for new details only. That is enough: a new line has a new
  // index, so its cell's detail is new too.
  add_detail(explanation.decision);
  return keeps_steps;
}

HtmlMatrixDetails HtmlMatrixDetails::without_steps(const std::vector<Decision>& cells) {
  HtmlMatrixDetails details;
  // Cleared before the first add_detail, which therefore never counts bytes here. With no lines,
  // cells share a detail whenever iACS, cSCS and the band agree.
  details.keeps_steps = false;
  details.cell_detail.reserve(cells.size());
  for (const Decision& d : cells) {
    details.cell_lines.clear();
    details.add_detail(d);
  }
  return details;
}

// The detail of a cell whose step lines are `cell_lines`, kept once.
void HtmlMatrixDetails::add_detail(const Decision& d) {
  bool wideband = is_wideband(d.pair_class);
  // The band is part of the key because the same mode bits are written under other names for
  // wideband.
  key.assign({static_cast<char>(d.iACS), static_cast<char>(d.cSCS), static_cast<char>(wideband)});
  for (std::uint32_t line : cell_lines)
    key.append(reinterpret_cast<const char*>(&line), sizeof line);
  // The map's size before the insertion is the new index, and it matches the element's place in
  // `details`, since each new key appends exactly one element.
  auto [it, added] = detail_ids.try_emplace(key, static_cast<std::uint32_t>(detail_ids.size()));
  if (added) {
    std::size_t before = details.size();
    if (!details.empty()) details += ',';
    details += "{\"iACS\":";
    append_json_modes(details, d.iACS, wideband);
    details += ",\"cSCS\":";
    append_json_modes(details, d.cSCS, wideband);
    details += ",\"steps\":[";
    for (std::size_t s = 0; s < cell_lines.size(); ++s) {
      if (s != 0) details += ',';
      details += std::to_string(cell_lines[s]);
    }
    details += "]}";
    if (keeps_steps) {
      steps_bytes += details.size() - before;
      // A total equal to the budget still fits. Once cleared, the flag stays so.
      if (steps_bytes > budget) keeps_steps = false;
    }
  }
  cell_detail.push_back(it->second);
}

std::string html_matrix_page(std::string_view matrix_json, std::string_view heading,
                             const std::vector<Decision>& cells,
                             const HtmlMatrixDetails& gathered) {
  // Details whose steps went beyond their budget, or that are not of these
  // cells, give way to the cells' own without steps.
  bool whole = gathered.cell_details().size() == cells.size() &&
               (gathered.with_steps() || gathered.lines().empty());
  // `plain` is a named local because `details` may refer to it until the page is built; when
  // `gathered` is used, it is just an empty placeholder.
  HtmlMatrixDetails plain = whole ? HtmlMatrixDetails(0) : HtmlMatrixDetails::without_steps(cells);
  const HtmlMatrixDetails& details = whole ? gathered : plain;
  bool with_steps = details.with_steps();

  std::string x = "{";
  append_json_field(x, "heading", heading);
  append_json_field(x, "corner", "local \xe2\x86\x93\ndistant \xe2\x86\x92");
  append_json_field(x, "local", "local");
  append_json_field(x, "distant", "distant");
  append_json_field(x, "verdict_heading", "Verdict");
  append_json_field(x, "steps_heading", "Steps");
  append_json_field(x, "hint",
                    "Point at a cell, or click the grid and move with the arrow keys, Page Up, "
                    "Page Down, Home and End, to see the case.");
  append_json_field(x, "note",
                    with_steps ? ""
                               : "The steps are left out: this matrix has more distinct "
                                 "explanations than the page holds. tfo-decide --explain gives "
                                 "them for one case.");
  append_json_field(x, "total", std::to_string(cells.size()) + " cells in all");
  append_json_field(x, "cell_name", "{local} {row}, {distant} {column}: {meaning}");
  append_json_field(x, "none",
                    "No pair of these sides runs TFO: every cell is {letter}, {meaning}.");
  x += "\"om\":[\"no\",\"yes\"],\"steps\":";
  x += with_steps ? "true" : "false";
  x += ",\"kinds\":";
  append_json_outcome_kinds(x);
  x += ",\"verdicts\":{";
  for (int v = 0; v < kVerdictCount; ++v) {
    if (v != 0) x += ',';
    append_json_string(x, verdict_name(static_cast<Verdict>(v)));
    x += ':';
    append_json_string(x, verdict_text(static_cast<Verdict>(v)));
  }
  x += "},\"lines\":[";
  for (std::size_t i = 0; i < details.lines().size(); ++i) {
    if (i != 0) x += ',';
    append_json_string(x, details.lines()[i]);
  }
  x += "],\"details\":[";
  // Already comma separated, so only the brackets are added. The element order must stay as
  // gathered, since "cell" below refers to it by index: cells with details A, B, A give 0,1,0.
  x += details.details_json();
  x += "],\"cell\":[";
  for (std::size_t i = 0; i < details.cell_details().size(); ++i) {
    if (i != 0) x += ',';
    x += std::to_string(details.cell_details()[i]);
  }
  x += "]}";

  std::string page;
  page.reserve(kHtmlMatrixStyle.size() + kPageBody.size() + matrix_json.size() + x.size() +
               kPageCommonScript.size() + kHtmlMatrixScript.size() + 4096);
  // The order is fixed by the markup: kPageBody begins by closing the style element, so the style
  // has to come right before it.
  append_html_page_head(page, "tfo-decide matrix");
  page += kHtmlMatrixStyle;
  page += kPageBody;
  // A "</script" inside a JSON string would end the element early, so neither block is appended
  // directly.
  append_script_json(page, matrix_json);
  page += kPageMiddle;
  append_script_json(page, x);
  append_html_page_script(page, kHtmlMatrixScript);
  return page;
}

}  // namespace tfo
