// SPDX-License-Identifier: MIT
#include "engine/engine.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

#include "engine/answer_loop.h"
#include "engine/answers.h"
#include "engine/descriptor.h"
#include "engine/exit_status.h"
#include "model/inline.h"
#include "parse/byte_paths.h"
#include "tfo/console.h"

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

// The loop on one input, in the mode's layout. Flattened, so that the
// reader, the decision and the report are inlined into each mode's loop:
// left to itself, with three callers each, GCC inlined them into none, and
// the dialogue ran 15% more instructions a line (callgrind, 100,000 accepted
// lines: 119.9 M against 105.4 M flattened).
template <class Answers>
TFO_FLATTEN LoopEnd answer_with(LineInput& in, Sink& sink, Answers& answers, LoopState& state,
                                bool first) {
  return answer_lines(in, sink, answers, state, first);
}

// The policy of each mode, made once for a run or a worker.
struct Policies {
  DialogueAnswers dialogue;
  BatchAnswers batch;
  JsonAnswers json;
  OutputMode output;

  explicit Policies(const AnswerMode& mode) : output(mode.output) {
    dialogue.extras = batch.extras = json.extras = mode.extras;
    batch.strict = json.strict = mode.strict;
  }

  LoopEnd run(LineInput& in, Sink& sink, LoopState& state, bool first) {
    switch (output) {
      case OutputMode::batch:
        return answer_with(in, sink, batch, state, first);
      case OutputMode::json:
        return answer_with(in, sink, json, state, first);
      case OutputMode::dialogue:
        break;
    }
    return answer_with(in, sink, dialogue, state, first);
  }
};

// After "e": a seekable descriptor is left just after the "e" line, so that
// whoever reads it next (`{ tfo-decide; cat; } < file`) gets the rest.
void give_back(int fd, std::size_t unread) {
  if (fd >= 0 && unread > 0) {
    ::lseek(fd, -static_cast<off_t>(unread), SEEK_CUR);
  }
}

int finish(Sink& sink, const AnswerMode& mode, LoopEnd end, const InputEnd& input, bool rejected) {
  if (end == LoopEnd::guard) {
    flush(sink);
    return kExitTrouble;
  }
  if (mode.output == OutputMode::dialogue) return finish_dialogue(sink, input);
  return finish_script(sink, input, rejected);
}

// writev(2) of all the pieces, going on after short writes and
// interruptions. Returns false when a write fails.
bool write_all_pieces(int fd, iovec* pieces, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::writev(fd, pieces, static_cast<int>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    if (n <= 0) return false;
    auto done = static_cast<std::size_t>(n);
    while (count > 0 && done >= pieces->iov_len) {
      done -= pieces->iov_len;
      ++pieces;
      --count;
    }
    if (count > 0) {
      pieces->iov_base = static_cast<char*>(pieces->iov_base) + done;
      pieces->iov_len -= done;
    }
  }
  return true;
}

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

// One thread's reader and sink, about 192 KiB, made with new Worker (the
// buffers left uninitialised; emscripten's C++ library lacks
// std::make_unique_for_overwrite).
struct Worker {
  LineInput in;
  Sink sink;
};

// Answers the block's bytes from `begin` on, with the state it was handed out with.
void answer_block(Block& b, Worker& w, Policies& policies, bool shared, std::size_t budget) {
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
  b.end = policies.run(in, sink, state, b.first);
  flush(sink);
  b.echo_out = state.echo;
  b.comment_out = state.comment;
  b.rejected = state.rejected;
  b.consumed = in.begin;
  b.next_line = in.next_line;
  b.long_line_out = state.long_line;
}

// Where the reader's next piece ends, of the `size` bytes at `data`: after
// the first line feed within kMaxLine bytes, or after kMaxLine bytes.
std::size_t piece_length(const char* data, std::size_t size) {
  std::size_t found = line_feed_end(data, std::min(size, kMaxLine));
  if (found != 0) return found;
  return std::min(size, kMaxLine);
}

// The first token of a piece: the reader's comment state after it is
// `token == ";"` when it has one, unchanged otherwise.
std::string_view first_token(const char* p, const char* end) {
  p = find_edge_plain(p, end, false);
  const char* stop = find_edge_plain(p, end, true);
  return {p, static_cast<std::size_t>(stop - p)};
}

// The comment state after the pieces of data[0, size), from `comment` before them.
bool comment_after(const char* data, std::size_t size, bool comment) {
  for (std::size_t at = 0; at < size;) {
    std::size_t len = piece_length(data + at, size - at);
    std::string_view token = first_token(data + at, data + at + len);
    if (!token.empty()) comment = token == ";";
    at += len;
  }
  return comment;
}

// Where the `count`-th line feed of data[0, size) ends, or `size` when there
// are fewer; `count` is at least 1.
std::size_t end_of_feeds(const char* data, std::size_t size, std::size_t count) {
  if (count_line_feeds(data, size) < count) return size;
  std::size_t at = 0;
  for (std::size_t seen = 0; seen < count; ++seen) {
    const void* feed = std::memchr(data + at, '\n', size - at);
    if (feed == nullptr) return size;
    at = static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1;
  }
  return at;
}

// How many lines back from the end of a block a line to cut after is looked for.
constexpr int kLinesLookedBack = 64;

// Where a block ending at data[last_end], just after a line feed, is best cut:
// the end of the last of its final kLinesLookedBack lines that is one piece
// and whose first token is there and is no ";", so that the comment state
// after it is known to be off; 0 when there is none. The block's first line
// may be the rest of a longer one and is never taken.
std::size_t cut_of_known_state(const char* data, std::size_t last_end) {
  std::size_t line_end = last_end;
  for (int k = 0; k < kLinesLookedBack; ++k) {
    const void* before = line_end > 1 ? ::memrchr(data, '\n', line_end - 1) : nullptr;
    if (before == nullptr) break;
    std::size_t line_start = static_cast<std::size_t>(static_cast<const char*>(before) - data) + 1;
    if (line_end - line_start <= kMaxLine) {
      std::string_view token = first_token(data + line_start, data + line_end);
      if (!token.empty() && token != ";") return line_end;
    }
    line_end = line_start;
  }
  return 0;
}

// Where to end a block of data[0, size), which begins a piece and is not the
// end of the input; `comment` is the comment state before it and becomes the
// state after the cut. Prefers the end of a line of one piece whose first
// token is there and is no ";" (the state after it is then known at once);
// else cuts after the last line feed, or where the reader ends a piece of a
// long line, and works the state out from the block's pieces. Returns 0 when
// the bytes hold neither a line feed nor a whole piece.
std::size_t find_cut(const char* data, std::size_t size, std::size_t max_pieces, bool& comment) {
  // At most max_pieces line feeds, so that the answer of a block stays bounded
  // (a line of two bytes can have a help text of two kilobytes as its answer).
  std::size_t limit = end_of_feeds(data, size, max_pieces);
  const void* last = ::memrchr(data, '\n', limit);
  if (last == nullptr) {
    if (limit < kMaxLine) return 0;
    std::size_t cut = limit / kMaxLine * kMaxLine;
    comment = comment_after(data, cut, comment);
    return cut;
  }
  const std::size_t last_end = static_cast<std::size_t>(static_cast<const char*>(last) - data) + 1;
  if (std::size_t cut = cut_of_known_state(data, last_end); cut != 0) {
    comment = false;
    return cut;
  }
  comment = comment_after(data, last_end, comment);
  return last_end;
}

// The comment state after the whole lines of data[0, size), for the answers
// for scripts, from `comment` before them: a line too long for one piece
// changes nothing, nor does the rest of one that an earlier block began
// (`partial` bytes of it came before). With `at_start` the bytes begin the
// input, and a byte-order mark before the first line is no part of it.
bool comment_after_lines(const char* data, std::size_t size, bool comment, std::size_t partial,
                         bool at_start) {
  std::size_t at = 0;
  if (partial != 0) {
    const void* feed = std::memchr(data, '\n', size);
    if (feed == nullptr) return comment;
    at = static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1;
  }
  while (at < size) {
    const void* feed = std::memchr(data + at, '\n', size - at);
    if (feed == nullptr) break;
    std::size_t end = static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1;
    if (end - at <= kMaxLine) {
      std::string_view line(data + at, end - at);
      if (at == 0 && at_start) skip_byte_order_mark(line);
      std::string_view token = first_token(line.data(), data + end);
      if (!token.empty()) comment = token == ";";
    }
    at = end;
  }
  return comment;
}

// find_cut for the answers for scripts, which read whole lines: a block ends
// after a line feed, or, within a line too long for one piece, anywhere
// (the loop skips such a line); `partial` and `at_start` as for
// comment_after_lines.
std::size_t find_line_cut(const char* data, std::size_t size, std::size_t max_lines, bool& comment,
                          std::size_t partial, bool at_start) {
  std::size_t limit = end_of_feeds(data, size, max_lines);
  const void* last = ::memrchr(data, '\n', limit);
  if (last == nullptr) {
    // More than a piece without a line feed: surely too long, whatever follows.
    if (partial == 0 && limit <= kMaxLine) return 0;
    return limit;
  }
  const std::size_t last_end = static_cast<std::size_t>(static_cast<const char*>(last) - data) + 1;
  if (std::size_t cut = cut_of_known_state(data, last_end); cut != 0) {
    comment = false;
    return cut;
  }
  comment = comment_after_lines(data, last_end, comment, partial, at_start);
  return last_end;
}

// Bytes from a descriptor or from memory.
struct Source {
  int fd = -1;
  std::string_view memory;
  bool streams = false;  // a pipe or socket: read what has come, do not wait for a block
  bool seekable = false;
  off_t start = 0;  // where a seekable descriptor stood before the first block
  bool failed = false;
  int error = 0;

  enum class Got { bytes, end, nothing_yet };

  // Reads up to `size` bytes into `buffer`, adding their count to `n`. With
  // `wait` false, a stream that has nothing yet gives nothing_yet.
  Got read(char* buffer, std::size_t size, std::size_t& n, bool wait) {
    if (fd < 0) {
      std::size_t got = std::min(size, memory.size());
      std::memcpy(buffer, memory.data(), got);
      memory.remove_prefix(got);
      n += got;
      return got == 0 ? Got::end : Got::bytes;
    }
    if (streams && !wait) {
      pollfd p{fd, POLLIN, 0};
      int ready = ::poll(&p, 1, 0);
      if (ready == 0) return Got::nothing_yet;
    }
    ssize_t got = read_waiting(fd, buffer, size);
    if (got < 0) {
      failed = true;
      error = errno;
      return Got::end;
    }
    if (got == 0) return Got::end;
    n += static_cast<std::size_t>(got);
    return Got::bytes;
  }
};

// How the answers reach standard output.
enum class Output {
  sink,    // through the sink: strings in tests, or a descriptor with a writer thread
  writev,  // whole blocks handed to writev(2) in order, as they are, not copied again
};

// The most blocks one writev(2) takes.
constexpr std::size_t kBlocksPerWrite = 16;

class Engine {
 public:
  Engine(Source& source, Sink& sink, const AnswerMode& mode, const BlockPlan& plan, Output output)
      : whole_lines(mode.output != OutputMode::dialogue),
        source(source),
        sink(sink),
        mode(mode),
        plan(plan),
        output(output),
        shared(sink.shared),
        capacity(std::max<std::size_t>(4 * plan.block_size, 4 * kMaxLine)),
        carry(new char[capacity]) {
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
        workers.push_back(std::unique_ptr<Worker>(new Worker));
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
      write_pending();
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
    if (output != Output::sink) flush(sink);
    while (!input_ended || taken < handed) {
      while (!input_ended && handed - released < blocks.size()) {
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
        if (handed - released == blocks.size()) write_pending();
        continue;
      }
      Block& b = slot(taken);
      // What is ready to go out goes before the engine waits for more.
      if (!is_done(b)) write_pending();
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
        put_now(b);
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
      send(b);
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
        write_pending();
        flush(sink);
      }
    }
    // A line too long that the input ended within is answered last.
    if (end == LoopEnd::input_ended && long_tail != 0 && !output_failed(sink)) {
      rejected = true;
      answer_tail(line, long_tail);
    }
    write_pending();
    drain(handed, taken);
    return finish(sink, mode, end, input, rejected);
  }

  // Answers a block on this thread: where no worker could be started, and
  // for a block answered again or answered on past its budget.
  void answer_here(Block& b) {
    if (!own) own = std::unique_ptr<Worker>(new Worker);
    answer_block(b, *own, *main_policies, shared, plan.answer_budget);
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
    put_now(tail);
  }

  // Sends a block's answer on: into the sink, or into the next writev. Its
  // slot is free once it is out.
  void send(Block& b) {
    switch (output) {
      case Output::sink:
        emit(sink, b.out);
        ++released;
        return;
      case Output::writev:
        pending.push_back(&b);
        if (pending.size() == kBlocksPerWrite) write_pending();
        return;
    }
  }

  // Writes what a block has answered so far at once, after everything before it.
  void put_now(Block& b) {
    if (output == Output::sink) {
      emit(sink, b.out);
    } else {
      write_pending();
      if (!output_failed(sink) && !write_all(sink.out.fd, b.out)) sink.out.failed = true;
    }
    if (!b.err.empty() && !output_failed(sink)) emit_error(sink, b.err);
  }

  // Writes the blocks gathered for writev, in order, and frees their slots.
  void write_pending() {
    if (pending.empty()) return;
    iovec pieces[kBlocksPerWrite];
    std::size_t count = 0;
    for (Block* b : pending) {
      if (!b->out.empty()) pieces[count++] = {b->out.data(), b->out.size()};
    }
    if (!output_failed(sink) && !write_all_pieces(sink.out.fd, pieces, count)) {
      sink.out.failed = true;
    }
    released += pending.size();
    pending.clear();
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
        Source::Got got = source.read(b.data.get() + b.size, target - b.size, b.size, false);
        if (got == Source::Got::nothing_yet) {
          // What has come is answered first, if it holds a whole line.
          if (b.size > 0 && cut(b, comment)) return Filled::block;
          if (!may_wait) return Filled::nothing_yet;
          got = source.read(b.data.get() + b.size, target - b.size, b.size, true);
        }
        if (got == Source::Got::end) {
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
    bool state = comment;
    const char* data = b.data.get();
    std::size_t at = whole_lines ? find_line_cut(data, b.size, line_limit, state, b.long_line_in,
                                                 b.at_start && mode.first_line == 1)
                                 : find_cut(data, b.size, line_limit, state);
    if (at == 0) return false;
    comment = state;
    if (whole_lines) {
      const void* feed = ::memrchr(data, '\n', at);
      partial = feed == nullptr
                    ? b.long_line_in + at
                    : at - (static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1);
    }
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
  void work(Worker& worker) {
    Policies policies(mode);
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
        answer_block(*b, worker, policies, shared, plan.answer_budget);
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
  Source& source;
  Sink& sink;
  const AnswerMode mode;
  const BlockPlan& plan;
  const Output output;
  const bool shared;
  const std::size_t capacity;  // the most bytes a block holds
  std::vector<std::unique_ptr<Block>> blocks;
  std::unique_ptr<char[]> carry;
  std::size_t carry_size = 0;
  bool input_ended = false;
  std::size_t released = 0;                  // blocks whose slots are free again, in order
  std::size_t line_limit = plan.max_pieces;  // the most line feeds in the next block
  std::vector<Block*> pending;               // blocks taken and not yet handed to writev
  std::unique_ptr<Worker> own;               // for blocks answered again on this thread
  std::unique_ptr<Policies> main_policies = std::make_unique<Policies>(mode);

  std::mutex mutex;
  std::condition_variable work_ready, block_done;
  std::deque<Block*> queue;  // blocks to answer
  bool closing = false;
  std::vector<std::thread> threads;
  std::vector<std::unique_ptr<Worker>> workers;  // one for each thread, in order
};

}  // namespace

int answer_all(LineInput& in, Sink& sink, const AnswerMode& mode) {
  Policies policies(mode);
  in.next_line = in.first_line = mode.first_line;
  LoopState state;
  LoopEnd end = policies.run(in, sink, state, true);
  if (end == LoopEnd::exited && !in.from_memory && !in.named && in.read_more == nullptr) {
    give_back(in.fd, in.end - in.begin);
  }
  InputEnd input{in.failed, in.error, in.source_failed};
  return finish(sink, mode, end, input, state.rejected);
}

bool blocks_fit(int in_fd, const Sink& sink, const BlockPlan& plan) {
  if (plan.jobs < 2 || (sink.merged && !sink.shared)) return false;
  // Through a pipe or a socket one thread already makes the bytes faster
  // than the pipe takes them; blocks only took the reader's processor away
  // (10^7 accepted lines through `| cat`: 7.6 s on all cores, 6.4 s on one
  // thread, 5.4 s for cat's floor).
  struct stat out {};
  if (sink.out.text == nullptr && sink.out.spill == nullptr && ::fstat(sink.out.fd, &out) == 0 &&
      (S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode))) {
    return false;
  }
  struct stat st {};
  if (::fstat(in_fd, &st) != 0) return false;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return true;
  return S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) >= plan.min_input;
}

namespace {

// How the engine writes to the sink's standard output: itself, block by
// block, where that is a descriptor that no writer thread serves. Workers
// writing their own blocks at known offsets (pwrite) did not pay: the kernel
// takes one lock per file for every write, and fifteen threads writing 359 MB
// into a tmpfs file took 0.40 to 0.45 s against 0.31 to 0.38 s with one writev
// at a time.
Output output_of(const Sink& sink) {
  const Stream& out = sink.out;
  if (out.text != nullptr || out.spill != nullptr || out.writer != nullptr || out.fd < 0) {
    return Output::sink;
  }
  return Output::writev;
}

}  // namespace

int answer_in_blocks(int in_fd, Sink& sink, const AnswerMode& mode, const BlockPlan& plan) {
  Source source;
  source.fd = in_fd;
  struct stat st {};
  if (::fstat(in_fd, &st) == 0) {
    source.streams = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
    source.seekable = S_ISREG(st.st_mode);
  }
  // The blocks' offsets count from where the descriptor stood.
  if (source.seekable) source.start = ::lseek(in_fd, 0, SEEK_CUR);
  return Engine(source, sink, mode, plan, output_of(sink)).run();
}

int answer_in_blocks(std::string_view input, Sink& sink, const AnswerMode& mode,
                     const BlockPlan& plan) {
  Source source;
  source.memory = input;
  return Engine(source, sink, mode, plan, output_of(sink)).run();
}

// The buffers left uninitialised, as std::make_unique_for_overwrite leaves
// them; spelt out because the C++ library emscripten 3.1.6 ships lacks it.
namespace {
std::unique_ptr<Console> new_console() { return std::unique_ptr<Console>(new Console); }
}  // namespace

int run_console(int in_fd, int out_fd, int err_fd) {
  auto console = new_console();
  bind_descriptor(console->in, in_fd);
  bind_descriptors(console->sink, out_fd, err_fd);
  return answer_all(console->in, console->sink, AnswerMode{});
}

int run_dialogue(std::string_view input, std::string& out, std::string& err) {
  auto console = new_console();
  bind_memory(console->in, input);
  bind_strings(console->sink, &out, &err);
  return answer_all(console->in, console->sink, AnswerMode{});
}

}  // namespace tfo
