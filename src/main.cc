// SPDX-License-Identifier: MIT
// tfo-decide: decides, one case per input line, whether Tandem Free Operation
// can run between a local and a distant speech-codec configuration.
#include <unistd.h>

#include "console/command_line.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#endif

namespace {

// Under a limit on the address space (ulimit -v) the threads reserve less
// of it. glibc gives each thread a malloc arena of its own, each of 64 MiB
// of address space (128 MiB while it is made), and a stack as large as
// `ulimit -s` (8 MiB): under `ulimit -v 200000` fifteen threads took more
// than the limit and their allocations failed, and under `ulimit -v 80000`
// the threads that started left the main thread no room. So: one arena per
// 256 MiB of the limit, and stacks of 1 MiB (the threads' deepest calls are
// the decision's, some KiB). Without a limit glibc's own choice stays, which
// the plan's threads need (--plan=20 on 10^5 links: 0.87 s, against 1.45 s
// with two arenas and 2.3 s with one).
void fit_threads_to_address_limit() {
#if defined(__GLIBC__)
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  constexpr rlim_t kPerArena = rlim_t{256} << 20;
  ::mallopt(M_ARENA_MAX, static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / kPerArena, 1, 64)));
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return;
  if (::pthread_attr_setstacksize(&attributes, std::size_t{1} << 20) == 0) {
    ::pthread_setattr_default_np(&attributes);
  }
  ::pthread_attr_destroy(&attributes);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  fit_threads_to_address_limit();
  return tfo::run_command_line(argc, argv, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
