// SPDX-License-Identifier: MIT
#include "model/threads.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace tfo {

unsigned available_cores() {
#if defined(__EMSCRIPTEN__)
  // A browser or Node gives no affinity: the page decides on its one thread.
  return 1;
#else
  // A set for up to 1024 processors first, larger ones while the kernel's is larger.
  for (std::size_t cpus = 1024; cpus <= (std::size_t{1} << 20); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr) return 1;
    std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    int got = ::sched_getaffinity(0, size, set);
    int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
    bool larger = got != 0 && errno == EINVAL;
    CPU_FREE(set);
    if (got == 0) return static_cast<unsigned>(std::max(1, count));
    if (!larger) return 1;
  }
  return 1;
#endif
}

unsigned thread_count(unsigned threads, std::size_t work) {
  if (threads == 0) threads = available_cores();
  if (work < threads) threads = static_cast<unsigned>(std::max<std::size_t>(work, 1));
  return threads;
}

void run_parts(std::size_t n, unsigned threads,
               const std::function<void(std::size_t, std::size_t, unsigned)>& part) {
  threads = thread_count(threads, n);
  if (threads == 1) {
    part(0, n, 0);
    return;
  }
  std::vector<std::exception_ptr> failures(threads);
  auto slice = [&part, &failures, n, threads](unsigned t) {
    try {
      part(n * t / threads, n * (t + 1) / threads, t);
    } catch (...) {
      failures[t] = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  unsigned started = 1;
  try {
    workers.reserve(threads - 1);
    for (; started < threads; ++started) workers.emplace_back(slice, started);
  } catch (const std::system_error&) {
    // The slices of the threads not started are this thread's.
  } catch (const std::bad_alloc&) {
  }
  slice(0);
  for (unsigned t = started; t < threads; ++t) slice(t);
  for (std::thread& worker : workers) worker.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace tfo
