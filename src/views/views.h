// SPDX-License-Identifier: MIT
// Two views for the command line: the preferred configurations of one type
// (--list), and the verdicts of every local side against every distant side
// (--matrix), as aligned text or as one JSON object.
#pragma once

#include <string>
#include <string_view>

#include "tfo/decide.h"
#include "tfo/outcome.h"
#include "tfo/types.h"

namespace tfo {

/// Whether the matrix's cells are coloured.
enum class ColorMode {
  automatic,  ///< when standard output is a terminal and NO_COLOR is unset or empty
  always,
  never,
};

/// The codec type an input name stands for ("UMTS_AMR2" is UMTS_AMR_2), or
/// false when `name` is none of the names a line accepts.
bool codec_type_from_name(std::string_view name, CodecType& type);

/// "unknown codec type 'NAME' (valid: ...)", every input name listed.
std::string unknown_type_message(std::string_view name);

/// The --list view of a type known by name: the aligned text table, or with
/// `json` one JSON object with its line feed. Returns "" for a name that is no
/// type (see unknown_type_message).
std::string list_view(std::string_view type_name, bool json);

/// Everything the --matrix view needs from the command line.
struct MatrixRequest {
  std::string_view rows;     ///< a codec type name or a file of sides ("-": standard input)
  std::string_view columns;  ///< the same for the distant sides
  bool json = false;
  bool html = false;  ///< one self-contained HTML page in place of the text
  ColorMode color = ColorMode::automatic;
};

/// Writes the --matrix view to `out_fd` and what is wrong to `err_fd`.
/// Returns 0, 1 when a side line was bad, a file could not be read or the
/// output not written, 2 when a name is neither a type nor a readable file.
int run_matrix(const MatrixRequest& request, int in_fd, int out_fd, int err_fd);

}  // namespace tfo
