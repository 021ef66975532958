// SPDX-License-Identifier: MIT
#include "engine/engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include "tfo/console.h"

namespace tfo {
namespace {

// After "e": a seekable descriptor is left just after the "e" line, so that
// whoever reads it next (`{ tfo-decide; cat; } < file`) gets the rest.
void give_back(int fd, std::size_t unread) {
  if (fd >= 0 && unread > 0) {
    ::lseek(fd, -static_cast<off_t>(unread), SEEK_CUR);
  }
}

}  // namespace

int answer_all(LineInput& in, Sink& sink, const AnswerMode& mode) {
  ModeLoop loop(mode);
  in.next_line = in.first_line = mode.first_line;
  LoopState state;
  LoopEnd end = loop.run(in, sink, state, true);
  if (end == LoopEnd::exited && !in.from_memory && !in.named && in.read_more == nullptr) {
    give_back(in.fd, in.end - in.begin);
  }
  InputEnd input{in.failed, in.error, in.source_failed};
  return finish_answers(sink, mode, end, input, state.rejected);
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

int answer_in_blocks(int in_fd, Sink& sink, const AnswerMode& mode, const BlockPlan& plan) {
  BlockSource source = descriptor_source(in_fd);
  return answer_blocks(source, sink, mode, plan);
}

int answer_in_blocks(std::string_view input, Sink& sink, const AnswerMode& mode,
                     const BlockPlan& plan) {
  BlockSource source = memory_source(input);
  return answer_blocks(source, sink, mode, plan);
}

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
