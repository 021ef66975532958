// SPDX-License-Identifier: MIT
// Every pair of two lists of sides decided, the cells shared out in pieces
// among threads that each take the next piece when done with one.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "model/inline.h"
#include "model/threads.h"
#include "tfo/decide.h"

namespace tfo {
namespace {

// Cells per piece: below this a thread costs more than it saves, and
// threads that pull pieces of this size end within one piece of each other.
constexpr std::size_t kPiece = 4096;

// Decides the cells [first, first + count) of the matrix into `out`, row
// after row. Flattened, so that the decision runs inline in the loop; kept
// out of line, or its callers would take it in and the dialogue's own call
// would lose its place.
TFO_FLATTEN TFO_NOINLINE void decide_cells(const std::vector<Side>& rows,
                                           const std::vector<Side>& columns, std::size_t first,
                                           std::size_t count, Decision* out) {
  const std::size_t width = columns.size();
  std::size_t i = first / width;
  std::size_t j = first % width;
  for (std::size_t c = 0; c < count; ++c) {
    out[c] = decide(rows[i], columns[j]);
    if (++j == width) {
      j = 0;
      ++i;
    }
  }
}

// Calls `piece(first, count)` for every piece of the `cells` cells, on up to
// `threads` threads (0: one per available processor), each pulling the next
// piece not taken.
void share_pieces(std::size_t cells, unsigned threads,
                  const std::function<void(std::size_t, std::size_t)>& piece) {
  const std::size_t pieces = (cells + kPiece - 1) / kPiece;
  std::atomic<std::size_t> next{0};
  // One slice per thread, a thread for every whole piece at most; a slice
  // whose thread could not start runs on the calling thread after its own,
  // and finds the pieces taken.
  const unsigned workers = thread_count(threads, cells / kPiece);
  run_parts(workers, workers, [&](std::size_t, std::size_t, unsigned) {
    for (;;) {
      std::size_t at = next.fetch_add(1, std::memory_order_relaxed);
      if (at >= pieces) return;
      std::size_t first = at * kPiece;
      piece(first, std::min(kPiece, cells - first));
    }
  });
}

}  // namespace

std::vector<Decision> decide_matrix(const std::vector<Side>& rows, const std::vector<Side>& columns,
                                    unsigned threads) {
  std::vector<Decision> cells(rows.size() * columns.size());
  share_pieces(cells.size(), threads, [&](std::size_t first, std::size_t count) {
    decide_cells(rows, columns, first, count, cells.data() + first);
  });
  return cells;
}

void decide_matrix_pieces(
    const std::vector<Side>& rows, const std::vector<Side>& columns, unsigned threads,
    const std::function<void(std::size_t first, const std::vector<Decision>& cells)>& take) {
  share_pieces(rows.size() * columns.size(), threads, [&](std::size_t first, std::size_t count) {
    // One piece's cells, made afresh for each: a piece costs far more to
    // decide than its buffer to allocate.
    std::vector<Decision> piece(count);
    decide_cells(rows, columns, first, count, piece.data());
    take(first, piece);
  });
}

}  // namespace tfo
