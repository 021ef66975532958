// SPDX-License-Identifier: MIT
// Two views, pure text made from values: the preferred configurations of one
// type (--list), and the verdicts of every local side against every distant
// side (--matrix), as aligned text or as one JSON object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "parse/side_list.h"
#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/outcome.h"
#include "tfo/types.h"

namespace tfo {

/// The forms of the --list and --matrix views.
enum class ViewFormat : std::uint8_t { text, json, csv };

/// The --list view of the types, in the order given: for text each type's
/// aligned table, a blank line between two; for JSON one object a line per
/// type; for CSV one header row "type,number,ACS,SCS,MACS,OM,ACS modes,SCS
/// modes" and a row per preferred configuration, the fields as the text table
/// shows them (a GSM type has none). Every line ends with a line feed.
std::string list_view(const std::vector<CodecType>& types, ViewFormat format);

/// Appends `field` as one CSV field (RFC 4180): as it is, or in double quotes
/// with each quote doubled when it holds a comma, a quote, a CR or a LF.
void append_csv_field(std::string& out, std::string_view field);

/// The modes of the set by name, highest first, separated by blanks ("7.40
/// 5.90 4.75"; AMR-WB names with `wideband`); "" for the empty set.
std::string mode_list(ModeSet set, bool wideband);

/// One axis of the matrix.
struct MatrixAxis {
  std::string name;  ///< the type's bare name, or the file of sides as given ("-")
  std::vector<NamedSide> sides;
};

/// The ANSI select-graphic-rendition parameters of the kind's letter ("1;32").
std::string_view kind_colour(OutcomeKind kind);

/// "rows: local NAME (N sides); columns: distant NAME (1 side)".
std::string matrix_heading(const MatrixAxis& rows, const MatrixAxis& columns);

/// Text that a view writes in pieces, so that a large one is not held whole:
/// it is appended to `text`, and `spill`, when there is one, is called with
/// it whenever it holds 64 KiB or more, to take it and leave it empty.
struct ViewOutput {
  std::string text;
  std::function<void(std::string& text)> spill;

  void spill_if_full() {
    if (spill && text.size() >= 65536) spill(text);
  }
};

/// The text matrix of `cells` (the decisions of `rows` against `columns`,
/// row after row): the heading, the column labels written downwards, one
/// letter a cell, with `colour` in ANSI colours, and the legend with counts.
void put_text_matrix(ViewOutput& out, const MatrixAxis& rows, const MatrixAxis& columns,
                     const std::vector<Decision>& cells, bool colour);

/// The matrix as CSV (RFC 4180 fields, a line feed ending each row): a header
/// row of an empty field and the column labels, then per row its label and
/// one letter a cell (I, O, M, R, -).
void put_csv_matrix(ViewOutput& out, const MatrixAxis& rows, const MatrixAxis& columns,
                    const std::vector<Decision>& cells);

/// The matrix as one JSON object with its line feed: the labelled sides of
/// rows and columns, each cell's verdict, kind and oACS, the count of each kind.
void put_json_matrix(ViewOutput& out, const MatrixAxis& rows, const MatrixAxis& columns,
                     const std::vector<Decision>& cells);

}  // namespace tfo
