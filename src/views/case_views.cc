// SPDX-License-Identifier: MIT
#include "views/case_views.h"

#include <charconv>
#include <cstring>

#include "tfo/outcome.h"
#include "tfo/text.h"

namespace tfo {

// Lays out the answer to one input line, as a JSON object on a line of its own or as the plain
// text for the explanation and the suggestions. The writers append to a string the caller owns and
// compute no decision: verdicts, steps and suggestions arrive ready made. A JSON writer first
// opens the object with its source and line number, leaves it open while further keys are added,
// each with its comma in front, and closes the braces itself. The calls must therefore keep their
// order, since no piece on its own is a whole object.
void append_number(std::string& out, long long value) {
  // A 64-bit value takes at most 20 characters with its sign, so to_chars cannot run out of room
  // and its error code is not looked at. It writes no terminating null; the end pointer it returns
  // bounds the append.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Where a line came from, as "SOURCE:LINE: ".
void append_place(std::string& out, std::string_view source, std::size_t line_number) {
  out.append(source);
  out += ':';
  append_number(out, static_cast<long long>(line_number));
  out += ": ";
}

// A text of the tool's without its bells and its last line feeds.
std::string_view bare(std::string_view text) {
  while (!text.empty() && text.front() == '\a') text.remove_prefix(1);
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

namespace {

// Takes off one line feed at most, and a last line that has none passes unchanged. A carriage
// return before the line feed stays and shows up escaped in the JSON.
std::string_view without_line_feed(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

void append_place_keys(std::string& out, std::string_view source, std::size_t line_number) {
  out += "{\"source\":";
  append_json_string(out, source);
  out += ",\"line\":";
  append_number(out, static_cast<long long>(line_number));
}

void append_head(std::string& out, std::string_view source, std::size_t line_number,
                 std::string_view line) {
  append_place_keys(out, source, line_number);
  out += ",\"input\":";
  append_json_string(out, without_line_feed(line));
}

// `local` tells which side of `c` the suggestions in `list` replace; the other side is taken from
// `c` unchanged.
void append_json_suggestions(std::string& out, const std::vector<Suggestion>& list, const Case& c,
                             bool local) {
  out += '[';
  for (const Suggestion& s : list) {
    // The first element is known by its address, so the loop variable has to stay a reference; a
    // copy would never match and the array would begin with a comma.
    if (&s != list.data()) out += ',';
    out += "{\"side\":";
    append_json_string(out, side_text(s.side));
    out += ",\"line\":";
    // Puts the pair together with the changed side in its place, local before distant whichever
    // side changed.
    append_json_string(
        out, side_text(local ? s.side : c.local) + " " + side_text(local ? c.distant : s.side));
    out += ",\"verdict\":";
    append_json_string(out, verdict_name(s.decision.verdict));
    out += ",\"iACS\":";
    append_json_modes(out, s.decision.iACS, false);
    out += ",\"oACS\":";
    append_json_modes(out, s.decision.oACS, false);
    out += ",\"changed_modes\":";
    append_number(out, s.changed_modes);
    out += '}';
  }
  out += ']';
}

// The fields --explain and --suggest add to a case's object.
void append_json_extras(std::string& out, const Case& c, const ExtraValues& extra) {
  if (extra.asked.explain) {
    out += ",\"explain\":[";
    const Explanation& e = extra.explanation;
    for (const Step& step : e.steps) {
      if (&step != e.steps.data()) out += ',';
      append_json_string(out, step_text(step));
    }
    out += ']';
  }
  if (extra.asked.suggest) {
    const Suggestions& s = extra.suggestions;
    out += ",\"suggestions\":";
    // null says that no suggestion was needed, while an object with two empty arrays says that
    // none was found. Returning here is possible because this is the last key the function writes.
    if (!s.needed) {
      out += "null";
      return;
    }
    out += "{\"local\":";
    append_json_suggestions(out, s.local, c, true);
    out += ",\"distant\":";
    append_json_suggestions(out, s.distant, c, false);
    out += '}';
  }
}

}  // namespace

void append_json_case(std::string& out, std::string_view source, std::size_t line_number,
                      std::string_view line, const Case& c, const Decision& d,
                      const ExtraValues* extra, std::string_view ignored) {
  append_head(out, source, line_number, line);
  if (!ignored.empty()) {
    out += ",\"ignored\":";
    append_json_string(out, ignored);
  }
  // append_json_decision writes its members without braces and without a leading comma, so the
  // comma before the first of them belongs here.
  out += ",\"accepted\":true,";
  append_json_decision(out, d);
  out += ",\"local\":";
  append_json_side(out, c.local);
  out += ",\"distant\":";
  append_json_side(out, c.distant);
  if (extra != nullptr) append_json_extras(out, c, *extra);
  out += "}\n";
}

void append_json_rejection(std::string& out, std::string_view source, std::size_t line_number,
                           std::string_view line, Rejection rejection) {
  append_head(out, source, line_number, line);
  out += ",\"accepted\":false,\"rejection\":{\"code\":";
  append_json_string(out, rejection_name(rejection));
  out += ",\"message\":";
  append_json_string(out, rejection_message(rejection));
  out += "}}\n";
}

void append_json_refusal(std::string& out, std::string_view source, std::size_t line_number,
                         const std::string_view* line, std::string_view code,
                         std::string_view message) {
  if (line != nullptr) {
    append_head(out, source, line_number, *line);
  } else {
    append_place_keys(out, source, line_number);
  }
  out += ",\"accepted\":false,\"rejection\":{\"code\":";
  append_json_string(out, code);
  out += ",\"message\":";
  append_json_string(out, message);
  out += "}}\n";
}

std::string extras_text(const Decision& d, const ExtraValues& extra) {
  // The AMR and AMR-WB verdicts end with a table; set the lines off from it.
  bool table = d.pair_class != PairClass::same_gsm && d.pair_class != PairClass::incompatible;
  std::string out;
  if (extra.asked.explain) {
    out += table ? "\nExplanation:\n" : "Explanation:\n";
    for (const Step& step : extra.explanation.steps) {
      out += "  ";
      out += step_text(step);
      out += '\n';
    }
    // From here on `table` means that something stands above, so the suggestions get a blank line
    // before them even for a verdict without a table.
    table = true;
  }
  if (!extra.asked.suggest) return out;
  const Suggestions& s = extra.suggestions;
  if (!s.needed) return out;
  if (table) out += '\n';
  if (s.local.empty() && s.distant.empty()) {
    return out + "Suggestions: no change of one side alone gives immediate TFO\n";
  }
  out += "Suggestions (one side changed, the other as it is):\n";
  for (bool local : {true, false}) {
    for (const Suggestion& one : local ? s.local : s.distant) {
      std::string side = side_text(one.side);
      out += local ? "  local    " : "  distant  ";
      out += side;
      // Pads the side to 34 columns so that the verdict names line up: 30 characters get 4 spaces,
      // while 34 or more get a single one. The comparison has to come before the subtraction,
      // because the sizes are unsigned and 34 - 40 would wrap round to a huge count.
      out.append(side.size() < 34 ? 34 - side.size() : 1, ' ');
      out += verdict_name(one.decision.verdict);
      out += ", iACS ";
      out += set_text(one.decision.iACS);
      out += '\n';
    }
  }
  return out;
}

void append_json_command(std::string& out, std::string_view source, std::size_t line_number,
                         std::string_view line, std::string_view command) {
  append_head(out, source, line_number, line);
  out += ",\"command\":\"";
  // Appended between the quotes without escaping, so `command` must be a fixed word with no quote,
  // backslash or control character.
  out.append(command);
  out += "\"}\n";
}

}  // namespace tfo
