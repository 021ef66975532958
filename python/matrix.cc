// SPDX-License-Identifier: MIT
// tfo.Grid, tfo.VerdictGrid, tfo.ModeGrid, tfo.Matrix and matrix(): every
// pair of two lists of sides decided by the library's threaded matrix
// decider (the one --matrix uses), each cell's verdict and oACS kept as one
// byte each.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common.h"
#include "tfo/tfo.h"

namespace tfo_python {
namespace {

// One small integer per cell, rows after rows: what a Grid shows through the
// buffer protocol, kept alive by every Grid and Matrix that shows it.
struct Grid {
  // Shared, not copied: the verdicts and oacs properties return a Grid by value, and the copy
  // points to the same vector. A grid taken from a Matrix therefore stays valid after the Matrix
  // is gone. Null until decide_matrix allocates it.
  std::shared_ptr<std::vector<std::uint8_t>> cells;
  std::size_t rows = 0;
  std::size_t cols = 0;

  // Turns a cell (i, j) into its index in the flat vector, counting negative indices from the end
  // as Python does. In a 3 x 4 grid, (-1, 2) becomes row 2, column 2, and so 2 * 4 + 2 = 10.
  std::size_t at(const std::pair<py::ssize_t, py::ssize_t>& where) const {
    // i and j are copies, so the error message below can still show the indices as the caller gave
    // them.
    auto [i, j] = where;
    // The size is added once, not repeatedly: with 3 rows, -3 becomes 0, but -4 becomes -1 and is
    // refused below. A grid without rows or columns refuses every cell.
    if (i < 0) i += static_cast<py::ssize_t>(rows);
    if (j < 0) j += static_cast<py::ssize_t>(cols);
    if (i < 0 || j < 0 || static_cast<std::size_t>(i) >= rows ||
        static_cast<std::size_t>(j) >= cols) {
      throw py::index_error("cell (" + std::to_string(where.first) + ", " +
                            std::to_string(where.second) + ") is out of the grid of " +
                            std::to_string(rows) + " x " + std::to_string(cols));
    }
    return static_cast<std::size_t>(i) * cols + static_cast<std::size_t>(j);
  }
};

// Each cell's verdict.
struct VerdictGrid : Grid {};

// Each cell's oACS, with the row's and the column's type to tell its family.
struct ModeGrid : Grid {
  // Shared for the same reason as the cells: a ModeGrid must be able to tell a cell's family
  // without its Matrix. Entry i belongs to row i, and in col_types entry j to column j.
  std::shared_ptr<std::vector<tfo::CodecType>> row_types;
  std::shared_ptr<std::vector<tfo::CodecType>> col_types;
};

// Every pair of two lists of sides, decided; each cell's verdict and oACS
// kept as one byte each, the rest made again when a cell is asked for.
struct Matrix {
  // The local sides; cols holds the distant ones. They are kept because a Decision is made again
  // from them whenever a row or a cell is asked for.
  std::vector<tfo::Side> rows;
  std::vector<tfo::Side> cols;
  // Parallel to rows, as col_labels is to cols: label i names side i, so the lengths must be
  // equal.
  std::vector<std::string> row_labels;
  std::vector<std::string> col_labels;
  // Both grids use the same flat index, i * cols.size() + j, so one index serves for a cell's
  // verdict, its oACS and, by division, its two sides.
  VerdictGrid verdicts;
  ModeGrid oacs;
  // Indexed by the verdict's enum value. The entries add up to the number of cells.
  std::array<std::size_t, tfo::kVerdictCount> counts{};

  // The row counterpart of Grid::at, for m[i], where there is no column to check. With 3 rows, -1
  // gives 2, while 3 and -4 raise IndexError, which also ends Python's index-based loops.
  std::size_t row_at(py::ssize_t i) const {
    if (i < 0) i += static_cast<py::ssize_t>(rows.size());
    if (i < 0 || static_cast<std::size_t>(i) >= rows.size()) {
      throw py::index_error("row out of the matrix of " + std::to_string(rows.size()) + " rows");
    }
    return static_cast<std::size_t>(i);
  }
  // Decides the whole row again, one decide_sides call per column, instead of reading the stored
  // bytes, which hold no more than the verdict and oACS. The index must already be in range:
  // row_at, the slice or the iterator sees to that. It creates Python objects, so the
  // interpreter's lock must be held.
  py::tuple row(std::size_t i) const {
    py::tuple cells(cols.size());
    for (std::size_t j = 0; j < cols.size(); ++j)
      cells[j] = py::cast(decide_sides(rows[i], cols[j]));
    return cells;
  }
};

// The sides of an iterable, or of a mapping's values with its keys as labels.
void take_sides(const py::object& given, const char* what, std::vector<tfo::Side>& sides,
                std::vector<std::string>& labels) {
  // The abstract base class is asked, not dict, so other mapping types are also read as labels and
  // sides.
  py::object mapping = py::module_::import("collections.abc").attr("Mapping");
  bool is_mapping = py::isinstance(given, mapping);
  // The test for an iterable asks for an iterator without taking an item from it, so a generator
  // still yields everything in the loop below.
  if (!is_mapping && !py::isinstance<py::iterable>(given)) {
    throw py::type_error(std::string(what) + ": an iterable of tfo.Side, not " +
                         type_name_of(given));
  }
  py::object items = is_mapping ? given.attr("items")() : given;
  for (py::handle item : items) {
    // An item of a mapping is a (key, value) pair: the value at 1 is the side, the key at 0
    // becomes its label.
    py::handle side = is_mapping ? item[py::int_(1)] : item;
    if (!py::isinstance<tfo::Side>(side)) {
      // One side is pushed per accepted item, so sides.size() is the position of the current one:
      // after two good items, a bad third is reported as item 2.
      throw py::type_error(std::string(what) + ": item " + std::to_string(sides.size()) + " is " +
                           type_name_of(side) + ", not tfo.Side");
    }
    sides.push_back(py::cast<tfo::Side>(side));
    // Keys go through str(), so the key 7 gives the label '7'. Pushing one label for each side
    // keeps the two vectors parallel.
    labels.push_back(is_mapping ? py::cast<std::string>(py::str(item[py::int_(0)]))
                                : side_line(sides.back()));
  }
}

// Decides every cell on `threads` threads (0: one per available core),
// keeping each cell's verdict and oACS, and counts the verdicts.
void decide_all(Matrix& m, unsigned threads) {
  // Plain pointers, taken before the work starts. The vectors must already have their full size
  // and must not be resized while pieces are being written.
  std::uint8_t* verdicts = m.verdicts.cells->data();
  std::uint8_t* oacs = m.oacs.cells->data();
  // Shared by the worker threads, hence atomic; the totals are copied into the Matrix's plain
  // array at the end.
  std::array<std::atomic<std::size_t>, tfo::kVerdictCount> counts{};
  // The callback gets a run of decided cells, and first is the flat index of its first cell. It
  // may run on several threads at once: the runs cover different cells, so the byte writes need no
  // lock. It must not touch Python objects, as the caller has released the interpreter's lock.
  tfo::decide_matrix_pieces(m.rows, m.cols, threads,
                            [&](std::size_t first, const std::vector<tfo::Decision>& cells) {
                              // Counting in a local array first means that the shared counters are
                              // touched once per verdict for a piece, not once per cell, which
                              // keeps threads from contending for them.
                              std::array<std::size_t, tfo::kVerdictCount> own{};
                              for (std::size_t c = 0; c < cells.size(); ++c) {
                                // The verdict is stored in one byte, so its enum values must stay
                                // below 256. The same value indexes the counts.
                                auto v = static_cast<std::uint8_t>(cells[c].verdict);
                                verdicts[first + c] = v;
                                oacs[first + c] = cells[c].oACS;
                                ++own[v];
                              }
                              for (int v = 0; v < tfo::kVerdictCount; ++v) {
                                // Relaxed order is enough: these are plain sums, and no thread
                                // uses a counter to learn that other data is ready.
                                counts[v].fetch_add(own[v], std::memory_order_relaxed);
                              }
                            });
  // Relies on decide_matrix_pieces returning after the last piece has been handed over; read
  // earlier, the totals would be incomplete.
  for (int v = 0; v < tfo::kVerdictCount; ++v) m.counts[v] = counts[v].load();
}

// Expects m to have its sides and labels, then does the rest in order: checks, allocation,
// deciding. What raises a Python error here comes before the lock is released.
void decide_matrix(Matrix& m, const std::optional<int>& threads) {
  // A given 0 is refused, because 0 is the library's own way to ask for one thread per core; a
  // Python caller asks for that with None.
  if (threads && *threads < 1) throw py::value_error("threads must be at least 1");
  // Checking the sides beforehand takes one check per side, not per cell: 100 rows and 200 columns
  // need 300 checks for 20000 cells. decide_all looks at no error in the decisions it receives, so
  // a bad side must be stopped here.
  for (const auto& [sides, name] : {std::pair{&m.rows, "row"}, std::pair{&m.cols, "column"}}) {
    for (std::size_t i = 0; i < sides->size(); ++i) {
      std::string error = tfo::side_error_text((*sides)[i]);
      if (!error.empty()) {
        // The number is the side's position in its list, counted from 0, not its label.
        throw py::value_error("no line gives the side of " + std::string(name) + " " +
                              std::to_string(i) + ": " + error);
      }
    }
  }
  // Zero when either list is empty. The Matrix is still made, with empty grids and zero counts.
  const std::size_t cells = m.rows.size() * m.cols.size();
  // The casts give both pointers the one type that the braced list needs; the two grids get equal
  // shapes but separate vectors.
  for (Grid* grid : {static_cast<Grid*>(&m.verdicts), static_cast<Grid*>(&m.oacs)}) {
    grid->cells = std::make_shared<std::vector<std::uint8_t>>(cells);
    grid->rows = m.rows.size();
    grid->cols = m.cols.size();
  }
  // Filled in the order of the sides, since ModeGrid looks a type up by the row or column number
  // of a cell.
  m.oacs.row_types = std::make_shared<std::vector<tfo::CodecType>>();
  m.oacs.col_types = std::make_shared<std::vector<tfo::CodecType>>();
  for (const tfo::Side& side : m.rows) m.oacs.row_types->push_back(side.type);
  for (const tfo::Side& side : m.cols) m.oacs.col_types->push_back(side.type);
  // The library starts no more threads than the cells can use.
  unsigned wanted = threads ? static_cast<unsigned>(*threads) : 0;
  // Lets other Python threads run while the cells are decided. From here to the end of the
  // function no Python object may be touched; the lock is taken back when release goes out of
  // scope, also when an exception passes through. No other thread can see m half filled, because
  // its callers still hold it as a local variable.
  py::gil_scoped_release release;
  decide_all(m, wanted);
}

// Reads rows to the end before it starts on cols, so one generator passed for both would leave the
// columns empty. The labels are those take_sides finds.
Matrix make_matrix(const py::object& rows, const py::object& cols,
                   const std::optional<int>& threads) {
  Matrix m;
  take_sides(rows, "rows", m.rows, m.row_labels);
  take_sides(cols, "cols", m.cols, m.col_labels);
  decide_matrix(m, threads);
  return m;
}

// The keys are the cached tfo.Verdict objects, inserted by rising enum value. A Python dict keeps
// that order.
py::dict verdict_counts(const Matrix& x) {
  py::dict counts;
  for (int v = 0; v < tfo::kVerdictCount; ++v) counts[borrowed(cache->verdicts[v])] = x.counts[v];
  return counts;
}

// Adds up the stored verdict counts by kind, so its cost depends on the number of verdicts and not
// on the size of the matrix.
py::dict kind_counts(const Matrix& x) {
  std::array<std::size_t, tfo::kOutcomeKindCount> by_kind{};
  for (int v = 0; v < tfo::kVerdictCount; ++v) {
    by_kind[static_cast<int>(tfo::outcome_kind(static_cast<tfo::Verdict>(v)))] += x.counts[v];
  }
  py::dict counts;
  for (int k = 0; k < tfo::kOutcomeKindCount; ++k) counts[borrowed(cache->kinds[k])] = by_kind[k];
  return counts;
}

// Sums by kind as kind_counts does, but with the library's names for the kinds, in enum order and
// with zeros shown. A 2 x 3 matrix begins '<tfo.Matrix 2 x 3: ', and its numbers add up to 6.
std::string matrix_repr(const Matrix& x) {
  std::string text =
      "<tfo.Matrix " + std::to_string(x.rows.size()) + " x " + std::to_string(x.cols.size());
  std::array<std::size_t, tfo::kOutcomeKindCount> by_kind{};
  for (int v = 0; v < tfo::kVerdictCount; ++v) {
    by_kind[static_cast<int>(tfo::outcome_kind(static_cast<tfo::Verdict>(v)))] += x.counts[v];
  }
  // The colon stands before the first kind; the loop then changes the separator to a comma for the
  // rest.
  const char* separator = ": ";
  for (int k = 0; k < tfo::kOutcomeKindCount; ++k) {
    auto kind = static_cast<tfo::OutcomeKind>(k);
    text += separator + std::string(tfo::outcome_name(kind)) + " " + std::to_string(by_kind[k]);
    separator = ", ";
  }
  return text + ">";
}

py::tuple strings(const std::vector<std::string>& texts) {
  py::tuple tuple(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) tuple[i] = py::str(texts[i]);
  return tuple;
}

// Casting copies each side, so the tuple doesn't refer to the Matrix's own vector and can outlive
// it.
py::tuple sides_tuple(const std::vector<tfo::Side>& sides) {
  py::tuple tuple(sides.size());
  for (std::size_t i = 0; i < sides.size(); ++i) tuple[i] = py::cast(sides[i]);
  return tuple;
}

// Each row's or each cell's Decisions, made one step at a time.
struct MatrixIterator {
  // A plain pointer into the Matrix object that keep refers to. It is valid as long as keep is
  // held, so the two must be set from the same object.
  const Matrix* matrix;
  py::object keep;  // the Matrix
  // Decides what next counts: rows when true, otherwise flat cell indices.
  bool by_rows;
  std::size_t next = 0;
};

}  // namespace

void bind_matrix(py::module_& m) {
  // Grid has to be registered before VerdictGrid and ModeGrid, which name it as their base and
  // take shape, raw and the buffer from it.
  py::class_<Grid>(m, "Grid", py::buffer_protocol(),
                   "One unsigned byte per cell of a Matrix, rows by columns, read-only; "
                   "memoryview(grid) and numpy.asarray(grid) show it without a copy.")
      .def_buffer([](Grid& g) {
        // Describes the flat vector as two dimensions with strides of cols bytes and 1 byte: in a
        // 3 x 4 grid, cell (2, 1) lies at 2 * 4 + 1 = 9. The final true marks the buffer
        // read-only, so a view can't change the cells that other grids share.
        return py::buffer_info(g.cells->data(), sizeof(std::uint8_t),
                               py::format_descriptor<std::uint8_t>::format(), 2,
                               {static_cast<py::ssize_t>(g.rows), static_cast<py::ssize_t>(g.cols)},
                               {static_cast<py::ssize_t>(g.cols), py::ssize_t{1}}, true);
      })
      .def_property_readonly(
          "shape", [](const Grid& g) { return py::make_tuple(g.rows, g.cols); }, "(rows, columns).")
      .def(
          "raw", [](const py::object& self) { return py::memoryview(self).attr("cast")("B"); },
          "The bytes of every cell, rows after rows, as a one-dimensional memoryview.")
      .def(
          "release", [](const Grid&) {},
          "Nothing to release: the cells live as long as any view of them.");

  py::class_<VerdictGrid, Grid>(m, "VerdictGrid",
                                "Each cell's tfo.Verdict value as a byte; grid[i, j] is the "
                                "tfo.Verdict.")
      .def(
          "__getitem__",
          [](const VerdictGrid& g, const std::pair<py::ssize_t, py::ssize_t>& at) {
            // at() checks the indices before the byte is read; the byte is the enum value that
            // decide_all stored.
            return verdict_object(static_cast<tfo::Verdict>((*g.cells)[g.at(at)]));
          },
          "The tfo.Verdict of cell (i, j).")
      .def("__getitem__", [](const Grid&, const py::object& at) -> py::object {
        // Overloads are tried in the order of their definition, so this one, which accepts
        // whatever it is given, must come last. It replaces pybind11's general message about
        // incompatible arguments.
        throw py::type_error("a grid is indexed by a cell (grid[i, j]), not " + type_name_of(at));
      });

  py::class_<ModeGrid, Grid>(m, "ModeGrid",
                             "Each cell's oACS as mode bits (12.2 = 128 ... 4.75 = 1; 23.85 = 16 "
                             "... 6.60 = 1 for the wideband pairs); grid[i, j] is the tfo.ModeSet.")
      .def(
          "__getitem__",
          [](const ModeGrid& g, const std::pair<py::ssize_t, py::ssize_t>& at) {
            // The flat index is used from here on, not the caller's pair, because negative indices
            // have been resolved in it. It also guarantees that cols is not 0 in the division
            // below.
            std::size_t cell = g.at(at);
            // The byte alone doesn't tell its family: 16 is 23.85 in a wideband set but another
            // mode in an AMR set. The two types settle it. With 4 columns, cell 10 has row type 10
            // / 4 = 2 and column type 10 % 4 = 2.
            tfo::PairClass pair =
                tfo::classify((*g.row_types)[cell / g.cols], (*g.col_types)[cell % g.cols]);
            return mode_set_object((*g.cells)[cell], is_wb_class(pair));
          },
          "The oACS of cell (i, j), a tfo.ModeSet.")
      .def("__getitem__", [](const Grid&, const py::object& at) -> py::object {
        throw py::type_error("a grid is indexed by a cell (grid[i, j]), not " + type_name_of(at));
      });

  py::class_<MatrixIterator>(m, "_MatrixIterator")
      .def("__iter__", [](const py::object& self) { return self; })
      .def("__next__", [](MatrixIterator& it) -> py::object {
        const Matrix& x = *it.matrix;
        // With rows but no columns, iterating by rows gives that many empty tuples, while
        // iterating by cells ends at once.
        std::size_t end = it.by_rows ? x.rows.size() : x.rows.size() * x.cols.size();
        // next is left as it is at the end, so further calls keep raising StopIteration.
        if (it.next >= end) throw py::stop_iteration();
        std::size_t at = it.next++;
        if (it.by_rows) return x.row(at);
        // Splits the flat index into row and column. The division can't be by zero: without
        // columns, end is 0 and the line above has already stopped.
        return py::cast(decide_sides(x.rows[at / x.cols.size()], x.cols[at % x.cols.size()]));
      });

  py::class_<Matrix>(m, "Matrix",
                     "Every pair of two lists of sides, decided by matrix(rows, cols) or "
                     "Matrix(rows, cols, threads, row_labels, column_labels), whose labels "
                     "replace the sides' own; immutable. len() and iteration go by rows (tuples of "
                     "Decision); m[i] is row i, m[i, j] a cell.")
      .def(py::init([](const py::object& rows, const py::object& cols,
                       const std::optional<int>& threads,
                       const std::optional<std::vector<std::string>>& row_labels,
                       const std::optional<std::vector<std::string>>& column_labels) {
             // Takes the same steps as make_matrix, with the given labels put in between reading
             // the sides and deciding.
             Matrix x;
             take_sides(rows, "rows", x.rows, x.row_labels);
             take_sides(cols, "cols", x.cols, x.col_labels);
             // The tuples hold pointers, so that one loop body serves rows and columns and writes
             // into x itself rather than into a copy.
             for (const auto& [given, labels, sides] :
                  {std::tuple{&row_labels, &x.row_labels, &x.rows},
                   std::tuple{&column_labels, &x.col_labels, &x.cols}}) {
               // None keeps the labels from take_sides. An empty list is not None: it is compared
               // by length and refused unless there are no sides.
               if (!*given) continue;
               if ((*given)->size() != sides->size()) {
                 throw py::value_error(
                     "as many labels as sides: " + std::to_string((*given)->size()) +
                     " labels for " + std::to_string(sides->size()) + " sides");
               }
               *labels = **given;
             }
             // Comes last, so that a wrong number of labels is reported before time is spent on
             // deciding.
             decide_matrix(x, threads);
             return x;
           }),
           py::arg("rows"), py::arg("cols"), py::arg("threads") = py::none(),
           py::arg("row_labels") = py::none(), py::arg("column_labels") = py::none())
      .def_property_readonly(
          "shape", [](const Matrix& x) { return py::make_tuple(x.rows.size(), x.cols.size()); },
          "(rows, columns).")
      .def_property_readonly(
          "rows", [](const Matrix& x) { return sides_tuple(x.rows); },
          "The row sides (local), a tuple of Side.")
      .def_property_readonly(
          "columns", [](const Matrix& x) { return sides_tuple(x.cols); },
          "The column sides (distant), a tuple of Side.")
      .def_property_readonly(
          "row_labels", [](const Matrix& x) { return strings(x.row_labels); },
          "The rows' labels: a mapping's keys, or each side as a line gives it ('FR_AMR 12').")
      .def_property_readonly(
          "column_labels", [](const Matrix& x) { return strings(x.col_labels); },
          "The columns' labels, as row_labels.")
      .def_property_readonly(
          "verdicts", [](const Matrix& x) { return x.verdicts; },
          "Each cell's verdict, a VerdictGrid: bytes by the buffer protocol, tfo.Verdict by "
          "grid[i, j].")
      .def_property_readonly(
          "oacs", [](const Matrix& x) { return x.oacs; },
          "Each cell's oACS, a ModeGrid: mode bits by the buffer protocol, tfo.ModeSet by "
          "grid[i, j].")
      .def("counts", verdict_counts,
           "How many cells have each verdict: {tfo.Verdict: count}, every verdict in the "
           "tool's order, zeros included.")
      .def("kind_counts", kind_counts,
           "How many cells have each kind: {tfo.OutcomeKind: count}, every kind, zeros included.")
      .def("__len__", [](const Matrix& x) { return x.rows.size(); })
      .def(
          "__getitem__", [](const Matrix& x, py::ssize_t i) { return x.row(x.row_at(i)); },
          "m[i]: row i, a tuple of the Decision of each column.")
      .def(
          "__getitem__",
          [](const Matrix& x, const std::pair<py::ssize_t, py::ssize_t>& at) {
            // Borrows the verdict grid's check for range and negative indices; the grid has the
            // shape of the Matrix, so its index also gives the two sides.
            std::size_t cell = x.verdicts.at(at);
            return decide_sides(x.rows[cell / x.cols.size()], x.cols[cell % x.cols.size()]);
          },
          "m[i, j]: the Decision of row side i against column side j, made when asked for.")
      .def(
          "__getitem__",
          [](const Matrix& x, const py::slice& rows) {
            std::size_t start = 0;
            std::size_t stop = 0;
            std::size_t step = 0;
            std::size_t length = 0;
            // Clips the slice to the number of rows as Python does for lists. On failure, a step
            // of 0 for example, Python's own error is already set and is passed on.
            if (!rows.compute(x.rows.size(), &start, &stop, &step, &length)) {
              throw py::error_already_set();
            }
            py::tuple picked(length);
            // A negative step is held as a huge unsigned number, and the sum wraps round to the
            // right row. For m[::-1] with 3 rows, start is 2 and step stands for -1, so k = 0, 1,
            // 2 gives rows 2, 1, 0.
            for (std::size_t k = 0; k < length; ++k) picked[k] = x.row(start + k * step);
            return picked;
          },
          "m[a:b]: those rows, a tuple of rows.")
      .def("__getitem__",
           [](const Matrix&, const py::object& at) -> py::object {
             throw py::type_error(
                 "a Matrix is indexed by a row (m[i]), rows (m[a:b]) or a cell "
                 "(m[i, j]), not " +
                 type_name_of(at));
           })
      .def("__iter__",
           [](const py::object& self) {
             // self is stored along with the pointer, so the Matrix lives on even if the caller
             // drops it during the loop. A new iterator is made for each call, so nested loops
             // don't disturb one another.
             return MatrixIterator{&py::cast<const Matrix&>(self), self, true};
           })
      .def(
          "cells",
          [](const py::object& self) {
            return MatrixIterator{&py::cast<const Matrix&>(self), self, false};
          },
          "Every cell's Decision, rows after rows, each made when it is reached.")
      .def("__repr__", matrix_repr)
      .def(
          "to_pandas",
          [](const Matrix& x) {
            // Imported when called, so the module loads without pandas.
            py::object pandas = py::module_::import("pandas");
            py::list data;
            for (std::size_t i = 0; i < x.rows.size(); ++i) {
              py::list row;
              for (std::size_t j = 0; j < x.cols.size(); ++j) {
                // Reads the stored verdict bytes, so no cell is decided again.
                row.append(verdict_object(
                    static_cast<tfo::Verdict>((*x.verdicts.cells)[i * x.cols.size() + j])));
              }
              data.append(row);
            }
            // The object dtype keeps the tfo.Verdict objects themselves in the frame, rather than
            // a type that pandas would infer from them.
            return pandas.attr("DataFrame")(data, py::arg("index") = strings(x.row_labels),
                                            py::arg("columns") = strings(x.col_labels),
                                            py::arg("dtype") = "object");
          },
          "The verdicts as a pandas.DataFrame of tfo.Verdict, labelled by row_labels and "
          "column_labels. Needs pandas, which the module does not: ImportError without it.")
      .def("__reduce__", [](const py::object& self) {
        // Decided again from its sides, with its labels.
        const auto& x = py::cast<const Matrix&>(self);
        // The arguments follow the order of the constructor. The labels are passed explicitly
        // because plain tuples of sides would lose a mapping's keys. threads is None, so the
        // machine that loads the Matrix uses its own number of cores.
        return py::make_tuple(py::type::handle_of(self),
                              py::make_tuple(sides_tuple(x.rows), sides_tuple(x.cols), py::none(),
                                             strings(x.row_labels), strings(x.col_labels)));
      });

  m.def("matrix", make_matrix, py::arg("rows"), py::arg("cols"), py::arg("threads") = py::none(),
        "Decides every row side (local) against every column side (distant) and returns a "
        "Matrix. rows and cols are iterables of Side (lists, generators, dict.values()) or "
        "mappings of labels to Side. The interpreter's lock is released while the cells are "
        "decided, on `threads` threads (all cores when None).");
}

}  // namespace tfo_python
