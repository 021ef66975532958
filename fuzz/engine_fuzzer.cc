// SPDX-License-Identifier: MIT
// libFuzzer target: the answers of an input cut into blocks and answered on
// two and three threads (answer_in_blocks, engine/engine.h) are those of the
// tool on one thread (--jobs=1 through run_command_line), byte for byte on
// standard output and standard error, with the same exit status, in every
// output mode: the dialogue, --batch and --json, each with or without
// --explain and --suggest, with both streams on one file or not, and with
// standard input a regular file or a pipe.
//
// The first byte chooses the mode, the extras, the streams, the filler and
// the kind of standard input; the second and third the blocks: their size
// (64 bytes to 8 KiB), the line feeds one may hold, the answer that ends one
// early, the blocks in flight and the threads (2 or 3), so that a small input
// is cut into many blocks, at ever other places of the fuzzed lines. The rest is lines that are
// repeated, with filler lines between (comments, GSM cases, rejected lines or long lines without a
// line feed). (The tool itself cuts only inputs of 256 KiB and more, which made each input cost
// tens of milliseconds; the blocks' rules are the same.)
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/sink.h"
#include "fuzz_common.h"

namespace tfo::fuzz {
namespace {

// About the input each fuzzed one is grown to: many blocks of a few KiB.
constexpr std::size_t kInput = std::size_t{1} << 13;

std::string filler(int kind, std::size_t bytes) {
  // Long lines (text after a line's last field is ignored), so that the
  // filler holds few cases and costs little to answer.
  static const std::string kLines[] = {
      "; filler comment line that the dialogue echoes " + std::string(150, 'c') + "\n",
      "GSM_FR 0 GSM_FR 0 " + std::string(200, 'g') + "\n",
      "x " + std::string(200, 'x') + "\n",
  };
  std::string text;
  if (kind == 3) {
    // One long line without a line feed: longer than most blocks.
    text.assign(bytes, 'y');
    text += '\n';
    return text;
  }
  while (text.size() < bytes) text += kLines[kind];
  return text;
}

// The input answered in blocks on the plan's threads, standard input a
// memory file or a pipe filled before, the streams memory files (one with
// `merged`). The files are made once.
Run in_blocks(std::string_view input, const AnswerMode& mode, const BlockPlan& plan, bool merged,
              bool pipe) {
  static const int memory_in_fd = make_memfd("blocks-stdin");
  static const int out_fd = make_memfd("blocks-stdout");
  static const int err_fd = make_memfd("blocks-stderr");
  for (int fd : {memory_in_fd, out_fd, err_fd}) reset_fd(fd);
  int in_fd = memory_in_fd;
  int ends[2] = {-1, -1};
  if (pipe) {
    require(::pipe2(ends, O_CLOEXEC) == 0, "a pipe");
    require(input.size() <= static_cast<std::size_t>(::fcntl(ends[1], F_GETPIPE_SZ)),
            "the input fits the pipe");
    write_fd(ends[1], input);
    ::close(ends[1]);
    in_fd = ends[0];
  } else {
    write_fd(in_fd, input);
    require(::lseek(in_fd, 0, SEEK_SET) == 0, "rewind standard input");
  }
  auto sink = std::make_unique<Sink>();
  bind_descriptors(*sink, out_fd, merged ? out_fd : err_fd);
  require(blocks_fit(in_fd, *sink, plan), "the input is answered in blocks");
  Run run;
  run.status = answer_in_blocks(in_fd, *sink, mode, plan);
  if (pipe) ::close(ends[0]);
  run.out = read_whole(out_fd);
  if (!merged) run.err = read_whole(err_fd);
  return run;
}

}  // namespace
}  // namespace tfo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo;
  using namespace tfo::fuzz;
  if (size < 4 || size > 4096) return -1;
  std::uint8_t choice = data[0];
  std::uint8_t blocks = data[1];
  std::uint8_t threads = data[2];
  std::string_view body(reinterpret_cast<const char*>(data) + 3, size - 3);
  int mode = choice % 3;
  bool explain = (choice & 4) != 0;
  bool suggest = (choice & 8) != 0;
  bool merged = (choice & 16) != 0;
  int kind = choice >> 5 & 3;
  bool pipe = (choice & 128) != 0;
  // Suggestions are costly: fewer copies of the fuzzed lines.
  std::size_t copies = suggest ? 2 : 4;
  std::string input;
  for (std::size_t i = 0; i < copies || input.size() < kInput; ++i) {
    input.append(body);
    input += '\n';
    input += filler(kind, kInput / copies + 977 * i % 2048);
  }
  std::vector<std::string> args;
  if (mode == 1) args.emplace_back("--batch");
  if (mode == 2) args.emplace_back("--json");
  if (explain) args.emplace_back("--explain");
  if (suggest) args.emplace_back("--suggest");
  args.emplace_back("--jobs=1");
  Run one = run_tool(args, input, merged, pipe);

  AnswerMode answers;
  answers.output = mode == 1   ? OutputMode::batch
                   : mode == 2 ? OutputMode::json
                               : OutputMode::dialogue;
  answers.extras = {explain, suggest};
  BlockPlan plan;
  plan.block_size = std::size_t{64} << (blocks & 7);
  plan.max_pieces = std::size_t{1} << (blocks >> 3 & 7);
  plan.answer_budget = (blocks & 64) != 0 ? 512 : plan.answer_budget;
  plan.blocks_per_job = (blocks & 128) != 0 ? 1 : 2;
  plan.min_input = 0;
  plan.jobs = 2 + (threads & 1);
  Run many = in_blocks(input, answers, plan, merged, pipe);
  std::string what = std::to_string(plan.jobs) + " threads, blocks of " +
                     std::to_string(plan.block_size) + " bytes";
  require(many.status == one.status, "the same exit status on more threads", what);
  require(many.out == one.out, "the same standard output on more threads", what);
  require(many.err == one.err, "the same standard error on more threads", what);
  return 0;
}
