// SPDX-License-Identifier: MIT
// The --matrix view as one self-contained HTML page: the JSON object of the
// matrix embedded once, what each cell's tooltip shows beside it, and the
// script and style that draw the grid (html_matrix.js and html_matrix.css),
// all inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tfo/decide.h"
#include "tfo/explain.h"
#include "tfo/types.h"

namespace tfo {

/// How many bytes of JSON a page gives the steps of its cells at most: the
/// distinct step lines, each once, and for each distinct explanation (iACS,
/// cSCS and the steps) the list of its lines. Beyond it the page leaves the
/// steps out and says so.
inline constexpr std::size_t kHtmlStepsBudget = 8'000'000;

/// What the page's cells show beside their verdicts, gathered cell after
/// cell: the distinct lines of the steps and the distinct details (iACS,
/// cSCS and the steps), each kept once with an index.
class HtmlMatrixDetails {
 public:
  /// Details with the steps, as long as they take at most `budget` bytes.
  explicit HtmlMatrixDetails(std::size_t budget = kHtmlStepsBudget) : budget(budget) {}

  /// Takes the next cell, row after row, by its explanation (tfo::explain).
  /// False once the steps take more than the budget: the page then shows
  /// no steps, and the cells after it need not be taken.
  bool add(const Explanation& explanation);

  /// The details of every cell of `cells`, without steps.
  static HtmlMatrixDetails without_steps(const std::vector<Decision>& cells);

  bool with_steps() const { return keeps_steps; }
  const std::vector<std::string>& lines() const { return step_lines; }
  /// The details as the elements of a JSON array, comma separated.
  const std::string& details_json() const { return details; }
  /// Each cell's detail, row after row.
  const std::vector<std::uint32_t>& cell_details() const { return cell_detail; }

 private:
  void add_detail(const Decision& d);

  std::size_t budget;
  bool keeps_steps = true;
  std::vector<std::string> step_lines;
  std::unordered_map<std::string, std::uint32_t> line_ids;
  std::string details;
  std::unordered_map<std::string, std::uint32_t> detail_ids;
  std::vector<std::uint32_t> cell_detail;
  std::size_t steps_bytes = 0;
  std::string key;                        // the detail being added
  std::vector<std::uint32_t> cell_lines;  // its lines
};

/// The page for the matrix whose --json object is `matrix_json`, headed by
/// `heading` ("rows: local ...; columns: distant ..."). `cells` holds the
/// decisions row after row, `details` what each of them shows, with the steps.
/// Details that took more than their budget, or not one detail for each
/// cell, give way to those of `cells` without steps, and the page says so.
/// The JSON blocks go in through append_script_json (tfo/json.h).
std::string html_matrix_page(std::string_view matrix_json, std::string_view heading,
                             const std::vector<Decision>& cells, const HtmlMatrixDetails& details);

}  // namespace tfo
