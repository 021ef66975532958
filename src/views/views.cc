// SPDX-License-Identifier: MIT
#include "views/views.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/mode_set_ops.h"
#include "report/text_width.h"
#include "tfo/codec_types.h"
#include "tfo/json.h"
#include "tfo/outcome.h"
#include "tfo/text.h"

namespace tfo {
namespace {

// The ANSI select-graphic-rendition parameters of each kind's letter.
constexpr std::array<std::string_view, kOutcomeKindCount> kKindColours = {
    "1;32", "1;36", "1;33", "1;35", "31",
};

}  // namespace

// Walks the bits from the highest mode down, 4 to 0 for wideband and 7 to 0 otherwise, which gives
// the highest-first order. Bits above that range are ignored. A narrowband set of 0x15 has bits 4,
// 2 and 0 and gives "7.40 5.90 4.75"; an empty set gives an empty string.
std::string mode_list(ModeSet set, bool wideband) {
  std::string list;
  for (int bit = wideband ? 4 : 7; bit >= 0; --bit) {
    if ((set >> bit & 1) == 0) continue;
    if (!list.empty()) list += ' ';
    list += bare_mode_name(bit, wideband);
  }
  return list;
}

namespace {

// The column counts bytes from line_start, the offset in `out` where the current line begins. Text
// that already reaches the column gets no blank at all, so callers must choose columns that leave
// a gap.
void pad_to(std::string& out, std::size_t line_start, std::size_t column) {
  if (out.size() - line_start < column) out.append(column - (out.size() - line_start), ' ');
}

// Merges the label into the side's own object: the side is written to a string of its own and
// appended from its second character, so {"a":1} becomes {"label":"X","a":1}. The closing brace
// comes with it, and callers add none.
void append_json_label_side(std::string& out, const NamedSide& s) {
  out += "{\"label\":";
  append_json_string(out, s.label);
  out += ',';
  // The side's own object without its opening brace.
  std::string side;
  append_json_side(side, s.side);
  out.append(side, 1);
}

std::string axis_title(const MatrixAxis& axis) {
  return axis.name + " (" + std::to_string(axis.sides.size()) +
         (axis.sides.size() == 1 ? " side)" : " sides)");
}

// The header of --list as CSV.
constexpr std::string_view kListCsvHeader = "type,number,ACS,SCS,MACS,OM,ACS modes,SCS modes\n";

// The rows of one type's --list as CSV.
void append_list_csv(std::string& out, CodecType type) {
  // A GSM type adds no row, so a list of GSM types alone is just the header.
  if (is_gsm_type(type)) return;
  bool wideband = is_wb_type(type);
  for (const auto& [number, side] : preferred_configs(type)) {
    append_csv_field(out, bare_type_name(type));
    out += ',' + std::to_string(number) + ',' + mode_marks(side.ACS, wideband) + ',' +
           mode_marks(side.SCS, wideband) + ',' + std::to_string(side.MACS) + ',' +
           (side.OM != 0 ? 'y' : 'n') + ',' + mode_list(side.ACS, wideband) + ',' +
           mode_list(side.SCS, wideband) + '\n';
  }
}

// One type's --list as text, or with `json` as one JSON object.
std::string list_of_type(CodecType type, bool json) {
  std::string_view name = bare_type_name(type);
  bool wideband = is_wb_type(type);
  std::vector<PreferredConfig> configs = listed_configs(type);
  std::string out;
  if (json) {
    out += "{\"type\":";
    append_json_string(out, name);
    out += ",\"configurations\":[";
    for (std::size_t i = 0; i < configs.size(); ++i) {
      if (i != 0) out += ',';
      out += "{\"number\":" + std::to_string(configs[i].number) + ',';
      std::string side;
      append_json_side(side, configs[i].side);
      // With a std::string, the 1 is the position to start from, not a length: it drops the
      // opening brace, since the object was already opened with its number.
      out.append(side, 1);
    }
    out += "]}\n";
    return out;
  }
  if (configs.empty()) {
    // A GSM type has no table: every number it takes gives its one configuration.
    out.append(name).append(": no mode sets; " + preferred_numbers_text(type) +
                            " gives its one configuration (ACS and SCS empty, MACS 1, OM n)\n");
    return out;
  }
  std::size_t marks = wideband ? 5 : 8;
  // Starts at the width of the heading, so the SCS modes column stays clear of both the heading
  // and the longest list below it.
  std::size_t acs_names_width = 9;  // "ACS modes"
  for (const PreferredConfig& config : configs) {
    acs_names_width = std::max(acs_names_width, mode_list(config.side.ACS, wideband).size());
  }
  // Columns: number, ACS, SCS, MACS, OM, ACS modes, SCS modes.
  const std::size_t set_column = 4;
  // Each column starts where the one before ends, plus a gap. With 8 marks the columns from SCS to
  // ACS modes start at 14, 24, 30 and 34; with 5 marks, at 11, 18, 24 and 28.
  const std::size_t scs_column = set_column + marks + 2;
  const std::size_t macs_column = scs_column + marks + 2;
  const std::size_t om_column = macs_column + 6;
  const std::size_t acs_names_column = om_column + 4;
  const std::size_t scs_names_column = acs_names_column + acs_names_width + 2;
  out.append(name).append(": " + std::to_string(configs.size()) +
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
  for (const auto& [number, side] : configs) {
    start = out.size();
    std::string n = std::to_string(number);
    // Right-aligns the number in two places, 7 as " 7". The std::min keeps the unsigned
    // subtraction from wrapping for a number of three digits or more.
    out.append(2 - std::min<std::size_t>(2, n.size()), ' ').append(n);
    pad_to(out, start, set_column);
    out += mode_marks(side.ACS, wideband);
    pad_to(out, start, scs_column);
    out += mode_marks(side.SCS, wideband);
    pad_to(out, start, macs_column);
    // Three blanks put a MACS of one digit under the last letter of its heading.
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

}  // namespace

std::string list_view(const std::vector<CodecType>& types, ViewFormat format) {
  std::string out;
  if (format == ViewFormat::csv) {
    out = kListCsvHeader;
    for (CodecType type : types) append_list_csv(out, type);
    return out;
  }
  for (CodecType type : types) {
    // Text gets an empty line between types, none before the first. JSON gets none, so each line
    // stays one object.
    if (format == ViewFormat::text && !out.empty()) out += '\n';
    out += list_of_type(type, format == ViewFormat::json);
  }
  return out;
}

// Quotes a field only when it holds a comma, a quote, a carriage return or a line feed, and
// doubles the quotes inside: a"b becomes "a""b". An empty field is written as nothing, without
// quotes.
void append_csv_field(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string_view kind_colour(OutcomeKind kind) {
  // The remainder keeps the index inside the table even for a value that is no named kind.
  return kKindColours[static_cast<std::size_t>(kind) % kKindColours.size()];
}

std::string matrix_heading(const MatrixAxis& rows, const MatrixAxis& columns) {
  return "rows: local " + axis_title(rows) + "; columns: distant " + axis_title(columns);
}

// Takes `cells` row by row, the distant side varying fastest, and needs at least one decision for
// every pair of a row and a column. The column labels go out first, then the rows, which count the
// kinds as they are written, and last the legend, which needs those counts.
void put_text_matrix(ViewOutput& out, const MatrixAxis& rows, const MatrixAxis& columns,
                     const std::vector<Decision>& cells, bool colour) {
  std::string& b = out.text;
  b += matrix_heading(rows, columns) + "\n";
  // Labels are measured in terminal columns, not bytes (report/text_width.h):
  // row labels are padded to the widest, and each column is as wide as the
  // widest character of its label, written downwards one character a line.
  // Each label is shown by printable_text (tfo/text.h), escapes measured as shown.
  std::vector<std::string> row_labels;
  std::size_t row_width = 0;
  for (const NamedSide& s : rows.sides) {
    row_labels.push_back(printable_text(s.label));
    row_width = std::max(row_width, text_width(row_labels.back()));
  }
  // A column label's characters, each as shown: an escape stays one piece.
  struct ShownPiece {
    std::string bytes;
    std::size_t width;
  };
  std::vector<std::vector<ShownPiece>> column_labels;
  std::vector<std::size_t> column_widths;
  std::size_t label_height = 0;
  for (const NamedSide& s : columns.sides) {
    std::vector<ShownPiece> pieces;
    for (const TextPiece& piece : text_pieces(s.label)) {
      std::string shown = printable_text(piece.bytes);
      // An unchanged size is taken to mean that nothing was escaped, so the piece's own width
      // holds; otherwise the escape is measured as it will be shown.
      std::size_t width = shown.size() == piece.bytes.size() ? static_cast<std::size_t>(piece.width)
                                                             : text_width(shown);
      pieces.push_back({std::move(shown), width});
    }
    // At least 1, because each column holds a letter even under an empty label. The cell loop
    // subtracts 1 from this width and relies on it not being 0.
    std::size_t width = 1;
    for (const ShownPiece& p : pieces) width = std::max(width, p.width);
    // The height must be read before the pieces are moved away below.
    label_height = std::max(label_height, pieces.size());
    column_labels.push_back(std::move(pieces));
    column_widths.push_back(width);
  }
  // Column labels written downwards, ending just above their column.
  for (std::size_t i = 0; i < label_height; ++i) {
    std::size_t start = b.size();
    b.append(row_width, ' ');
    for (std::size_t c = 0; c < column_labels.size(); ++c) {
      const std::vector<ShownPiece>& label = column_labels[c];
      std::size_t skip = label_height - label.size();
      b += ' ';
      std::size_t used = 0;
      if (i >= skip) {
        const ShownPiece& piece = label[i - skip];
        b += piece.bytes;
        used = piece.width;
      }
      if (used < column_widths[c]) b.append(column_widths[c] - used, ' ');
    }
    while (b.size() > start && b.back() == ' ') b.pop_back();
    b += '\n';
    out.spill_if_full();
  }
  std::array<std::size_t, kOutcomeKindCount> counts{};
  // Runs on across the rows and is not reset at the start of one, which is what ties `cells` to
  // row order.
  std::size_t cell = 0;
  for (const std::string& label : row_labels) {
    b += label;
    // row_width is the maximum over these same labels, so the subtraction cannot go below zero.
    b.append(row_width - text_width(label), ' ');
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
      // A column under a wide character: the letter under its first half.
      if (c + 1 < columns.sides.size()) b.append(column_widths[c] - 1, ' ');
    }
    b += '\n';
    out.spill_if_full();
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
    // An empty colour code means plain output, used without `colour` and for the total, which has
    // no letter.
    if (colour_code.empty()) {
      b += letter;
    } else {
      b.append("\x1b[").append(colour_code).append("m").append(letter).append("\x1b[0m");
    }
    b += "  ";
    b += meaning;
    std::string n = std::to_string(count);
    // Fills up to the widest meaning, adds a gap of 2, then right-aligns the count to the digits
    // of the total. With a total of 120, a count of 7 and a meaning 4 short of the widest, that is
    // 4 + 2 + 3 - 1 = 8 blanks.
    b.append(meaning_width - meaning.size() + 2 + total.size() - n.size(), ' ');
    b += n;
    b += '\n';
  };
  for (std::size_t k = 0; k < kKindColours.size(); ++k) {
    char letter = outcome_letter(OutcomeKind(k));
    // The view points at the local `letter`, which outlives the call; the lambda only copies from
    // it.
    put_legend_line(std::string_view(&letter, 1), colour ? kKindColours[k] : "",
                    outcome_meaning(OutcomeKind(k)), counts[k]);
  }
  put_legend_line(" ", "", "cells in all", cells.size());
}

void put_csv_matrix(ViewOutput& out, const MatrixAxis& rows, const MatrixAxis& columns,
                    const std::vector<Decision>& cells) {
  std::string& b = out.text;
  // The comma comes before each label, which leaves the first field of the header empty above the
  // row labels: columns A and B give ",A,B".
  for (const NamedSide& s : columns.sides) {
    b += ',';
    append_csv_field(b, s.label);
  }
  b += '\n';
  // Counts through `cells` across all rows, in the same row order as the text matrix.
  std::size_t cell = 0;
  for (const NamedSide& r : rows.sides) {
    append_csv_field(b, r.label);
    for (std::size_t c = 0; c < columns.sides.size(); ++c, ++cell) {
      b += ',';
      b += outcome_letter(outcome_kind(cells[cell].verdict));
    }
    b += '\n';
    out.spill_if_full();
  }
}

// Writes the whole matrix as one object on one line. The buffer may be spilled after each row of
// cells, while the object is still open, so a large matrix need not be held whole. `cells` is read
// row by row, as in the other two formats.
void put_json_matrix(ViewOutput& out, const MatrixAxis& rows, const MatrixAxis& columns,
                     const std::vector<Decision>& cells) {
  std::string& b = out.text;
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
  // Gathered while the cells are written, which is why "counts" comes after them in the object.
  std::array<std::size_t, kOutcomeKindCount> counts{};
  std::size_t cell = 0;
  for (std::size_t r = 0; r < rows.sides.size(); ++r) {
    b += r == 0 ? "[" : ",[";
    for (std::size_t c = 0; c < columns.sides.size(); ++c, ++cell) {
      const Decision& d = cells[cell];
      OutcomeKind kind = outcome_kind(d.verdict);
      ++counts[static_cast<std::size_t>(kind)];
      // The pair's class decides which names the bits of oACS stand for, so it is looked up for
      // each cell, not once for the matrix.
      bool wideband = is_wideband(d.pair_class);
      b += c == 0 ? "{\"verdict\":" : ",{\"verdict\":";
      append_json_string(b, verdict_name(d.verdict));
      b += ",\"kind\":\"";
      b += outcome_letter(kind);
      b += "\",\"oACS\":";
      append_json_modes(b, d.oACS, wideband);
      b += '}';
    }
    b += ']';
    out.spill_if_full();
  }
  b += "],\"counts\":{";
  // Every kind gets a member, with 0 for one that no cell shows, so a reader finds the same keys
  // in each matrix.
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    if (k != 0) b += ',';
    b += '"';
    b += outcome_letter(OutcomeKind(k));
    b += "\":";
    b += std::to_string(counts[k]);
  }
  b += "}}\n";
}

}  // namespace tfo
