// SPDX-License-Identifier: MIT
// The lines answered in blocks on several threads print exactly what one
// thread prints, in every output mode: on every dialogue case, on the
// generated workloads, and on inputs whose comments, "e", long lines and
// missing last line feed fall on block edges, for many block sizes and
// thread counts.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogue_cases.h"
#include "workload.h"

namespace tfo {
namespace {

struct Transcript {
  std::string out, err;
  int status = -1;
  bool operator==(const Transcript&) const = default;
};

// With `merged`, both streams go into one string, as into one pipe.
Transcript one_thread(const std::string& input, bool merged, const AnswerMode& mode) {
  auto console = std::make_unique<Console>();
  Transcript t;
  bind_memory(console->in, input);
  bind_strings(console->sink, &t.out, merged ? &t.out : &t.err);
  t.status = answer_all(console->in, console->sink, mode);
  return t;
}

Transcript in_blocks(const std::string& input, bool merged, const AnswerMode& mode,
                     const BlockPlan& plan) {
  auto sink = std::make_unique<Sink>();
  Transcript t;
  bind_strings(*sink, &t.out, merged ? &t.out : &t.err);
  sink->shared = merged;
  t.status = answer_in_blocks(input, *sink, mode, plan);
  return t;
}

// Every output mode, and the extras on each.
const std::vector<AnswerMode>& all_modes() {
  static const std::vector<AnswerMode> modes = {
      {OutputMode::dialogue, {}},
      {OutputMode::batch, {}},
      {OutputMode::json, {}},
      {OutputMode::dialogue, {true, true}},
      {OutputMode::batch, {true, false}},
      {OutputMode::json, {false, true}},
  };
  return modes;
}

std::string describe(const AnswerMode& mode) {
  static constexpr const char* kNames[] = {"dialogue", "batch", "json"};
  std::string text = kNames[static_cast<int>(mode.output)];
  if (mode.extras.explain) text += " --explain";
  if (mode.extras.suggest) text += " --suggest";
  return text;
}

void expect_same_in(const std::string& input, const AnswerMode& mode, const BlockPlan& plan,
                    const std::string& what) {
  for (bool merged : {false, true}) {
    Transcript want = one_thread(input, merged, mode);
    Transcript got = in_blocks(input, merged, mode, plan);
    ASSERT_EQ(got.status, want.status) << what << (merged ? ", merged" : "");
    ASSERT_TRUE(got.out == want.out) << what << (merged ? ", merged" : "") << ": " << got.out.size()
                                     << " bytes, want " << want.out.size();
    ASSERT_TRUE(got.err == want.err) << what << (merged ? ", merged" : "");
  }
}

// In the plain modes only; the extras are slow to decide on large inputs.
void expect_same(const std::string& input, const BlockPlan& plan, const std::string& what) {
  for (std::size_t m = 0; m < 3; ++m) {
    const AnswerMode& mode = all_modes()[m];
    expect_same_in(input, mode, plan, what + ", " + describe(mode));
  }
}

// In every mode, the extras included.
void expect_same_everywhere(const std::string& input, const BlockPlan& plan,
                            const std::string& what) {
  for (const AnswerMode& mode : all_modes()) {
    expect_same_in(input, mode, plan, what + ", " + describe(mode));
  }
}

std::string describe(const BlockPlan& plan) {
  return "block " + std::to_string(plan.block_size) + ", pieces " +
         std::to_string(plan.max_pieces) + ", jobs " + std::to_string(plan.jobs) + ", budget " +
         std::to_string(plan.answer_budget);
}

TEST(Blocks, EveryDialogueCaseInTinyBlocks) {
  for (const test::DialogueCase& k : test::dialogue_cases()) {
    for (std::size_t block : {1, 5, 40, 300}) {
      for (int jobs : {1, 3}) {
        BlockPlan plan;
        plan.block_size = block;
        plan.max_pieces = 2;
        plan.jobs = jobs;
        expect_same_everywhere(k.input, plan, k.name + ", " + describe(plan));
      }
    }
  }
}

// Lines whose effect reaches past them: comments switch the echo on and make
// a following blank line a comment too; "h" prints the help; long lines come
// in pieces of 254 bytes; "e" ends everything; the last line has no line feed.
std::string edge_input(bool with_exit, bool final_line_feed) {
  const std::string ok = "FR_AMR 12 HR_AMR 10\n";
  std::string in;
  for (int i = 0; i < 30; ++i) in += ok + "bad line\n";
  in += "\n\n   \n";
  in += "h\n" + ok;
  in += std::string(253, 'x') + "\n";  // 254 bytes: one piece
  in += std::string(254, 'y') + "\n";  // a piece and a lone line feed
  in += "GSM_FR 1 GSM_FR 1 " + std::string(600, 'z') + "\n";
  in += std::string(254 * 3, ' ') + ";" + std::string(100, ' ') + "\n";
  for (int i = 0; i < 20; ++i) in += ok;
  in += "; the echo starts here\n\n\t\n";
  for (int i = 0; i < 20; ++i) in += ok + ";\n\n" + "bad\n";
  if (with_exit) in += "e\n";
  for (int i = 0; i < 20; ++i) in += ok;
  in += "FR_AMR 12 HR_AMR 10";
  if (final_line_feed) in += "\n";
  return in;
}

TEST(Blocks, CommentsExitLongLinesAndLastLineAtEveryBlockEdge) {
  for (bool with_exit : {false, true}) {
    for (bool final_line_feed : {false, true}) {
      const std::string input = edge_input(with_exit, final_line_feed);
      for (std::size_t block = 1; block < 700; block += block < 64 ? 1 : 37) {
        for (std::size_t pieces : {1, 4, 1024}) {
          BlockPlan plan;
          plan.block_size = block;
          plan.max_pieces = pieces;
          // Answers that outgrow their budget, at once or after a few lines.
          plan.answer_budget = block % 3 == 0 ? 1 : block % 3 == 1 ? 3000 : 1 << 19;
          plan.jobs = block % 2 == 0 ? 2 : 7;
          expect_same(input, plan, describe(plan));
        }
      }
    }
  }
}

// Input with no line a block may end after: comments only, blank lines only,
// one long line; each block is then cut where the reader ends a piece.
TEST(Blocks, InputWithoutAShortCaseLine) {
  std::string comments;
  for (int i = 0; i < 600; ++i) comments += "; comment\n";
  std::vector<std::string> inputs;
  inputs.emplace_back(5000, '\n');
  inputs.push_back(";\n" + std::string(3000, '\n') + "FR_AMR 12 HR_AMR 10\n");
  inputs.push_back(comments + "e\n");
  inputs.emplace_back(10000, 'w');
  inputs.push_back(std::string(254 * 20, 'w') + "\n;\n" + std::string(254 * 20, ' '));
  for (const std::string& input : inputs) {
    for (std::size_t block : {1, 100, 1000}) {
      BlockPlan plan;
      plan.block_size = block;
      plan.jobs = 4;
      plan.answer_budget = block == 1000 ? 5000 : plan.answer_budget;
      expect_same(input, plan, describe(plan));
    }
  }
}

// The answers for scripts read whole lines: a line too long for one piece
// is one rejection wherever the blocks cut it, blank and "#" lines and a
// byte-order mark are skipped, "#" lines leave the comment state as lines
// with a first word do (a line of a vertical tab after ";" stays a comment),
// text after the distant side is warned of or rejected, in order, and the
// lines count from --first-line.
std::string whole_line_input(bool long_last_line) {
  const std::string ok = "FR_AMR 12 HR_AMR 10\n";
  std::string in = "\xEF\xBB\xBF; notes\n\v\n";
  for (int i = 0; i < 10; ++i) in += ok + "\n \t\r\n# a header\n;\n#\n\v\n";
  for (std::size_t size : {253, 254, 255, 600, 3000}) {
    in += std::string(size, 'x') + "\n" + ok + "GSM_FR 1 GSM_FR 1 0 and more\n";
    in += ';';
    in.append(size, ' ');
    in += "\n\v\n";
  }
  for (int i = 0; i < 10; ++i) in += "h\n" + ok + "bad\n";
  in += long_last_line ? std::string(2000, 'y') : std::string(254, 'y');
  return in;
}

TEST(Blocks, WholeLinesForScriptsAtEveryBlockEdge) {
  std::vector<AnswerMode> modes;
  for (OutputMode output : {OutputMode::batch, OutputMode::json}) {
    modes.push_back({output, {}, 1, false});
    modes.push_back({output, {}, 1000000, true});
  }
  for (bool long_last_line : {false, true}) {
    const std::string input = whole_line_input(long_last_line);
    for (std::size_t block = 1; block < 900; block += block < 24 ? 1 : 89) {
      for (std::size_t pieces : {2, 1024}) {
        BlockPlan plan;
        plan.block_size = block;
        plan.max_pieces = pieces;
        plan.answer_budget = block % 3 == 0 ? 1 : 1 << 19;
        plan.jobs = block % 2 == 0 ? 2 : 5;
        for (const AnswerMode& mode : modes) {
          expect_same_in(input, mode, plan,
                         describe(plan) + ", " + describe(mode) + (mode.strict ? " --strict" : "") +
                             (long_last_line ? ", long last line" : ""));
        }
      }
    }
  }
}

TEST(Blocks, GeneratedWorkloadsOnOneTwoAndManyThreads) {
  for (bench::Workload kind : {bench::Workload::accepted, bench::Workload::mixed}) {
    const std::string input = bench::make_workload(kind, 20000, 20261222);
    for (int jobs : {1, 2, 15}) {
      for (std::size_t block : {4096, 1 << 16}) {
        BlockPlan plan;
        plan.block_size = block;
        plan.jobs = jobs;
        // With the small budget the blocks are cut shorter and grow again.
        plan.answer_budget = block == 4096 ? plan.answer_budget : 20000;
        expect_same(input, plan, describe(plan));
      }
    }
  }
}

}  // namespace
}  // namespace tfo
