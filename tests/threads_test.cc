// SPDX-License-Identifier: MIT
// The default number of threads is the CPU affinity's count, and work split
// over threads is done once, in its slices, even where no thread can start.
#include "model/threads.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "address_space.h"

namespace tfo {
namespace {

// Runs `child` in a child process and returns its exit status (-1 when it did
// not exit, as on an abort).
template <typename Child>
int in_child(const Child& child) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The processors this process may run on, by number.
std::vector<int> allowed_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> found;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return found;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) found.push_back(cpu);
  }
  return found;
}

// As under `taskset -c 0-2`: the affinity holds 3 processors and 3 is the
// default, for every mode's count; work of fewer pieces takes fewer threads.
TEST(Threads, DefaultIsTheCountOfTheAffinity) {
  std::vector<int> allowed = allowed_processors();
  for (unsigned wanted : {1u, 2u, 3u}) {
    if (allowed.size() < wanted) GTEST_SKIP() << "fewer than " << wanted << " processors";
    int status = in_child([&] {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (unsigned i = 0; i < wanted; ++i) CPU_SET(allowed[i], &set);
      if (::sched_setaffinity(0, sizeof set, &set) != 0) return 3;
      if (available_cores() != wanted) return 1;
      if (thread_count(0, 1000) != wanted || thread_count(0, 1) != 1) return 2;
      return 0;
    });
    EXPECT_EQ(status, 0) << wanted;
  }
  EXPECT_EQ(thread_count(0, 0), 1u);
  EXPECT_EQ(thread_count(7, 1000), 7u);
  EXPECT_EQ(thread_count(7, 4), 4u);
}

// Each slice once, consecutive, slice t given number t; the lowest slice's
// exception comes back once every thread is done.
TEST(Threads, EverySliceOnceInOrderAndTheFirstFailureThrown) {
  struct Row {
    std::size_t n;
    unsigned threads;
    unsigned slices;  // as thread_count gives them
  };
  for (const Row& row :
       std::vector<Row>{{0, 4, 1}, {1, 4, 1}, {10, 1, 1}, {10, 3, 3}, {5, 8, 5}, {1000, 16, 16}}) {
    std::mutex mutex;
    std::vector<std::pair<std::size_t, std::size_t>> slices(row.slices, {1, 0});
    run_parts(row.n, row.threads, [&](std::size_t begin, std::size_t end, unsigned t) {
      std::lock_guard lock(mutex);
      ASSERT_LT(t, row.slices);
      slices[t] = {begin, end};
    });
    std::size_t at = 0;
    for (const auto& [begin, end] : slices) {
      EXPECT_EQ(begin, at) << row.n << " " << row.threads;
      at = end;
    }
    EXPECT_EQ(at, row.n) << row.n << " " << row.threads;
  }
  std::vector<int> done(6, 0);
  try {
    run_parts(6, 6, [&](std::size_t begin, std::size_t, unsigned t) {
      done[t] = 1;
      if (t == 4 || t == 2) throw std::runtime_error("slice " + std::to_string(begin));
    });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "slice 2");
  }
  EXPECT_EQ(done, std::vector<int>(6, 1));
}

// With no room for another thread's stack the calling thread does every
// slice (before, the failed start ended the process). In a process of its
// own, started afresh: one made by fork would find the stacks of the threads
// before cached.
void run_parts_without_room() {
  std::vector<int> done(8, 0);
  std::set<std::thread::id> ran_on;
  std::mutex mutex;
  auto part = [&](std::size_t begin, std::size_t end, unsigned) {
    std::lock_guard lock(mutex);
    for (std::size_t i = begin; i < end; ++i) ++done[i];
    ran_on.insert(std::this_thread::get_id());
  };
  test::leave_room_for(1 << 20);
  run_parts(8, 8, part);
  if (done != std::vector<int>(8, 1)) ::_exit(1);
  ::_exit(ran_on.size() == 1 ? 0 : 2);  // 2: a thread started, the limit did not bite
}

TEST(Threads, NoThreadCanStartAndTheCallingThreadDoesEverySlice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_parts_without_room(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tfo
