// SPDX-License-Identifier: MIT
// The side file with a plan's changes written in.
#include <algorithm>
#include <utility>

#include "parse/side_list.h"
#include "tfo/codec_types.h"
#include "tfo/network_review.h"
#include "tfo/text.h"

namespace tfo {
namespace {

// Rewrites a side file's text so that the sides a plan changes carry their new fields, the old
// ones kept after them in a "# was:" comment. sides_with_changes sorts the changes by line number
// and merges them with the text in one pass: a line with a change goes through
// append_changed_line, the others are copied as they are. Changes that meet no line are collected
// and written at the end as lines of their own. An empty text makes it write every side of the
// network instead.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The line of a changed side: its first field (the label as the line has it,
// with whatever leads it) and its new fields, then the old ones as a comment.
void append_changed_line(std::string& out, std::string_view line, const Side& after) {
  bool crlf = !line.empty() && line.back() == '\r';
  // Taken off here and put back last, so that the carriage return ends the rewritten line instead
  // of landing inside it.
  if (crlf) line.remove_suffix(1);
  std::size_t hash = line.find('#');
  std::string_view comment = hash == std::string_view::npos ? "" : line.substr(hash);
  std::string_view body = line.substr(0, hash);
  while (!comment.empty() && blank(comment.back())) comment.remove_suffix(1);
  std::size_t label_start = 0;
  while (label_start < body.size() && blank(body[label_start])) ++label_start;
  std::size_t label_end = label_start;
  while (label_end < body.size() && !blank(body[label_end])) ++label_end;
  // body is a prefix of line, so label_end is the same offset in both. "A1 old # note" becomes "A1
  // new  # was: old  # note".
  out.append(line.substr(0, label_end));
  out += ' ';
  out += side_text(after);
  out += "  # was:";
  for (std::string_view field : split_fields(body.substr(label_end))) {
    out += ' ';
    out += field;
  }
  if (!comment.empty()) {
    out += "  ";
    out += comment;
  }
  if (crlf) out += '\r';
}

}  // namespace

std::string side_file_fields(const Side& side) {
  if (!is_amr_type(side.type)) {
    for (const PreferredConfig& config : preferred_configs(side.type)) {
      if (config.side == side) return side_text(side) + " " + std::to_string(config.number);
    }
  }
  return side_text(side);
}

namespace {}  // namespace

std::string sides_with_changes(std::string_view sides_text, const Network& network,
                               const std::vector<PlanChange>& changes) {
  // The changed sides' lines, rising; a side changed twice takes its last change.
  std::vector<std::pair<std::size_t, const PlanChange*>> at_line;
  std::vector<const PlanChange*> unplaced;
  for (const PlanChange& change : changes) {
    // The range test comes first because the index is used on network.sides just below.
    if (change.side >= network.sides.size() || !is_amr_type(change.after.type)) continue;
    at_line.emplace_back(network.sides[change.side].line, &change);
  }
  // The sort must be stable: changes to one line keep the plan's order, and the merge below takes
  // the last of them.
  std::stable_sort(at_line.begin(), at_line.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  out.reserve(sides_text.size() + at_line.size() * 64);
  std::size_t next = 0;
  while (next < at_line.size() && at_line[next].first == 0)
    unplaced.push_back(at_line[next++].second);
  std::size_t line_number = 0;
  std::string_view rest = sides_text;
  while (!rest.empty()) {
    std::size_t feed = rest.find('\n');
    std::string_view line = rest.substr(0, feed);
    // Without a line feed the whole rest is consumed; npos + 1 would wrap to 0 and the loop would
    // never end.
    rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    ++line_number;
    const PlanChange* change = nullptr;
    while (next < at_line.size() && at_line[next].first == line_number)
      change = at_line[next++].second;
    if (change == nullptr) {
      out += line;
    } else {
      append_changed_line(out, line, change->after);
    }
    if (feed != std::string_view::npos) out += '\n';
  }
  while (next < at_line.size()) unplaced.push_back(at_line[next++].second);
  if (sides_text.empty()) {
    // Every side, as a line of its own.
    for (std::size_t i = 0; i < network.sides.size(); ++i) {
      const PlanChange* change = nullptr;
      for (const PlanChange* c : unplaced) {
        if (c->side == i) change = c;
      }
      const NetworkSide& side = network.sides[i];
      out += side.label + " " + side_file_fields(change != nullptr ? change->after : side.side);
      if (change != nullptr) out += "  # was: " + side_file_fields(side.side);
      out += '\n';
    }
    return out;
  }
  // Ends an unfinished last line, or the first added side would run on from it.
  if (!unplaced.empty() && !out.empty() && out.back() != '\n') out += '\n';
  for (const PlanChange* change : unplaced) {
    const NetworkSide& side = network.sides[change->side];
    out += side.label + " " + side_text(change->after) + "  # was: " + side_file_fields(side.side) +
           "\n";
  }
  return out;
}

}  // namespace tfo
