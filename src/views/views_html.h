// SPDX-License-Identifier: MIT
// The --matrix view as one self-contained HTML page: the JSON object of the
// matrix embedded once, what each cell's tooltip shows beside it, and the
// script and style that draw the grid (html_matrix.js and html_matrix.css),
// all inline.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tfo/decide.h"
#include "tfo/types.h"

namespace tfo {

/// How many bytes of JSON a page gives the steps of its cells at most: the
/// distinct step lines, each once, and for each distinct explanation (iACS,
/// cSCS and the steps) the list of its lines. Beyond it the page leaves the
/// steps out and says so.
inline constexpr std::size_t kHtmlStepsBudget = 8'000'000;

/// The page for the matrix whose --json object is `matrix_json`, headed by
/// `heading` ("rows: local ...; columns: distant ..."). `cells` holds the
/// decisions row after row, of `rows` against `columns`. The JSON blocks go
/// in through append_script_json (tfo/json.h).
std::string html_matrix_page(std::string_view matrix_json, std::string_view heading,
                             const std::vector<Side>& rows, const std::vector<Side>& columns,
                             const std::vector<Decision>& cells,
                             std::size_t steps_budget = kHtmlStepsBudget);

}  // namespace tfo
