// SPDX-License-Identifier: MIT
// Reading and writing descriptors that a parent may have put in non-blocking
// mode: a call that finds no data or no room yet waits for the descriptor
// instead of failing, and an interrupted call is made again.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace tfo {

/// read(2) that waits with poll(2) while a non-blocking descriptor has no data
/// yet and goes on after interruptions: returns what read returns, never -1
/// with EAGAIN, EWOULDBLOCK or EINTR.
ssize_t read_waiting(int fd, char* buffer, std::size_t size);

/// write(2) with the same waiting for room and the same retries.
ssize_t write_waiting(int fd, const char* data, std::size_t size);

}  // namespace tfo
