// SPDX-License-Identifier: MIT
#include "views/network_views.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "model/threads.h"
#include "report/text_width.h"
#include "tfo/json.h"
#include "tfo/network_read.h"
#include "tfo/network_review.h"
#include "tfo/outcome.h"
#include "tfo/text.h"
#include "views/decimal_text.h"
#include "views/parallel_rows.h"

namespace tfo {
namespace {

// The number of mode sets: every value of a ModeSet.
constexpr std::size_t kModeSets = std::size_t{std::numeric_limits<ModeSet>::max()} + 1;

// Text is padded to terminal columns, as the text matrix pads its labels
// (report/text_width.h): a wide character takes 2, a combining mark 0. Labels
// are shown by printable_text (tfo/text.h), and their escapes are measured
// as they are shown.
void pad_left(std::string& b, std::string_view text, std::size_t width) {
  // A text already at or past the width is written whole, never cut. The test also guards the
  // subtraction, which is unsigned and would wrap to a huge count of blanks. "CALLS" in 8 columns
  // gets 3 blanks before it.
  std::size_t w = text_width(text);
  if (w < width) b.append(width - w, ' ');
  b += text;
}

// `text`, of `w` columns, then blanks to `width` columns.
void pad_right(std::string& b, std::string_view text, std::size_t w, std::size_t width) {
  // The caller hands over the columns it has already measured, so a label shown on thousands of
  // rows is not measured again for each. `w` must be the width of this very text, or the columns
  // after it shift.
  b += text;
  if (w < width) b.append(width - w, ' ');
}

// For texts whose width is not at hand, such as headers and rates: it measures, then pads as
// above.
void pad_right(std::string& b, std::string_view text, std::size_t width) {
  pad_right(b, text, text_width(text), width);
}

// The colour codes add bytes to the string but no columns on the terminal, so a letter never goes
// through pad_left or pad_right. Callers write a fixed run of blanks after it instead.
void put_letter(std::string& b, OutcomeKind kind, bool colour) {
  if (colour) b.append("\x1b[").append(kind_colour(kind)).append("m");
  b += outcome_letter(kind);
  // The colour ends right after the letter, so that it does not run on into the blanks and the
  // columns that follow.
  if (colour) b += "\x1b[0m";
}

// A share as a percentage with one decimal ("81.4%").
std::string percent(double share) { return fixed_decimal(share * 100.0, 1) + "%"; }

// `link` is an index into network.links, as the broken lists of a plan hold them. The link's two
// ends are in turn indices into network.sides.
std::string link_name(const Network& network, std::uint32_t link) {
  const NetworkLink& l = network.links[link];
  return printable_text(network.sides[l.local].label) + " " +
         printable_text(network.sides[l.distant].label);
}

// A mean rate in the summary, "-" when there is none; with the mean after
// the optimisation when `after` is set.
std::string mean_rate_text(Rate rate, Rate rate_after, bool after) {
  // Rate 0 stands for "no rate", and it decides alone: with no first rate the text is "-" whatever
  // `rate_after` holds. `rate_after` is read only when `after` is set, so callers without one may
  // pass 0.
  if (rate == 0) return "-";
  return after ? rate_text(rate) + "->" + rate_text(rate_after) : rate_text(rate);
}

// A rate as a JSON number, null when there is none.
void append_json_rate(std::string& b, Rate rate) {
  // Rate 0 means there is none, and null keeps a reader from taking it for a measured rate of
  // zero.
  if (rate == 0) {
    b += "null";
  } else {
    append_rate_text(b, rate);
  }
}

// The labels as the text shows them (control bytes escaped) and their
// columns, made once, not twice a link.
struct ShownLabels {
  // Both vectors are indexed by side, as network.sides is, so a link's `local` and `distant` pick
  // its label and its width directly.
  std::vector<std::string> text;
  std::vector<std::size_t> width;
};

// Both vectors get their full size first and are then filled by index. The width is taken from the
// escaped text, not from the raw label, because the escaped text is what fills the column.
ShownLabels shown_labels(const Network& network) {
  ShownLabels labels{std::vector<std::string>(network.sides.size()),
                     std::vector<std::size_t>(network.sides.size())};
  for (std::size_t i = 0; i < labels.width.size(); ++i) {
    labels.text[i] = printable_text(network.sides[i].label);
    labels.width[i] = text_width(labels.text[i]);
  }
  return labels;
}

// The first line: the sides, links and calls, and the calls on immediate links.
void put_network_heading(std::string& b, const Network& network, const NetworkReport& report) {
  // Calls are counted in thousandths, so a total of exactly 1000 is one call and takes the
  // singular. Sides and links are plain counts and take it at 1.
  b += "network: " + std::to_string(network.sides.size()) +
       (network.sides.size() == 1 ? " side, " : " sides, ") + std::to_string(report.total_links) +
       (report.total_links == 1 ? " link, " : " links, ") + calls_text(report.total_calls) +
       (report.total_calls == 1000 ? " call, " : " calls, ") + calls_text(report.immediate_calls) +
       " on immediate links (I, O)\n";
}

// A blank line, the header and one aligned row a link, written on `threads`
// threads.
void put_link_rows(ViewOutput& out, const NetworkReport& report, const ShownLabels& shown,
                   bool colour, unsigned threads) {
  // The header goes into the same buffer that put_rows is given afterwards, so it must be complete
  // before the rows are started.
  std::string& b = out.text;
  const std::vector<std::string>& labels = shown.text;
  const std::vector<std::size_t>& label_widths = shown.width;
  // The widest label of each column, the widest calls and rate, part by part.
  std::vector<std::array<std::size_t, 4>> widths(
      thread_count(threads, report.links.size()),
      {5, 7, 5, 4});  // "LOCAL", "DISTANT", "CALLS", "RATE"
  // The first of two passes over the links: every width must be known before a row can be written.
  // Part `t` writes to widths[t] alone, so the threads need no lock. The number of parts must be
  // the size of `widths`, or `t` would index past its end.
  run_parts(report.links.size(), static_cast<unsigned>(widths.size()),
            [&](std::size_t begin, std::size_t end, unsigned t) {
              std::array<std::size_t, 4>& w = widths[t];
              // One string serves all links of a part: clear() empties it for the next rate, so a
              // new string is not made for each link.
              std::string cell;
              for (std::size_t i = begin; i < end; ++i) {
                const LinkResult& link = report.links[i];
                w[0] = std::max(w[0], label_widths[link.local]);
                w[1] = std::max(w[1], label_widths[link.distant]);
                w[2] = std::max(w[2], calls_text(link.calls).size());
                cell.clear();
                // The rate is measured by writing it with the function the rows use. The blanks
                // after a rate are computed on the strength of that: no row's rate can be longer
                // than the width found here.
                append_link_rate(cell, link);
                w[3] = std::max(w[3], cell.size());
              }
            });
  // The parts' widths are merged into one set. Starting from 0 is enough, since each part started
  // from the header words' own widths.
  std::size_t local_width = 0;
  std::size_t distant_width = 0;
  std::size_t calls_width = 0;
  std::size_t rate_width = 0;
  for (const std::array<std::size_t, 4>& w : widths) {
    local_width = std::max(local_width, w[0]);
    distant_width = std::max(distant_width, w[1]);
    calls_width = std::max(calls_width, w[2]);
    rate_width = std::max(rate_width, w[3]);
  }
  b += '\n';
  // The gap of two blanks is counted into the width of the left-aligned columns. The right-aligned
  // CALLS column gets its gap from the "  " written after it.
  pad_right(b, "LOCAL", local_width + 2);
  pad_right(b, "DISTANT", distant_width + 2);
  pad_left(b, "CALLS", calls_width);
  b += "  KIND  ";
  pad_right(b, "RATE", rate_width + 2);
  b += "VERDICT\n";
  // The second pass. The callback appends to the `row` it is given and only reads everything else,
  // which is what lets rows be made on several threads. Keep it free of writes to captured
  // variables.
  put_rows(out, report.links.size(), threads, [&](std::string& row, std::size_t i) {
    const LinkResult& link = report.links[i];
    pad_right(row, labels[link.local], label_widths[link.local], local_width + 2);
    pad_right(row, labels[link.distant], label_widths[link.distant], distant_width + 2);
    pad_left(row, calls_text(link.calls), calls_width);
    row += "  ";
    put_letter(row, link.kind, colour);
    // One letter and 5 blanks fill the 6 columns of "KIND  " in the header.
    row += "     ";
    std::size_t rate_begin = row.size();
    append_link_rate(row, link);
    // The rate was written straight into the row, so its length is the growth since `rate_begin`.
    // With rate_width 4, a "-" is followed by 4 + 2 - 1 = 5 blanks. The subtraction is unsigned
    // and does not wrap because rate_width is the longest rate of the same links.
    row.append(rate_width + 2 - (row.size() - rate_begin), ' ');
    row += verdict_name(link.decision.verdict);
    row += '\n';
  });
}

// A blank line, then the links, calls, share and mean rate of each kind and
// of all links.
void put_kind_totals(std::string& b, const NetworkReport& report, bool colour) {
  std::size_t meaning_width = 12;  // "links in all"
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    meaning_width = std::max(meaning_width, outcome_meaning(OutcomeKind(k)).size());
  }
  // The totals are turned into text first because they both set the column widths and fill the
  // last line. The 5 is the length of "LINKS" and of "CALLS".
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
  b += "   SHARE  MEAN RATE\n";
  // One line for each kind in the order of the enumeration, including kinds without links. The
  // integer `k` is both the index into report.kinds and the value of the OutcomeKind.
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
    // Six columns hold the longest share, "100.0%". With the two blanks before it that makes 8
    // columns, as "   SHARE" has in the header.
    pad_left(b, percent(total.share), 6);
    b += "  ";
    b += kind_mean_rate_text(total, OutcomeKind(k));
    b += '\n';
  }
  // This line has no letter, so 6 blanks stand where the other lines have a letter and its 5
  // blanks.
  b += "      ";
  pad_right(b, "links in all", meaning_width);
  b += "  ";
  pad_left(b, all_links, links_width);
  b += "  ";
  pad_left(b, all_calls, kind_calls_width);
  b += "  ";
  // Without calls there is nothing to have a share of, so the line shows 0.0% and not 100.0%.
  pad_left(b, percent(report.total_calls == 0 ? 0.0 : 1.0), 6);
  b += "  ";
  b += all_mean_rate_text(report.mean_rate, report.mean_rate_after, report.kinds);
  b += '\n';
}

// The units with the most calls on links that are not immediate, after a
// blank line; nothing when no unit has such calls.
void put_top_units(std::string& b, const NetworkReport& report, const ShownLabels& shown) {
  const std::vector<std::string>& labels = shown.text;
  const std::vector<std::size_t>& label_widths = shown.width;
  if (report.top_units.empty()) return;
  std::size_t unit_width = 4;  // "UNIT"
  // The same index `u` picks the unit in report.units and its label among the sides, so the units
  // must stand in the order of network.sides. A change to that order would put wrong names on
  // these rows without any error.
  for (std::uint32_t u : report.top_units) {
    unit_width = std::max(unit_width, label_widths[u]);
  }
  b += "\nunits with the most calls on links that are not immediate:\n";
  pad_right(b, "UNIT", unit_width + 2);
  b += "CALLS NOT IMMEDIATE  ";
  b += "CALLS IN ALL  LINKS\n";
  for (std::uint32_t u : report.top_units) {
    const UnitTotal& unit = report.units[u];
    pad_right(b, labels[u], label_widths[u], unit_width + 2);
    // 19, 12 and 5 are the lengths of the header words, not measured from the data. A longer
    // number is written whole and pushes the rest of its row to the right.
    pad_left(b, calls_text(unit.calls_not_immediate), 19);  // "CALLS NOT IMMEDIATE"
    b += "  ";
    pad_left(b, calls_text(unit.calls), 12);
    b += "  ";
    pad_left(b, std::to_string(unit.links), 5);
    b += '\n';
  }
}

}  // namespace

void append_link_rate(std::string& b, const LinkResult& link) {
  // A link without a rate shows a single "-", even when its kind is optimised, so an arrow always
  // has a rate before it.
  if (link.rate == 0) {
    b += '-';
    return;
  }
  append_rate_text(b, link.rate);
  // Only an optimised link has its second rate shown: one going from 7.40 to 4.75 reads
  // "7.40->4.75". For other kinds `rate_after` is left out here, though the JSON report gives it
  // for each link.
  if (link.kind == OutcomeKind::optimised) {
    b += "->";
    append_rate_text(b, link.rate_after);
  }
}

std::string kind_mean_rate_text(const KindTotal& total, OutcomeKind kind) {
  // The arrow depends on the kind, not on whether the two means differ.
  return mean_rate_text(total.mean_rate, total.mean_rate_after, kind == OutcomeKind::optimised);
}

std::string all_mean_rate_text(Rate mean_rate, Rate mean_rate_after,
                               const std::array<KindTotal, kOutcomeKindCount>& kinds) {
  // Over all links the pair of means is shown only when the optimised kind has a mean rate of its
  // own. Without one, a single mean is given.
  return mean_rate_text(mean_rate, mean_rate_after,
                        kinds[int(OutcomeKind::optimised)].mean_rate != 0);
}

void put_text_network(ViewOutput& out, const Network& network, const NetworkReport& report,
                      bool colour, unsigned threads) {
  put_network_heading(out.text, network, report);
  // A network without links gets the heading alone, with no empty tables, and the functions below
  // can count on at least one link.
  if (report.links.empty()) return;
  // Made once here and passed to both tables that name sides, which must not outlive it: they keep
  // references into it.
  ShownLabels labels = shown_labels(network);
  put_link_rows(out, report, labels, colour, threads);
  put_kind_totals(out.text, report, colour);
  put_top_units(out.text, report, labels);
}

void put_json_network(ViewOutput& out, const Network& network, const NetworkReport& report,
                      unsigned threads) {
  std::string& b = out.text;
  // Each label, verdict and pair class as a JSON string once, not once a link.
  std::vector<std::string> labels(network.sides.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The raw label is escaped by the JSON rules. printable_text is for the terminal and is not
    // applied here, so a reader gets the label itself back.
    append_json_string(labels[i], network.sides[i].label);
  }
  std::array<std::string, kVerdictCount> verdicts;
  for (int v = 0; v < kVerdictCount; ++v) append_json_string(verdicts[v], verdict_name(Verdict(v)));
  // The table covers pair classes 0 to 7. The rows check the class against it before indexing.
  constexpr int kPairClasses = 8;
  std::array<std::string, kPairClasses> pair_classes;
  for (int c = 0; c < kPairClasses; ++c) {
    append_json_string(pair_classes[c], pair_class_name(PairClass(c)));
  }
  // Each mode set as its JSON array once, the narrowband ones then the
  // wideband ones, not twice a link (a tenth of the report's time).
  std::vector<std::string> mode_arrays(2 * kModeSets);
  // The counter is a std::size_t because it must reach kModeSets, one more than a ModeSet can
  // hold: a ModeSet counter would wrap to 0 and the loop would not end. If ModeSet has 8 bits, the
  // table has 2 * 256 = 512 strings.
  for (std::size_t set = 0; set < kModeSets; ++set) {
    append_json_modes(mode_arrays[set], static_cast<ModeSet>(set), false);
    append_json_modes(mode_arrays[kModeSets + set], static_cast<ModeSet>(set), true);
  }
  put_rows(out, report.links.size(), threads, [&](std::string& row, std::size_t i) {
    const LinkResult& link = report.links[i];
    const Decision& d = link.decision;
    // The offset of the half of `mode_arrays` to read: a wideband link with mode set 5 finds its
    // array at kModeSets + 5, a narrowband one at 5. Both sides of the link use the same half.
    std::size_t modes = is_wideband(d.pair_class) ? kModeSets : 0;
    row += "{\"local\":";
    row += labels[link.local];
    row += ",\"distant\":";
    row += labels[link.distant];
    row += ",\"calls\":";
    // Put in without quotes, so calls_text must go on giving text that is valid as a JSON number.
    row += calls_text(link.calls);
    row += ",\"kind\":\"";
    row += outcome_letter(link.kind);
    row += "\",\"verdict\":";
    auto verdict = static_cast<std::size_t>(d.verdict);
    // A verdict outside the table is written by name on the spot and does not index past the end.
    // A negative value is caught too, since the cast makes it a huge one. The pair class below is
    // handled the same way.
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
    row += mode_arrays[modes + d.iACS];
    row += ",\"oACS\":";
    row += mode_arrays[modes + d.oACS];
    row += ",\"rate\":";
    append_json_rate(row, link.rate);
    row += ",\"rate_after\":";
    append_json_rate(row, link.rate_after);
    row += "}\n";
  });
  // Each link is one JSON object on a line of its own, and the summary is the last line. A reader
  // can therefore take the output line by line, but not as one JSON document.
  b += "{\"summary\":{\"sides\":" + std::to_string(network.sides.size()) +
       ",\"links\":" + std::to_string(report.total_links) +
       ",\"calls\":" + calls_text(report.total_calls) +
       ",\"immediate_calls\":" + calls_text(report.immediate_calls) + ",\"mean_rate\":";
  append_json_rate(b, report.mean_rate);
  b += ",\"mean_rate_after\":";
  append_json_rate(b, report.mean_rate_after);
  b += ",\"kinds\":{";
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    const KindTotal& total = report.kinds[k];
    if (k != 0) b += ',';
    b += '"';
    b += outcome_letter(OutcomeKind(k));
    b += "\":{\"name\":";
    append_json_string(b, outcome_name(OutcomeKind(k)));
    b += ",\"links\":" + std::to_string(total.links) + ",\"calls\":" + calls_text(total.calls) +
         ",\"share\":" + share_number(total.share) + ",\"mean_rate\":";
    append_json_rate(b, total.mean_rate);
    b += ",\"mean_rate_after\":";
    append_json_rate(b, total.mean_rate_after);
    b += '}';
  }
  b += "},\"top_units\":[";
  for (std::size_t i = 0; i < report.top_units.size(); ++i) {
    // top_units holds indices into report.units, and the unit's own `side` leads to its label.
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
  // Closes the list of top units, the summary and the line's object.
  b += "]}}\n";
}

void put_csv_network(ViewOutput& out, const Network& network, const NetworkReport& report,
                     unsigned threads) {
  // Each label as a CSV field once, not once a link.
  std::vector<std::string> labels(network.sides.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The label goes in as it stands in the network, not in the escaped form that the text report
    // shows, so that it can be matched with the input.
    append_csv_field(labels[i], network.sides[i].label);
  }
  out.text += "local,distant,calls,kind,verdict,iACS,oACS\n";
  put_rows(out, report.links.size(), threads, [&](std::string& row, std::size_t i) {
    const LinkResult& link = report.links[i];
    const Decision& d = link.decision;
    bool wideband = is_wideband(d.pair_class);
    row += labels[link.local];
    row += ',';
    row += labels[link.distant];
    row += ',';
    row += calls_text(link.calls);
    row += ',';
    row += outcome_letter(link.kind);
    row += ',';
    // The verdict's name and the mode lists below are written without append_csv_field, so they
    // must stay free of commas, quotes and line breaks, or the columns of the row would shift.
    row += verdict_name(d.verdict);
    row += ',';
    row += mode_list(d.iACS, wideband);
    row += ',';
    row += mode_list(d.oACS, wideband);
    row += '\n';
  });
}

void put_csv_plan(ViewOutput& out, const Network& network, const Plan& plan) {
  std::string& b = out.text;
  b += "change,label,ACS before,ACS after,MACS before,MACS after,gained,lost,rate_up,rate_down,"
       "broken,step\n";
  // A step of several changes has its calls and broken links on its last row.
  for (std::size_t n = 0; n < plan.steps.size(); ++n) {
    const PlanStep& step = plan.steps[n];
    // A step is a run of plan.changes, from `first` for `count` entries. With one step of one
    // change and then one of two, the rows are numbered 1, 2, 3 and their steps 1, 2, 2. The calls
    // stand on rows 1 and 3.
    for (std::size_t i = step.first; i < step.first + step.count; ++i) {
      const PlanChange& change = plan.changes[i];
      b += std::to_string(i + 1) + ',';
      append_csv_field(b, change.label);
      b += ',' + mode_marks(change.before.ACS) + ',' + mode_marks(change.after.ACS) + ',' +
           std::to_string(change.before.MACS) + ',' + std::to_string(change.after.MACS) + ',';
      if (i + 1 == step.first + step.count) {
        b += calls_text(step.gained) + ',' + calls_text(step.lost) + ',' +
             calls_text(step.rate_up) + ',' + calls_text(step.rate_down) + ',';
        // All broken links share one field, separated by "; ". They are joined first and escaped
        // as a whole, so a comma or a quote inside a label does not split the field.
        std::string broken;
        for (std::uint32_t link : step.broken) {
          if (!broken.empty()) broken += "; ";
          const NetworkLink& l = network.links[link];
          broken += network.sides[l.local].label + " " + network.sides[l.distant].label;
        }
        append_csv_field(b, broken);
      } else {
        // Leaves five fields empty, "gained" to "broken": these four commas end the first four,
        // and the comma before the step number ends the fifth. A column added to the last row of a
        // step needs one here too.
        b += ",,,,";
      }
      b += ',' + std::to_string(n + 1) + '\n';
      // Checked after each finished row, so a long plan does not gather in memory. `b` refers to
      // out.text itself and remains valid across a spill.
      out.spill_if_full();
    }
  }
}

void put_text_plan(ViewOutput& out, const Network& network, const Plan& plan,
                   std::size_t max_changes) {
  std::string& b = out.text;
  b += "\nplan: at most " + std::to_string(max_changes) +
       (max_changes == 1 ? " change, " : " changes, ") + std::to_string(plan.changes.size()) + ' ' +
       std::string(plan_found_text(plan)) + '\n';
  std::vector<std::string> labels;
  std::size_t label_width = 0;
  for (const PlanChange& change : plan.changes) {
    // Entry `i` belongs to plan.changes[i]. All labels are measured before the first line is
    // written, since the widest one sets the column for every step.
    labels.push_back(printable_text(change.label));
    label_width = std::max(label_width, text_width(labels.back()));
  }
  // A step of several changes: its number and its calls on its first and
  // last lines, "and" ending the others.
  for (std::size_t n = 0; n < plan.steps.size(); ++n) {
    const PlanStep& step = plan.steps[n];
    for (std::size_t i = step.first; i < step.first + step.count; ++i) {
      const PlanChange& change = plan.changes[i];
      // The step's number stands on its first line. The other lines pass an empty string, which
      // pad_left turns into 3 blanks, so they line up below it.
      pad_left(b, i == step.first ? std::to_string(n + 1) : std::string(), 3);
      b += "  ";
      pad_right(b, labels[i], label_width);
      b += "  ACS " + mode_marks(change.before.ACS) + " -> " + mode_marks(change.after.ACS) +
           "  MACS " + std::to_string(change.before.MACS) + " -> " +
           std::to_string(change.after.MACS);
      // In a step of three changes the first two lines end with "and", and only the third goes on
      // to the calls. They are not split among the lines because they belong to the step as a
      // whole.
      if (i + 1 < step.first + step.count) {
        b += "  and\n";
        continue;
      }
      b += step.count > 1 ? "  together gained " : "  gained ";
      b += calls_text(step.gained) + "  lost " + calls_text(step.lost);
      if (!step.broken.empty()) {
        // The first few links by name; --json names them all.
        constexpr std::size_t kNamed = 5;
        b += " (broken:";
        for (std::size_t j = 0; j < step.broken.size() && j < kNamed; ++j) {
          b += j == 0 ? " " : ", ";
          b += link_name(network, step.broken[j]);
        }
        // With 7 broken links, five are named and " and 2 more" follows. With exactly 5 nothing is
        // added.
        if (step.broken.size() > kNamed) {
          b += " and " + std::to_string(step.broken.size() - kNamed) + " more";
        }
        b += ')';
      }
      // The calls of the links that keep TFO at another rate.
      b += "  rate up " + calls_text(step.rate_up) + " down " + calls_text(step.rate_down) + '\n';
    }
    out.spill_if_full();
  }
  b += "calls on immediate links (I, O): before " + calls_text(plan.before) + ", after " +
       calls_text(plan.after);
  // When the plan is known to be optimal, the bound would say nothing new and is left out.
  // Otherwise it tells how many calls any plan of that many changes could reach at most.
  if (plan.optimal) {
    b += " (optimal)\n";
  } else {
    b += ", at most " + calls_text(plan.bound) + " with any " + std::to_string(max_changes) +
         (max_changes == 1 ? " change\n" : " changes\n");
  }
  // These are single means, so no arrow is asked for and the 0 passed as the second rate is never
  // read. Each reads "-" when no rate exists.
  b += "mean rate of the links running TFO: before " + mean_rate_text(plan.mean_rate, 0, false) +
       ", after " + mean_rate_text(plan.mean_rate_after, 0, false) + '\n';
}

namespace {

// An empty list gives "[]", so the field is present whether or not there are links in it.
void append_indices(std::string& b, const std::vector<std::uint32_t>& list) {
  b += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i != 0) b += ',';
    b += std::to_string(list[i]);
  }
  b += ']';
}

// What a change or a step brings: "gained" to "rate_down".
template <class Counted>
void append_json_gains(std::string& b, const Counted& c) {
  // Works for a PlanChange and a PlanStep alike, which name these four fields the same. It writes
  // no comma before "gained": a caller with a field in front must write it.
  b += "\"gained\":" + calls_text(c.gained) + ",\"lost\":" + calls_text(c.lost) +
       ",\"rate_up\":" + calls_text(c.rate_up) + ",\"rate_down\":" + calls_text(c.rate_down);
}

// The page's links a change or a step makes immediate and breaks, by index.
template <class Counted>
void append_json_made_broken(std::string& b, const Counted& c) {
  // Starts with a comma, unlike append_json_gains, so it can only follow another field of the same
  // object.
  b += ",\"made\":";
  append_indices(b, c.made);
  b += ",\"broken\":";
  append_indices(b, c.broken);
}

// A change's fields that both layouts give, from "gained" to "after".
void append_json_change_effect(std::string& b, const PlanChange& change) {
  append_json_gains(b, change);
  b += ",\"before\":";
  append_json_side(b, change.before);
  b += ",\"after\":";
  append_json_side(b, change.after);
}

// The plan's totals and its curve, from "max_changes" to "curve".
void append_json_plan_totals(std::string& b, const Plan& plan, std::size_t max_changes) {
  // Writes fields without the braces around them, so that one layout can add further fields to the
  // same object and the other can close it at once.
  b += "\"max_changes\":" + std::to_string(max_changes) + ",\"before\":" + calls_text(plan.before) +
       ",\"after\":" + calls_text(plan.after) +
       ",\"optimal\":" + (plan.optimal ? "true" : "false") +
       ",\"bound\":" + calls_text(plan.bound) + ",\"mean_rate\":";
  append_json_rate(b, plan.mean_rate);
  b += ",\"mean_rate_after\":";
  append_json_rate(b, plan.mean_rate_after);
  // The std::string is needed: the literal and the chosen word are both plain character pointers,
  // which + cannot join. A proof is tested first, so "stopped" is written only for a solver that
  // was used without proving its result.
  b += std::string(",\"solver\":\"") +
       (plan.solver_proved ? "proved"
        : plan.solver      ? "stopped"
                           : "none") +
       "\",\"nodes\":" + std::to_string(plan.nodes) + ",\"curve\":[";
  for (std::size_t i = 0; i < plan.curve.size(); ++i) {
    const PlanCurvePoint& point = plan.curve[i];
    if (i != 0) b += ',';
    b += "{\"max_changes\":" + std::to_string(point.max_changes) +
         ",\"changes\":" + std::to_string(point.changes) + ",\"calls\":" + calls_text(point.calls) +
         ",\"mean_rate\":";
    append_json_rate(b, point.mean_rate);
    b += ",\"bound\":" + calls_text(point.bound) + '}';
  }
  b += ']';
}

}  // namespace

void put_json_plan(ViewOutput& out, const Network& network, const Plan& plan,
                   std::size_t max_changes, PlanJson layout) {
  std::string& b = out.text;
  // Two layouts. The page's is a single object that names sides and links by index, for data that
  // already holds them. The other, below, is one object a line with the labels written out, so
  // that each line can be read alone.
  if (layout == PlanJson::page) {
    b += '{';
    append_json_plan_totals(b, plan, max_changes);
    b += ",\"found\":";
    append_json_string(b, plan_found_text(plan));
    b += ",\"changes\":[";
    for (std::size_t c = 0; c < plan.changes.size(); ++c) {
      const PlanChange& change = plan.changes[c];
      if (c != 0) b += ',';
      b += "{\"side\":" + std::to_string(change.side) + ',';
      append_json_change_effect(b, change);
      append_json_made_broken(b, change);
      b += '}';
      // The buffer may be spilled in the middle of the object. That works because the text is only
      // ever appended to: each comma is written before the next entry, so none has to be taken
      // back.
      out.spill_if_full();
    }
    // The changes in steps: a step of several brings calls only together.
    b += "],\"steps\":[";
    for (std::size_t n = 0; n < plan.steps.size(); ++n) {
      const PlanStep& step = plan.steps[n];
      if (n != 0) b += ',';
      b += "{\"first\":" + std::to_string(step.first) + ",\"count\":" + std::to_string(step.count) +
           ',';
      append_json_gains(b, step);
      append_json_made_broken(b, step);
      b += '}';
      out.spill_if_full();
    }
    b += "]}";
    return;
  }
  // Gives each broken link by its two labels, where the page's layout gives its index. It starts
  // with a comma, so it must come after another field.
  auto append_broken = [&](const std::vector<std::uint32_t>& broken) {
    b += ",\"broken\":[";
    for (std::size_t j = 0; j < broken.size(); ++j) {
      const NetworkLink& link = network.links[broken[j]];
      if (j != 0) b += ',';
      b += "{\"local\":";
      append_json_string(b, network.sides[link.local].label);
      b += ",\"distant\":";
      append_json_string(b, network.sides[link.distant].label);
      b += '}';
    }
    b += ']';
  };
  for (std::size_t n = 0; n < plan.steps.size(); ++n) {
    const PlanStep& step = plan.steps[n];
    for (std::size_t i = step.first; i < step.first + step.count; ++i) {
      const PlanChange& change = plan.changes[i];
      b += "{\"change\":{\"label\":";
      append_json_string(b, change.label);
      b += ",\"ACS\":";
      // The change's new modes and MACS, taken from `after`. They are repeated inside the "after"
      // object that append_json_change_effect writes.
      append_json_modes(b, change.after.ACS, false);
      b += ",\"MACS\":" + std::to_string(change.after.MACS) + ',';
      append_json_change_effect(b, change);
      append_broken(change.broken);
      b += ",\"step\":" + std::to_string(n + 1) + "}}\n";
      out.spill_if_full();
    }
    // A step of one change gets no line of its own, since the change's line has said it all. For a
    // larger step the changes' lines give each change's own figures, and the step's line gives
    // those of all of them together.
    if (step.count < 2) continue;
    // A step of several changes: what they bring together.
    b += "{\"step\":{\"step\":" + std::to_string(n + 1) + ",\"labels\":[";
    for (std::size_t i = step.first; i < step.first + step.count; ++i) {
      if (i != step.first) b += ',';
      append_json_string(b, plan.changes[i].label);
    }
    b += "],";
    append_json_gains(b, step);
    append_broken(step.broken);
    b += "}}\n";
    out.spill_if_full();
  }
  b += "{\"plan\":{";
  // The totals are the last line of the plan, after all its changes and steps.
  append_json_plan_totals(b, plan, max_changes);
  b += "}}\n";
}

namespace {

// A side of a comparison as a line writes it, or "(none)" for a label the
// configuration does not have.
std::string compared_side(const std::optional<Side>& side) {
  // The text form of a missing side. The JSON comparison writes null in its place.
  return side ? side_file_fields(*side) : "(none)";
}

// ,"mean_rate":R,"mean_rate_after":R as the report's summary gives them.
void append_json_mean_rates(std::string& b, Rate mean_rate, Rate mean_rate_after) {
  // Starts with a comma, so both callers must have written a field before it.
  b += ",\"mean_rate\":";
  append_json_rate(b, mean_rate);
  b += ",\"mean_rate_after\":";
  append_json_rate(b, mean_rate_after);
}

void append_json_totals(std::string& b, const ConfigurationTotals& totals) {
  // The object for one configuration, written once for "before" and once for "after". Its kinds
  // have no "name" field, unlike those of the report's summary.
  b += "{\"immediate_calls\":" + calls_text(totals.immediate_calls);
  append_json_mean_rates(b, totals.mean_rate, totals.mean_rate_after);
  b += ",\"kinds\":{";
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    const KindTotal& total = totals.kinds[k];
    if (k != 0) b += ',';
    b += '"';
    b += outcome_letter(OutcomeKind(k));
    b += "\":{\"links\":" + std::to_string(total.links) + ",\"calls\":" + calls_text(total.calls) +
         ",\"share\":" + share_number(total.share);
    append_json_mean_rates(b, total.mean_rate, total.mean_rate_after);
    b += '}';
  }
  b += "}}";
}

// A link's outcome in one configuration, as JSON: its kind, verdict and
// rates (the fields a comparison looks at).
void append_json_outcome(std::string& b, const LinkResult& link) {
  b += "{\"kind\":\"";
  b += outcome_letter(link.kind);
  b += "\",\"verdict\":";
  append_json_string(b, verdict_name(link.decision.verdict));
  b += ",\"rate\":";
  append_json_rate(b, link.rate);
  b += ",\"rate_after\":";
  append_json_rate(b, link.rate_after);
  b += '}';
}

// A differing link's rates as the comparison's RATE column shows them:
// "7.40 -> 4.75", each as the report's RATE column.
std::string compared_rates(const LinkDifference& link) {
  // Two arrows can meet here: the one without blanks joins the two rates of an optimised link, the
  // one with blanks separates the configurations. A link that was optimised and then has no rate
  // reads "7.40->4.75 -> -".
  std::string text;
  append_link_rate(text, link.before);
  text += " -> ";
  append_link_rate(text, link.after);
  return text;
}

}  // namespace

void put_text_comparison(ViewOutput& out, const Network& before,
                         const NetworkComparison& comparison, bool colour) {
  std::string& b = out.text;
  b += "compare: " + std::to_string(comparison.sides.size()) +
       (comparison.sides.size() == 1 ? " side differs, " : " sides differ, ") +
       std::to_string(comparison.links.size()) + " of " + std::to_string(comparison.total_links) +
       (comparison.total_links == 1 ? " link differs\n" : " links differ\n");
  // Either table is left out, header and all, when nothing in it differs. The counts above and the
  // totals below are written in any case.
  if (!comparison.sides.empty()) {
    std::size_t label_width = 4;   // "SIDE"
    std::size_t before_width = 6;  // "BEFORE"
    for (const SideDifference& side : comparison.sides) {
      // Only SIDE and BEFORE are measured. AFTER is the last column and needs no padding.
      label_width = std::max(label_width, text_width(printable_text(side.label)));
      before_width = std::max(before_width, compared_side(side.before).size());
    }
    b += '\n';
    pad_right(b, "SIDE", label_width + 2);
    pad_right(b, "BEFORE", before_width + 2);
    b += "AFTER\n";
    for (const SideDifference& side : comparison.sides) {
      pad_right(b, printable_text(side.label), label_width + 2);
      pad_right(b, compared_side(side.before), before_width + 2);
      b += compared_side(side.after);
      b += '\n';
    }
  }
  if (!comparison.links.empty()) {
    std::size_t local_width = 5;    // "LOCAL"
    std::size_t distant_width = 7;  // "DISTANT"
    std::size_t calls_width = 5;    // "CALLS"
    std::size_t rate_width = 4;     // "RATE"
    for (const LinkDifference& link : comparison.links) {
      local_width =
          std::max(local_width, text_width(printable_text(before.sides[link.before.local].label)));
      distant_width = std::max(distant_width,
                               text_width(printable_text(before.sides[link.before.distant].label)));
      calls_width = std::max(calls_width, calls_text(link.before.calls).size());
      rate_width = std::max(rate_width, compared_rates(link).size());
    }
    b += '\n';
    pad_right(b, "LOCAL", local_width + 2);
    pad_right(b, "DISTANT", distant_width + 2);
    pad_left(b, "CALLS", calls_width);
    // "KIND" and 4 blanks take 8 columns, as do "X -> Y" and 2 blanks in the rows.
    b += "  KIND    ";
    pad_right(b, "RATE", rate_width + 2);
    b += "VERDICT\n";
    for (const LinkDifference& link : comparison.links) {
      pad_right(b, printable_text(before.sides[link.before.local].label), local_width + 2);
      pad_right(b, printable_text(before.sides[link.before.distant].label), distant_width + 2);
      pad_left(b, calls_text(link.before.calls), calls_width);
      b += "  ";
      put_letter(b, link.before.kind, colour);
      b += " -> ";
      put_letter(b, link.after.kind, colour);
      b += "  ";
      pad_right(b, compared_rates(link), rate_width + 2);
      b += verdict_name(link.before.decision.verdict);
      b += " -> ";
      b += verdict_name(link.after.decision.verdict);
      b += '\n';
      out.spill_if_full();
    }
  }
  // Starts from 0 because this table has no "links in all" line to make room for.
  std::size_t meaning_width = 0;
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    meaning_width = std::max(meaning_width, outcome_meaning(OutcomeKind(k)).size());
  }
  std::string all_calls = calls_text(comparison.total_calls);
  std::size_t links_width = std::max<std::size_t>(5, std::to_string(comparison.total_links).size());
  std::size_t calls_width = std::max<std::size_t>(5, all_calls.size());
  // The mean rates before, which the columns after follow.
  std::size_t rate_width = 9;  // "MEAN RATE"
  // Only the mean rates before are measured: the ones after end the line and are not padded.
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    rate_width = std::max(rate_width,
                          kind_mean_rate_text(comparison.before.kinds[k], OutcomeKind(k)).size());
  }
  b += '\n';
  b += "KIND  ";
  pad_right(b, "MEANING", meaning_width);
  // Writes the same four column names twice, once for each configuration. The second time MEAN
  // RATE is padded to width 0, which adds no blanks and so leaves none at the end of the line.
  for (std::string_view when : {"  BEFORE: ", "  AFTER: "}) {
    b += when;
    pad_left(b, "LINKS", links_width);
    b += "  ";
    pad_left(b, "CALLS", calls_width);
    b += "   SHARE  ";
    pad_right(b, "MEAN RATE", when == "  BEFORE: " ? rate_width : 0);
  }
  b += '\n';
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    put_letter(b, OutcomeKind(k), colour);
    b += "     ";
    pad_right(b, outcome_meaning(OutcomeKind(k)), meaning_width);
    for (const ConfigurationTotals* totals : {&comparison.before, &comparison.after}) {
      const KindTotal& total = totals->kinds[k];
      // The loop takes pointers, so comparing addresses tells which configuration this is, even
      // when the two have equal figures.
      bool old_totals = totals == &comparison.before;
      // 10 blanks stand under "  BEFORE: " and 9 under "  AFTER: ". A change to either heading
      // must be made here as well.
      b += old_totals ? "          " : "         ";
      pad_left(b, std::to_string(total.links), links_width);
      b += "  ";
      pad_left(b, calls_text(total.calls), calls_width);
      b += "  ";
      pad_left(b, percent(total.share), 6);
      b += "  ";
      pad_right(b, kind_mean_rate_text(total, OutcomeKind(k)), old_totals ? rate_width : 0);
    }
    b += '\n';
  }
  // Both counts are set against the same total of calls, since the two configurations are compared
  // over the same links.
  b += "calls on immediate links (I, O): before " + calls_text(comparison.before.immediate_calls) +
       ", after " + calls_text(comparison.after.immediate_calls) + " of " + all_calls + "\n";
  b += "mean rate of the links running TFO: before " +
       all_mean_rate_text(comparison.before.mean_rate, comparison.before.mean_rate_after,
                          comparison.before.kinds) +
       ", after " +
       all_mean_rate_text(comparison.after.mean_rate, comparison.after.mean_rate_after,
                          comparison.after.kinds) +
       "\n";
}

void put_json_comparison(ViewOutput& out, const Network& before,
                         const NetworkComparison& comparison) {
  std::string& b = out.text;
  // One line for each differing link, then a last line with the sides and the totals. As in the
  // text form, the labels and the calls are those of the configuration before.
  for (const LinkDifference& link : comparison.links) {
    b += "{\"link\":{\"local\":";
    append_json_string(b, before.sides[link.before.local].label);
    b += ",\"distant\":";
    append_json_string(b, before.sides[link.before.distant].label);
    b += ",\"calls\":" + calls_text(link.before.calls) + ",\"before\":";
    append_json_outcome(b, link.before);
    b += ",\"after\":";
    append_json_outcome(b, link.after);
    b += "}}\n";
    out.spill_if_full();
  }
  b += "{\"comparison\":{\"links\":" + std::to_string(comparison.total_links) +
       ",\"calls\":" + calls_text(comparison.total_calls) +
       ",\"differing_links\":" + std::to_string(comparison.links.size()) + ",\"sides\":[";
  for (std::size_t i = 0; i < comparison.sides.size(); ++i) {
    const SideDifference& side = comparison.sides[i];
    if (i != 0) b += ',';
    b += "{\"label\":";
    append_json_string(b, side.label);
    // `value` points to the optional side, so the sides are not copied. `*value` asks whether the
    // configuration has this label, and `**value` is the side itself.
    for (auto [name, value] :
         {std::pair{",\"before\":", &side.before}, {",\"after\":", &side.after}}) {
      b += name;
      if (*value) {
        append_json_side(b, **value);
      } else {
        b += "null";
      }
    }
    b += '}';
  }
  b += "],\"before\":";
  append_json_totals(b, comparison.before);
  b += ",\"after\":";
  append_json_totals(b, comparison.after);
  b += "}}\n";
}

}  // namespace tfo
