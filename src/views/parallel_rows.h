// SPDX-License-Identifier: MIT
// Rows of a view written on several threads and put out in their order.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "model/threads.h"
#include "views/views.h"

namespace tfo {

/// Appends `row(b, i)` for every i in [0, n), in order, to `out`, spilling as
/// it fills. With one thread that is a plain loop, the twin the threaded way
/// is tested against; with more (`threads` 0 means every core) the rows are
/// written in rounds of kPiecesPerThread pieces of kRowsPerPiece rows a
/// thread, each thread taking the next piece left until none is (so that one
/// a busy machine holds back leaves its share to the others), and the pieces
/// then go out in order: the same bytes, written on every core.
/// Worth, on 10^6 links of a network and 15 cores: the text report's rows
/// 0.19-0.27 s on one thread, 0.08 s on all; the JSON lines 0.08-0.15 s on
/// one, 0.065 s on all (bench/network.sh gives the whole commands).
/// `row` must only read what the rows share.
template <typename Row>
void put_rows(ViewOutput& out, std::size_t n, unsigned threads, const Row& row) {
  threads = thread_count(threads, n);
  if (threads == 1) {
    for (std::size_t i = 0; i < n; ++i) {
      row(out.text, i);
      out.spill_if_full();
    }
    return;
  }
  constexpr std::size_t kRowsPerPiece = 1024;
  constexpr std::size_t kPiecesPerThread = 4;
  const std::size_t round_rows = kRowsPerPiece * kPiecesPerThread * threads;
  std::vector<std::string> pieces(kPiecesPerThread * threads);
  for (std::size_t first = 0; first < n; first += round_rows) {
    std::size_t last = std::min(n, first + round_rows);
    std::size_t used = (last - first + kRowsPerPiece - 1) / kRowsPerPiece;
    std::atomic<std::size_t> next{0};
    run_parts(threads, threads, [&](std::size_t, std::size_t, unsigned) {
      for (std::size_t p = next++; p < used; p = next++) {
        std::string& b = pieces[p];
        std::size_t begin = first + p * kRowsPerPiece;
        std::size_t end = std::min(last, begin + kRowsPerPiece);
        for (std::size_t i = begin; i < end; ++i) row(b, i);
      }
    });
    for (std::size_t p = 0; p < used; ++p) {
      std::string& piece = pieces[p];
      if (piece.empty()) continue;
      if (out.spill) {
        if (!out.text.empty()) out.spill(out.text);
        out.spill(piece);
      } else {
        out.text += piece;
      }
      piece.clear();
    }
  }
}

}  // namespace tfo
