// SPDX-License-Identifier: MIT
// libFuzzer target: a network's two files of any bytes, read by read_network
// and by `tfo-decide --json --network` (or its text report), and the report
// of every network that is accepted.
//
// Invariants:
// - nothing crashes, no undefined behaviour, no leak;
// - read_network gives the same network and the same errors on one thread
//   and on three; analyse_network the same report on one thread and on three;
// - a refused network: its errors come in order (the side file's first, each
//   file's by rising line), it has no links, and the tool says the same: exit
//   status 1, nothing on standard output, one "tfo-decide: FILE:LINE: " line
//   of standard error for each error;
// - an accepted network: its labels are unique, its links join known sides
//   with calls from 0 to kMaxCalls, its lines rise; each link's decision is
//   decide's and its kind the verdict's; the kinds' links and calls sum to the
//   total links and calls, the immediate calls are those of kinds I and O, the
//   shares are the calls over the total; each unit counts its links once (a
//   link to itself too), its calls by kind sum to its calls and those not
//   immediate are the rest; the top units are the units with calls not
//   immediate, most first, then by label, at most kTopUnits of them;
// - its --json report, one strict JSON value a line (fuzz_common.h's reader),
//   holds one row a link with the link's labels (bytes that are no UTF-8 as
//   U+FFFD), calls and kind, then the summary with the report's totals, which
//   add up again as read from the JSON; with --plan=1 a change line at most
//   and the plan line, its after at least its before and at most its bound;
// - the tool's standard output and standard error, text or JSON, are the same
//   byte for byte with -j1 and -j3.
//
// The first byte chooses the text or the JSON report, the plan, and which file
// comes first in the input; the rest is cut at its first NUL byte into the two
// files (the second may hold NUL bytes), the side file first unless swapped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_common.h"
#include "tfo/decide.h"
#include "tfo/network.h"
#include "tfo/network_read.h"
#include "tfo/outcome.h"

namespace tfo::fuzz {
namespace {

constexpr unsigned kManyThreads = 3;

bool same_network(const Network& a, const Network& b) {
  if (a.sides.size() != b.sides.size() || a.links.size() != b.links.size()) return false;
  for (std::size_t i = 0; i < a.sides.size(); ++i) {
    const NetworkSide& x = a.sides[i];
    const NetworkSide& y = b.sides[i];
    if (x.label != y.label || !(x.side == y.side) || x.line != y.line) return false;
  }
  for (std::size_t i = 0; i < a.links.size(); ++i) {
    const NetworkLink& x = a.links[i];
    const NetworkLink& y = b.links[i];
    if (x.local != y.local || x.distant != y.distant || x.calls != y.calls || x.line != y.line) {
      return false;
    }
  }
  return true;
}

bool same_errors(const std::vector<NetworkError>& a, const std::vector<NetworkError>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].file != b[i].file || a[i].line != b[i].line || a[i].message != b[i].message) {
      return false;
    }
  }
  return true;
}

bool same_report(const NetworkReport& a, const NetworkReport& b) {
  if (a.links.size() != b.links.size() || a.units.size() != b.units.size()) return false;
  for (std::size_t i = 0; i < a.links.size(); ++i) {
    const LinkResult& x = a.links[i];
    const LinkResult& y = b.links[i];
    if (x.local != y.local || x.distant != y.distant || x.calls != y.calls ||
        x.decision != y.decision || x.kind != y.kind) {
      return false;
    }
  }
  for (std::size_t k = 0; k < a.kinds.size(); ++k) {
    if (a.kinds[k].links != b.kinds[k].links || a.kinds[k].calls != b.kinds[k].calls ||
        a.kinds[k].share != b.kinds[k].share) {
      return false;
    }
  }
  for (std::size_t i = 0; i < a.units.size(); ++i) {
    const UnitTotal& x = a.units[i];
    const UnitTotal& y = b.units[i];
    if (x.side != y.side || x.links != y.links || x.calls != y.calls ||
        x.calls_by_kind != y.calls_by_kind || x.calls_not_immediate != y.calls_not_immediate) {
      return false;
    }
  }
  return a.total_links == b.total_links && a.total_calls == b.total_calls &&
         a.immediate_calls == b.immediate_calls && a.top_units == b.top_units;
}

void check_read(const NetworkRead& read) {
  const std::vector<NetworkError>& errors = read.errors;
  for (std::size_t i = 1; i < errors.size(); ++i) {
    bool sides_then_links = errors[i - 1].file == "sides" && errors[i].file == "links";
    require(sides_then_links ||
                (errors[i - 1].file == errors[i].file && errors[i - 1].line <= errors[i].line),
            "errors in order: the side file's first, each file's by line", errors[i].text());
  }
  if (!read) {
    require(read.network.links.empty(), "a refused network has no links");
    return;
  }
  const Network& network = read.network;
  for (std::size_t i = 0; i < network.sides.size(); ++i) {
    const NetworkSide& side = network.sides[i];
    require(side.line >= 1 && (i == 0 || side.line > network.sides[i - 1].line),
            "the sides' lines rise from 1", side.label);
    for (std::size_t j = 0; j < i; ++j) {
      require(network.sides[j].label != side.label, "labels are unique", side.label);
    }
  }
  for (std::size_t i = 0; i < network.links.size(); ++i) {
    const NetworkLink& link = network.links[i];
    require(link.local < network.sides.size() && link.distant < network.sides.size(),
            "a link joins known sides");
    require(link.calls >= 0 && link.calls <= kMaxCalls, "a link's calls are 0 to kMaxCalls",
            calls_text(link.calls));
    require(link.line >= 1 && (i == 0 || link.line > network.links[i - 1].line),
            "the links' lines rise from 1");
  }
}

void check_report(const Network& network, const NetworkReport& report) {
  require(report.links.size() == network.links.size() && report.total_links == report.links.size(),
          "one result a link");
  Calls calls = 0;
  Calls immediate = 0;
  std::vector<UnitTotal> units(network.sides.size());
  for (std::size_t i = 0; i < report.links.size(); ++i) {
    const LinkResult& result = report.links[i];
    const NetworkLink& link = network.links[i];
    require(
        result.local == link.local && result.distant == link.distant && result.calls == link.calls,
        "a result is its link's");
    Decision d = decide(network.sides[link.local].side, network.sides[link.distant].side);
    require(result.decision == d && d, "a link's decision is decide's");
    require(result.kind == outcome_kind(d.verdict), "a link's kind is its verdict's");
    calls += link.calls;
    if (is_immediate_kind(result.kind)) immediate += link.calls;
    for (std::uint32_t side : {link.local, link.distant}) {
      UnitTotal& unit = units[side];
      ++unit.links;
      unit.calls += link.calls;
      unit.calls_by_kind[static_cast<std::size_t>(result.kind)] += link.calls;
      if (link.local == link.distant) break;
    }
  }
  std::size_t kind_links = 0;
  Calls kind_calls = 0;
  for (std::size_t k = 0; k < report.kinds.size(); ++k) {
    const KindTotal& total = report.kinds[k];
    kind_links += total.links;
    kind_calls += total.calls;
    double share = calls == 0 ? 0.0 : static_cast<double>(total.calls) / static_cast<double>(calls);
    require(total.share == share, "a kind's share is its calls over all calls");
  }
  require(kind_links == report.total_links, "the kinds' links sum to the links");
  require(kind_calls == calls && report.total_calls == calls,
          "the kinds' calls sum to the links' calls", calls_text(report.total_calls));
  require(report.immediate_calls == immediate &&
              immediate == report.kinds[static_cast<std::size_t>(OutcomeKind::immediate)].calls +
                               report.kinds[static_cast<std::size_t>(OutcomeKind::optimised)].calls,
          "the immediate calls are those of kinds I and O");
  require(report.units.size() == network.sides.size(), "one unit a side");
  for (std::size_t i = 0; i < units.size(); ++i) {
    const UnitTotal& unit = report.units[i];
    Calls by_kind = 0;
    for (Calls c : unit.calls_by_kind) by_kind += c;
    Calls on_immediate = unit.calls_by_kind[static_cast<std::size_t>(OutcomeKind::immediate)] +
                         unit.calls_by_kind[static_cast<std::size_t>(OutcomeKind::optimised)];
    require(unit.side == i && unit.links == units[i].links && unit.calls == units[i].calls &&
                unit.calls_by_kind == units[i].calls_by_kind,
            "a unit counts each of its links once", network.sides[i].label);
    require(by_kind == unit.calls && unit.calls_not_immediate == unit.calls - on_immediate,
            "a unit's calls by kind add up", network.sides[i].label);
  }
  // The top units: those with calls not immediate, most first, then by label.
  auto before = [&](std::uint32_t a, std::uint32_t b) {
    Calls ca = report.units[a].calls_not_immediate;
    Calls cb = report.units[b].calls_not_immediate;
    return ca != cb ? ca > cb : network.sides[a].label < network.sides[b].label;
  };
  std::vector<std::uint32_t> want;
  for (std::uint32_t i = 0; i < report.units.size(); ++i) {
    if (report.units[i].calls_not_immediate > 0) want.push_back(i);
  }
  std::sort(want.begin(), want.end(), before);
  if (want.size() > kTopUnits) want.resize(kTopUnits);
  require(report.top_units == want, "the top units are those with most calls not immediate");
}

const Json& member(const Json& object, std::string_view name) {
  const Json* value = object.get(name);
  require(value != nullptr, "a member the JSON report has", name);
  return *value;
}

Calls calls_of(const Json& number) {
  require(number.kind == Json::Kind::number, "calls are a number", number.text);
  std::optional<Calls> calls = parse_calls(number.text);
  require(calls.has_value(), "calls read back", number.text);
  return *calls;
}

std::size_t count_of(const Json& number) {
  require(number.kind == Json::Kind::number &&
              number.text.find_first_not_of("0123456789") == std::string::npos,
          "a count is a whole number", number.text);
  return std::stoul(number.text);
}

void check_json(const Network& network, const NetworkReport& report, const std::string& out,
                bool plan) {
  std::vector<std::string_view> lines = split_lines(out);
  std::size_t rows = report.links.size();
  require(out.empty() || out.back() == '\n', "the report ends with a line feed");
  require(lines.size() >= rows + 1 + (plan ? 1 : 0), "one line a link, then the summary",
          std::to_string(lines.size()));
  for (std::size_t i = 0; i < rows; ++i) {
    Json row = require_json(lines[i], "a link's row is strict JSON");
    const LinkResult& link = report.links[i];
    require(member(row, "local").text == replace_bad_utf8(network.sides[link.local].label) &&
                member(row, "distant").text == replace_bad_utf8(network.sides[link.distant].label),
            "a row's labels are its link's", lines[i]);
    require(calls_of(member(row, "calls")) == link.calls, "a row's calls are its link's", lines[i]);
    require(member(row, "kind").text == std::string(1, outcome_letter(link.kind)),
            "a row's kind is its link's", lines[i]);
  }
  Json summary_line = require_json(lines[rows], "the summary is strict JSON");
  const Json& summary = member(summary_line, "summary");
  require(count_of(member(summary, "sides")) == network.sides.size() &&
              count_of(member(summary, "links")) == report.total_links &&
              calls_of(member(summary, "calls")) == report.total_calls &&
              calls_of(member(summary, "immediate_calls")) == report.immediate_calls,
          "the summary's totals are the report's", lines[rows]);
  const Json& kinds = member(summary, "kinds");
  std::size_t links = 0;
  Calls calls = 0;
  Calls immediate = 0;
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    const Json& kind = member(kinds, std::string(1, outcome_letter(OutcomeKind(k))));
    links += count_of(member(kind, "links"));
    Calls c = calls_of(member(kind, "calls"));
    calls += c;
    if (is_immediate_kind(OutcomeKind(k))) immediate += c;
  }
  require(links == report.total_links && calls == report.total_calls &&
              immediate == report.immediate_calls,
          "the summary's kinds add up to its totals", lines[rows]);
  const Json& top = member(summary, "top_units");
  require(top.kind == Json::Kind::array && top.items.size() == report.top_units.size(),
          "the summary lists the top units", lines[rows]);
  for (std::size_t i = 0; i < top.items.size(); ++i) {
    const Json& unit = top.items[i];
    const UnitTotal& want = report.units[report.top_units[i]];
    Calls by_kind = 0;
    Calls on_immediate = 0;
    for (int k = 0; k < kOutcomeKindCount; ++k) {
      Calls c = calls_of(
          member(member(unit, "calls_by_kind"), std::string(1, outcome_letter(OutcomeKind(k)))));
      by_kind += c;
      if (is_immediate_kind(OutcomeKind(k))) on_immediate += c;
    }
    Calls unit_calls = calls_of(member(unit, "calls"));
    require(member(unit, "label").text == replace_bad_utf8(network.sides[want.side].label) &&
                unit_calls == want.calls && count_of(member(unit, "links")) == want.links,
            "a top unit is the report's", lines[rows]);
    require(by_kind == unit_calls &&
                calls_of(member(unit, "calls_not_immediate")) == unit_calls - on_immediate,
            "a top unit's calls by kind add up", lines[rows]);
  }
  if (!plan) {
    require(lines.size() == rows + 1, "nothing after the summary");
    return;
  }
  require(lines.size() <= rows + 3, "one change at most with --plan=1");
  for (std::size_t i = rows + 1; i + 1 < lines.size(); ++i) {
    Json change = require_json(lines[i], "a change is strict JSON");
    member(change, "change");
  }
  Json plan_line = require_json(lines.back(), "the plan is strict JSON");
  const Json& p = member(plan_line, "plan");
  Calls before = calls_of(member(p, "before"));
  Calls after = calls_of(member(p, "after"));
  require(before == report.immediate_calls, "the plan starts from the report's immediate calls",
          lines.back());
  require(before <= after && after <= calls_of(member(p, "bound")),
          "the plan's after is at least its before and at most its bound", lines.back());
}

}  // namespace
}  // namespace tfo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo;
  using namespace tfo::fuzz;
  if (size < 1) return -1;
  std::uint8_t choice = data[0];
  bool json = (choice & 1) == 0;
  bool plan = (choice & 2) != 0;
  bool swapped = (choice & 4) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t cut = rest.find('\0');
  std::string_view first = rest.substr(0, cut);
  std::string_view second =
      cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  std::string_view sides = swapped ? second : first;
  std::string_view links = swapped ? first : second;

  NetworkRead read = read_network("sides", sides, "links", links, 1);
  NetworkRead read_many = read_network("sides", sides, "links", links, kManyThreads);
  require(
      same_network(read.network, read_many.network) && same_errors(read.errors, read_many.errors),
      "the same network and errors on one thread and on several");
  check_read(read);

  static const std::string sides_path = temp_dir() + "/sides";
  static const std::string links_path = temp_dir() + "/links";
  write_file(sides_path, sides);
  write_file(links_path, links);
  std::vector<std::string> args = {"-j1", "--network", sides_path, links_path};
  if (json) args.insert(args.begin(), "--json");
  if (plan) args.insert(args.begin(), "--plan=1");
  Run one = run_tool(args, "");
  for (std::string& a : args) {
    if (a == "-j1") a = "-j" + std::to_string(kManyThreads);
  }
  Run many = run_tool(args, "");
  require(one.status == many.status && one.out == many.out && one.err == many.err,
          "the tool's output is the same with -j1 and with more threads");

  if (!read) {
    require(one.status == 1 && one.out.empty(), "a refused network: status 1 and no report",
            one.out);
    std::vector<std::string_view> lines = split_lines(one.err);
    require(lines.size() == read.errors.size() && one.err.back() == '\n',
            "one message for each error", one.err);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const NetworkError& e = read.errors[i];
      std::string place = "tfo-decide: " + (e.file == "sides" ? sides_path : links_path) + ":" +
                          std::to_string(e.line) + ": ";
      require(lines[i].substr(0, place.size()) == place, "a message names its file and line",
              lines[i]);
    }
    return 0;
  }
  require(one.status == 0 && one.err.empty(), "an accepted network: status 0, no message", one.err);
  NetworkReport report = analyse_network(read.network, 1);
  NetworkReport report_many = analyse_network(read.network, kManyThreads);
  require(same_report(report, report_many), "the same report on one thread and on several");
  check_report(read.network, report);
  if (json) check_json(read.network, report, one.out, plan);
  return 0;
}
