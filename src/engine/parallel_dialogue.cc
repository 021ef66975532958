// SPDX-License-Identifier: MIT
#include "engine/parallel_dialogue.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "decision/decide_valid.h"
#include "engine/descriptor.h"
#include "engine/dialogue.h"
#include "engine/help.h"
#include "engine/reader.h"
#include "parse/byte_paths.h"
#include "report/report.h"
#include "tfo/text.h"

// How a block's answer is made. A block begins where the reader begins a
// piece of a line: after a line feed, or 254 bytes into a longer line. The
// dialogue's state at that point is whether lines are echoed and whether the
// reader is within a run of comment lines (then no prompt comes before the
// next line). The reader of the main thread cuts blocks after a short line
// whose first token is neither ";" nor absent, so that a block almost always
// begins at a prompt; only where the last lines of a block hold no such line
// is it cut after its last line feed (or where a long line is cut into
// pieces), and the comment state after it worked out from its pieces. The worker runs the
// dialogue's own reader on the block with the state given: a block that begins within a run of
// comments is read after a made-up comment line ";\n", whose prompt and echo are then left out, as
// is the prompt every block but the first begins with (the block before printed it). Whether lines
// are echoed is known only once the blocks before are answered: a block is decided with the echo
// state known when it was handed out, and decided again, in order, if that turns out wrong; the
// echo, once on, stays on, so this happens at most for the blocks in flight.

namespace tfo {
namespace {

// A comment line that puts the reader into a run of comments.
constexpr std::string_view kCommentLine = ";\n";

std::string_view guard_line(CaseError error) {
  if (error == CaseError::local_OM || error == CaseError::distant_OM) {
    return "ERROR in calc_OACS_case2()\n";
  }
  return "ERROR: invalid codec type.\n";
}

struct Block {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  bool first = false;        // the help text comes first
  bool comment_in = false;   // begins within a run of comment lines
  bool echo_in = false;      // the echo state it was decided with
  bool read_failed = false;  // reading stopped on an error after this block's bytes
  // The answer.
  std::string out, err;
  std::size_t skip = 0;  // leading bytes of `out` that the block before printed
  bool echo_out = false;
  bool stopped = false;  // "e", or a case the decision cannot take
  int status = 0;
  bool done = false;
};

// The bytes a block's reader gets in place of read(2).
struct Feed {
  std::string_view prefix;
  std::string_view bytes;
  bool reached_end = false;
};

long feed_more(void* context, char* buffer, std::size_t size) {
  Feed& f = *static_cast<Feed*>(context);
  std::string_view& from = f.prefix.empty() ? f.bytes : f.prefix;
  if (from.empty()) {
    f.reached_end = true;
    return 0;
  }
  std::size_t n = std::min(size, from.size());
  std::memcpy(buffer, from.data(), n);
  from.remove_prefix(n);
  return static_cast<long>(n);
}

// One thread's reader and sink, about 192 KiB, made with new Worker (the
// buffers left uninitialised; emscripten's C++ library lacks
// std::make_unique_for_overwrite).
struct Worker {
  LineInput in;
  Sink sink;
};

// The dialogue's loop on one block. Flattened, so that the dialogue stays the
// one ordinary caller of the reader, the decision and the report, which are
// all inlined here.
[[gnu::flatten]] void decide_block(Block& b, Worker& w, bool shared) {
  b.out.clear();
  b.err.clear();
  Sink& sink = w.sink;
  bind_spills(sink, &b.out, &b.err, shared);
  Feed feed{b.comment_in ? kCommentLine : std::string_view(), {b.data.get(), b.size}};
  LineInput& in = w.in;
  bind_descriptor(in, -1);
  in.read_more = feed_more;
  in.read_context = &feed;
  bool echo = b.echo_in;
  b.status = 0;
  Case c;
  if (b.first) print_help(sink);
  while (read_configuration(c, echo, in, sink)) {
    emit(sink, kSeparator);
    emit(sink, "==> ");
    Decision d = decide_valid(c);
    if (!d) {
      emit_error(sink, guard_line(d.error));
      b.status = 1;
      break;
    }
    emit(sink, verdict_text(d.verdict));
    commit(sink, put_report(reserve(sink, kMaxReport), c, d));
  }
  flush(sink);
  b.echo_out = echo;
  b.stopped = b.status != 0 || !feed.reached_end;
  b.skip = b.first ? 0 : kPrompt.size() + (b.comment_in ? kCommentLine.size() : 0);
  b.skip = std::min(b.skip, b.out.size());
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

// The line feeds in data[0, size).
std::size_t count_feeds(const char* data, std::size_t size) {
  std::size_t feeds = 0, i = 0;
#if TFO_SSE2
  // Each comparison adds one to a byte counter where a line feed is; the
  // counters are summed before any can pass 255.
  const __m128i newline = _mm_set1_epi8('\n');
  while (size - i >= 16) {
    __m128i counters = _mm_setzero_si128();
    for (int k = 0; k < 255 && size - i >= 16; ++k, i += 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, newline));
    }
    __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    feeds += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; i < size; ++i) feeds += data[i] == '\n';
  return feeds;
}

// Where the `count`-th line feed of data[0, size) ends, or `size` when there
// are fewer; `count` is at least 1.
std::size_t end_of_feeds(const char* data, std::size_t size, std::size_t count) {
  if (count_feeds(data, size) < count) return size;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n' && ++seen == count) return i + 1;
  }
  return size;
}

// How many lines back from the end of a block a line to cut after is looked for.
constexpr int kLinesLookedBack = 64;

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
  std::size_t line_end = last_end;
  for (int k = 0; k < kLinesLookedBack; ++k) {
    // The first line of the block may be the rest of a longer one: not taken.
    const void* before = line_end > 1 ? ::memrchr(data, '\n', line_end - 1) : nullptr;
    if (before == nullptr) break;
    std::size_t line_start = static_cast<std::size_t>(static_cast<const char*>(before) - data) + 1;
    if (line_end - line_start <= kMaxLine) {
      std::string_view token = first_token(data + line_start, data + line_end);
      if (!token.empty() && token != ";") {
        comment = false;
        return line_end;
      }
    }
    line_end = line_start;
  }
  comment = comment_after(data, last_end, comment);
  return last_end;
}

// Bytes from a descriptor or from memory.
struct Source {
  int fd = -1;
  std::string_view memory;
  bool failed = false;

  // Reads up to `size` bytes; 0 at the end or after an error (`failed` set).
  std::size_t read(char* buffer, std::size_t size) {
    if (fd < 0) {
      std::size_t n = std::min(size, memory.size());
      std::memcpy(buffer, memory.data(), n);
      memory.remove_prefix(n);
      return n;
    }
    ssize_t n = read_waiting(fd, buffer, size);
    if (n < 0) failed = true;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
};

class Engine {
 public:
  Engine(Source& source, Sink& sink, const BlockPlan& plan)
      : source(source),
        sink(sink),
        plan(plan),
        shared(sink.shared),
        capacity(std::max<std::size_t>(4 * plan.block_size, 4 * kMaxLine)),
        carry(new char[capacity]) {
    blocks.resize(static_cast<std::size_t>(plan.jobs) *
                  std::max<std::size_t>(plan.blocks_per_job, 1));
    for (auto& b : blocks) {
      b = std::make_unique<Block>();
      b->data.reset(new char[capacity]);
    }
  }

  int run() {
    // With fewer threads than asked for, or none, the blocks are still
    // answered: by this thread, when no worker could be started.
    try {
      for (int i = 0; i < plan.jobs; ++i) threads.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    }
    int status = answer();
    {
      std::lock_guard lock(mutex);
      closing = true;
    }
    work_ready.notify_all();
    for (std::thread& t : threads) t.join();
    return status;
  }

 private:
  // The main thread: reads and hands out blocks, writes the answers in order.
  int answer() {
    std::size_t handed = 0, written = 0;
    bool comment = false;  // the comment state after the blocks handed out
    bool echo = false;     // the echo state after the blocks written
    bool in_failed = false;
    // One past the last block handed out that holds a ";" while the echo was
    // off: a block after it is decided with the echo on, which a comment
    // there would switch on; a block with no ";" has no comment line.
    std::size_t semicolon_end = 0;
    while (!input_ended || written < handed) {
      while (!input_ended && handed - written < blocks.size()) {
        Block& b = *blocks[handed % blocks.size()];
        fill(b, comment, handed == 0);
        if (b.size == 0 && handed > 0 && !b.read_failed) break;
        b.echo_in = echo || b.comment_in || semicolon_end > written;
        if (!echo && std::memchr(b.data.get(), ';', b.size) != nullptr) semicolon_end = handed + 1;
        submit(b);
        ++handed;
      }
      if (written == handed) break;
      Block& b = *blocks[written % blocks.size()];
      wait(b);
      ++written;
      if (b.echo_in != echo) {
        b.echo_in = echo;
        if (!own) own = std::unique_ptr<Worker>(new Worker);
        decide_block(b, *own, shared);
      }
      echo = b.echo_out;
      emit(sink, std::string_view(b.out).substr(b.skip));
      if (!b.err.empty() && !output_failed(sink)) emit_error(sink, b.err);
      in_failed = in_failed || b.read_failed;
      if (b.stopped) {
        if (b.status != 0) {
          flush(sink);
          drain(handed, written);
          return b.status;
        }
        break;
      }
      if (output_failed(sink)) break;
    }
    drain(handed, written);
    return finish_dialogue(sink, in_failed);
  }

  // Reads the next block into `b`: the bytes left over from the last one,
  // then more, cut where find_cut says. `comment` goes from the state before
  // the block to the state after it.
  void fill(Block& b, bool& comment, bool first) {
    b.first = first;
    b.comment_in = comment;
    b.read_failed = false;
    std::memcpy(b.data.get(), carry.get(), carry_size);
    b.size = carry_size;
    carry_size = 0;
    std::size_t target = plan.block_size;
    for (;;) {
      while (b.size < target && !input_ended) {
        std::size_t n = source.read(b.data.get() + b.size, target - b.size);
        if (n == 0) {
          input_ended = true;
          b.read_failed = source.failed;
        }
        b.size += n;
      }
      if (input_ended) return;
      std::size_t cut = find_cut(b.data.get(), b.size, plan.max_pieces, comment);
      if (cut != 0) {
        carry_size = b.size - cut;
        std::memcpy(carry.get(), b.data.get() + cut, carry_size);
        b.size = cut;
        return;
      }
      target = capacity;
    }
  }

  void submit(Block& b) {
    if (threads.empty()) {
      if (!own) own = std::unique_ptr<Worker>(new Worker);
      decide_block(b, *own, shared);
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

  void wait(Block& b) {
    std::unique_lock lock(mutex);
    block_done.wait(lock, [&] { return b.done; });
  }

  // Waits for the blocks still handed out, whose answers are not wanted.
  void drain(std::size_t handed, std::size_t written) {
    for (; written < handed; ++written) wait(*blocks[written % blocks.size()]);
  }

  void work() {
    auto worker = std::unique_ptr<Worker>(new Worker);
    for (;;) {
      Block* b = nullptr;
      {
        std::unique_lock lock(mutex);
        work_ready.wait(lock, [&] { return closing || !queue.empty(); });
        if (queue.empty()) return;
        b = queue.front();
        queue.pop_front();
      }
      decide_block(*b, *worker, shared);
      {
        std::lock_guard lock(mutex);
        b->done = true;
      }
      block_done.notify_all();
    }
  }

  Source& source;
  Sink& sink;
  const BlockPlan& plan;
  const bool shared;
  const std::size_t capacity;  // the most bytes a block holds
  std::vector<std::unique_ptr<Block>> blocks;
  std::unique_ptr<char[]> carry;
  std::size_t carry_size = 0;
  bool input_ended = false;
  std::unique_ptr<Worker> own;  // for blocks decided again on this thread

  std::mutex mutex;
  std::condition_variable work_ready, block_done;
  std::deque<Block*> queue;
  bool closing = false;
  std::vector<std::thread> threads;
};

}  // namespace

int available_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

bool parallel_dialogue_fits(int in_fd, const Sink& sink, const BlockPlan& plan) {
  if (plan.jobs < 2 || (sink.merged && !sink.shared)) return false;
  struct stat st {};
  if (::fstat(in_fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<std::size_t>(st.st_size) < plan.min_input) return false;
  // Through a pipe or a socket one thread already makes the bytes faster than
  // the pipe takes them; more threads only took the reader's processor away
  // (twice the time with 15 threads on a million accepted lines).
  struct stat out {};
  if (sink.out.text != nullptr || sink.out.spill != nullptr) return true;
  return ::fstat(sink.out.fd, &out) == 0 && !S_ISFIFO(out.st_mode) && !S_ISSOCK(out.st_mode);
}

int run_parallel_dialogue(int in_fd, Sink& sink, const BlockPlan& plan) {
  Source source;
  source.fd = in_fd;
  return Engine(source, sink, plan).run();
}

int run_parallel_dialogue(std::string_view input, Sink& sink, const BlockPlan& plan) {
  Source source;
  source.memory = input;
  return Engine(source, sink, plan).run();
}

}  // namespace tfo
