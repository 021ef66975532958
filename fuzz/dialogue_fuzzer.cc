// SPDX-License-Identifier: MIT
// libFuzzer harness: the whole dialogue on arbitrary bytes, through the same
// reader, decision and report code as the program, checking what must hold
// for every input: each case validates and decides as the unchecked path
// does, its verdict is one of the fixed texts, and the program prints just
// that. Any violation aborts, which libFuzzer reports as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "decision/decide_valid.h"
#include "engine/answer_loop.h"
#include "engine/answers.h"
#include "engine/engine.h"
#include "engine/help.h"
#include "model/mode_set_ops.h"
#include "report/report.h"
#include "tfo/decide.h"
#include "tfo/explain.h"
#include "tfo/text.h"

namespace tfo {
namespace {

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "invariant broken: %s [%.*s]\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}
void require(bool ok, const char* what, std::string_view detail = {}) {
  if (!ok) fail(what, detail);
}

const std::string kCompat =
    "Since Dec 2004: UMTS_AMR and UMTS_AMR_2 are only compatible \nin single mode configurations! "
    "\n\n";
const std::string kPreference =
    "Both sides can adapt, this is the most difficult decision\nSelect one mode according to "
    "preference list: \n 6.7  7.4  5.9  5.15  4.75  7.95  10.2  12.2\n";

// Every complete verdict a case can print.
const std::set<std::string>& verdicts() {
  static const std::set<std::string> all = [] {
    std::set<std::string> v = {
        "Immediate TFO\n\n",
        "TFO is not possible\n\n",
        "Immediate TFO - no Modification necessary\n",
        "Immediate TFO - then Modification of local Configuration\n",
        "Immediate TFO - then Modification of distant Configuration\n",
        "Immediate TFO on iACS; no further optimisation\n\n",
        "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n",
        "First Codec Mismatch Resolution, then TFO might be possible.\n",
        "TFO not possible for various reasons.\n",
        "Immediate TFO on iACS\n\n",
        "Immediate TFO on iACS, then Codec Mode Optimization to oACS.\n\n",
        "TFO is possible after change to oACS.\n",
    };
    for (const char* tail :
         {"Immediate TFO: Exactly one mode, common to both sides\n\n",
          "TFO is not possible: No commmon valid Single-Mode Configuration, no side can adapt\n\n",
          "TFO is not possible: Distant side has more than one mode and can not adapt\nThe case "
          "that Rate Control could exclude the higher mode is not considered!\n\n",
          "TFO is possible after Modification: Local side can adapt to Distant side\n\n",
          "No common mode\nTFO is not possible\n\n",
          "TFO is not possible: Local side has more than one mode and can not adapt\n\nThe case "
          "that Rate Control could exclude the higher mode is not considered!\n\n",
          "TFO is possible after Modification: Distant side can adapt to Local side\n\n",
          "TFO is not possible: No common mode\n\n"}) {
      v.insert(kCompat + tail);
    }
    v.insert(kCompat + kPreference + "TFO is possible after Modification\n\n");
    v.insert(kCompat + kPreference + "TFO is not possible\n\n");
    return v;
  }();
  return all;
}

// The only lines standard error may hold for input read from memory.
const std::set<std::string>& error_lines() {
  static const std::set<std::string> all = [] {
    std::set<std::string> e = {
        "\a\aERROR! This combination of parameters is not supported by this program\n",
        "\a\aERROR: unknown local Codec Type\n",
        "\a\aERROR: unknown distant codec type\n",
        "\a\aERROR: local Codec Type not allowed here\n",
        "\a\aERROR: distant Codec Type not allowed here\n",
    };
    for (const char* side : {"local", "distant"}) {
      e.insert(std::string("\a\aERROR in ") + side +
               " Codec Type: This Preferred Configuration is not allowed \n");
      e.insert(std::string("\a\aERROR: Highest two AMR modes not allowed in ") + side +
               " HR_AMR:\n");
    }
    for (const char* s : {"l", "d"}) {
      std::string p = s;
      for (const std::string& m :
           {p + "_ACS not 8 chars long\n", p + "_SCS not 8 chars long\n",
            p + "_MACS bigger than 4\n", p + "_MACS not between 1 and 8\n",
            p + "_OM not 'y' or 'n'\n", p + "_ACS not in " + p + "_SCS\n",
            "More modes in " + p + "_ACS than what " + p + "_MACS allows \n"}) {
        e.insert("\a\aERROR: " + m);
      }
    }
    return e;
  }();
  return all;
}

void check_side(const Side& side) {
  CodecType type = side.type;
  ModeSet acs = side.ACS, scs = side.SCS;
  std::int32_t macs = side.MACS, om = side.OM;
  require(om == 0 || om == 1, "OM is 0 or 1");
  if (is_gsm_type(type)) {
    require(acs == 0 && scs == 0 && macs == 1 && om == 0, "GSM side is empty with MACS 1, OM 0");
  } else if (is_amr_type(type)) {
    int max_macs = type == UMTS_AMR || type == UMTS_AMR_2 ? 8 : 4;
    require(acs != 0 && scs != 0 && (acs & ~scs) == 0, "AMR ACS non-empty within SCS");
    require(macs >= 1 && macs <= max_macs, "AMR MACS in range");
    require(count_modes(acs) <= macs, "AMR ACS within MACS");
    require(type != HR_AMR || (acs <= 63 && scs <= 63), "HR_AMR without 12.2 and 10.2");
  } else {
    require(is_wb_type(type), "known codec type");
    require(acs != 0 && (acs & ~scs) == 0 && scs <= kWbAll, "AMR-WB preferred configuration");
  }
}

void check_errors(const std::string& err) {
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find('\n', start);
    require(end != std::string::npos, "error text ends in a line feed");
    std::string line = err.substr(start, end + 1 - start);
    require(error_lines().count(line) == 1, "only the fixed error texts", line);
    start = end + 1;
  }
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The dialogue's own layout, with every accepted case checked against what
// must hold before it is printed from the returned values.
struct CheckingAnswers : DialogueAnswers {
  std::size_t cases = 0;

  void answered(Sink& sink, const LineInput&, std::string_view, const Case& c, const Decision& d,
                const ExtraValues*) {
    ++cases;
    check_side(c.local);
    check_side(c.distant);
    require(validate(c.local, c.distant) == CaseError::none, "every case a line gives validates");
    require(decide(c) == d, "the unchecked path decides as decide does");
    require(d.pair_class == classify(c.local.type, c.distant.type), "the pair's class");
    // The traced decision decides the same, first naming the class and
    // last the verdict, and every step has words.
    Explanation e = explain(c);
    require(e.decision == d, "explain decides as decide does");
    require(e.steps.size() >= 2 && e.steps.front().kind == StepKind::pair_class &&
                e.steps.front().pair_class == d.pair_class,
            "the first step is the pair's class");
    require(e.steps.back().kind == StepKind::verdict && e.steps.back().verdict == d.verdict,
            "the last step is the verdict");
    for (const Step& step : e.steps) {
      require(!step_text(step).empty() && step_text(step).find('\n') == std::string::npos,
              "a step is one line of words");
    }
    emit(sink, kSeparator);
    emit(sink, "==> ");
    std::string_view verdict = verdict_text(d.verdict);
    require(verdicts().count(std::string(verdict)) == 1, "a verdict from the fixed list", verdict);
    emit(sink, verdict);
    std::string table = report_text(c, d);
    require(table.empty() ==
                (d.pair_class == PairClass::same_gsm || d.pair_class == PairClass::incompatible),
            "a table exactly for the AMR and AMR-WB pairs");
    emit(sink, table);
  }
};

}  // namespace
}  // namespace tfo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static auto in = std::make_unique<LineInput>();
  static auto sink = std::make_unique<Sink>();
  std::string out, err;

  // The dialogue's loop with a policy that checks each accepted case and
  // then prints it from the returned values.
  bind_memory(*in, bytes);
  bind_strings(*sink, &out, &err);
  CheckingAnswers checking;
  LoopState state;
  answer_lines(*in, *sink, checking, state, true);
  const std::size_t cases = checking.cases;
  const bool echo = state.echo;
  emit(*sink, kExitBanner);
  check_errors(err);
  // Echoed input could hold the same texts, so count only without echo.
  if (!echo) {
    require(count(out, "\n==> ") == cases, "one \"==> \" per accepted line");
    require(count(out, kSeparator) == cases, "one separator per accepted line");
  }

  // The program's own entry gives the same transcript: what it prints for
  // each case is the returned verdict's text and the table of report_text.
  std::string out2, err2;
  bind_memory(*in, bytes);
  bind_strings(*sink, &out2, &err2);
  require(answer_all(*in, *sink, AnswerMode{}) == 0, "exit status 0");
  require(out2 == out && err2 == err, "the dialogue matches the checked one");

  // Decided in blocks on two threads, the dialogue prints the same bytes:
  // with blocks from one byte to the default size, and with both streams in
  // one place, where error texts share standard output's buffer.
  std::string merged;
  bind_memory(*in, bytes);
  bind_strings(*sink, &merged, &merged);
  answer_all(*in, *sink, AnswerMode{});
  BlockPlan plan;
  plan.jobs = 2;
  if (size % 8 != 0) plan.block_size = 1 + size % 61;
  plan.max_pieces = 1 + size % 5;
  std::string out3, err3;
  bind_strings(*sink, &out3, &err3);
  require(answer_in_blocks(bytes, *sink, AnswerMode{}, plan) == 0, "exit status 0 in blocks");
  require(out3 == out && err3 == err, "the dialogue in blocks matches the dialogue");
  std::string merged3;
  bind_strings(*sink, &merged3, &merged3);
  sink->shared = true;
  require(answer_in_blocks(bytes, *sink, AnswerMode{}, plan) == 0,
          "exit status 0 in blocks, merged");
  require(merged3 == merged, "the merged dialogue in blocks matches the merged dialogue");
  return 0;
}
