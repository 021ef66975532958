// SPDX-License-Identifier: MIT
#include "views/network_views.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tfo/json.h"
#include "tfo/outcome.h"
#include "tfo/text.h"
#include "views/decimal_text.h"
#include "views/parallel_rows.h"
#include "views/text_width.h"

namespace tfo {
namespace {

// Text is padded to terminal columns, as the text matrix pads its labels
// (views/text_width.h): a wide character takes 2, a combining mark 0, a byte
// that is no UTF-8 1.
void pad_left(std::string& b, std::string_view text, std::size_t width) {
  std::size_t w = text_width(text);
  if (w < width) b.append(width - w, ' ');
  b += text;
}

// `text`, of `w` columns, then blanks to `width` columns.
void pad_right(std::string& b, std::string_view text, std::size_t w, std::size_t width) {
  b += text;
  if (w < width) b.append(width - w, ' ');
}

void pad_right(std::string& b, std::string_view text, std::size_t width) {
  pad_right(b, text, text_width(text), width);
}

void put_letter(std::string& b, OutcomeKind kind, bool colour) {
  if (colour) b.append("\x1b[").append(kind_colour(kind)).append("m");
  b += outcome_letter(kind);
  if (colour) b += "\x1b[0m";
}

// A share as a percentage with one decimal ("81.4%").
std::string percent(double share) { return fixed_decimal(share * 100.0, 1) + "%"; }

bool is_wideband(const Decision& d) {
  return d.pair_class == PairClass::wb_fixed_rate || d.pair_class == PairClass::wb_adaptive;
}

// The set as a line writes it: x for a mode present, - for one absent, highest first.
std::string marks(ModeSet set) {
  std::string text;
  for (int bit = 7; bit >= 0; --bit) text += (set >> bit & 1) != 0 ? 'x' : '-';
  return text;
}

std::string link_name(const Network& network, std::uint32_t link) {
  const NetworkLink& l = network.links[link];
  return network.sides[l.local].label + " " + network.sides[l.distant].label;
}

}  // namespace

void put_text_network(ViewOutput& out, const Network& network, const NetworkReport& report,
                      bool colour, unsigned threads) {
  std::string& b = out.text;
  b += "network: " + std::to_string(network.sides.size()) +
       (network.sides.size() == 1 ? " side, " : " sides, ") + std::to_string(report.total_links) +
       (report.total_links == 1 ? " link, " : " links, ") + calls_text(report.total_calls) +
       " calls, " + calls_text(report.immediate_calls) + " on immediate links (I, O)\n";
  if (report.links.empty()) return;
  // Each label's columns once, not twice a link.
  std::vector<std::size_t> label_widths(network.sides.size());
  for (std::size_t i = 0; i < label_widths.size(); ++i) {
    label_widths[i] = text_width(network.sides[i].label);
  }
  // The widest label of each column and the widest calls, part by part.
  std::vector<std::array<std::size_t, 3>> widths(thread_count(threads, report.links.size()),
                                                 {5, 7, 5});  // "LOCAL", "DISTANT", "CALLS"
  run_parts(report.links.size(), static_cast<unsigned>(widths.size()),
            [&](std::size_t begin, std::size_t end, unsigned t) {
              std::array<std::size_t, 3>& w = widths[t];
              for (std::size_t i = begin; i < end; ++i) {
                const LinkResult& link = report.links[i];
                w[0] = std::max(w[0], label_widths[link.local]);
                w[1] = std::max(w[1], label_widths[link.distant]);
                w[2] = std::max(w[2], calls_text(link.calls).size());
              }
            });
  std::size_t local_width = 0;
  std::size_t distant_width = 0;
  std::size_t calls_width = 0;
  for (const std::array<std::size_t, 3>& w : widths) {
    local_width = std::max(local_width, w[0]);
    distant_width = std::max(distant_width, w[1]);
    calls_width = std::max(calls_width, w[2]);
  }
  b += '\n';
  pad_right(b, "LOCAL", local_width + 2);
  pad_right(b, "DISTANT", distant_width + 2);
  pad_left(b, "CALLS", calls_width);
  b += "  KIND  VERDICT\n";
  put_rows(out, report.links.size(), threads, [&](std::string& row, std::size_t i) {
    const LinkResult& link = report.links[i];
    pad_right(row, network.sides[link.local].label, label_widths[link.local], local_width + 2);
    pad_right(row, network.sides[link.distant].label, label_widths[link.distant],
              distant_width + 2);
    pad_left(row, calls_text(link.calls), calls_width);
    row += "  ";
    put_letter(row, link.kind, colour);
    row += "     ";
    row += verdict_name(link.decision.verdict);
    row += '\n';
  });
  std::size_t meaning_width = 12;  // "links in all"
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    meaning_width = std::max(meaning_width, outcome_meaning(OutcomeKind(k)).size());
  }
  std::string all_links = std::to_string(report.total_links);
  std::string all_calls = calls_text(report.total_calls);
  std::size_t links_width = std::max<std::size_t>(5, all_links.size());
  std::size_t kind_calls_width = std::max<std::size_t>(5, all_calls.size());
  b += '\n';
  b += "KIND  ";
  pad_right(b, "MEANING", meaning_width);
  b += "  ";
  pad_left(b, "LINKS", links_width);
  b += "  ";
  pad_left(b, "CALLS", kind_calls_width);
  b += "   SHARE\n";
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    const KindTotal& total = report.kinds[k];
    put_letter(b, OutcomeKind(k), colour);
    b += "     ";
    pad_right(b, outcome_meaning(OutcomeKind(k)), meaning_width);
    b += "  ";
    pad_left(b, std::to_string(total.links), links_width);
    b += "  ";
    pad_left(b, calls_text(total.calls), kind_calls_width);
    b += "  ";
    pad_left(b, percent(total.share), 6);
    b += '\n';
  }
  b += "      ";
  pad_right(b, "links in all", meaning_width);
  b += "  ";
  pad_left(b, all_links, links_width);
  b += "  ";
  pad_left(b, all_calls, kind_calls_width);
  b += "  ";
  pad_left(b, percent(report.total_calls == 0 ? 0.0 : 1.0), 6);
  b += '\n';
  if (report.top_units.empty()) return;
  std::size_t unit_width = 4;  // "UNIT"
  for (std::uint32_t u : report.top_units) {
    unit_width = std::max(unit_width, text_width(network.sides[u].label));
  }
  b += "\nunits with the most calls on links that are not immediate:\n";
  pad_right(b, "UNIT", unit_width + 2);
  b += "CALLS NOT IMMEDIATE  ";
  b += "CALLS IN ALL  LINKS\n";
  for (std::uint32_t u : report.top_units) {
    const UnitTotal& unit = report.units[u];
    pad_right(b, network.sides[u].label, unit_width + 2);
    pad_left(b, calls_text(unit.calls_not_immediate), 19);  // "CALLS NOT IMMEDIATE"
    b += "  ";
    pad_left(b, calls_text(unit.calls), 12);
    b += "  ";
    pad_left(b, std::to_string(unit.links), 5);
    b += '\n';
  }
}

void put_json_network(ViewOutput& out, const Network& network, const NetworkReport& report,
                      unsigned threads) {
  std::string& b = out.text;
  // Each label, verdict and pair class as a JSON string once, not once a link.
  std::vector<std::string> labels(network.sides.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    append_json_string(labels[i], network.sides[i].label);
  }
  std::array<std::string, kVerdictCount> verdicts;
  for (int v = 0; v < kVerdictCount; ++v) append_json_string(verdicts[v], verdict_name(Verdict(v)));
  constexpr int kPairClasses = 8;
  std::array<std::string, kPairClasses> pair_classes;
  for (int c = 0; c < kPairClasses; ++c) {
    append_json_string(pair_classes[c], pair_class_name(PairClass(c)));
  }
  put_rows(out, report.links.size(), threads, [&](std::string& row, std::size_t i) {
    const LinkResult& link = report.links[i];
    const Decision& d = link.decision;
    bool wideband = is_wideband(d);
    row += "{\"local\":";
    row += labels[link.local];
    row += ",\"distant\":";
    row += labels[link.distant];
    row += ",\"calls\":";
    row += calls_text(link.calls);
    row += ",\"kind\":\"";
    row += outcome_letter(link.kind);
    row += "\",\"verdict\":";
    auto verdict = static_cast<std::size_t>(d.verdict);
    if (verdict < verdicts.size()) {
      row += verdicts[verdict];
    } else {
      append_json_string(row, verdict_name(d.verdict));
    }
    row += ",\"pair_class\":";
    auto pair_class = static_cast<std::size_t>(d.pair_class);
    if (pair_class < pair_classes.size()) {
      row += pair_classes[pair_class];
    } else {
      append_json_string(row, pair_class_name(d.pair_class));
    }
    row += ",\"iACS\":";
    append_json_modes(row, d.iACS, wideband);
    row += ",\"oACS\":";
    append_json_modes(row, d.oACS, wideband);
    row += "}\n";
  });
  b += "{\"summary\":{\"sides\":" + std::to_string(network.sides.size()) +
       ",\"links\":" + std::to_string(report.total_links) +
       ",\"calls\":" + calls_text(report.total_calls) +
       ",\"immediate_calls\":" + calls_text(report.immediate_calls) + ",\"kinds\":{";
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    const KindTotal& total = report.kinds[k];
    if (k != 0) b += ',';
    b += '"';
    b += outcome_letter(OutcomeKind(k));
    b += "\":{\"name\":";
    append_json_string(b, outcome_name(OutcomeKind(k)));
    b += ",\"links\":" + std::to_string(total.links) + ",\"calls\":" + calls_text(total.calls) +
         ",\"share\":" + share_number(total.share) + "}";
  }
  b += "},\"top_units\":[";
  for (std::size_t i = 0; i < report.top_units.size(); ++i) {
    const UnitTotal& unit = report.units[report.top_units[i]];
    if (i != 0) b += ',';
    b += "{\"label\":";
    append_json_string(b, network.sides[unit.side].label);
    b += ",\"calls_not_immediate\":" + calls_text(unit.calls_not_immediate) +
         ",\"calls\":" + calls_text(unit.calls) + ",\"links\":" + std::to_string(unit.links) +
         ",\"calls_by_kind\":{";
    for (int k = 0; k < kOutcomeKindCount; ++k) {
      if (k != 0) b += ',';
      b += '"';
      b += outcome_letter(OutcomeKind(k));
      b += "\":" + calls_text(unit.calls_by_kind[k]);
    }
    b += "}}";
  }
  b += "]}}\n";
}

void put_text_plan(ViewOutput& out, const Network& network, const Plan& plan,
                   std::size_t max_changes) {
  std::string& b = out.text;
  b += "\nplan: at most " + std::to_string(max_changes) +
       (max_changes == 1 ? " change, " : " changes, ") + std::to_string(plan.changes.size()) +
       (plan.optimal  ? " found, optimal\n"
        : plan.solver ? " found by a solver within its time limit\n"
                      : " found by a greedy search and swaps\n");
  std::size_t label_width = 0;
  for (const PlanChange& change : plan.changes) {
    label_width = std::max(label_width, text_width(change.label));
  }
  for (std::size_t i = 0; i < plan.changes.size(); ++i) {
    const PlanChange& change = plan.changes[i];
    pad_left(b, std::to_string(i + 1), 3);
    b += "  ";
    pad_right(b, change.label, label_width);
    b += "  ACS " + marks(change.before.ACS) + " -> " + marks(change.after.ACS) + "  MACS " +
         std::to_string(change.before.MACS) + " -> " + std::to_string(change.after.MACS) +
         "  gained " + calls_text(change.gained) + "  lost " + calls_text(change.lost);
    if (!change.broken.empty()) {
      // The first few links by name; --json names them all.
      constexpr std::size_t kNamed = 5;
      b += " (broken:";
      for (std::size_t j = 0; j < change.broken.size() && j < kNamed; ++j) {
        b += j == 0 ? " " : ", ";
        b += link_name(network, change.broken[j]);
      }
      if (change.broken.size() > kNamed) {
        b += " and " + std::to_string(change.broken.size() - kNamed) + " more";
      }
      b += ')';
    }
    b += '\n';
    out.spill_if_full();
  }
  b += "calls on immediate links (I, O): before " + calls_text(plan.before) + ", after " +
       calls_text(plan.after);
  if (plan.optimal) {
    b += " (optimal)\n";
  } else {
    b += ", at most " + calls_text(plan.bound) + " with any " + std::to_string(max_changes) +
         (max_changes == 1 ? " change\n" : " changes\n");
  }
}

void put_json_plan(ViewOutput& out, const Network& network, const Plan& plan,
                   std::size_t max_changes) {
  std::string& b = out.text;
  for (const PlanChange& change : plan.changes) {
    b += "{\"change\":{\"label\":";
    append_json_string(b, change.label);
    b += ",\"ACS\":";
    append_json_modes(b, change.after.ACS, false);
    b += ",\"MACS\":" + std::to_string(change.after.MACS) +
         ",\"gained\":" + calls_text(change.gained) + ",\"lost\":" + calls_text(change.lost) +
         ",\"before\":";
    append_json_side(b, change.before);
    b += ",\"after\":";
    append_json_side(b, change.after);
    b += ",\"broken\":[";
    for (std::size_t j = 0; j < change.broken.size(); ++j) {
      const NetworkLink& link = network.links[change.broken[j]];
      if (j != 0) b += ',';
      b += "{\"local\":";
      append_json_string(b, network.sides[link.local].label);
      b += ",\"distant\":";
      append_json_string(b, network.sides[link.distant].label);
      b += '}';
    }
    b += "]}}\n";
    out.spill_if_full();
  }
  b += "{\"plan\":{\"max_changes\":" + std::to_string(max_changes) +
       ",\"before\":" + calls_text(plan.before) + ",\"after\":" + calls_text(plan.after) +
       ",\"optimal\":" + (plan.optimal ? "true" : "false") +
       ",\"bound\":" + calls_text(plan.bound) + "}}\n";
}

}  // namespace tfo
