// SPDX-License-Identifier: MIT
// The network's report (and plan) as one self-contained HTML page: the data
// embedded once as JSON, the script and style that draw it (network_page.js
// and network_page.css), all inline.
#pragma once

#include <string_view>

#include "tfo/network.h"
#include "tfo/network_compare.h"
#include "views/views.h"

namespace tfo {

/// Writes the page through `out`, spilling as it goes: the share of calls by
/// kind as a stacked bar, the links as a table that sorts and filters, the
/// units with their calls by kind and, when `plan` is given, its changes.
/// The page is headed "network: SIDES_FILE, LINKS_FILE". Its data is
/// network_page_data's object (tfo/network_review.h) in a JSON block, which the
/// script (network_page.js) draws: labels reach the page inside that block
/// alone, and the script sets them as text.
void put_html_network(ViewOutput& out, std::string_view sides_file, std::string_view links_file,
                      const Network& network, const NetworkReport& report, const Plan* plan);

/// Two configurations compared as one page without a script, in the
/// network page's style, headed "compare: SIDES -> NEW_SIDES, LINKS": the
/// counts, the calls on immediate links and the mean rate of the links
/// running TFO before and after, the links, calls and mean rate of each kind
/// before and after, the sides that differ and the links whose outcome
/// differs (kind, rate and verdict old and new, the rates as the text
/// report's RATE column shows them). Labels and file names are escaped as
/// HTML text.
void put_html_comparison(ViewOutput& out, std::string_view sides_file,
                         std::string_view new_sides_file, std::string_view links_file,
                         const Network& before, const NetworkComparison& comparison);

}  // namespace tfo
