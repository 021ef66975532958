// SPDX-License-Identifier: MIT
#include "engine/block_answers.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/block_cut.h"
#include "engine/ordered_output.h"
#include "parse/byte_paths.h"
#include "parse/line_limits.h"

// How a block's answer is made. A block begins where the reader begins a
// piece of a line: after a line feed, or 254 bytes into a longer line. The
// loop's state at that point (engine/answer_loop.h) is whether lines are
// echoed, whether the reader is within a run of comment lines, and, for
// scripts, the number of the line. The main thread cuts blocks after a short
// line whose first token is neither ";" nor absent, so that the comment state
// after it is known at once; only where the last lines of a block hold no
// such line is it cut after its last line feed (or where a long line is cut
// into pieces), and the comment state worked out from its pieces. Every
// block but the first begins with its prompt already printed by the block
// before. Whether lines are echoed is known only once the blocks before are
// answered: a block is answered with the echo state known when it was handed
// out, and answered again, in order, if that turns out wrong; the echo, once
// on, stays on, so this happens at most for the blocks in flight, and only in
// the dialogue, the one mode that echoes.

namespace tfo {
namespace {

// A block of the input, its state at its start and its answer.
struct Block {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  bool filling = false;      // being read into, not yet handed out
  bool first = false;        // the help text comes first
  bool at_start = false;     // its bytes begin the input (after an empty first block too)
  bool comment_in = false;   // begins within a run of comment lines
  bool echo_in = false;      // the echo state it was answered with
  bool read_failed = false;  // reading stopped on an error after this block's bytes
  int read_error = 0;
  std::size_t first_line = 1;    // the number of the line its first piece belongs to
  std::size_t long_line_in = 0;  // scripts: bytes before it of a line too long it begins within
  bool last = false;             // the end of its bytes is the end of all input
  off_t offset = 0;              // where its bytes begin in the input
  // The answer.
  std::string out, err;
  bool echo_out = false;
  bool rejected = false;
  LoopEnd end = LoopEnd::input_ended;
  std::size_t begin = 0;     // where its loop begins: 0, or where its budget was spent
  bool prompted_in = false;  // its first prompt is out already
  bool comment_out = false;
  std::size_t consumed = 0;       // bytes read by the loop when it stopped
  std::size_t next_line = 1;      // the number of the next line when it stopped
  std::size_t long_line_out = 0;  // scripts: bytes of a line too long it ended within
  bool done = false;
  bool lost = false;  // its worker ran out of memory: the main thread answers it
};

// Answers the block's bytes from `begin` on, with the state it was handed out with.
void answer_block(Block& b, Console& w, ModeLoop& loop, bool shared, std::size_t budget) {
  b.out.clear();
  b.err.clear();
  Sink& sink = w.sink;
  bind_spills(sink, &b.out, &b.err, shared);
  LineInput& in = w.in;
  bind_memory(in, {b.data.get(), b.size});
  in.begin = b.begin;
  in.next_line = b.first_line;
  in.fresh = b.at_start && b.begin == 0;
  LoopState state;
  state.long_line = b.long_line_in;
  state.last = b.last;
  state.echo = b.echo_in;
  state.comment = b.comment_in;
  state.prompted = b.prompted_in;
  state.budget = budget;
  b.end = loop.run(in, sink, state, b.first);
  flush(sink);
  b.echo_out = state.echo;
  b.comment_out = state.comment;
  b.rejected = state.rejected;
  b.consumed = in.begin;
  b.next_line = in.next_line;
  b.long_line_out = state.long_line;
}

class Engine {
 public:
  Engine(BlockSource& source, Sink& sink, const AnswerMode& mode, const BlockPlan& plan)
      : whole_lines(mode.output != OutputMode::dialogue),
        source(source),
        sink(sink),
        mode(mode),
        plan(plan),
        shared(sink.shared),
        capacity(std::max<std::size_t>(4 * plan.block_size, 4 * kMaxLine)),
        carry(new char[capacity]),
        output(sink) {
    blocks.resize(static_cast<std::size_t>(std::max(plan.jobs, 1)) *
                  std::max<std::size_t>(plan.blocks_per_job, 1));
    for (auto& b : blocks) {
      b = std::make_unique<Block>();
      b->data.reset(new char[capacity]);
    }
  }

  int run() {
    // With fewer threads than asked for, or none, the blocks are still
    // answered: by this thread, when no worker could be started (no room for
    // its stack or its reader, a limit on threads).
    try {
      auto jobs = static_cast<std::size_t>(std::max(plan.jobs, 0));
      workers.reserve(jobs);
      threads.reserve(jobs);
      for (std::size_t i = 0; i < jobs; ++i) {
        workers.push_back(new_console());
        threads.emplace_back([this, w = workers.back().get()] { work(*w); });
      }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    int status = 0;
    try {
      status = answer();
    } catch (const std::bad_alloc&) {
      // What is out ends with a whole block: the blocks taken go out, the
      // one that could not be answered does not.
      output.write_pending();
      flush(sink);
      stop();
      throw;
    }
    stop();
    return status;
  }

 private:
  enum class Filled { block, empty, nothing_yet };

  Block& slot(std::size_t n) { return *blocks[n % blocks.size()]; }

  // The main thread: reads and hands out blocks, takes their answers in
  // order and sends them on their way to standard output.
  int answer() {
    std::size_t handed = 0;              // blocks handed out
    std::size_t taken = 0;               // blocks whose answers were taken, in order
    bool comment = false;                // the comment state after the blocks handed out
    bool echo = false;                   // the echo state after the blocks taken
    bool rejected = false;               // a block taken had a rejected line
    std::size_t line = mode.first_line;  // the number of the line the next block begins in
    std::size_t long_tail = 0;  // scripts: bytes of a line too long that the input ended within
    off_t offset = 0;           // where the next block begins in the input
    InputEnd input;
    LoopEnd end = LoopEnd::input_ended;
    // One past the last block handed out that holds a ";" while the echo was
    // off: a block after it is answered with the echo on, which a comment
    // there would switch on; a block with no ";" has no comment line.
    std::size_t semicolon_end = 0;
    const bool echoes = mode.output == OutputMode::dialogue;
    const bool numbers = !echoes;
    while (!input_ended || taken < handed) {
      while (!input_ended && handed - output.released() < blocks.size()) {
        Block& b = slot(handed);
        // A stream is waited for only when every answer so far is out; the
        // first block, with the help text and the first prompt, goes out
        // before anything is waited for.
        Filled filled = fill(b, comment, handed == 0, offset == 0, taken == handed && handed > 0);
        if (filled == Filled::nothing_yet && handed == 0) filled = hand_out_empty(b);
        if (filled == Filled::nothing_yet) break;
        if (filled == Filled::empty && handed > 0 && !b.read_failed) break;
        b.first_line = line;
        b.begin = 0;
        b.prompted_in = handed != 0;
        b.offset = offset;
        offset += static_cast<off_t>(b.size);
        if (numbers) line += count_line_feeds(b.data.get(), b.size);
        b.echo_in = echoes && (echo || b.comment_in || semicolon_end > taken);
        if (echoes && !echo && std::memchr(b.data.get(), ';', b.size) != nullptr) {
          semicolon_end = handed + 1;
        }
        submit(b);
        ++handed;
      }
      if (taken == handed) {
        if (input_ended) break;
        // Every slot holds a block still to be written.
        if (handed - output.released() == blocks.size()) output.write_pending();
        continue;
      }
      Block& b = slot(taken);
      // What is ready to go out goes before the engine waits for more.
      if (!is_done(b)) output.write_pending();
      wait(b);
      ++taken;
      if (b.lost) answer_here(b);
      if (echoes && b.echo_in != echo) {
        b.echo_in = echo;
        answer_here(b);
      }
      // A block that spent its budget is answered on here, in order, and the
      // blocks cut from now on hold no more lines than it answered; they grow
      // again, twice as long each time, while they stay within it.
      if (b.end == LoopEnd::budget_spent) {
        line_limit = std::max<std::size_t>(1, b.next_line - b.first_line);
      } else if (line_limit < plan.max_pieces) {
        line_limit = std::min(plan.max_pieces, 2 * line_limit);
      }
      while (b.end == LoopEnd::budget_spent && !output_failed(sink)) {
        rejected = rejected || b.rejected;
        output.put_now(b.out, b.err);
        b.begin = b.consumed;
        b.first = false;
        b.prompted_in = false;
        b.comment_in = b.comment_out;
        b.echo_in = b.echo_out;
        b.first_line = b.next_line;
        b.long_line_in = b.long_line_out;
        answer_here(b);
      }
      if (echoes) echo = b.echo_out;
      rejected = rejected || b.rejected;
      long_tail = b.long_line_out;
      output.send(b.out);
      if (!b.err.empty() && !output_failed(sink)) emit_error(sink, b.err);
      if (b.read_failed) {
        input.failed = true;
        input.error = b.read_error;
      }
      if (b.end != LoopEnd::input_ended) {
        end = b.end;
        if (end == LoopEnd::exited && source.seekable) {
          ::lseek(source.fd, source.start + b.offset + static_cast<off_t>(b.consumed), SEEK_SET);
        }
        break;
      }
      if (output_failed(sink)) break;
      // Before the engine waits for a stream, whoever reads standard output
      // sees every answer so far.
      if (taken == handed && source.streams) {
        output.write_pending();
        flush(sink);
      }
    }
    // A line too long that the input ended within is answered last.
    if (end == LoopEnd::input_ended && long_tail != 0 && !output_failed(sink)) {
      rejected = true;
      answer_tail(line, long_tail);
    }
    output.write_pending();
    drain(handed, taken);
    return finish_answers(sink, mode, end, input, rejected);
  }

  // Answers a block on this thread: where no worker could be started, and
  // for a block answered again or answered on past its budget.
  void answer_here(Block& b) {
    if (!own) own = new_console();
    answer_block(b, *own, *main_loop, shared, plan.answer_budget);
  }

  // Answers, on this thread, a line too long whose `bytes` the blocks held
  // when the input ended within it; `line` is its number.
  void answer_tail(std::size_t line, std::size_t bytes) {
    Block tail;
    tail.data.reset(new char[1]);
    tail.first_line = line;
    tail.long_line_in = bytes;
    tail.last = true;
    tail.prompted_in = true;
    answer_here(tail);
    output.put_now(tail.out, tail.err);
  }

  // Reads the next block into `b`: the bytes left over from the last one,
  // then more, cut where find_cut says. `comment` goes from the state before
  // the block to the state after it. A stream that has nothing more yet is
  // waited for only with `may_wait`; else what has come is handed out if it
  // holds a whole line, and nothing_yet returned if not. With `at_start`
  // no byte was handed out before it: where a stream sent nothing at first,
  // the first block is empty and the second one begins the input.
  Filled fill(Block& b, bool& comment, bool first, bool at_start, bool may_wait) {
    if (!b.filling) {
      b.filling = true;
      b.first = first;
      b.at_start = at_start;
      b.comment_in = comment;
      b.long_line_in = partial;
      b.read_failed = false;
      std::memcpy(b.data.get(), carry.get(), carry_size);
      b.size = carry_size;
      carry_size = 0;
    }
    std::size_t target = plan.block_size;
    for (;;) {
      while (b.size < target && !input_ended) {
        BlockSource::Got got = source.read(b.data.get() + b.size, target - b.size, b.size, false);
        if (got == BlockSource::Got::nothing_yet) {
          // What has come is answered first, if it holds a whole line.
          if (b.size > 0 && cut(b, comment)) return Filled::block;
          if (!may_wait) return Filled::nothing_yet;
          got = source.read(b.data.get() + b.size, target - b.size, b.size, true);
        }
        if (got == BlockSource::Got::end) {
          input_ended = true;
          b.read_failed = source.failed;
          b.read_error = source.error;
        }
      }
      if (input_ended) {
        b.filling = false;
        return b.size == 0 ? Filled::empty : Filled::block;
      }
      if (cut(b, comment)) return Filled::block;
      target = capacity;
    }
  }

  // Hands out what has come of a block, none of it: the first block's help
  // text and prompt, while a stream has sent nothing yet.
  Filled hand_out_empty(Block& b) {
    carry_size = b.size;
    std::memcpy(carry.get(), b.data.get(), carry_size);
    b.size = 0;
    b.filling = false;
    return Filled::block;
  }

  // Ends the block where find_cut says and keeps the rest for the next one.
  bool cut(Block& b, bool& comment) {
    std::string_view bytes(b.data.get(), b.size);
    BlockCut cut = whole_lines ? find_line_cut(bytes, line_limit, comment, b.long_line_in,
                                               b.at_start && mode.first_line == 1)
                               : find_cut(bytes, line_limit, comment);
    std::size_t at = cut.end;
    if (at == 0) return false;
    comment = cut.comment;
    if (whole_lines) partial = open_line_bytes(bytes.substr(0, at), b.long_line_in);
    carry_size = b.size - at;
    std::memcpy(carry.get(), b.data.get() + at, carry_size);
    b.size = at;
    b.filling = false;
    return true;
  }

  void submit(Block& b) {
    b.lost = false;
    if (threads.empty()) {
      answer_here(b);
      b.done = true;
      return;
    }
    {
      std::lock_guard lock(mutex);
      b.done = false;
      queue.push_back(&b);
    }
    work_ready.notify_one();
  }

  bool is_done(Block& b) {
    std::lock_guard lock(mutex);
    return b.done;
  }

  void wait(Block& b) {
    std::unique_lock lock(mutex);
    block_done.wait(lock, [&] { return b.done; });
  }

  // Waits for the blocks still handed out, whose answers are not wanted.
  void drain(std::size_t handed, std::size_t taken) {
    for (; taken < handed; ++taken) wait(slot(taken));
  }

  // Ends the workers once they have answered what they hold.
  void stop() {
    {
      std::lock_guard lock(mutex);
      closing = true;
    }
    work_ready.notify_all();
    for (std::thread& t : threads) t.join();
  }

  // A worker thread, with its reader and sink made before it started. A
  // block it has no memory for is marked lost, for the main thread.
  void work(Console& worker) {
    ModeLoop loop(mode);
    for (;;) {
      Block* b = nullptr;
      {
        std::unique_lock lock(mutex);
        work_ready.wait(lock, [&] { return closing || !queue.empty(); });
        if (queue.empty()) return;
        b = queue.front();
        queue.pop_front();
      }
      b->lost = false;
      try {
        answer_block(*b, worker, loop, shared, plan.answer_budget);
      } catch (const std::bad_alloc&) {
        b->lost = true;
      }
      {
        std::lock_guard lock(mutex);
        b->done = true;
      }
      block_done.notify_all();
    }
  }

  const bool whole_lines;   // the answers for scripts, which read whole lines
  std::size_t partial = 0;  // scripts: bytes before the next block of the line it begins within
  BlockSource& source;
  Sink& sink;
  const AnswerMode mode;
  const BlockPlan& plan;
  const bool shared;
  const std::size_t capacity;  // the most bytes a block holds
  std::vector<std::unique_ptr<Block>> blocks;
  std::unique_ptr<char[]> carry;
  std::size_t carry_size = 0;
  bool input_ended = false;
  std::size_t line_limit = plan.max_pieces;  // the most line feeds in the next block
  OrderedOutput output;
  std::unique_ptr<Console> own;  // for blocks answered again on this thread
  std::unique_ptr<ModeLoop> main_loop = std::make_unique<ModeLoop>(mode);

  std::mutex mutex;
  std::condition_variable work_ready, block_done;
  std::deque<Block*> queue;  // blocks to answer
  bool closing = false;
  std::vector<std::thread> threads;
  std::vector<std::unique_ptr<Console>> workers;  // one for each thread, in order
};

}  // namespace

int answer_blocks(BlockSource& source, Sink& sink, const AnswerMode& mode, const BlockPlan& plan) {
  return Engine(source, sink, mode, plan).run();
}

}  // namespace tfo
