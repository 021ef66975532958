// SPDX-License-Identifier: MIT
// The answers in blocks: the main thread reads the input, cuts it into
// blocks of whole pieces (engine/block_cut.h) and hands them out; workers
// answer each with the loop of one thread (engine/mode_loop.h); the main
// thread takes the answers in input order and sends them on
// (engine/ordered_output.h), so that the output is byte for byte what one
// thread prints.
#pragma once

#include <cstddef>

#include "engine/block_source.h"
#include "engine/mode_loop.h"
#include "engine/sink.h"

namespace tfo {

/// How the input is cut and how many threads answer it.
struct BlockPlan {
  int jobs = 1;                      ///< worker threads
  std::size_t block_size = 1 << 15;  ///< bytes read for one block before it is cut
  std::size_t max_pieces = 1 << 10;  ///< at most this many line feeds in one block
  /// Blocks in flight: this many for each worker, so that a slow block does
  /// not leave the others idle.
  std::size_t blocks_per_job = 2;
  /// A block stops at the start of a reading cycle once its answer holds
  /// this many bytes; the main thread answers the rest, in order, and the
  /// next blocks are cut shorter. Without it a block of 1,024 lines of "h"
  /// held 2 MiB of help texts, and 30 such blocks in flight 179 MiB.
  std::size_t answer_budget = std::size_t{1} << 19;
  /// Regular files that fit this many bytes are not worth the threads.
  std::size_t min_input = std::size_t{1} << 18;
};

/// Answers every line of `source` into `sink` in blocks on `plan.jobs`
/// worker threads, with at most `plan.jobs * plan.blocks_per_job` blocks
/// held at a time; with fewer workers than asked for, or none, the main
/// thread answers the blocks left to it. A stream is read as its bytes come:
/// what has come is answered and written before the engine waits for more.
/// After "e" nothing more is answered and a seekable descriptor's offset is
/// left just after the "e" line. Returns the exit status as answer_all
/// (engine/engine.h) does. Throws std::bad_alloc when the main thread has no
/// memory left, after writing the answers taken so far.
int answer_blocks(BlockSource& source, Sink& sink, const AnswerMode& mode, const BlockPlan& plan);

}  // namespace tfo
