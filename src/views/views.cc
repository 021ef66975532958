// SPDX-License-Identifier: MIT
#include "views/views.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/descriptor.h"
#include "engine/sink.h"
#include "model/codec_type.h"
#include "model/mode_set_ops.h"
#include "tfo/parse.h"
#include "tfo/text.h"
#include "views/case_views.h"
#include "views/views_html.h"

namespace tfo {
namespace {

// Every name a line accepts for a type, in the order the usage error lists them.
constexpr std::array<std::string_view, 17> kTypeNames = {
    "GSM_FR",     "GSM_HR",     "GSM_EFR",    "FR_AMR",      "HR_AMR",      "OHR_AMR",
    "UMTS_AMR",   "UMTS_AMR_2", "UMTS_AMR2",  "FR_AMR-WB",   "FR_AMR_WB",   "OHR_AMR-WB",
    "OHR_AMR_WB", "OFR_AMR-WB", "OFR_AMR_WB", "UMTS_AMR-WB", "UMTS_AMR_WB",
};

// The highest number any type gives a preferred configuration.
constexpr std::int32_t kHighestNumber = 15;

// The ANSI select-graphic-rendition parameters of each kind's letter.
constexpr std::array<std::string_view, kOutcomeKindCount> kKindColours = {
    "1;32", "1;36", "1;33", "1;35", "31",
};

// The set as a line writes it: x for a mode present, - for one absent,
// highest mode first; 8 characters for AMR sets, 5 for AMR-WB ones.
std::string mode_marks(ModeSet set, bool wideband) {
  std::string marks;
  for (int bit = wideband ? 4 : 7; bit >= 0; --bit) marks += (set >> bit & 1) != 0 ? 'x' : '-';
  return marks;
}

// The modes of the set by name, highest first, separated by spaces.
std::string mode_list(ModeSet set, bool wideband) {
  std::string list;
  for (int bit = wideband ? 4 : 7; bit >= 0; --bit) {
    if ((set >> bit & 1) == 0) continue;
    if (!list.empty()) list += ' ';
    list += bare_mode_name(bit, wideband);
  }
  return list;
}

void pad_to(std::string& out, std::size_t line_start, std::size_t column) {
  if (out.size() - line_start < column) out.append(column - (out.size() - line_start), ' ');
}

// The type's numbered configurations, read through the public look-up.
// Flattened, so that the look-up stays inlined where the reader uses it.
[[gnu::flatten, gnu::noinline]] std::vector<std::pair<std::int32_t, Side>> numbered_sides(
    CodecType type) {
  std::vector<std::pair<std::int32_t, Side>> sides;
  for (std::int32_t n = 0; n <= kHighestNumber; ++n) {
    std::optional<Side> side = preferred_side(type, n);
    if (side) sides.emplace_back(n, *side);
  }
  return sides;
}

// A line read as the dialogue reads it. Flattened like the answers for
// scripts, so that the reader's functions keep the dialogue as their one
// ordinary caller; kept out of line, or its callers would take the call in.
[[gnu::flatten, gnu::noinline]] ParsedCase parse_line(const std::string& line) {
  return parse_case(line);
}

// Every cell of the matrix, row after row. Flattened for the same reason.
[[gnu::flatten, gnu::noinline]] void decide_all(const std::vector<Side>& rows,
                                                const std::vector<Side>& columns,
                                                std::vector<Decision>& cells) {
  cells.clear();
  cells.reserve(rows.size() * columns.size());
  for (const Side& local : rows) {
    for (const Side& distant : columns) cells.push_back(decide(local, distant));
  }
}

struct NamedSide {
  std::string label;
  Side side;
};

// Where the sides of one axis come from.
struct Axis {
  std::string_view given;  // as written on the command line: a type name or a file
  bool from_type = false;
  std::vector<NamedSide> sides;
};

// Output gathered in pieces of about 64 KiB, so a large matrix is not held whole.
struct Output {
  int fd;
  std::string buffer;
  bool failed = false;

  // With no descriptor (-1) everything stays in the buffer.
  void flush_if_full() {
    if (fd >= 0 && buffer.size() >= 65536) flush();
  }
  void flush() {
    if (!failed && !write_all(fd, buffer)) failed = true;
    buffer.clear();
  }
};

bool read_fd(int fd, std::string& text, int& error) {
  char chunk[65536];
  for (;;) {
    ssize_t n = read_waiting(fd, chunk, sizeof chunk);
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) return true;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  constexpr std::string_view kBlank = " \t\r\v\f";
  std::size_t i = 0;
  while (true) {
    i = line.find_first_not_of(kBlank, i);
    if (i == std::string_view::npos) break;
    std::size_t end = line.find_first_of(kBlank, i);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(i, end - i));
    i = end;
  }
  return fields;
}

// The side a file line gives, or what is wrong with it. The line is checked
// by the reader itself, as the local side of a made-up case against GSM_FR.
std::string side_from_fields(const std::vector<std::string_view>& f, NamedSide& out) {
  std::string line;
  if (f.size() == 3) {
    line.append(f[1]).append(" ").append(f[2]).append(" GSM_FR 0");
  } else if (f.size() == 6) {
    for (std::size_t i = 1; i < 6; ++i) line.append(f[i]).append(" ");
    line += "GSM_FR - - 1 n";
  } else {
    return "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found " +
           std::to_string(f.size()) + " fields";
  }
  ParsedCase parsed = parse_line(line);
  if (!parsed) {
    std::string_view text = rejection_text(parsed.rejection);
    while (!text.empty() && text.front() == '\a') text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    return std::string(text);
  }
  out.label = std::string(f[0]);
  out.side = parsed.value.local;
  return "";
}

// Fills the axis from a type name or a file. Returns 0, 1 after bad lines or
// a read error (reported), 2 when the name is neither a type nor a file.
int load_axis(Axis& axis, int in_fd, int err_fd) {
  CodecType type;
  if (codec_type_from_name(axis.given, type)) {
    axis.from_type = true;
    for (const auto& [number, side] : numbered_sides(type)) {
      axis.sides.push_back({std::to_string(number), side});
      // A GSM type has no table: any number gives the same side, shown once.
      if (is_gsm_type(type)) break;
    }
    return 0;
  }
  std::string text;
  int error = 0;
  std::string name(axis.given);
  bool read = false;
  if (name == "-") {
    read = read_fd(in_fd, text, error);
  } else {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = errno;
      write_all(err_fd, "tfo-decide: '" + name + "' is neither a codec type nor a readable file: " +
                            std::strerror(error) + "\nTry 'tfo-decide --help'.\n");
      return 2;
    }
    read = read_fd(fd, text, error);
    ::close(fd);
  }
  if (!read) {
    write_all(err_fd, "tfo-decide: " + name + ": " + std::strerror(error) + "\n");
    return 1;
  }
  int status = 0;
  std::size_t line_number = 0;
  std::string_view rest = text;
  std::string messages;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    ++line_number;
    std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> fields = split_fields(line);
    if (fields.empty()) continue;
    NamedSide side;
    std::string wrong = side_from_fields(fields, side);
    if (wrong.empty()) {
      axis.sides.push_back(std::move(side));
    } else {
      messages += "tfo-decide: " + name + ":" + std::to_string(line_number) + ": " + wrong + "\n";
      status = 1;
    }
  }
  if (axis.sides.empty()) {
    messages += "tfo-decide: " + name + ": no sides\n";
    status = 1;
  }
  write_all(err_fd, messages);
  return status;
}

void append_json_label_side(std::string& out, const NamedSide& s) {
  out += "{\"label\":";
  append_json_string(out, s.label);
  out += ',';
  // The side's own object without its opening brace.
  std::string side;
  append_json_side(side, s.side);
  out.append(side, 1);
}

std::string axis_title(const Axis& axis) {
  std::string title(axis.given);
  CodecType type;
  if (axis.from_type && codec_type_from_name(axis.given, type)) {
    title = bare_type_name(type);
  }
  title +=
      " (" + std::to_string(axis.sides.size()) + (axis.sides.size() == 1 ? " side)" : " sides)");
  return title;
}

std::string matrix_heading(const Axis& rows, const Axis& columns) {
  return "rows: local " + axis_title(rows) + "; columns: distant " + axis_title(columns);
}

void put_text_matrix(Output& out, const Axis& rows, const Axis& columns,
                     const std::vector<Decision>& cells, bool colour) {
  std::string& b = out.buffer;
  b += matrix_heading(rows, columns) + "\n";
  std::size_t row_width = 0;
  for (const NamedSide& s : rows.sides) row_width = std::max(row_width, s.label.size());
  std::size_t label_height = 0;
  for (const NamedSide& s : columns.sides) label_height = std::max(label_height, s.label.size());
  // Column labels written downwards, ending just above their column.
  for (std::size_t i = 0; i < label_height; ++i) {
    std::size_t start = b.size();
    b.append(row_width, ' ');
    for (const NamedSide& s : columns.sides) {
      std::size_t skip = label_height - s.label.size();
      b += ' ';
      b += i < skip ? ' ' : s.label[i - skip];
    }
    while (b.size() > start && b.back() == ' ') b.pop_back();
    b += '\n';
    out.flush_if_full();
  }
  std::array<std::size_t, kOutcomeKindCount> counts{};
  std::size_t cell = 0;
  for (const NamedSide& r : rows.sides) {
    b += r.label;
    b.append(row_width - r.label.size(), ' ');
    for (std::size_t c = 0; c < columns.sides.size(); ++c, ++cell) {
      OutcomeKind kind = outcome_kind(cells[cell].verdict);
      char letter = outcome_letter(kind);
      ++counts[static_cast<std::size_t>(kind)];
      b += ' ';
      if (colour) {
        b += "\x1b[";
        b += kKindColours[static_cast<std::size_t>(kind)];
        b += 'm';
        b += letter;
        b += "\x1b[0m";
      } else {
        b += letter;
      }
    }
    b += '\n';
    out.flush_if_full();
  }
  b += '\n';
  std::size_t meaning_width = 0;
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    meaning_width = std::max(meaning_width, outcome_meaning(OutcomeKind(k)).size());
  }
  std::string total = std::to_string(cells.size());
  // The legend: letter, meaning, and how many cells show it, the counts aligned.
  auto put_legend_line = [&](std::string_view letter, std::string_view colour_code,
                             std::string_view meaning, std::size_t count) {
    if (colour_code.empty()) {
      b += letter;
    } else {
      b.append("\x1b[").append(colour_code).append("m").append(letter).append("\x1b[0m");
    }
    b += "  ";
    b += meaning;
    std::string n = std::to_string(count);
    b.append(meaning_width - meaning.size() + 2 + total.size() - n.size(), ' ');
    b += n;
    b += '\n';
  };
  for (std::size_t k = 0; k < kKindColours.size(); ++k) {
    char letter = outcome_letter(OutcomeKind(k));
    put_legend_line(std::string_view(&letter, 1), colour ? kKindColours[k] : "",
                    outcome_meaning(OutcomeKind(k)), counts[k]);
  }
  put_legend_line(" ", "", "cells in all", cells.size());
}

void put_json_matrix(Output& out, const Axis& rows, const Axis& columns,
                     const std::vector<Decision>& cells) {
  std::string& b = out.buffer;
  b += "{\"rows\":[";
  for (std::size_t i = 0; i < rows.sides.size(); ++i) {
    if (i != 0) b += ',';
    append_json_label_side(b, rows.sides[i]);
  }
  b += "],\"columns\":[";
  for (std::size_t i = 0; i < columns.sides.size(); ++i) {
    if (i != 0) b += ',';
    append_json_label_side(b, columns.sides[i]);
  }
  b += "],\"cells\":[";
  std::array<std::size_t, kOutcomeKindCount> counts{};
  std::size_t cell = 0;
  for (std::size_t r = 0; r < rows.sides.size(); ++r) {
    b += r == 0 ? "[" : ",[";
    for (std::size_t c = 0; c < columns.sides.size(); ++c, ++cell) {
      const Decision& d = cells[cell];
      OutcomeKind kind = outcome_kind(d.verdict);
      ++counts[static_cast<std::size_t>(kind)];
      bool wideband =
          d.pair_class == PairClass::wb_fixed_rate || d.pair_class == PairClass::wb_adaptive;
      b += c == 0 ? "{\"verdict\":" : ",{\"verdict\":";
      append_json_string(b, verdict_name(d.verdict));
      b += ",\"kind\":\"";
      b += outcome_letter(kind);
      b += "\",\"oACS\":";
      append_json_modes(b, d.oACS, wideband);
      b += '}';
    }
    b += ']';
    out.flush_if_full();
  }
  b += "],\"counts\":{";
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    if (k != 0) b += ',';
    b += '"';
    b += outcome_letter(OutcomeKind(k));
    b += "\":";
    b += std::to_string(counts[k]);
  }
  b += "}}\n";
}

bool wants_colour(ColorMode mode, int out_fd) {
  if (mode == ColorMode::always) return true;
  if (mode == ColorMode::never) return false;
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && no_color[0] != '\0') return false;
  return ::isatty(out_fd) == 1;
}

}  // namespace

bool codec_type_from_name(std::string_view name, CodecType& type) {
  for (std::string_view known : kTypeNames) {
    if (known != name) continue;
    // The reader says which type the name stands for: number 0 exists for every type.
    ParsedCase parsed = parse_line(std::string(name) + " 0 GSM_FR 0");
    if (!parsed) return false;
    type = parsed.value.local.type;
    return true;
  }
  return false;
}

std::string unknown_type_message(std::string_view name) {
  std::string message = "unknown codec type '" + std::string(name) + "' (valid: ";
  for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
    if (i != 0) message += ", ";
    message += kTypeNames[i];
  }
  return message + ")";
}

std::string list_view(std::string_view type_name, bool json) {
  CodecType type;
  if (!codec_type_from_name(type_name, type)) return "";
  std::string_view name = bare_type_name(type);
  bool wideband = is_wb_type(type);
  std::vector<std::pair<std::int32_t, Side>> sides;
  if (!is_gsm_type(type)) sides = numbered_sides(type);
  std::string out;
  if (json) {
    out += "{\"type\":";
    append_json_string(out, name);
    out += ",\"configurations\":[";
    for (std::size_t i = 0; i < sides.size(); ++i) {
      if (i != 0) out += ',';
      out += "{\"number\":" + std::to_string(sides[i].first) + ',';
      std::string side;
      append_json_side(side, sides[i].second);
      out.append(side, 1);
    }
    out += "]}\n";
    return out;
  }
  if (sides.empty()) {
    out.append(name).append(": no preferred configurations; a GSM type has no mode sets\n");
    return out;
  }
  std::size_t marks = wideband ? 5 : 8;
  std::size_t acs_names_width = 9;  // "ACS modes"
  for (const auto& entry : sides) {
    acs_names_width = std::max(acs_names_width, mode_list(entry.second.ACS, wideband).size());
  }
  // Columns: number, ACS, SCS, MACS, OM, ACS modes, SCS modes.
  const std::size_t set_column = 4;
  const std::size_t scs_column = set_column + marks + 2;
  const std::size_t macs_column = scs_column + marks + 2;
  const std::size_t om_column = macs_column + 6;
  const std::size_t acs_names_column = om_column + 4;
  const std::size_t scs_names_column = acs_names_column + acs_names_width + 2;
  out.append(name).append(": " + std::to_string(sides.size()) +
                          " preferred configurations, sets from " +
                          (wideband ? "23.85 down to 6.60" : "12.2 down to 4.75") + " kbit/s\n");
  std::size_t start = out.size();
  out += "No";
  pad_to(out, start, set_column);
  out += "ACS";
  pad_to(out, start, scs_column);
  out += "SCS";
  pad_to(out, start, macs_column);
  out += "MACS";
  pad_to(out, start, om_column);
  out += "OM";
  pad_to(out, start, acs_names_column);
  out += "ACS modes";
  pad_to(out, start, scs_names_column);
  out += "SCS modes\n";
  for (const auto& [number, side] : sides) {
    start = out.size();
    std::string n = std::to_string(number);
    out.append(2 - std::min<std::size_t>(2, n.size()), ' ').append(n);
    pad_to(out, start, set_column);
    out += mode_marks(side.ACS, wideband);
    pad_to(out, start, scs_column);
    out += mode_marks(side.SCS, wideband);
    pad_to(out, start, macs_column);
    out += "   " + std::to_string(side.MACS);
    pad_to(out, start, om_column);
    out += side.OM != 0 ? 'y' : 'n';
    pad_to(out, start, acs_names_column);
    out += mode_list(side.ACS, wideband);
    pad_to(out, start, scs_names_column);
    out += mode_list(side.SCS, wideband);
    out += '\n';
  }
  return out;
}

int run_matrix(const MatrixRequest& request, int in_fd, int out_fd, int err_fd) {
  if (request.rows == "-" && request.columns == "-") {
    write_all(err_fd,
              "tfo-decide: only one side of --matrix can be read from standard input\n"
              "Try 'tfo-decide --help'.\n");
    return 2;
  }
  Axis rows;
  Axis columns;
  rows.given = request.rows;
  columns.given = request.columns;
  int row_status = load_axis(rows, in_fd, err_fd);
  if (row_status == 2) return 2;
  int column_status = load_axis(columns, in_fd, err_fd);
  if (column_status == 2) return 2;
  int status = row_status != 0 || column_status != 0 ? 1 : 0;
  // Without sides on an axis there is no grid to show; what is wrong was said.
  if (rows.sides.empty() || columns.sides.empty()) return 1;
  std::vector<Side> row_sides;
  std::vector<Side> column_sides;
  for (const NamedSide& s : rows.sides) row_sides.push_back(s.side);
  for (const NamedSide& s : columns.sides) column_sides.push_back(s.side);
  std::vector<Decision> cells;
  decide_all(row_sides, column_sides, cells);
  Output out{out_fd, {}};
  if (request.html) {
    // The page embeds the JSON object whole.
    Output json{-1, {}};
    put_json_matrix(json, rows, columns, cells);
    out.buffer = html_matrix_page(json.buffer, matrix_heading(rows, columns), row_sides,
                                  column_sides, cells);
  } else if (request.json) {
    put_json_matrix(out, rows, columns, cells);
  } else {
    put_text_matrix(out, rows, columns, cells, wants_colour(request.color, out_fd));
  }
  out.flush();
  if (out.failed) {
    write_all(err_fd, "tfo-decide: cannot write standard output\n");
    status = 1;
  }
  return status;
}

}  // namespace tfo
