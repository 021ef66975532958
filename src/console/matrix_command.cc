// SPDX-License-Identifier: MIT
#include "console/matrix_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/descriptor.h"
#include "engine/exit_status.h"
#include "parse/side_list.h"
#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/explain.h"
#include "tfo/text.h"
#include "views/views.h"
#include "views/views_html.h"

namespace tfo {
namespace {

// Where an axis's sides come from: a type's preferred configurations, or
// the lines of a file ("-": standard input).
struct AxisSource {
  int fd = -1;         // the file to read, or -1 for a type
  bool owned = false;  // opened here, to be closed
};

// Fills the axis from a type name, or opens its file. Returns 0, or 2 after
// the usage error of a name that is neither a type nor a readable file.
int open_axis(std::string_view given, MatrixAxis& axis, AxisSource& source, int in_fd, int err_fd) {
  if (std::optional<CodecType> type = codec_type_from_name(given)) {
    axis.name = bare_type_name(*type);
    for (PreferredConfig& config : preferred_configs(*type)) {
      axis.sides.push_back({std::to_string(config.number), config.side});
    }
    return 0;
  }
  axis.name = given;
  if (axis.name == "-") {
    source.fd = in_fd;
    return 0;
  }
  source.fd = ::open(axis.name.c_str(), O_RDONLY | O_CLOEXEC);
  if (source.fd < 0) {
    write_all(err_fd, "tfo-decide: '" + printable_text(axis.name) +
                          "' is neither a codec type nor a readable file: " + std::strerror(errno) +
                          "\nTry 'tfo-decide --help'.\n");
    return kExitTrouble;
  }
  source.owned = true;
  return 0;
}

// Reads the sides of an axis's file, if it has one.
// Returns 0, 1 after bad lines, or 2 after a read error (reported).
int read_axis(MatrixAxis& axis, AxisSource& source, int err_fd) {
  if (source.fd < 0) return 0;
  std::string text;
  int error = 0;
  bool read = read_fd(source.fd, text, error);
  if (source.owned) ::close(source.fd);
  source.fd = -1;
  std::string name = printable_text(axis.name);
  if (!read) {
    write_all(err_fd, "tfo-decide: " + name + ": " + std::strerror(error) + "\n");
    return kExitTrouble;
  }
  SideList list = read_side_list(text);
  axis.sides = std::move(list.sides);
  std::string messages;
  for (const SideLineError& wrong : list.errors) {
    messages += "tfo-decide: " + name + ":" + std::to_string(wrong.line_number) + ": " +
                wrong.message + "\n";
  }
  if (axis.sides.empty()) messages += "tfo-decide: " + name + ": no sides\n";
  write_all(err_fd, messages);
  return list.errors.empty() && !axis.sides.empty() ? 0 : 1;
}

}  // namespace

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

bool wants_colour(ColorMode mode, int out_fd) {
  if (mode == ColorMode::always) return true;
  if (mode == ColorMode::never) return false;
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && no_color[0] != '\0') return false;
  return ::isatty(out_fd) == 1;
}

void spill_to_fd(ViewOutput& out, int out_fd, bool& failed) {
  out.spill = [&failed, out_fd](std::string& text) {
    if (!failed && !write_all(out_fd, text)) failed = true;
    text.clear();
  };
}

int run_matrix(const MatrixRequest& request, int in_fd, int out_fd, int err_fd) {
  if (request.rows == "-" && request.columns == "-") {
    write_all(err_fd,
              "tfo-decide: only one side of --matrix can be read from standard input\n"
              "Try 'tfo-decide --help'.\n");
    return kExitTrouble;
  }
  MatrixAxis rows;
  MatrixAxis columns;
  // Both names are checked before either file is read: a usage error is
  // the one message of its run.
  AxisSource row_source;
  AxisSource column_source;
  if (open_axis(request.rows, rows, row_source, in_fd, err_fd) == kExitTrouble) return kExitTrouble;
  if (open_axis(request.columns, columns, column_source, in_fd, err_fd) == kExitTrouble) {
    if (row_source.owned) ::close(row_source.fd);
    return kExitTrouble;
  }
  int row_status = read_axis(rows, row_source, err_fd);
  int column_status = read_axis(columns, column_source, err_fd);
  int status = std::max(row_status, column_status);
  // Without sides on an axis there is no grid to show; what is wrong was said.
  if (rows.sides.empty() || columns.sides.empty()) return std::max(status, kExitRejected);
  std::vector<Side> row_sides;
  std::vector<Side> column_sides;
  for (const NamedSide& s : rows.sides) row_sides.push_back(s.side);
  for (const NamedSide& s : columns.sides) column_sides.push_back(s.side);
  std::vector<Decision> cells = decide_matrix(row_sides, column_sides, request.threads);
  bool failed = false;
  ViewOutput out;
  spill_to_fd(out, out_fd, failed);
  if (request.html) {
    // The page embeds the JSON object whole.
    ViewOutput json;
    put_json_matrix(json, rows, columns, cells);
    // Each cell's steps, explained here for the page, until they fill its budget.
    HtmlMatrixDetails details;
    explain_matrix(row_sides, column_sides,
                   [&details](const Explanation& e) { return details.add(e); });
    out.text = html_matrix_page(json.text, matrix_heading(rows, columns), cells, details);
  } else if (request.json) {
    put_json_matrix(out, rows, columns, cells);
  } else if (request.csv) {
    put_csv_matrix(out, rows, columns, cells);
  } else {
    put_text_matrix(out, rows, columns, cells, wants_colour(request.color, out_fd));
  }
  out.spill(out.text);
  if (failed) {
    write_all(err_fd, kWriteFailed);
    status = kExitTrouble;
  }
  return status;
}

}  // namespace tfo
