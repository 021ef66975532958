// SPDX-License-Identifier: MIT
// --matrix on the command line: the sides read from types, files or standard
// input, every cell decided, and the view written to a descriptor.
#pragma once

#include <string>
#include <string_view>

namespace tfo {

/// Whether the matrix's cells are coloured.
enum class ColorMode {
  automatic,  ///< when standard output is a terminal and NO_COLOR is unset or empty
  always,
  never,
};

/// Everything the --matrix view needs from the command line.
struct MatrixRequest {
  std::string_view rows;     ///< a codec type name or a file of sides ("-": standard input)
  std::string_view columns;  ///< the same for the distant sides
  bool json = false;
  bool html = false;  ///< one self-contained HTML page in place of the text
  bool csv = false;   ///< CSV in place of the text
  ColorMode color = ColorMode::automatic;
  unsigned threads = 0;  ///< --jobs: threads deciding the cells; 0: one per available core
};

/// Whether a view written to `out_fd` is coloured: always, never, or when
/// `out_fd` is a terminal and NO_COLOR is unset or empty.
bool wants_colour(ColorMode mode, int out_fd);

/// Appends everything left to read from `fd` to `text`. False, with `error`
/// set to errno, when a read fails.
bool read_fd(int fd, std::string& text, int& error);

struct ViewOutput;

/// Makes `out` spill to `out_fd`: each spill writes the text and clears it;
/// after a write fails, `failed` is true and the rest is dropped. `failed`
/// must outlive the spills.
void spill_to_fd(ViewOutput& out, int out_fd, bool& failed);

/// Writes the --matrix view to `out_fd` and what is wrong to `err_fd`.
/// Returns 0, 1 when a side line was bad, a file could not be read or the
/// output not written, 2 when a name is neither a type nor a readable file.
int run_matrix(const MatrixRequest& request, int in_fd, int out_fd, int err_fd);

}  // namespace tfo
