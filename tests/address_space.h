// SPDX-License-Identifier: MIT
// For tests that run a piece of the library with no room for another thread:
// the process's address space, and a limit just above it.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace tfo::test {

/// The current size of this process's address space, in bytes; 0 when it
/// cannot be read.
inline std::size_t address_space() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long pages = 0;
  int got = std::fscanf(f, "%lu", &pages);
  std::fclose(f);
  return got == 1 ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

/// Limits the address space to `room` bytes more than it has now; ends the
/// process with status 3 when it cannot (in a death test's child).
inline void leave_room_for(std::size_t room) {
  std::size_t now = address_space();
  rlimit limit{now + room, now + room};
  if (now == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
}

}  // namespace tfo::test
