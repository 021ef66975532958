// SPDX-License-Identifier: MIT
// Two views, pure text made from values: the preferred configurations of one
// type (--list), and the verdicts of every local side against every distant
// side (--matrix), as aligned text or as one JSON object.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "parse/side_list.h"
#include "tfo/decide.h"
#include "tfo/outcome.h"
#include "tfo/types.h"

namespace tfo {

/// "unknown codec type 'NAME' (valid: ...)", every input name listed.
std::string unknown_type_message(std::string_view name);

/// The --list view of the type: the aligned text table, or with `json` one
/// JSON object, each with its line feed.
std::string list_view(CodecType type, bool json);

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

/// The matrix as one JSON object with its line feed: the labelled sides of
/// rows and columns, each cell's verdict, kind and oACS, the count of each kind.
void put_json_matrix(ViewOutput& out, const MatrixAxis& rows, const MatrixAxis& columns,
                     const std::vector<Decision>& cells);

}  // namespace tfo
