// SPDX-License-Identifier: MIT
// A network of transcoding units as values: the configured sides by label, the
// links between them with their traffic, every link decided, the calls by kind
// of outcome, and a plan of a few configuration changes that bring the most
// calls to immediate TFO. The decision (tfo/decide.h) is the only judge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tfo/decide.h"
#include "tfo/outcome.h"
#include "tfo/types.h"

namespace tfo {

/// Traffic on a link in thousandths of a call (busy-hour calls or Erlangs):
/// "12.5" is 12500. A link's calls are at most kMaxCalls.
using Calls = std::int64_t;
/// 10^9 calls, the most one link may carry.
inline constexpr Calls kMaxCalls = 1'000'000'000'000;
/// 10^12 calls, the most the links of one network may carry together. Every
/// total of a report or a plan is then at most this, and so is any sum of
/// them the library makes (by kind, by unit, gained, lost, before, after,
/// bound): none can wrap. It also keeps each total exact where a JSON reader
/// takes numbers as doubles (JavaScript, jq, Python's json): a number of
/// calls below 2^40 with three decimals is one double of its own.
inline constexpr Calls kMaxTotalCalls = 1'000'000'000'000'000;

/// Reads a number of calls: decimal digits, optionally a point and one to
/// three more digits ("12", "12.5", "0.125", "007"); nothing for any other
/// text (a sign, an exponent, a fourth decimal, a value above 10^9).
std::optional<Calls> parse_calls(std::string_view text);

/// Calls written as a JSON number and as the text view prints them: the whole
/// part without leading zeros, then a point and the decimals without trailing
/// zeros when there are any ("12", "12.5", "0.125").
std::string calls_text(Calls calls);

/// One configured side of a unit, by the label it is known by.
struct NetworkSide {
  std::string label;
  Side side;
  std::size_t line = 0;  ///< its line in the side file, from 1; 0 when built from values
};

/// One link: the local side, the distant side (indices into Network::sides)
/// and the traffic on it. A link may join a side to itself.
struct NetworkLink {
  std::uint32_t local = 0;
  std::uint32_t distant = 0;
  Calls calls = 1000;
  std::size_t line = 0;  ///< its line in the link file, from 1; 0 when built from values
};

/// A network: every side once, by unique label, and the links between them.
struct Network {
  std::vector<NetworkSide> sides;  ///< in the order of their lines
  std::vector<NetworkLink> links;  ///< in the order of their lines
};

/// What is wrong with one line of an input. `text` gives it as the tool prints it.
struct NetworkError {
  std::string file;      ///< the name the file was given by ("sides", "links" from values)
  std::size_t line = 0;  ///< from 1
  std::string message;   ///< "unknown label 'X'", ...
  /// For a file that could not be read (line 0): the system's error number
  /// (errno: ENOENT, EISDIR, EACCES, ...), whose text `message` is; else 0.
  int system_error = 0;

  /// "FILE:LINE: MESSAGE", without a line feed, the file's name shown by
  /// printable_text (tfo/text.h).
  std::string text() const;
};

/// A network read, or every reason it is none.
struct NetworkRead {
  Network network;                   ///< complete only when `errors` is empty
  std::vector<NetworkError> errors;  ///< the side file's first, each file's by line

  /// True when the network was read without an error.
  explicit operator bool() const { return errors.empty(); }
};

/// Reads a network from the texts of its two files, named `sides_file` and
/// `links_file` in the errors. In both, a byte-order mark before the first
/// line is skipped, a "#" that begins a field starts a comment ("bsc#1" is a
/// label, "bsc #1" a label and a comment), a line without fields is skipped,
/// fields are separated by blanks, tabs, CR, VT and FF, and a line longer
/// than --batch takes (more than 253 bytes before its line feed) is the
/// error "line too long: N bytes", never quoted. Messages quote a label or
/// a value by quoted_text (tfo/text.h): control bytes escaped, a long one
/// cut ("'1234567…' (100000000 bytes)"). Either file may be saved from a
/// spreadsheet as CSV, found from its first line with fields (one field by
/// blanks that holds a comma or a semicolon outside double quotes, the first
/// being the separator): fields as RFC 4180 quotes them, on one line, CRLF or
/// LF, empty cells at the end of a row dropped, and a header row first when
/// it is one (the side file's: no type where the type goes and no number;
/// the link file's: a third field that is no number of calls, or no label
/// among the first two); "a quoted field is not closed on its line".
/// The side file is one side a line, as --matrix reads it ("LABEL TYPE NUMBER"
/// or "LABEL TYPE ACS SCS MACS OM"); a bad side's message names the field at
/// fault and its value ("MACS 9 is not 1 to 8", "HR_AMR has no preferred
/// configuration 7; it has 0 to 5 and 8 to 10"), a label given twice is
/// "duplicate label 'A' (first on line N)". The link file is "LOCAL DISTANT
/// [CALLS]" a line, 1 call when CALLS is left out. Its messages:
/// "expected LOCAL DISTANT [CALLS], found N fields",
/// "unknown label 'X'" (the local label first when both are unknown, one error
/// a line), "bad number of calls 'T' (a non-negative decimal, at most 3
/// decimals and 10^9)", and once, at the link whose calls take the sum of
/// the links' calls past kMaxTotalCalls, "calls add up to more than 10^12 in
/// all (the most a network may carry)". While the side file has errors,
/// unknown labels are not reported: they may be those of the refused lines.
/// Empty texts give an empty network. The link file is read on `threads`
/// threads (0 means one per processor this process may run on); the network
/// and the errors are the same whatever the number.
NetworkRead read_network(std::string_view sides_file, std::string_view sides_text,
                         std::string_view links_file, std::string_view links_text,
                         unsigned threads = 1);

/// The same from the files at these paths. A file that cannot be read, a
/// directory too, is one error on line 0 with the system's reason ("No such
/// file or directory", "Is a directory") and its `system_error`.
NetworkRead load_network(const std::string& sides_path, const std::string& links_path);

/// A link given by its labels, for build_network.
struct LabelledLink {
  std::string local;
  std::string distant;
  Calls calls = 1000;
};

/// A network from values, checked as read_network checks files: errors name
/// the file "sides" or "links" and the line is the element's position from 1
/// (the sides' `line` fields are set to it).
/// A side that does not validate gets side_error_text's words for its problem
/// (tfo/text.h: "MACS 9 is above 4, the most FR_AMR carries"), a label that
/// no line of a side file could give (empty, holding a
/// blank or a line feed, or beginning with "#") "bad label 'L'", a negative
/// or too large number of calls "bad number of calls 'T' ...", calls that
/// add up to more than kMaxTotalCalls "calls add up to more than 10^12 in
/// all ..." at the link that takes them past it.
NetworkRead build_network(const std::vector<NetworkSide>& sides,
                          const std::vector<LabelledLink>& links);

/// The decision of one link.
struct LinkResult {
  std::uint32_t local = 0;  ///< index into Network::sides: the label is sides[local].label
  std::uint32_t distant = 0;
  Calls calls = 0;
  Decision decision;  ///< never has an error for a network read or built as above
  OutcomeKind kind = OutcomeKind::impossible;
  /// The rate TFO runs at on the link, for kinds I and O (0 for the others):
  /// the highest mode of iACS (mode_rate, tfo/types.h), and for a pair of the
  /// same GSM type the fixed rate of that type (gsm_rate).
  Rate rate = 0;
  /// The rate after the optimisation: for kind O the highest mode of oACS;
  /// for kind I the same as `rate`, which it keeps; 0 for the others.
  Rate rate_after = 0;
};

/// True for the kinds under which TFO runs at once: immediate and optimised (I, O).
constexpr bool is_immediate_kind(OutcomeKind kind) {
  return kind == OutcomeKind::immediate || kind == OutcomeKind::optimised;
}

/// The links and calls of one kind of outcome.
struct KindTotal {
  std::size_t links = 0;
  Calls calls = 0;
  double share = 0;  ///< calls / all calls, 0 to 1; 0 when the network has no calls
  /// For kinds I and O: the mean of the links' `rate`, each weighted by its
  /// calls, rounded to the nearest thousandth of a kbit/s (a half up); 0
  /// when the kind's links carry no calls, and for the kinds M, R and -.
  Rate mean_rate = 0;
  Rate mean_rate_after = 0;  ///< the same of the links' `rate_after`
};

/// One unit's traffic: every link it is a side of, once (a link from the
/// side to itself counts once).
struct UnitTotal {
  std::uint32_t side = 0;  ///< index into Network::sides
  std::size_t links = 0;
  Calls calls = 0;
  std::array<Calls, kOutcomeKindCount> calls_by_kind{};  ///< by OutcomeKind's value
  Calls calls_not_immediate = 0;                         ///< on links of kinds M, R and -
};

/// Every link decided and the totals.
struct NetworkReport {
  std::vector<LinkResult> links;                     ///< one per link, in the network's order
  std::array<KindTotal, kOutcomeKindCount> kinds{};  ///< by OutcomeKind's value (I, O, M, R, -)
  std::size_t total_links = 0;
  Calls total_calls = 0;
  Calls immediate_calls = 0;  ///< calls on links of kinds I and O
  /// The calls-weighted mean rate of all links of kinds I and O together, as
  /// KindTotal::mean_rate; 0 when they carry no calls.
  Rate mean_rate = 0;
  Rate mean_rate_after = 0;      ///< the same of their `rate_after`
  std::vector<UnitTotal> units;  ///< one per side, in the network's order
  /// At most kTopUnits indices into `units`: those with calls on links that
  /// are not immediate, most such calls first, then by label (byte order).
  std::vector<std::uint32_t> top_units;
};
/// How many units the report's top list holds at most.
inline constexpr std::size_t kTopUnits = 10;

/// Decides every link of the network. `threads` 0 means one per processor
/// this process may run on (its CPU affinity); the report is the same
/// whatever the number. Computes, prints nothing. The network is one that
/// read_network, load_network or build_network gave, or holds to their
/// rules: links between its sides, each of at most kMaxCalls, all of them
/// together at most kMaxTotalCalls.
NetworkReport analyse_network(const Network& network, unsigned threads = 1);

/// One change of the plan: a side given a new ACS within its own SCS and/or a
/// new MACS (as --suggest enumerates them); its type, SCS and OM stay.
struct PlanChange {
  std::uint32_t side = 0;  ///< index into Network::sides
  std::string label;
  Side before;       ///< the side before this change
  Side after;        ///< the side after it
  Calls gained = 0;  ///< calls on links that become immediate (I or O) with this change
  Calls lost = 0;    ///< calls on links that stop being immediate with it
  /// Calls on links that run TFO before this change and after it, at a
  /// higher rate (LinkResult::rate) after it, and at a lower one.
  Calls rate_up = 0;
  Calls rate_down = 0;
  std::vector<std::uint32_t> made;    ///< those links, indices into Network::links, rising
  std::vector<std::uint32_t> broken;  ///< the links lost, rising
};

/// How far the solver's search is, as it goes.
struct PlanProgress {
  Calls best = 0;           ///< the calls on immediate links of the best plan found so far
  Calls bound = 0;          ///< no plan brings more than this, as far as proven so far
  double seconds_left = 0;  ///< of the time limit
  std::size_t nodes = 0;    ///< of the search tree, so far
};

/// The most changes a plan may be asked for: K is 1 to this, for the tool's
/// --plan=K and for every other caller that takes K from a user.
inline constexpr std::size_t kMaxPlanChanges = 1000;

/// PlanOptions::min_rate that lets no change lower a side's highest mode.
inline constexpr Rate kKeepRates = std::numeric_limits<Rate>::max();

/// How to search.
struct PlanOptions {
  std::size_t max_changes = 10;  ///< K: at most this many changes, each of a different side
  /// 0 means one per processor this process may run on; the plan is the
  /// same whatever the number.
  unsigned threads = 1;
  /// Seconds the mixed-integer solver may search after the greedy plan; 0
  /// runs none, as a build without one does.
  double time_limit = 10;
  /// Told now and then while the solver searches (on the calling thread);
  /// may be empty.
  std::function<void(const PlanProgress&)> progress{};
  /// A changed side keeps the highest mode of its ACS (mode_rate) at least at
  /// this rate, or at today's when that is lower; so does a link with calls
  /// that runs TFO today (LinkResult::rate) while it still runs TFO.
  /// kKeepRates (the default) lets no change lower either, 4750 (4.75
  /// kbit/s) lets every change through.
  Rate min_rate = kKeepRates;
};

/// The changes, in the order they are applied, and the calls on immediate
/// links (I or O) before and after them all.
struct Plan {
  std::vector<PlanChange> changes;  ///< at most max_changes; gained and lost in this order
  Calls before = 0;
  Calls after = 0;  ///< before plus every change's gained minus its lost
  /// True when it is proven that no plan of at most K changes brings more
  /// calls to immediate links and none with as many has fewer changes.
  bool optimal = false;
  /// No plan of at most K changes brings more calls than this to immediate
  /// links; equal to `after` when `optimal`.
  Calls bound = 0;
  /// The calls-weighted mean rate of the links that run TFO before the
  /// changes (NetworkReport::mean_rate) and after them all; 0 without calls.
  Rate mean_rate = 0;
  Rate mean_rate_after = 0;
  bool solver = false;         ///< true when the mixed-integer solver searched
  bool solver_proved = false;  ///< true when it proved the plan optimal
  std::size_t nodes = 0;       ///< the nodes of its search tree
};

/// How the plan was found, as the tool, its page and the module say it:
/// "found and proven optimal by a solver", "found, optimal" (every plan
/// weighed, or K is 0 or 1), "found by a solver within its time limit",
/// "found by a greedy search and swaps" (the time limit 0), or where no
/// solver is built in (the browser's page) "found by a greedy search and
/// swaps, without a solver".
std::string_view plan_found_text(const Plan& plan);

/// Searches for at most `options.max_changes` changes that maximise the calls
/// on immediate links, then have the fewest changes, then come first in label
/// order: of two plans, the sides are compared in the byte order of their
/// labels, and at the first side the plans treat differently, the plan that
/// changes it, or changes it to the configuration enumerated first (rising
/// ACS, then MACS), comes first. The changes are listed in the order that
/// brings the most calls at each step (the first by label among equals), so
/// that a change that pays only with another comes after it. The search is
/// greedy by exact gain, then improved by swapping one change for another;
/// that plan seeds a mixed-integer solver (where one is built in) for at most
/// `options.time_limit` seconds. `optimal` when the solver proves the most
/// calls and the fewest changes (or K is 0 or 1, or few enough sides can
/// change for a search of every plan); of equal plans, the first in label
/// order where that search runs, else the first that moving one change at a
/// time reaches. Otherwise `bound` says how far from the best it can be. A
/// plan proven optimal, or one searched with a time limit of 0, is the same
/// on every run and every number of threads; one cut short by the time limit
/// depends on how far the solver got, so on the machine's speed. Computes,
/// prints nothing. The network is one as analyse_network takes.
Plan plan_network(const Network& network, const PlanOptions& options = {});

/// The report, and the plan when `plan` is given, as the network's HTML page
/// (--html --network) draws them: one JSON object with the heading "network:
/// SIDES_FILE, LINKS_FILE", the kinds of outcome, the verdicts (name and
/// text), the sides' labels and types, each link as five numbers (local,
/// distant, calls, kind, verdict: indices but for the calls), the totals,
/// each unit as eight numbers (links, calls, calls of each kind, calls not
/// immediate) and the plan's figures and changes, or null. The text can stand
/// inside an HTML script element as it is (append_script_json, tfo/json.h).
/// The browser page draws this object with the HTML page's own script.
std::string network_page_data(std::string_view sides_file, std::string_view links_file,
                              const Network& network, const NetworkReport& report,
                              const Plan* plan = nullptr);

}  // namespace tfo
