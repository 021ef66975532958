// SPDX-License-Identifier: MIT
// The dialogue of a large input decided on several threads: the input is cut
// into blocks of whole lines, worker threads answer the blocks, and their
// answers are written in input order, byte for byte what one thread prints.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/line_input.h"
#include "engine/sink.h"

namespace tfo {

/// How the input is cut and how many threads decide it.
struct BlockPlan {
  int jobs = 1;                      ///< worker threads
  std::size_t block_size = 1 << 15;  ///< bytes read for one block before it is cut
  std::size_t max_pieces = 1 << 10;  ///< at most this many line feeds in one block
  /// Blocks in flight: this many for each worker, so that a slow block does
  /// not leave the others idle.
  std::size_t blocks_per_job = 2;
  /// Inputs that fit this many bytes are not worth the threads.
  std::size_t min_input = std::size_t{1} << 18;
};

/// The processors this process may run on (sched_getaffinity), at least 1.
int available_cores();

/// Whether the dialogue of `in_fd` may be answered on several threads: the
/// input is a regular file of at least `plan.min_input` bytes, standard output
/// is no pipe or socket, and standard output and standard error are separate
/// or share one buffer (a terminal on standard error, or one file through two
/// descriptions, is left to one thread).
bool parallel_dialogue_fits(int in_fd, const Sink& sink, const BlockPlan& plan);

/// Runs the whole dialogue (help, answers, exit banner, the errors of a
/// failed read or write, the exit status) as run_dialogue does, reading the
/// descriptor in blocks and deciding them on `plan.jobs` threads. At most
/// `plan.jobs * plan.blocks_per_job` blocks are held at a time. After "e"
/// nothing is printed and nothing more is read.
int run_parallel_dialogue(int in_fd, Sink& sink, const BlockPlan& plan);

/// The same on bytes in memory, for tests: the bytes are cut into blocks as
/// a file would be.
int run_parallel_dialogue(std::string_view input, Sink& sink, const BlockPlan& plan);

}  // namespace tfo
