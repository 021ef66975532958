// SPDX-License-Identifier: MIT
// The one loop that turns input lines into answers. It reads each line, sorts
// it (comment, "e", "h", a case, a rejected line), decides each case, and
// hands every event to an output policy, which alone knows how the answers
// look: the dialogue, the batch lines or the JSON objects (engine/answers.h).
// The same loop answers a whole input on one thread and each block of a large
// input on a worker.
#pragma once

#include <cstddef>
#include <string_view>

#include "decision/decide_valid.h"
#include "engine/line_input.h"
#include "engine/sink.h"
#include "model/inline.h"
#include "parse/case_reader.h"
#include "parse/line_limits.h"
#include "parse/scanner.h"
#include "report/guard_line.h"
#include "tfo/decide.h"
#include "tfo/explain.h"
#include "tfo/suggest.h"
#include "tfo/types.h"
#include "views/extras.h"

namespace tfo {

/// What the loop carries from one line to the next, and from one block to
/// the next.
struct LoopState {
  /// From the first comment line on, every line is echoed (dialogue only).
  bool echo = false;
  /// The first token of the latest line that had one was ";": a line with no
  /// token is then a comment line too, and no prompt comes before the next line.
  bool comment = false;
  /// The prompt for the next line is out already (a block after the first:
  /// the block before printed it, or none is due within a run of comments).
  bool prompted = false;
  /// A line was rejected.
  bool rejected = false;
  /// When not 0: the loop stops at the start of a reading cycle once standard
  /// output holds this many bytes, so that a block's answer stays bounded.
  std::size_t budget = 0;  /// For scripts: the bytes read so far of a line too long for one piece
  /// whose line feed is not read yet (the input, a block, ended within it).
  std::size_t long_line = 0;
  /// The end of this input is the end of all input: a line too long that
  /// reaches it is answered there. False for the blocks before the last.
  bool last = true;
};

/// Why the loop stopped.
enum class LoopEnd {
  input_ended,    ///< no line is left
  exited,         ///< the line "e" was read and answered
  guard,          ///< a case the decision cannot take; its guard line is written
  output_failed,  ///< standard output can no longer be written
  budget_spent,   ///< the budget's bytes are out; the next cycle's prompt is not
};

/// Fills what `extra.asked` wants shown after the verdict `d` of the case:
/// its explanation, and its suggestions, which take `d` as it is. Kept out of
/// each mode's loop: the answers without extras never call it.
TFO_NOINLINE inline void find_extras(const Case& c, Decision d, ExtraValues& extra) {
  if (extra.asked.explain) extra.explanation = explain(c);
  if (extra.asked.suggest) extra.suggestions = suggest(c.local, c.distant, d);
}

/// Whether the line holds nothing but blanks, tabs and carriage returns
/// before its line feed.
inline bool is_blank_line(std::string_view line) {
  for (char ch : line) {
    if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') return false;
  }
  return true;
}

/// For scripts: skips the rest of a line too long for one piece, of which
/// `state.long_line` bytes are read, and answers it once its line feed or
/// the end of all input is reached. Returns false when the input ended
/// within it, with `state.long_line` the bytes read so far.
template <class Answers>
TFO_NOINLINE bool finish_long_line(LineInput& in, Sink& sink, Answers& answers, LoopState& state) {
  in.line_number = in.next_line;
  bool ended = skip_rest_of_line(in, sink, state.long_line);
  if (!ended && !state.last) return false;
  state.rejected = true;
  answers.too_long(sink, in, state.long_line);
  state.long_line = 0;
  return true;
}

/// Reads and answers lines until the input ends, "e" is read, a case cannot be
/// decided or the output fails. `Answers` is the output policy; its members
/// are called in input order:
///   begin(sink)                         once, when `first` (the dialogue's help text)
///   prompt(sink)                        before the lines of each reading cycle
///   echo(sink, line)                    each line read while the echo is on
///   taken(sink, in, line)               each line that is no comment
///   exit_command(sink, in, line)        the command "e", which ends the answers
///   help_command(sink, in, line)        the command "h"
///   rejected(sink, in, line, why)       a line that is no case
///   answered(sink, in, line, c, d, x)   a case, its decision and what
///                                       `answers.extras` asks to add, computed
///                                       (x, nullptr when it asks for nothing):
///                                       the policy only shows them
/// and, where `Answers::kWholeLines` (the answers for scripts), which skip
/// blank lines, "#" lines and a byte-order mark on line 1 and set `ignored`
/// before answered():
///   too_long(sink, in, bytes)           a line longer than a piece, once whole
///   refused(sink, in, line)             a case with ignored text, with `strict`
/// `Answers::kEchoes` says whether echo() prints anything at all.
template <class Answers>
LoopEnd answer_lines(LineInput& in, Sink& sink, Answers& answers, LoopState& state, bool first) {
  if (first) answers.begin(sink);
  // What --explain and --suggest show of each case: none (nullptr) without them.
  ExtraValues extra;
  extra.asked = answers.extras;
  ExtraValues* const extras = extra.asked.any() ? &extra : nullptr;
  Case c;
  ScanResult scan;
  std::string_view line;
  for (;;) {
    if (output_failed(sink)) return LoopEnd::output_failed;
    if (state.budget != 0 && output_size(sink) >= state.budget) return LoopEnd::budget_spent;
    if (!state.prompted) answers.prompt(sink);
    state.prompted = false;
    std::string_view token;
    // Comment lines belong to the prompt before them.
    for (;;) {
      if (output_failed(sink)) return LoopEnd::output_failed;
      if constexpr (Answers::kWholeLines) {
        if (state.long_line != 0 && !finish_long_line(in, sink, answers, state)) {
          state.prompted = true;
          return LoopEnd::input_ended;
        }
      }
      if (!read_line(in, sink, line)) {
        state.prompted = true;
        return LoopEnd::input_ended;
      }
      if constexpr (Answers::kWholeLines) {
        // A piece of kMaxLine bytes without a line feed is a whole line only
        // where its source ends right after it.
        if (line.size() == kMaxLine && line.back() != '\n') {
          std::size_t more = 0;
          bool feed = skip_rest_of_line(in, sink, more);
          if (feed || more != 0) {
            in.fresh = false;
            state.long_line = kMaxLine + more;
            if (!feed && !state.last) {
              state.prompted = true;
              return LoopEnd::input_ended;
            }
            state.rejected = true;
            answers.too_long(sink, in, state.long_line);
            state.long_line = 0;
            continue;
          }
        }
        if (in.fresh) {
          in.fresh = false;
          // Only on line 1: a piece of a larger input (--first-line) begins mid-file.
          if (in.line_number == 1) skip_byte_order_mark(line);
        }
        if (is_blank_line(line)) continue;
      }
      // The first field of the 4-field format is the line's first token.
      scan_on(line, kFourFields, 0, scan);
      token = scan.count >= 1 ? scan.text(0) : std::string_view();
      if (!token.empty()) state.comment = token == ";";
      // A "#" line leaves the comment state as any line with a first word does.
      if (Answers::kWholeLines && !token.empty() && token.front() == '#') continue;
      if (state.comment) state.echo = true;
      if (Answers::kEchoes && state.echo) answers.echo(sink, line);
      if (!state.comment) break;
    }
    answers.taken(sink, in, line);
    if (token == "e") {
      answers.exit_command(sink, in, line);
      return LoopEnd::exited;
    }
    if (token == "h") {
      answers.help_command(sink, in, line);
      continue;
    }
    Rejection why = take_case(line, scan, c);
    if (why != Rejection::none) {
      state.rejected = true;
      answers.rejected(sink, in, line, why);
      continue;
    }
    if constexpr (Answers::kWholeLines) {
      answers.ignored = ignored_text(line, scan);
      if (answers.strict && !answers.ignored.empty()) {
        state.rejected = true;
        answers.refused(sink, in, line);
        continue;
      }
    }
    Decision d = decide_valid(c);
    if (!d) {
      emit_error(sink, guard_line(d.error));
      return LoopEnd::guard;
    }
    // What --explain and --suggest show is computed here, once. The
    // explanation is the decision made again with its steps recorded; it
    // does not replace `d`, which the answers without extras keep in
    // registers: merged with it, the dialogue ran 1.3 % more instructions.
    if (extras != nullptr) find_extras(c, d, *extras);
    answers.answered(sink, in, line, c, d, extras);
  }
}

}  // namespace tfo
