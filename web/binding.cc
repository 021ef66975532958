// SPDX-License-Identifier: MIT
// What the browser page asks of the library, as JSON text: the decision of a
// line, the codec types with their preferred configurations, and the matrix
// of two types. Only the public API is used; every text the page shows comes
// from here.
#include <emscripten/bind.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tfo/tfo.h"

namespace {

// The order the page offers the types in.
constexpr std::array<tfo::CodecType, 12> kTypes = {
    tfo::GSM_FR,    tfo::GSM_HR,     tfo::GSM_EFR,    tfo::FR_AMR,
    tfo::HR_AMR,    tfo::OHR_AMR,    tfo::UMTS_AMR,   tfo::UMTS_AMR_2,
    tfo::FR_AMR_WB, tfo::OFR_AMR_WB, tfo::OHR_AMR_WB, tfo::UMTS_AMR_WB,
};

// How the form shows a side: the number of the preferred configuration it
// is, when it is one, else its sets as a line writes them (x for a mode
// present, - for one absent, highest first), MACS and OM.
void put_side_form(std::string& out, const tfo::Side& side) {
  out += "{\"type\":";
  tfo::append_json_string(out, tfo::bare_type_name(side.type));
  out += ",\"number\":";
  std::optional<std::int32_t> number;
  for (const tfo::PreferredConfig& config : tfo::preferred_configs(side.type)) {
    if (config.side == side) {
      number = config.number;
      break;
    }
  }
  out += number ? std::to_string(*number) : "null";
  bool wideband = tfo::is_wb_type(side.type);
  out += ",\"ACS\":";
  tfo::append_json_string(out, tfo::mode_marks(side.ACS, wideband));
  out += ",\"SCS\":";
  tfo::append_json_string(out, tfo::mode_marks(side.SCS, wideband));
  out += ",\"MACS\":" + std::to_string(side.MACS) + ",\"OM\":" + (side.OM != 0 ? "\"y\"" : "\"n\"");
  out += '}';
}

void put_kinds(std::string& out) {
  out += "\"kinds\":";
  tfo::append_json_outcome_kinds(out);
}

// What the page calls a line that is a command or a comment to the dialogue.
std::string_view command_name(tfo::LineCommand command) {
  switch (command) {
    case tfo::LineCommand::exit:
      return "exit";
    case tfo::LineCommand::help:
      return "help";
    case tfo::LineCommand::comment:
    case tfo::LineCommand::none:
      break;
  }
  return "comment";
}

}  // namespace

/// The decision of one line as the dialogue reads it: for an accepted line
/// the verdict, its text and the table as the tool prints them, the sets and
/// the steps; for a rejected one its message (tfo::rejection_message), with
/// "detail", the library's words for the value at fault and what it may be
/// (tfo::rejection_detail); for a line the dialogue takes as a command or a
/// comment, "command": "exit", "help" or "comment".
std::string decide_line(const std::string& line) {
  std::string out;
  if (tfo::LineCommand command = tfo::line_command(line); command != tfo::LineCommand::none) {
    out += "{\"accepted\":false,\"command\":";
    tfo::append_json_string(out, command_name(command));
    out += '}';
    return out;
  }
  tfo::ParsedCase parsed = tfo::parse_case(line);
  if (!parsed) {
    out += "{\"accepted\":false,\"rejection\":";
    tfo::append_json_string(out, tfo::rejection_name(parsed.rejection));
    out += ",\"message\":";
    tfo::append_json_string(out, tfo::rejection_message(parsed.rejection));
    if (std::string detail = tfo::rejection_detail(line); !detail.empty()) {
      out += ",\"detail\":";
      tfo::append_json_string(out, detail);
    }
    out += '}';
    return out;
  }
  const tfo::Case& c = parsed.value;
  tfo::Decision d = tfo::decide(c);
  out += "{\"accepted\":true,";
  tfo::append_json_decision(out, d, tfo::VerdictTextForm::printed);
  out += ",\"report\":";
  tfo::append_json_string(out, tfo::report_text(c, d));
  out += ",\"local\":";
  tfo::append_json_side(out, c.local);
  out += ",\"distant\":";
  tfo::append_json_side(out, c.distant);
  out += ",\"local_form\":";
  put_side_form(out, c.local);
  out += ",\"distant_form\":";
  put_side_form(out, c.distant);
  out += ",\"steps\":[";
  tfo::Explanation e = tfo::explain(c.local, c.distant);
  for (std::size_t i = 0; i < e.steps.size(); ++i) {
    if (i != 0) out += ',';
    tfo::append_json_string(out, tfo::step_text(e.steps[i]));
  }
  out += "]}";
  return out;
}

/// Every codec type: its name as a line takes it, its family, its preferred
/// configurations and its mode names, highest first.
std::string codec_types() {
  std::string out = "[";
  for (std::size_t t = 0; t < kTypes.size(); ++t) {
    tfo::CodecType type = kTypes[t];
    bool wideband = tfo::is_wb_type(type);
    if (t != 0) out += ',';
    out += "{\"name\":";
    tfo::append_json_string(out, tfo::bare_type_name(type));
    out += ",\"family\":";
    tfo::append_json_string(out, tfo::is_gsm_type(type) ? "gsm"
                                 : wideband             ? "wideband"
                                                        : "narrowband");
    out += ",\"modes\":";
    tfo::append_json_modes(out, wideband ? tfo::kWbAll : tfo::ModeSet{255}, wideband);
    out += ",\"configurations\":[";
    bool first = true;
    // A GSM type has no sets: its one configuration is number 0.
    for (const tfo::PreferredConfig& config : tfo::preferred_configs(type)) {
      if (!first) out += ',';
      first = false;
      out += "{\"number\":" + std::to_string(config.number) + ",\"side\":";
      tfo::append_json_side(out, config.side);
      out += '}';
    }
    out += "]}";
  }
  out += ']';
  return out;
}

/// Every preferred configuration of `rows` (local) against every one of
/// `columns` (distant): the sides, each cell's verdict, kind and text, the
/// kinds with their meanings and the count of each. "null" for a name that is
/// no type.
std::string type_matrix(const std::string& rows, const std::string& columns) {
  std::optional<tfo::CodecType> row_type = tfo::codec_type_from_name(rows);
  std::optional<tfo::CodecType> column_type = tfo::codec_type_from_name(columns);
  if (!row_type || !column_type) return "null";
  std::vector<tfo::PreferredConfig> local = tfo::preferred_configs(*row_type);
  std::vector<tfo::PreferredConfig> distant = tfo::preferred_configs(*column_type);
  std::string out = "{";
  std::array<std::size_t, tfo::kOutcomeKindCount> counts{};
  auto put_axis = [&out](std::string_view name, const std::vector<tfo::PreferredConfig>& sides) {
    tfo::append_json_string(out, name);
    out += ":[";
    for (std::size_t i = 0; i < sides.size(); ++i) {
      if (i != 0) out += ',';
      out += "{\"label\":\"" + std::to_string(sides[i].number) + "\",\"side\":";
      tfo::append_json_side(out, sides[i].side);
      out += '}';
    }
    out += "],";
  };
  put_axis("rows", local);
  put_axis("columns", distant);
  out += "\"cells\":[";
  for (std::size_t r = 0; r < local.size(); ++r) {
    out += r == 0 ? "[" : ",[";
    for (std::size_t c = 0; c < distant.size(); ++c) {
      tfo::Decision d = tfo::decide(local[r].side, distant[c].side);
      tfo::OutcomeKind kind = tfo::outcome_kind(d.verdict);
      ++counts[static_cast<std::size_t>(kind)];
      out += c == 0 ? "{\"verdict\":" : ",{\"verdict\":";
      tfo::append_json_string(out, tfo::verdict_name(d.verdict));
      out += ",\"kind\":\"";
      out += tfo::outcome_letter(kind);
      out += "\",\"text\":";
      tfo::append_json_string(out, tfo::verdict_text(d.verdict));
      out += '}';
    }
    out += ']';
  }
  out += "],\"counts\":{";
  for (int k = 0; k < tfo::kOutcomeKindCount; ++k) {
    if (k != 0) out += ',';
    out += '"';
    out += tfo::outcome_letter(static_cast<tfo::OutcomeKind>(k));
    out += "\":" + std::to_string(counts[static_cast<std::size_t>(k)]);
  }
  out += "},";
  put_kinds(out);
  out += '}';
  return out;
}

/// The five kinds of outcome: letter, name and meaning.
std::string outcome_kinds() {
  std::string out = "{";
  put_kinds(out);
  out += '}';
  return out;
}

/// The page's own words: headings, labels, the names of the tabs, the
/// glossary (the library's terms) and the page's answers to what is no case, by key. {name} marks
/// where the page puts a value.
std::string page_texts() {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 46> kTexts = {{
      {"title", "tfo-decide"},
      {"tabs", "Views"},
      {"tab_case", "Decide a case"},
      {"tab_matrix", "Matrix of two types"},
      {"local_side", "Local side"},
      {"distant_side", "Distant side"},
      {"type", "Type"},
      {"given_as", "Given as"},
      {"by_number", "preferred configuration"},
      {"by_sets", "sets written out"},
      {"number", "Number"},
      {"line", "Or type the case as one line: the local side, then the distant side"},
      {"line_hint",
       "Each side is a type and a preferred number, as in FR_AMR 12  HR_AMR 10, or a type "
       "with its ACS, SCS, MACS and OM written out, as in FR_AMR x--x-x-x xxxxxxxx 4 y."},
      {"first_case", "FR_AMR 12  HR_AMR 10"},
      {"steps", "Steps"},
      {"report_table", "Table of the mode sets"},
      {"glossary_heading", "Terms"},
      {"empty_line", "Nothing to decide yet: choose the two sides above, or type a case here."},
      {"help_line",
       "In the console this line shows the help. Here, choose the two sides above, or type a "
       "case such as FR_AMR 12  HR_AMR 10."},
      {"exit_line", "In the console this line ends the dialogue; here there is nothing to end."},
      {"comment_line", "The console takes this line as a comment and answers nothing."},
      {"rows", "Local (rows)"},
      {"columns", "Distant (columns)"},
      {"corner", "local \xe2\x86\x93 distant \xe2\x86\x92"},
      {"local", "local"},
      {"distant", "distant"},
      {"cell_name", "{local} {row}, {distant} {column}: {meaning}"},
      {"matrix_name", "{rows} against {columns}; the arrow keys move between the cells"},
      {"matrix_hint",
       "Point at a cell, or move to it with the arrow keys, to see its case; a click or Enter "
       "decides it on the first tab."},
      {"never_tfo",
       "{rows} and {columns} never run TFO together: every cell is {letter}, {meaning}."},
      {"empty_set", "\xe2\x80\x93"},
      {"om_yes_no", "y n"},
      {"tab_network", "Network of units"},
      {"network_intro",
       "The report of a network: every link between its units decided, the calls by kind, and "
       "a plan of changes that brings the most calls to immediate TFO. The files are read in "
       "this browser and sent nowhere."},
      {"sides_file", "Sides file"},
      {"sides_hint",
       "One unit's side a line: its label, then the side as a case gives it, by number "
       "(north FR_AMR 1) or written out (south UMTS_AMR_2 -----x-x x--x-x-x 2 y). # begins a "
       "comment."},
      {"links_file", "Links file"},
      {"links_hint",
       "One link a line: the local label, the distant label and the calls, 1 when left out "
       "(north south 12.5). # begins a comment."},
      {"choose_file", "Choose or drop a file"},
      {"paste_lines", "or paste its lines"},
      {"file_loaded", "{name}: {bytes} bytes, read in this browser."},
      {"with_plan", "With a plan of at most"},
      {"changes", "changes"},
      {"make_report", "Make the report"},
      {"network_errors", "The files were not read, for these lines:"},
      {"network_working", "Reading, deciding and planning in this browser\xe2\x80\xa6"},
  }};
  std::string out = "{";
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (i != 0) out += ',';
    tfo::append_json_string(out, kTexts[i].first);
    out += ':';
    tfo::append_json_string(out, kTexts[i].second);
  }
  // The glossary is the library's: one "TERM\tMEANING" line per term.
  std::string terms;
  for (const tfo::Term& term : tfo::glossary()) {
    if (!terms.empty()) terms += '\n';
    terms.append(term.name).append(1, '\t').append(term.meaning);
  }
  out += ",\"glossary\":";
  tfo::append_json_string(out, terms);
  out += '}';
  return out;
}

/// The network of a sides file and a links file, given by their names and
/// bytes, as the tool's --html --network page draws it (tfo::network_page_data),
/// with the plan of at most `max_changes` changes when `plan` holds. For bad
/// lines {"errors":["FILE:LINE: MESSAGE", ...]}, the tool's messages without
/// its name; for a plan of a number of changes out of the tool's range
/// {"refused":TEXT}, which gives the range.
std::string network_report(const std::string& sides_file, const std::string& sides_text,
                           const std::string& links_file, const std::string& links_text, bool plan,
                           int max_changes) {
  std::string out;
  if (plan && (max_changes < 1 || static_cast<std::size_t>(max_changes) > tfo::kMaxPlanChanges)) {
    out += "{\"refused\":";
    tfo::append_json_string(
        out, "A plan takes 1 to " + std::to_string(tfo::kMaxPlanChanges) + " changes.");
    out += '}';
    return out;
  }
  tfo::NetworkRead read = tfo::read_network(sides_file, sides_text, links_file, links_text);
  if (!read) {
    out += "{\"errors\":[";
    for (std::size_t i = 0; i < read.errors.size(); ++i) {
      if (i != 0) out += ',';
      tfo::append_json_string(out, read.errors[i].text());
    }
    out += "]}";
    return out;
  }
  tfo::NetworkReport report = tfo::analyse_network(read.network);
  if (!plan) return tfo::network_page_data(sides_file, links_file, read.network, report);
  tfo::PlanOptions options;
  options.max_changes = static_cast<std::size_t>(max_changes);
  tfo::Plan found = tfo::plan_network(read.network, options);
  return tfo::network_page_data(sides_file, links_file, read.network, report, &found);
}

/// The numbers of changes a plan takes: {"least":1,"most":N,"default":K}.
std::string plan_range() {
  return "{\"least\":1,\"most\":" + std::to_string(tfo::kMaxPlanChanges) +
         ",\"default\":" + std::to_string(tfo::PlanOptions{}.max_changes) + "}";
}

/// The library's version.
std::string version() { return std::string(tfo::kVersion); }

EMSCRIPTEN_BINDINGS(tfo) {
  emscripten::function("decideLine", &decide_line);
  emscripten::function("codecTypes", &codec_types);
  emscripten::function("typeMatrix", &type_matrix);
  emscripten::function("outcomeKinds", &outcome_kinds);
  emscripten::function("pageTexts", &page_texts);
  emscripten::function("networkReport", &network_report);
  emscripten::function("planRange", &plan_range);
  emscripten::function("version", &version);
}
