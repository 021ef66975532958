// SPDX-License-Identifier: MIT
// Reading and writing descriptors that a parent may have put in non-blocking
// mode: a call that finds no data or no room yet waits for the descriptor
// instead of failing, and an interrupted call is made again; and writing all
// of a text, or of several pieces at once, in that way.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <string_view>

namespace tfo {

/// read(2) that waits with poll(2) while a non-blocking descriptor has no data
/// yet and goes on after interruptions: returns what read returns, never -1
/// with EAGAIN, EWOULDBLOCK or EINTR.
ssize_t read_waiting(int fd, char* buffer, std::size_t size);

/// write(2) with the same waiting for room and the same retries.
ssize_t write_waiting(int fd, const char* data, std::size_t size);

/// Writes all of `text` to the descriptor with write_waiting. Returns false
/// when a write fails.
bool write_all(int fd, std::string_view text);

/// writev(2) of all `count` pieces, in order, going on after short writes,
/// interruptions and a full non-blocking descriptor; the pieces are changed
/// on the way. Returns false when a write fails.
bool write_all_pieces(int fd, iovec* pieces, std::size_t count);

}  // namespace tfo
