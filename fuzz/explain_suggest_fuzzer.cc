// SPDX-License-Identifier: MIT
// libFuzzer target: the explanation and the suggestions of any case, through
// the public API (tfo/decide.h, explain.h, suggest.h) and as printed by
// `--json --explain --suggest`.
//
// With an even first byte, the rest is case lines: each accepted one is
// checked through the API and the tool's output for it too. With an odd one,
// the rest is raw side values (type, ACS, SCS, MACS, OM, any of them out of
// range), 10 bytes a case.
//
// Invariants: explain decides as decide does, its first step names the pair
// class and its last step is the verdict decided (and printed: the last
// "explain" entry is "verdict: NAME" of the object's verdict); an undecided
// case has no steps and no suggestions. Suggestions are needed exactly for a
// decided case that is not immediate; each changes one side's ACS within its
// own SCS (type, SCS and OM kept, MACS within its type's range), decided
// again it gives the decision recorded and immediate TFO, its count of
// changed modes is right, and they come best first. A printed suggestion's
// line, read and decided again, gives immediate TFO with the verdict shown.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz_common.h"
#include "tfo/decide.h"
#include "tfo/explain.h"
#include "tfo/parse.h"
#include "tfo/suggest.h"
#include "tfo/text.h"

namespace tfo::fuzz {
namespace {

// The order suggestions come in: larger iACS, higher rates, fewer changed
// modes, MACS nearer the side's own; smaller is better.
auto rank(const Suggestion& s, const Side& before) {
  int distance = s.side.MACS > before.MACS ? s.side.MACS - before.MACS : before.MACS - s.side.MACS;
  return std::make_tuple(-std::popcount(s.decision.iACS), -static_cast<int>(s.decision.iACS),
                         s.changed_modes, distance);
}

void check_suggestions(const std::vector<Suggestion>& list, const Side& before, const Side& other,
                       bool local, std::size_t per_side) {
  require(list.size() <= per_side, "at most the suggestions asked for");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Suggestion& s = list[i];
    require(s.side.type == before.type && s.side.SCS == before.SCS && s.side.OM == before.OM,
            "a suggestion keeps the type, SCS and OM");
    require(s.side.ACS != 0 && (s.side.ACS & ~s.side.SCS) == 0, "the new ACS is within the SCS");
    require(s.changed_modes == std::popcount(static_cast<unsigned>(s.side.ACS ^ before.ACS)),
            "the changed modes are counted");
    Decision again = local ? decide(s.side, other) : decide(other, s.side);
    require(again == s.decision, "a suggestion decides as recorded");
    require(static_cast<bool>(again) && is_immediate(again.verdict),
            "a suggestion gives immediate TFO", verdict_name(again.verdict));
    if (i > 0) require(!(rank(s, before) < rank(list[i - 1], before)), "best first");
  }
}

void check_case(const Side& local, const Side& distant) {
  Decision d = decide(local, distant);
  Explanation e = explain(local, distant);
  require(e.decision == d, "explain decides as decide does");
  Suggestions s = suggest(local, distant, 4);
  if (!d) {
    require(e.steps.empty(), "no steps for an undecided case");
    require(!s.needed && s.local.empty() && s.distant.empty(), "no suggestions when undecided");
    return;
  }
  require(e.steps.size() >= 2 && e.steps.front().kind == StepKind::pair_class &&
              e.steps.front().pair_class == d.pair_class,
          "the first step names the pair class");
  require(e.steps.back().kind == StepKind::verdict && e.steps.back().verdict == d.verdict,
          "the last step is the verdict decided");
  for (std::size_t i = 1; i + 1 < e.steps.size(); ++i) {
    require(e.steps[i].kind != StepKind::pair_class && e.steps[i].kind != StepKind::verdict,
            "class and verdict only first and last");
  }
  require(s.needed == !is_immediate(d.verdict), "suggestions needed exactly when not immediate");
  if (!s.needed) {
    require(s.local.empty() && s.distant.empty(), "no suggestions when not needed");
    return;
  }
  check_suggestions(s.local, local, distant, true, 4);
  check_suggestions(s.distant, distant, local, false, 4);
}

void check_printed(std::string_view lines) {
  Run run = run_tool({"--json", "--explain", "--suggest"}, lines);
  for (std::string_view line : split_lines(run.out)) {
    Json object = require_json(line, "an output line is strict JSON");
    const Json* accepted = object.get("accepted");
    if (accepted == nullptr || !accepted->boolean) continue;
    const Json* verdict = object.get("verdict");
    const Json* steps = object.get("explain");
    require(verdict && steps && steps->kind == Json::Kind::array && !steps->items.empty(),
            "an accepted object has its verdict and steps");
    require(steps->items.back().text == "verdict: " + verdict->text,
            "the last step printed is the verdict printed", canonical(object));
    const Json* suggestions = object.get("suggestions");
    require(suggestions != nullptr, "an accepted object has its suggestions");
    bool immediate = false;
    bool known = false;
    for (int v = 0; v < kVerdictCount; ++v) {
      if (verdict_name(static_cast<Verdict>(v)) != verdict->text) continue;
      known = true;
      immediate = is_immediate(static_cast<Verdict>(v));
    }
    require(known, "a verdict by its name", verdict->text);
    require((suggestions->kind == Json::Kind::null) == immediate,
            "suggestions are null exactly for an immediate verdict", canonical(object));
    if (immediate) continue;
    for (const char* side : {"local", "distant"}) {
      const Json* list = suggestions->get(side);
      require(list != nullptr && list->kind == Json::Kind::array, "a list of suggestions");
      for (const Json& one : list->items) {
        const Json* text = one.get("line");
        const Json* name = one.get("verdict");
        require(text && name, "a suggestion has its line and verdict");
        ParsedCase parsed = parse_case(text->text);
        require(static_cast<bool>(parsed), "a printed suggestion's line reads", text->text);
        Decision d = decide(parsed.value);
        require(static_cast<bool>(d) && is_immediate(d.verdict) &&
                    verdict_name(d.verdict) == name->text,
                "a printed suggestion, decided again, gives the immediate verdict shown",
                text->text);
      }
    }
  }
}

Side side_from(const std::uint8_t* p) {
  Side s;
  s.type = static_cast<CodecType>(static_cast<std::int8_t>(p[0]) % 14);
  s.ACS = p[1];
  s.SCS = p[2];
  s.MACS = static_cast<std::int8_t>(p[3]) % 10;
  s.OM = static_cast<std::int8_t>(p[4]) % 3;
  return s;
}

}  // namespace
}  // namespace tfo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo::fuzz;
  if (size == 0) return -1;
  if (data[0] % 2 == 1) {
    for (std::size_t at = 1; at + 10 <= size && at <= 400; at += 10) {
      check_case(side_from(data + at), side_from(data + at + 5));
    }
    return 0;
  }
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string_view> lines = split_lines(input);
  if (lines.size() > 40) return -1;
  for (std::string_view line : lines) {
    tfo::ParsedCase parsed = tfo::parse_case(line);
    if (parsed) check_case(parsed.value.local, parsed.value.distant);
  }
  check_printed(input);
  return 0;
}
