// SPDX-License-Identifier: MIT
#include "engine/output_thread.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "engine/descriptor.h"

namespace tfo {

// The thread member is declared last, so the buffers, counters, mutex and condition variable exist
// before run() uses them.
OutputThread::OutputThread(int fd) : fd(fd), thread([this] { run(); }) {}

OutputThread::~OutputThread() {
  drain();
  {
    std::lock_guard lock(mutex);
    closing = true;
  }
  changed.notify_all();
  thread.join();
}

void OutputThread::hand_over(const char* data, std::size_t size) {
  while (size > 0) {
    Buffer& b = buffers[filled % kBuffers];
    // A buffer holding 262,000 of its 262,144 bytes takes 144 of 500 new ones and is pushed; the
    // other 356 start the next.
    std::size_t n = std::min(size, kBufferSize - b.size);
    std::memcpy(b.data.get() + b.size, data, n);
    b.size += n;
    data += n;
    size -= n;
    if (b.size == kBufferSize) push();
  }
}

// Hands the buffer being filled to the thread, and waits until the next one is free.
void OutputThread::push() {
  {
    std::unique_lock lock(mutex);
    ++filled;
    changed.notify_all();
    // With filled at 5 and written at 1, both fall on buffers[1], which still waits to be written,
    // so filling must pause until written reaches 2.
    changed.wait(lock, [&] { return filled - written < kBuffers; });
  }
  buffers[filled % kBuffers].size = 0;
}

void OutputThread::drain() {
  if (buffers[filled % kBuffers].size > 0) push();
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] { return written == filled; });
}

void OutputThread::run() {
  std::unique_lock lock(mutex);
  for (;;) {
    changed.wait(lock, [&] { return closing || written < filled; });
    // Closing alone does not end the loop: buffers handed over are written first.
    if (written == filled) return;
    Buffer& b = buffers[written % kBuffers];
    // The write runs unlocked so that the caller can go on filling; the buffer is not reused until
    // written passes it.
    lock.unlock();
    if (!failed() && !write_all(fd, {b.data.get(), b.size})) {
      failed_flag.store(true, std::memory_order_release);
    }
    lock.lock();
    // Counted even when the write failed or was skipped, or push() and drain() would wait forever.
    ++written;
    changed.notify_all();
  }
}

std::unique_ptr<OutputThread> start_output_thread(int in_fd, int out_fd) {
  struct stat in {
  }, out{};
  if (::fstat(in_fd, &in) != 0 || !S_ISREG(in.st_mode)) return nullptr;
  if (::fstat(out_fd, &out) != 0) return nullptr;
  if (!S_ISFIFO(out.st_mode) && !S_ISSOCK(out.st_mode) && !S_ISREG(out.st_mode)) return nullptr;
  try {
    return std::make_unique<OutputThread>(out_fd);
  } catch (const std::system_error&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace tfo
