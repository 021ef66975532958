// SPDX-License-Identifier: MIT
// A thread that writes standard output's full buffers while the next lines
// are decided: the buffers are copied and handed over in order, and written
// by the thread in that order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

namespace tfo {

class OutputThread {
 public:
  /// Starts the thread that writes to `fd`; throws std::system_error when no
  /// thread can be started.
  explicit OutputThread(int fd);
  /// Writes what is still handed over, then ends the thread.
  ~OutputThread();
  OutputThread(const OutputThread&) = delete;
  OutputThread& operator=(const OutputThread&) = delete;

  /// Copies the bytes into the buffer being filled, which goes to the thread
  /// once full (waiting for a free buffer to fill next).
  void hand_over(const char* data, std::size_t size);
  /// Hands the buffer being filled to the thread and waits until every byte
  /// is written, or a write has failed.
  void drain();
  /// True once a write has failed; later bytes are dropped.
  bool failed() const { return failed_flag.load(std::memory_order_acquire); }

 private:
  static constexpr int kBuffers = 4;
  static constexpr std::size_t kBufferSize = 1 << 18;
  struct Buffer {
    std::unique_ptr<char[]> data{new char[kBufferSize]};
    std::size_t size = 0;
  };
  void run();

  int fd;
  Buffer buffers[kBuffers];
  // Buffers are filled and written in turn: `filled` counts the buffers
  // handed over, `written` those written; both only grow. The buffer at
  // `filled` is the one being filled, by the caller's thread alone.
  std::size_t filled = 0, written = 0;
  void push();
  bool closing = false;
  std::atomic<bool> failed_flag{false};
  std::mutex mutex;
  std::condition_variable changed;
  std::thread thread;
};

/// A writer for standard output `out_fd` when it pays: standard input
/// `in_fd` is a regular file (so that no read waits for a person who must
/// first see the output), and standard output is a pipe, a socket or a
/// regular file. Null otherwise, or when no thread or no room for its
/// buffers can be had. Whether it keeps every byte in its place is the
/// sink's to say (writer_fits, engine/sink.h).
std::unique_ptr<OutputThread> start_output_thread(int in_fd, int out_fd);

}  // namespace tfo
