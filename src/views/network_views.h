// SPDX-License-Identifier: MIT
// The network's report and plan as aligned text or as JSON Lines, written in
// pieces through a ViewOutput so that a large network is not held as text.
#pragma once

#include <array>
#include <string>

#include "tfo/network.h"
#include "tfo/network_compare.h"
#include "views/views.h"

namespace tfo {

/// Appends a link's rate as the text report's RATE column shows it: "12.2"
/// for kind I, "7.40->12.2" for kind O (the rate, then after the
/// optimisation), "-" for a link that runs no TFO.
void append_link_rate(std::string& b, const LinkResult& link);

/// A kind's mean rate as the report's summary shows it: "-" when there is
/// none, and for kind O the mean after the optimisation too ("7.40->12.2").
std::string kind_mean_rate_text(const KindTotal& total, OutcomeKind kind);

/// The mean rate of all links running TFO as the summary shows it: "-" when
/// there is none, with the mean after the optimisation when links of kind O
/// have a mean rate (`kinds` by OutcomeKind's value).
std::string all_mean_rate_text(Rate mean_rate, Rate mean_rate_after,
                               const std::array<KindTotal, kOutcomeKindCount>& kinds);

/// The text report: a heading, one aligned row per link (local and distant
/// label, calls, kind letter, verdict name), the links, calls and share of
/// each kind, then the units with the most calls on links that are not
/// immediate. With `colour` the kind letters are coloured as in the matrix.
/// The rows are written on `threads` threads (0 means every core), the same
/// bytes whatever the number.
void put_text_network(ViewOutput& out, const Network& network, const NetworkReport& report,
                      bool colour, unsigned threads = 1);

/// The report as JSON Lines: one object a link, {"local":..,"distant":..,
/// "calls":N,"kind":"I","verdict":NAME,"pair_class":NAME,"iACS":[..],
/// "oACS":[..]}, then one {"summary":{...}}. The lines are written on
/// `threads` threads (0 means every core), the same bytes whatever the number.
void put_json_network(ViewOutput& out, const Network& network, const NetworkReport& report,
                      unsigned threads = 1);

/// The report as CSV (RFC 4180 fields, a line feed ending each row): a header
/// row "local,distant,calls,kind,verdict,iACS,oACS", then one row a link,
/// the labels as the file has them, the calls as the text shows them, the
/// kind letter, the verdict name, and each set as its modes by name, highest
/// first, separated by blanks ("7.40 5.90 4.75"; "" for an empty set). The
/// rows are written on `threads` threads, the same bytes whatever the number.
void put_csv_network(ViewOutput& out, const Network& network, const NetworkReport& report,
                     unsigned threads = 1);

/// The plan as CSV: a header row "change,label,ACS before,ACS after,MACS
/// before,MACS after,gained,lost,rate_up,rate_down,broken,step", then one row
/// a change in its order (from 1), the sets as a line writes them
/// ("x--x-x-x"), the broken links as "LOCAL DISTANT" pairs separated by "; ",
/// and its step's number; a step's gained, lost, rate_up, rate_down and
/// broken are on its last row, empty on the others.
void put_csv_plan(ViewOutput& out, const Network& network, const Plan& plan);

/// The plan as text, by steps: each change with its new ACS and MACS, and
/// after a step's last change the calls the step gains and loses and the
/// links it breaks ("and" ends the other lines of a joint step, numbered
/// once), then the calls before and after, and whether the plan is optimal
/// or how far it can be from the best.
void put_text_plan(ViewOutput& out, const Network& network, const Plan& plan,
                   std::size_t max_changes);

/// How put_json_plan lays the plan out.
enum class PlanJson {
  /// --json's JSON Lines: one {"change":{...,"step":N}} a change (its label,
  /// new ACS and MACS, the links it breaks by their labels), after the
  /// changes of a joint step one {"step":{"step":N,"labels":[...],...}}, then
  /// one {"plan":{"max_changes":K,"before":N,"after":N,...,"curve":[...]}}.
  lines,
  /// The network page's "plan" object: the same totals and curve, "found",
  /// and "changes" by side index with the indices of the links each makes
  /// and breaks. It holds no label: it can stand in a script element as it is.
  page,
};

/// The plan's JSON, one writer for --json and the network page.
void put_json_plan(ViewOutput& out, const Network& network, const Plan& plan,
                   std::size_t max_changes, PlanJson layout = PlanJson::lines);

/// Two configurations compared, as text: how many sides and links differ, the
/// sides that differ (old and new fields, "(none)" for a label one of them
/// lacks), one aligned row per differing link (labels, calls, "M -> I", the
/// rates as the report's RATE column shows them and the verdicts, each old ->
/// new), the links, calls, share and mean rate of each kind before and after,
/// and the calls on immediate links and the mean rate of the links running
/// TFO before and after. The labels are those of `before`, the old network.
void put_text_comparison(ViewOutput& out, const Network& before,
                         const NetworkComparison& comparison, bool colour);

/// The comparison as JSON Lines: one {"link":{"local":..,"distant":..,
/// "calls":N,"before":{"kind":"M","verdict":NAME,"rate":R,"rate_after":R},
/// "after":{...}}} a differing link (rates as the report's JSON gives them,
/// null for none), then one {"comparison":{"links":N,"calls":N,
/// "differing_links":N,"sides":[{"label":..,"before":SIDE|null,"after":
/// SIDE|null}],"before":{"immediate_calls":N,"mean_rate":R,"mean_rate_after":
/// R,"kinds":{...}},"after":{...}}}, each kind with its links, calls, share
/// and mean rates.
void put_json_comparison(ViewOutput& out, const Network& before,
                         const NetworkComparison& comparison);

}  // namespace tfo
