// SPDX-License-Identifier: MIT
#include "views/views_html.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tfo/explain.h"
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

constexpr std::string_view kPageMiddle = R"page(</script>
<script type="application/json" id="explain">)page";

void append_json_field(std::string& out, std::string_view name, std::string_view text) {
  append_json_string(out, name);
  out += ':';
  append_json_string(out, text);
  out += ',';
}

// The distinct lines of the steps, and the distinct details of the cells
// (iACS, cSCS and the steps), each kept once with an index.
struct Details {
  std::vector<std::string> lines;
  std::unordered_map<std::string, std::uint32_t> line_ids;
  std::string details_json;  // the array's elements, comma separated
  std::unordered_map<std::string, std::uint32_t> detail_ids;
  std::vector<std::uint32_t> cell_detail;
  std::size_t steps_bytes = 0;
};

// Fills `out` for every cell; with `with_steps`, false when the steps would
// take more than `budget` bytes.
bool collect_details(Details& out, const std::vector<Side>& rows, const std::vector<Side>& columns,
                     const std::vector<Decision>& cells, bool with_steps, std::size_t budget) {
  out = Details{};
  out.cell_detail.reserve(cells.size());
  std::string key;
  std::vector<std::uint32_t> steps;
  std::size_t i = 0;
  for (const Side& local : rows) {
    for (const Side& distant : columns) {
      const Decision& d = cells[i++];
      key.assign({static_cast<char>(d.iACS), static_cast<char>(d.cSCS),
                  static_cast<char>(is_wideband(d.pair_class))});
      steps.clear();
      if (with_steps) {
        Explanation e = explain(local, distant);
        for (const Step& step : e.steps) {
          std::string text = step_text(step);
          auto [it, added] =
              out.line_ids.try_emplace(text, static_cast<std::uint32_t>(out.lines.size()));
          if (added) {
            out.steps_bytes += text.size() + 3;
            out.lines.push_back(std::move(text));
          }
          steps.push_back(it->second);
          key.append(reinterpret_cast<const char*>(&it->second), sizeof it->second);
        }
      }
      auto [it, added] =
          out.detail_ids.try_emplace(key, static_cast<std::uint32_t>(out.detail_ids.size()));
      if (added) {
        std::size_t before = out.details_json.size();
        if (!out.details_json.empty()) out.details_json += ',';
        out.details_json += "{\"iACS\":";
        append_json_modes(out.details_json, d.iACS, is_wideband(d.pair_class));
        out.details_json += ",\"cSCS\":";
        append_json_modes(out.details_json, d.cSCS, is_wideband(d.pair_class));
        out.details_json += ",\"steps\":[";
        for (std::size_t s = 0; s < steps.size(); ++s) {
          if (s != 0) out.details_json += ',';
          out.details_json += std::to_string(steps[s]);
        }
        out.details_json += "]}";
        if (with_steps) out.steps_bytes += out.details_json.size() - before;
        if (with_steps && out.steps_bytes > budget) return false;
      }
      out.cell_detail.push_back(it->second);
    }
  }
  return true;
}

}  // namespace

std::string html_matrix_page(std::string_view matrix_json, std::string_view heading,
                             const std::vector<Side>& rows, const std::vector<Side>& columns,
                             const std::vector<Decision>& cells, std::size_t steps_budget) {
  Details details;
  bool with_steps = collect_details(details, rows, columns, cells, true, steps_budget);
  if (!with_steps) collect_details(details, rows, columns, cells, false, steps_budget);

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
  for (std::size_t i = 0; i < details.lines.size(); ++i) {
    if (i != 0) x += ',';
    append_json_string(x, details.lines[i]);
  }
  x += "],\"details\":[";
  x += details.details_json;
  x += "],\"cell\":[";
  for (std::size_t i = 0; i < details.cell_detail.size(); ++i) {
    if (i != 0) x += ',';
    x += std::to_string(details.cell_detail[i]);
  }
  x += "]}";

  std::string page;
  page.reserve(kHtmlMatrixStyle.size() + kPageBody.size() + matrix_json.size() + x.size() +
               kPageCommonScript.size() + kHtmlMatrixScript.size() + 4096);
  append_html_page_head(page, "tfo-decide matrix");
  page += kHtmlMatrixStyle;
  page += kPageBody;
  append_script_json(page, matrix_json);
  page += kPageMiddle;
  append_script_json(page, x);
  append_html_page_script(page, kHtmlMatrixScript);
  return page;
}

}  // namespace tfo
