// SPDX-License-Identifier: MIT
// How many threads a task takes, and work split over them: the one default
// (the processors this process may run on) for every mode, and threads that
// cannot start leaving their share to the calling thread.
#pragma once

#include <cstddef>
#include <functional>

namespace tfo {

/// The processors this process may run on (its CPU affinity, as `taskset`
/// sets it), at least 1.
unsigned available_cores();

/// How many threads `threads` asks for: 0 one per processor this process may
/// run on (available_cores), never fewer than one nor more than `work` pieces.
unsigned thread_count(unsigned threads, std::size_t work);

/// Calls `part(begin, end, thread)` for `threads` consecutive slices of
/// [0, n) that cover it, slice t on a thread of its own (slice 0 on the
/// calling one), and returns when all are done. A thread that cannot be
/// started (no room for its stack, a limit on threads) leaves its slices to
/// the calling thread, with their own numbers: the result is the same. An
/// exception thrown by a part (std::bad_alloc) is thrown again here, that of
/// the lowest slice, once every thread has ended.
void run_parts(std::size_t n, unsigned threads,
               const std::function<void(std::size_t, std::size_t, unsigned)>& part);

}  // namespace tfo
