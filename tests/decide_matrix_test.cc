// SPDX-License-Identifier: MIT
// Every pair of two side lists decided on threads: each cell is what decide
// gives for its pair, on one thread, on many, and where no thread can start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "address_space.h"
#include "tfo/codec_types.h"
#include "tfo/decide.h"

namespace tfo {
namespace {

// Every preferred configuration, sides made by hand that only some lines
// give (both OM values, wide and narrow sets), and sides that no line gives,
// so that cells of every kind and of errors are met.
std::vector<Side> side_pool() {
  std::vector<Side> pool;
  for (int t = HR_AMR; t <= GSM_HR; ++t) {
    for (const PreferredConfig& config : preferred_configs(static_cast<CodecType>(t))) {
      pool.push_back(config.side);
      Side other = config.side;
      other.OM = 1 - other.OM;
      pool.push_back(other);
    }
  }
  pool.push_back({FR_AMR, 0x95, 0xFF, 4, 1});
  pool.push_back({HR_AMR, 0x15, 0x3F, 3, 0});
  pool.push_back({UMTS_AMR, 0x08, 0x08, 1, 1});
  pool.push_back({UMTS_AMR_2, 0x04, 0xFF, 8, 1});
  pool.push_back({static_cast<CodecType>(99), 0, 0, 1, 0});
  pool.push_back({FR_AMR, 0x95, 0xFF, 4, 2});
  return pool;
}

// `count` sides drawn from the pool, the same for the same seed.
std::vector<Side> sides(std::size_t count, unsigned seed) {
  static const std::vector<Side> pool = side_pool();
  std::mt19937 draw(seed);
  std::vector<Side> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(pool[draw() % pool.size()]);
  return out;
}

// The first cell that is not decide's for its pair, as "(i, j)", or "".
std::string first_wrong(const std::vector<Side>& rows, const std::vector<Side>& columns,
                        const std::vector<Decision>& cells) {
  if (cells.size() != rows.size() * columns.size()) {
    return "size " + std::to_string(cells.size());
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < columns.size(); ++j) {
      if (cells[i * columns.size() + j] != decide(rows[i], columns[j])) {
        return "(" + std::to_string(i) + ", " + std::to_string(j) + ")";
      }
    }
  }
  return "";
}

struct Shape {
  std::size_t rows;
  std::size_t columns;
};

// Empty axes, a single row or column, a few cells, and matrices of many
// pieces whose last piece is short and crosses rows.
const std::vector<Shape> kShapes{{0, 0},    {0, 50},   {50, 0},    {1, 1},   {7, 13},
                                 {1, 9001}, {9001, 1}, {301, 257}, {64, 64}, {400, 333}};
const std::vector<unsigned> kThreads{1, 2, 3, 0, 64};

TEST(DecideMatrix, EveryCellIsDecideOnAnyNumberOfThreads) {
  for (const Shape& shape : kShapes) {
    std::vector<Side> rows = sides(shape.rows, 1);
    std::vector<Side> columns = sides(shape.columns, 2);
    for (unsigned threads : kThreads) {
      EXPECT_EQ(first_wrong(rows, columns, decide_matrix(rows, columns, threads)), "")
          << shape.rows << " x " << shape.columns << " on " << threads;
    }
  }
}

// The pieces cover every cell once, each piece's cells in their places.
TEST(DecideMatrix, PiecesHandOutEveryCellOnce) {
  for (const Shape& shape : kShapes) {
    std::vector<Side> rows = sides(shape.rows, 3);
    std::vector<Side> columns = sides(shape.columns, 4);
    for (unsigned threads : kThreads) {
      std::mutex mutex;
      std::vector<Decision> cells(rows.size() * columns.size());
      std::vector<int> times(cells.size(), 0);
      decide_matrix_pieces(rows, columns, threads,
                           [&](std::size_t first, const std::vector<Decision>& piece) {
                             std::lock_guard lock(mutex);
                             ASSERT_LE(first + piece.size(), cells.size());
                             for (std::size_t c = 0; c < piece.size(); ++c) {
                               cells[first + c] = piece[c];
                               ++times[first + c];
                             }
                           });
      EXPECT_EQ(times, std::vector<int>(cells.size(), 1))
          << shape.rows << " x " << shape.columns << " on " << threads;
      EXPECT_EQ(first_wrong(rows, columns, cells), "")
          << shape.rows << " x " << shape.columns << " on " << threads;
    }
  }
}

TEST(DecideMatrix, AnExceptionOfTheTakerComesBackToTheCaller) {
  std::vector<Side> rows = sides(300, 5);
  std::vector<Side> columns = sides(300, 6);
  for (unsigned threads : {1u, 4u}) {
    EXPECT_THROW(decide_matrix_pieces(rows, columns, threads,
                                      [](std::size_t first, const std::vector<Decision>&) {
                                        if (first >= 40000) throw std::runtime_error("full");
                                      }),
                 std::runtime_error)
        << threads;
  }
}

// With no room for another thread's stack, the calling thread decides every
// cell. In a process of its own, started afresh, as one made by fork would
// find the stacks of earlier threads cached.
void decide_without_room() {
  std::vector<Side> rows = sides(400, 7);
  std::vector<Side> columns = sides(333, 8);
  std::vector<Decision> cells(rows.size() * columns.size());
  std::set<std::thread::id> ran_on;
  std::mutex mutex;
  test::leave_room_for(4 << 20);
  decide_matrix_pieces(rows, columns, 8, [&](std::size_t first, const std::vector<Decision>& p) {
    std::lock_guard lock(mutex);
    ran_on.insert(std::this_thread::get_id());
    std::copy(p.begin(), p.end(), cells.begin() + static_cast<std::ptrdiff_t>(first));
  });
  if (!first_wrong(rows, columns, cells).empty()) ::_exit(1);
  ::_exit(ran_on.size() == 1 ? 0 : 2);  // 2: a thread started, the limit did not bite
}

TEST(DecideMatrix, NoThreadCanStartAndTheCallingThreadDecidesEveryCell) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(decide_without_room(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tfo
