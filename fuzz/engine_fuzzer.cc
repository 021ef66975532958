// SPDX-License-Identifier: MIT
// libFuzzer target: the answers of a large input file on two and three
// threads (--jobs=2, --jobs=3) are those of one thread (--jobs=1), byte for
// byte on standard output and standard error, with the same exit status, in
// every output mode: the dialogue, --batch and --json, each with or without
// --explain and --suggest, with both streams on one file or not, and with
// standard input a regular file or a pipe.
//
// The first byte chooses the mode, the extras, the streams, the filler and
// the kind of standard input;
// the rest is lines that are repeated, with filler lines between (comments,
// GSM cases, rejected lines or long lines without a line feed), until the
// input is a regular file large enough to be worth the threads, so that the
// blocks it is cut into start at ever other places of the fuzzed lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_common.h"

namespace {

// The input a file must reach to be decided on several threads, with room.
constexpr std::size_t kLargeInput = (std::size_t{1} << 18) + 4096;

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
    // One long line without a line feed: read in pieces, rejected piece by piece.
    text.assign(bytes, 'y');
    text += '\n';
    return text;
  }
  while (text.size() < bytes) text += kLines[kind];
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo::fuzz;
  if (size < 2 || size > 4096) return -1;
  std::uint8_t choice = data[0];
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  int mode = choice % 3;
  bool explain = (choice & 4) != 0;
  bool suggest = (choice & 8) != 0;
  bool merged = (choice & 16) != 0;
  int kind = choice >> 5 & 3;
  bool pipe = (choice & 128) != 0;
  // Suggestions are costly: fewer copies of the fuzzed lines, more filler.
  std::size_t copies = suggest ? 3 : 9;
  std::string input;
  for (std::size_t i = 0; i < copies || input.size() < kLargeInput; ++i) {
    input.append(body);
    input += '\n';
    input += filler(kind, kLargeInput / copies + 977 * i % 32768);
  }
  std::vector<std::string> args;
  if (mode == 1) args.emplace_back("--batch");
  if (mode == 2) args.emplace_back("--json");
  if (explain) args.emplace_back("--explain");
  if (suggest) args.emplace_back("--suggest");
  args.emplace_back("--jobs=1");
  Run one = run_tool(args, input, merged, pipe);
  for (const char* jobs : {"--jobs=2", "--jobs=3"}) {
    args.back() = jobs;
    Run many = run_tool(args, input, merged, pipe);
    require(many.status == one.status, "the same exit status on more threads", jobs);
    require(many.out == one.out, "the same standard output on more threads", jobs);
    require(many.err == one.err, "the same standard error on more threads", jobs);
  }
  return 0;
}
