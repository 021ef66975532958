// SPDX-License-Identifier: MIT
#include "views/network_html.h"

#include <charconv>
#include <string>
#include <utility>

#include "tfo/codec_types.h"
#include "tfo/json.h"
#include "tfo/network_compare.h"
#include "tfo/network_read.h"
#include "tfo/network_review.h"
#include "tfo/outcome.h"
#include "tfo/text.h"
#include "views/decimal_text.h"
#include "views/html_page.h"
#include "views/network_page_assets.h"
#include "views/network_views.h"

namespace tfo {
namespace {

// The page's body: the report is drawn into <main> by the page's script
// (network_page.js) from the data block.
constexpr std::string_view kPageBody = R"page(</style>
</head>
<body class="network-page">
<main id="report"></main>
<script type="application/json" id="network">)page";

// What the page's script does after network_page.js: draws the embedded data.
constexpr std::string_view kPageStart = R"script((function () {
  'use strict';
  const N = JSON.parse(document.getElementById('network').textContent);
  document.title = N.heading;
  tfoNetwork.draw(document.getElementById('report'), N, 1);
  document.body.dataset.ready = '1';
})();
)script";

void append_number(std::string& out, std::uint64_t n) {
  // The largest 64-bit value has 20 digits, so to_chars always has room and its error code is not
  // checked.
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// A text from outside (a label) or a fixed one, as a JSON string that can
// stand in a script element.
void append_text(std::string& out, std::string_view text, std::string& scratch) {
  scratch.clear();
  append_json_string(scratch, text);
  append_script_json(out, scratch);
}

// ,"mean_rate":R,"mean_rate_after":A in kbit/s, each null when there is none.
void append_mean_rates(std::string& b, Rate rate, Rate rate_after) {
  // Starts with a comma, so the object must already have a member. A Rate of 0 stands for no rate,
  // which is why it becomes null here and not the number 0.
  b += ",\"mean_rate\":";
  b += rate == 0 ? std::string("null") : rate_text(rate);
  b += ",\"mean_rate_after\":";
  b += rate_after == 0 ? std::string("null") : rate_text(rate_after);
}

// The data block, spilled through `out` as it grows.
void put_network_data(ViewOutput& out, std::string_view sides_file, std::string_view links_file,
                      const Network& network, const NetworkReport& report, const Plan* plan) {
  // Refers to the string inside `out`, so it can still be used after a spill. Text may already
  // have left the buffer by then, so the code below only appends and never goes back to change
  // what it wrote.
  std::string& b = out.text;
  std::string scratch;
  b += "{\"heading\":";
  std::string heading = "network: ";
  heading.append(sides_file).append(", ").append(links_file);
  append_text(b, heading, scratch);
  b += ",\"kinds\":";
  // Built in `scratch` because append_json_outcome_kinds does not escape for a script element;
  // append_script_json then does so for the whole array at once. The clear removes the heading
  // that append_text left there.
  scratch.clear();
  append_json_outcome_kinds(scratch);
  append_script_json(b, scratch);
  scratch.clear();
  b += ",\"verdicts\":[";
  // Every verdict is listed in the order of its value, whether or not a link has it, so the
  // verdict number stored with a link is its index in this array.
  for (int v = 0; v < kVerdictCount; ++v) {
    if (v != 0) b += ',';
    b += "{\"name\":";
    append_text(b, verdict_name(static_cast<Verdict>(v)), scratch);
    b += ",\"text\":";
    // Only the line feeds at the end go; those inside a text stay and are escaped as \n. The
    // verdict texts hold no bells, so there are none to strip.
    std::string_view text = verdict_text(static_cast<Verdict>(v));
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    append_text(b, text, scratch);
    b += '}';
  }
  b += "],\"labels\":[";
  // Labels and types follow the order of network.sides, because the links name their two sides by
  // index into it. Leaving out or sorting entries in one of these arrays would attach links to the
  // wrong sides.
  for (std::size_t s = 0; s < network.sides.size(); ++s) {
    if (s != 0) b += ',';
    append_text(b, network.sides[s].label, scratch);
    // Called after a whole element, in the loops that grow with the network, to keep the buffer
    // from holding the entire page.
    out.spill_if_full();
  }
  b += "],\"types\":[";
  for (std::size_t s = 0; s < network.sides.size(); ++s) {
    if (s != 0) b += ',';
    // The type name is quoted by hand and not escaped, unlike the labels, so it has to stay a
    // plain fixed name.
    b += '"';
    b += bare_type_name(network.sides[s].side.type);
    b += '"';
  }
  // Each link as five numbers: local, distant, calls, kind, verdict.
  b += "],\"links\":[";
  // One flat array without a bracket for each link, which keeps the page small: link i takes the
  // elements 5i to 5i + 4, so the third link (i = 2) starts at element 10. A number added or
  // removed here shifts every later link for the script that reads them.
  for (std::size_t i = 0; i < report.links.size(); ++i) {
    const LinkResult& l = report.links[i];
    if (i != 0) b += ',';
    append_number(b, l.local);
    b += ',';
    append_number(b, l.distant);
    b += ',';
    b += calls_text(l.calls);
    b += ',';
    append_number(b, static_cast<std::uint64_t>(l.kind));
    b += ',';
    append_number(b, static_cast<std::uint64_t>(l.decision.verdict));
    out.spill_if_full();
  }
  // Each link's rate and rate after the optimisation, in kbit/s, 0 for none.
  b += "],\"rates\":[";
  // Runs parallel to "links" with two numbers for each, so link i has its rates at 2i and 2i + 1.
  for (std::size_t i = 0; i < report.links.size(); ++i) {
    const LinkResult& l = report.links[i];
    if (i != 0) b += ',';
    // A link without a rate still writes two zeros, or the pairs after it would move out of step
    // with their links. Its rate_after is not looked at.
    if (l.rate == 0) {
      b += "0,0";
    } else {
      append_rate_text(b, l.rate);
      b += ',';
      append_rate_text(b, l.rate_after);
    }
    out.spill_if_full();
  }
  b += "],\"totals\":{\"links\":";
  append_number(b, report.total_links);
  b += ",\"calls\":";
  b += calls_text(report.total_calls);
  b += ",\"immediate\":";
  b += calls_text(report.immediate_calls);
  append_mean_rates(b, report.mean_rate, report.mean_rate_after);
  b += ",\"kinds\":[";
  // In the order of the enumerators, like the top-level "kinds" array, so the same index finds a
  // kind's letter and meaning there and its totals here.
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    const KindTotal& t = report.kinds[static_cast<std::size_t>(k)];
    if (k != 0) b += ',';
    b += "{\"links\":";
    append_number(b, t.links);
    b += ",\"calls\":";
    b += calls_text(t.calls);
    b += ",\"share\":";
    // Written with at most six decimals and a point whatever the locale: a third becomes 0.333333
    // and a whole becomes 1. A decimal comma would break the JSON.
    b += share_number(t.share);
    append_mean_rates(b, t.mean_rate, t.mean_rate_after);
    b += '}';
  }
  // Each unit as eight numbers: links, calls, calls of each kind, calls not immediate.
  b += "]},\"units\":[";
  // Flat like "links", with a stride that depends on the number of kinds: links and calls, then
  // five counts by kind, then the calls not immediate make eight. Another kind would widen it to
  // nine.
  for (std::size_t s = 0; s < report.units.size(); ++s) {
    const UnitTotal& u = report.units[s];
    if (s != 0) b += ',';
    append_number(b, u.links);
    b += ',';
    b += calls_text(u.calls);
    for (Calls c : u.calls_by_kind) {
      b += ',';
      b += calls_text(c);
    }
    b += ',';
    b += calls_text(u.calls_not_immediate);
    out.spill_if_full();
  }
  b += "],\"plan\":";
  // The key is written even without a plan, with null as its value, so the data has the same keys
  // either way.
  if (plan == nullptr) {
    b += "null";
  } else {
    // The curve has a point for each k from 1 to K.
    put_json_plan(out, network, *plan, plan->curve.size(), PlanJson::page);
  }
  b += '}';
}

}  // namespace

// The order of the pieces is fixed by the markup they leave open. The head ends inside the style
// element, kPageBody closes that and ends inside the data block's script element, and the data
// must follow at once. The page's script comes last, since it looks up the report and the data
// block as soon as it runs.
void put_html_network(ViewOutput& out, std::string_view sides_file, std::string_view links_file,
                      const Network& network, const NetworkReport& report, const Plan* plan) {
  std::string& b = out.text;
  append_html_page_head(b, "tfo-decide network");
  b += kNetworkPageStyle;
  b += kPageBody;
  put_network_data(out, sides_file, links_file, network, report, plan);
  // kPageStart calls tfoNetwork.draw, so it has to stand after the network page's own script.
  std::string script(kNetworkPageScript);
  script += kPageStart;
  append_html_page_script(out.text, script);
}

// Gives the same data block as put_html_network, without the page around it and in one string. The
// writer calls spill_if_full on the way, so the result is whole only as long as a default
// ViewOutput keeps its text.
std::string network_page_data(std::string_view sides_file, std::string_view links_file,
                              const Network& network, const NetworkReport& report,
                              const Plan* plan) {
  ViewOutput out;
  put_network_data(out, sides_file, links_file, network, report, plan);
  // The move is spelled out because a member of a local object is not moved implicitly on return;
  // without it the whole text would be copied.
  return std::move(out.text);
}

namespace {

// A text from outside (a label, a file name) as HTML text.
void append_html_text(std::string& out, std::string_view text) {
  // Works byte by byte, which leaves UTF-8 intact because no byte of a multi-byte character equals
  // one of these four. The single quote is not escaped, so the result fits element text and
  // attributes in double quotes.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// The text is escaped but `type` goes into the class attribute as it is, so pass a fixed class
// name such as "num". An empty `type` leaves the attribute out.
void append_cell(std::string& out, std::string_view text, std::string_view type = "") {
  out += type.empty() ? "<td>" : "<td class=\"" + std::string(type) + "\">";
  append_html_text(out, text);
  out += "</td>";
}

// The class is "k" with the enumerator's value, so kind 2 gets k2. Reordering OutcomeKind would
// change which style each kind is drawn with.
void append_kind_cell(std::string& out, OutcomeKind kind) {
  out += "<td class=\"kind\"><span class=\"swatch k";
  append_number(out, static_cast<std::uint64_t>(kind));
  out += "\">";
  out += outcome_letter(kind);
  out += "</span></td>";
}

std::string side_or_none(const std::optional<Side>& side) {
  return side ? side_file_fields(*side) : "(none)";
}

}  // namespace

// Unlike the network page, this one is written out as finished tables with no data block and no
// script, so texts from outside are escaped as HTML and not as JSON.
void put_html_comparison(ViewOutput& out, std::string_view sides_file,
                         std::string_view new_sides_file, std::string_view links_file,
                         const Network& before, const NetworkComparison& comparison) {
  std::string& b = out.text;
  std::string heading = "compare: ";
  heading.append(sides_file).append(" -> ").append(new_sides_file).append(", ").append(links_file);
  std::string title;
  // Escaped once here and then used for both the page's title and its heading, which therefore
  // take it as it is. Escaping it a second time would show the entities to the reader.
  append_html_text(title, heading);
  append_html_page_head(b, title);
  b += kNetworkPageStyle;
  b += "</style>\n</head>\n<body class=\"network-page\">\n<main class=\"network-report\">\n"
       "<header><h1>";
  b += title;
  b += "</h1>\n<p id=\"totals\">";
  // The sentence is put together in full and escaped in one go. The last noun follows the total
  // and not the number that differs: 1 of 10 gives "1 of 10 links differ", and 1 of 1 gives "1 of
  // 1 link differs".
  append_html_text(
      b, std::to_string(comparison.sides.size()) +
             (comparison.sides.size() == 1 ? " side differs, " : " sides differ, ") +
             std::to_string(comparison.links.size()) + " of " +
             std::to_string(comparison.total_links) +
             (comparison.total_links == 1 ? " link differs" : " links differ") +
             "; calls on immediate links (I, O): before " +
             calls_text(comparison.before.immediate_calls) + ", after " +
             calls_text(comparison.after.immediate_calls) + " of " +
             calls_text(comparison.total_calls) + "; mean rate of the links running TFO: before " +
             all_mean_rate_text(comparison.before.mean_rate, comparison.before.mean_rate_after,
                                comparison.before.kinds) +
             ", after " +
             all_mean_rate_text(comparison.after.mean_rate, comparison.after.mean_rate_after,
                                comparison.after.kinds));
  b += "</p></header>\n<section><h2>Calls by kind</h2>\n<table class=\"grid\"><thead><tr>"
       "<th>kind</th><th>meaning</th><th class=\"num\">links before</th>"
       "<th class=\"num\">calls before</th><th class=\"num\">mean rate before</th>"
       "<th class=\"num\">links after</th><th class=\"num\">calls after</th>"
       "<th class=\"num\">mean rate after</th></tr></thead><tbody>\n";
  // Every kind gets a row, also one with no links, so the table has the same shape for each
  // comparison.
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    b += "<tr>";
    append_kind_cell(b, OutcomeKind(k));
    append_cell(b, outcome_meaning(OutcomeKind(k)));
    // Three cells for the old configuration, then the same three for the new one, in the order of
    // the header cells above. Pointers in the list avoid copying the totals.
    for (const ConfigurationTotals* totals : {&comparison.before, &comparison.after}) {
      const KindTotal& total = totals->kinds[k];
      append_cell(b, std::to_string(total.links), "num");
      append_cell(b, calls_text(total.calls), "num");
      append_cell(b, kind_mean_rate_text(total, OutcomeKind(k)), "num");
    }
    b += "</tr>\n";
  }
  b += "</tbody></table></section>\n<section><h2>Sides that differ</h2>\n";
  if (comparison.sides.empty()) {
    b += "<p>none</p>";
  } else {
    b += "<table class=\"grid\"><thead><tr><th>side</th><th>before</th><th>after</th></tr>"
         "</thead><tbody>\n";
    for (const SideDifference& side : comparison.sides) {
      b += "<tr>";
      append_cell(b, side.label);
      append_cell(b, side_or_none(side.before));
      append_cell(b, side_or_none(side.after));
      b += "</tr>\n";
    }
    b += "</tbody></table>";
  }
  b += "</section>\n<section><h2>Links that differ</h2>\n";
  if (comparison.links.empty()) {
    b += "<p>none</p>";
  } else {
    b += "<table class=\"grid\"><thead><tr><th>local</th><th>distant</th>"
         "<th class=\"num\">calls</th><th>kind before</th><th>kind after</th>"
         "<th class=\"num\">rate before</th><th class=\"num\">rate after</th>"
         "<th>verdict before</th><th>verdict after</th></tr></thead><tbody>\n";
    std::string rate;
    for (const LinkDifference& link : comparison.links) {
      b += "<tr>";
      // The indexes in link.before count in `before`, so the labels must be looked up there. The
      // indexes in link.after are not used for this, since they belong to the other network.
      append_cell(b, before.sides[link.before.local].label);
      append_cell(b, before.sides[link.before.distant].label);
      append_cell(b, calls_text(link.before.calls), "num");
      append_kind_cell(b, link.before.kind);
      append_kind_cell(b, link.after.kind);
      for (const LinkResult* result : {&link.before, &link.after}) {
        // append_link_rate adds to what the string holds, so without the clear the second cell
        // would repeat the first rate.
        rate.clear();
        append_link_rate(rate, *result);
        append_cell(b, rate, "num");
      }
      append_cell(b, verdict_name(link.before.decision.verdict), "verdict");
      append_cell(b, verdict_name(link.after.decision.verdict), "verdict");
      b += "</tr>\n";
      // Comes after a finished row, so a long list of links does not have to fit in the buffer.
      out.spill_if_full();
    }
    b += "</tbody></table>";
  }
  // Closes the page here instead of through append_html_page_script, because there is no script to
  // add; nothing may be appended after it.
  b += "</section>\n</main>\n</body>\n</html>\n";
}

}  // namespace tfo
