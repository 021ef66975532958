// SPDX-License-Identifier: MIT
// Every pair of two lists of sides decided, the cells shared out in pieces
// among threads that each take the next piece when done with one; and each
// pair explained, in order, for the views that show the steps of every cell.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "model/inline.h"
#include "model/threads.h"
#include "tfo/decide.h"
#include "tfo/explain.h"

namespace tfo {
namespace {

// Cells per piece: below this a thread costs more than it saves, and
// threads that pull pieces of this size end within one piece of each other.
constexpr std::size_t kPiece = 4096;

// Decides the cells [first, first + count) of the matrix, row after row,
// into `out`. Flattened, so that the decision runs inline in the loop; kept
// out of line, or its callers would take it in and the dialogue's own call
// would lose its place.
TFO_FLATTEN TFO_NOINLINE void decide_cells(const std::vector<Side>& rows,
                                           const std::vector<Side>& columns, std::size_t first,
                                           std::size_t count, Decision* out) {
  const std::size_t width = columns.size();
  std::size_t i = first / width;
  std::size_t j = first % width;
  while (count != 0) {
    const Side& local = rows[i];
    const std::size_t stop = std::min(width, j + count);
    count -= stop - j;
    for (; j < stop; ++j) *out++ = decide(local, columns[j]);
    j = 0;
    ++i;
  }
}

// Every cell appended to `cells`, on this thread: each made once, in place,
// where the cells of decide_cells are first made with a default value (6
// instructions a cell, 3 % of the work). Flattened and kept out of line as
// decide_cells is.
TFO_FLATTEN TFO_NOINLINE void decide_all_cells(const std::vector<Side>& rows,
                                               const std::vector<Side>& columns,
                                               std::vector<Decision>& cells) {
  cells.reserve(rows.size() * columns.size());
  for (const Side& local : rows) {
    for (const Side& distant : columns) cells.push_back(decide(local, distant));
  }
}

// How many threads `threads` asks for (0: one per available processor) on
// `cells` cells: one for every whole piece at most.
unsigned workers_for(std::size_t cells, unsigned threads) {
  return thread_count(threads, cells / kPiece);
}

// Calls `slice(next)` once on each of `workers` threads; `next(first, count)`
// sets the next piece that no thread has taken, and is false when none is
// left. A slice whose thread could not start runs on the calling thread
// after its own, and finds the pieces taken.
template <class Slice>
void share_pieces(std::size_t cells, unsigned workers, const Slice& slice) {
  const std::size_t pieces = (cells + kPiece - 1) / kPiece;
  std::atomic<std::size_t> taken{0};
  auto next = [&taken, pieces, cells](std::size_t& first, std::size_t& count) {
    std::size_t at = taken.fetch_add(1, std::memory_order_relaxed);
    if (at >= pieces) return false;
    first = at * kPiece;
    count = std::min(kPiece, cells - first);
    return true;
  };
  run_parts(workers, workers, [&](std::size_t, std::size_t, unsigned) { slice(next); });
}

}  // namespace

std::vector<Decision> decide_matrix(const std::vector<Side>& rows, const std::vector<Side>& columns,
                                    unsigned threads) {
  const std::size_t n = rows.size() * columns.size();
  const unsigned workers = workers_for(n, threads);
  std::vector<Decision> cells;
  if (workers == 1) {
    decide_all_cells(rows, columns, cells);
    return cells;
  }
  cells.resize(n);
  share_pieces(n, workers, [&](const auto& next) {
    std::size_t first = 0;
    std::size_t count = 0;
    while (next(first, count)) decide_cells(rows, columns, first, count, cells.data() + first);
  });
  return cells;
}

void decide_matrix_pieces(
    const std::vector<Side>& rows, const std::vector<Side>& columns, unsigned threads,
    const std::function<void(std::size_t first, const std::vector<Decision>& cells)>& take) {
  const std::size_t n = rows.size() * columns.size();
  share_pieces(n, workers_for(n, threads), [&](const auto& next) {
    // One buffer for all the pieces of a thread, of a piece's size but for
    // the last piece of the matrix, after which there is none.
    std::vector<Decision> piece;
    std::size_t first = 0;
    std::size_t count = 0;
    while (next(first, count)) {
      piece.resize(count);
      decide_cells(rows, columns, first, count, piece.data());
      take(first, piece);
    }
  });
}

bool explain_matrix(const std::vector<Side>& rows, const std::vector<Side>& columns,
                    const std::function<bool(const Explanation&)>& take) {
  for (const Side& local : rows) {
    for (const Side& distant : columns) {
      if (!take(explain(local, distant))) return false;
    }
  }
  return true;
}

}  // namespace tfo
