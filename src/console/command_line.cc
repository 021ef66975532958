// SPDX-License-Identifier: MIT
#include "console/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "console/line_editor.h"
#include "engine/descriptor.h"
#include "engine/engine.h"
#include "engine/exit_status.h"
#include "engine/line_input.h"
#include "engine/output_thread.h"
#include "engine/sink.h"
#include "model/threads.h"
#include "tfo/codec_types.h"
#include "tfo/network.h"
#include "tfo/network_read.h"
#include "tfo/parse.h"
#include "tfo/version.h"
#include "views/views.h"

namespace tfo {
namespace {

// Turns the program's arguments into one job, runs it and returns the exit status. parse_options()
// walks the words with getopt_long, has take_option() record each option, keeps the remaining
// words as operands and checks the combination against a table of rules; these steps report a
// mistake as text, and an empty string means success. run_options() then chooses in the order
// help, version, list, network, matrix, and otherwise answers cases. That last path alone sets up
// a console, a possible line editor and an output thread. getopt's global optind is shared between
// the parsing loop and the options that take two words.
constexpr std::string_view kUsage =
    "Usage: tfo-decide [OPTION]... [FILE]...\n"
    "  or:  tfo-decide [--json|--csv] --list TYPE...\n"
    "  or:  tfo-decide [--json|--csv] [--color[=WHEN]] --matrix ROWS COLUMNS\n"
    "  or:  tfo-decide --html --matrix ROWS COLUMNS > PAGE.html\n"
    "  or:  tfo-decide [--json] [--color[=WHEN]] [--plan[=K]] --network SIDES LINKS\n"
    "  or:  tfo-decide --csv [--plan[=K]] --network SIDES LINKS > TABLE.csv\n"
    "  or:  tfo-decide --html [--plan[=K]] --network SIDES LINKS > PAGE.html\n"
    "  or:  tfo-decide [--json|--html] --network SIDES LINKS --compare=NEW_SIDES\n"
    "Decide, for each case read from the FILEs in order (standard input when there\n"
    "are none, or for \"-\"), whether Tandem Free Operation can run between a local\n"
    "and a distant speech-codec configuration: at once, after a change, or not at all.\n"
    "\n"
    "  -b, --batch    for scripts: no help, prompts or banners; each line that is no\n"
    "                 comment as SOURCE:LINE: TEXT, then what the dialogue prints for\n"
    "                 it; rejections on standard error as tfo-decide: SOURCE:LINE: ...\n"
    "      --json     one JSON object per line that is no comment (JSON Lines)\n"
    "      --html     with --matrix or --network: one self-contained HTML page of it\n"
    "      --csv      with --list, --matrix or --network: comma-separated values (RFC\n"
    "                 4180 quoting, a line feed ending each row) with a header row\n"
    "      --no-edit  no line editing or history, even on a terminal\n"
    "      --explain  after each verdict, the steps that led to it\n"
    "      --suggest  after each verdict that is not immediate TFO, the changes of one\n"
    "                 side (ACS within its SCS, MACS) that would give it, best first\n"
    "  -j, --jobs=N   answer a large file or a pipe on N threads (default: one per\n"
    "                 available core; 1: one thread); the answers are the same\n"
    "      --first-line=N\n"
    "                 number the first line read N, not 1, in SOURCE:LINE (for a\n"
    "                 piece of a larger input, as GNU parallel --pipe hands out)\n"
    "      --strict   with --batch or --json: text after the distant side rejects\n"
    "                 the line (else --json names it, --batch warns)\n"
    "      --list TYPE\n"
    "                 every preferred configuration of TYPE: number, ACS, SCS, MACS, OM\n"
    "      --list TYPE...\n"
    "                 every preferred configuration of each TYPE: number, ACS, SCS,\n"
    "                 MACS, OM (the words after the option are more types)\n"
    "      --matrix ROWS COLUMNS\n"
    "                 the verdict for every local side of ROWS against every distant\n"
    "                 side of COLUMNS, one letter a cell: I immediate, O immediate then\n"
    "                 optimisation, M after modification, R mismatch resolution first,\n"
    "                 - not possible. ROWS and COLUMNS are each a TYPE (its preferred\n"
    "                 configurations) or a file of sides, one a line, as\n"
    "                 LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM (# a comment)\n"
    "                 (COLUMNS is the word after ROWS)\n"
    "      --network SIDES LINKS\n"
    "                 every link of a network: SIDES is a file of sides as --matrix\n"
    "                 reads it, LINKS one link a line, LOCAL DISTANT [CALLS] (labels\n"
    "                 of SIDES; CALLS a non-negative decimal, 1 when left out); each\n"
    "                 link's kind and verdict, the calls and share of each kind, the\n"
    "                 units with the most calls on links that are not immediate;\n"
    "                 --json: one object a link, then the totals; --color and -j as\n"
    "                 for the matrix and the cases\n"
    "      --plan[=K] with --network: at most K changes (default 10, 1 to 1000), each\n"
    "                 a side's new ACS (within its SCS) and/or MACS, that bring the\n"
    "                 most calls to immediate TFO (I or O), each with the calls it\n"
    "                 gains and loses\n"
    "      --plan-time=SECONDS\n"
    "                 with --plan: how long a solver may search for a better plan\n"
    "                 than the greedy one and prove it best (default 10, 0 to 86400;\n"
    "                 0 runs no solver), counted after the greedy plan: its model,\n"
    "                 its searches and the swaps after them; on a terminal,\n"
    "                 standard error shows how far it is\n"
    "      --min-rate=RATE\n"
    "                 with --plan: a changed side's highest mode, and the rate of a\n"
    "                 link running TFO today, may go down to RATE kbit/s (0 to\n"
    "                 23.85), not below (default: not at all; 4.75 lets every change)\n"
    "      --write-sides=FILE\n"
    "                 with --plan: also write SIDES with the plan applied to FILE (each\n"
    "                 changed line written out, its old fields in a comment after it)\n"
    "      --compare=NEW_SIDES\n"
    "                 with --network: the links whose kind, verdict or rate differ\n"
    "                 between SIDES and NEW_SIDES (old -> new), the sides that differ,\n"
    "                 and the totals of both\n"
    "      --color[=WHEN]\n"
    "                 colour the letters of the matrix and the network: auto (on a\n"
    "                 terminal, unless NO_COLOR is set), always (the default of a\n"
    "                 bare --color) or never\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "A case is one line in one of three formats (local side first):\n"
    "  TYPE NUMBER             TYPE NUMBER\n"
    "  TYPE NUMBER             TYPE ACS SCS MACS OM\n"
    "  TYPE ACS SCS MACS OM    TYPE ACS SCS MACS OM\n"
    "NUMBER is a preferred configuration; ACS and SCS are 8 characters from 12.2\n"
    "down to 4.75 kbit/s, x for a mode present, - for one absent; MACS is 1 to 8;\n"
    "OM is y or n. A line starting with ; is a comment, e ends the input, h shows\n"
    "the dialogue's help.\n"
    "\n"
    "Exit status: 0 if all went well; 1 if (with --batch or --json) a line was\n"
    "rejected, or a line of a file of sides (or of links) was bad; 2 for trouble:\n"
    "a mistake on the command line, a file or standard input that could not be\n"
    "read, or output that could not be written.\n";

// Values for the long options without a short form.
enum : int {
  // Starts at 256, above any value an unsigned char can hold, so that these codes cannot collide
  // with the letters of the short options, which getopt_long returns through the same int.
  json_option = 256,
  no_edit_option,
  list_option,
  matrix_option,
  color_option,
  explain_option,
  suggest_option,
  html_option,
  csv_option,
  network_option,
  plan_option,
  plan_time_option,
  min_rate_option,
  first_line_option,
  strict_option,
  write_sides_option,
  compare_option,
};

// The most threads --jobs takes.
constexpr long kMaxJobs = 1024;
// The most changes --plan takes.
constexpr long kMaxChanges = static_cast<long>(kMaxPlanChanges);
// The highest rate --min-rate takes: AMR-WB's highest mode, 23.85 kbit/s.
constexpr Calls kMaxMinRate = 23'850;
// The longest search --plan-time takes, in seconds.
constexpr Calls kMaxPlanSeconds = 86'400;

// The largest number --first-line takes: 18 digits, or what a line count holds.
constexpr unsigned long long kMaxFirstLine =
    std::min<unsigned long long>(999999999999999999ULL, std::numeric_limits<std::size_t>::max());

// The null flag pointer in each entry makes getopt_long return the last field, which take_option()
// switches on. The all-zero entry must stay last: both getopt_long and possibilities() stop there.
// An optional argument is taken only when it is attached with "=", while a required one may also
// be the next word.
constexpr option kLongOptions[] = {
    {"batch", no_argument, nullptr, 'b'},
    {"help", no_argument, nullptr, 'h'},
    {"json", no_argument, nullptr, json_option},
    {"no-edit", no_argument, nullptr, no_edit_option},
    {"version", no_argument, nullptr, 'V'},
    {"list", required_argument, nullptr, list_option},
    {"matrix", required_argument, nullptr, matrix_option},
    {"color", optional_argument, nullptr, color_option},
    {"explain", no_argument, nullptr, explain_option},
    {"suggest", no_argument, nullptr, suggest_option},
    {"html", no_argument, nullptr, html_option},
    {"csv", no_argument, nullptr, csv_option},
    {"jobs", required_argument, nullptr, 'j'},
    {"network", required_argument, nullptr, network_option},
    {"plan", optional_argument, nullptr, plan_option},
    {"plan-time", required_argument, nullptr, plan_time_option},
    {"min-rate", required_argument, nullptr, min_rate_option},
    {"first-line", required_argument, nullptr, first_line_option},
    {"strict", no_argument, nullptr, strict_option},
    {"write-sides", required_argument, nullptr, write_sides_option},
    {"compare", required_argument, nullptr, compare_option},
    {nullptr, 0, nullptr, 0},
};

// Writes the whole text to standard output: 0, or 2 after the message of a failed write.
int write_out(int out_fd, int err_fd, std::string_view text) {
  // The status follows from this write alone. When it fails, the result of writing the message is
  // not looked at, since the status is trouble either way.
  if (write_all(out_fd, text)) return kExitAccepted;
  write_all(err_fd, kWriteFailed);
  return kExitTrouble;
}

// The option as written, up to any "=".
std::string long_option_name(const char* arg) {
  std::string name = arg;
  // "--list=FR_AMR" gives "--list". Without "=", find returns npos and substr keeps the whole
  // word.
  return name.substr(0, name.find('='));
}

// The long options that the name written ("--j") begins, in the table's
// order, as " '--json' '--jobs'", when there are two or more: getopt then
// took it for ambiguous. Empty when there are fewer.
std::string possibilities(const std::string& written) {
  // The name must begin with "--", as substr throws for a text shorter than two characters;
  // getopt_mistake() calls this only for such words.
  std::string_view prefix = std::string_view(written).substr(2);
  std::string found;
  int count = 0;
  for (const option* o = kLongOptions; o->name != nullptr; ++o) {
    // substr shortens its length to what is there, so a name shorter than the prefix simply
    // compares unequal. For "--co" the prefix "co" matches color and compare, and the result is "
    // '--color' '--compare'".
    if (std::string_view(o->name).substr(0, prefix.size()) != prefix) continue;
    found += " '--" + std::string(o->name) + "'";
    ++count;
  }
  // A single match is not ambiguous, so it gives an empty text, and the caller goes on to call the
  // option unrecognized.
  return count > 1 ? found : "";
}

// "invalid argument 'GIVEN' for 'OPTION' (WHAT)": what is said of an
// argument that an option does not take.
std::string invalid_argument(std::string_view given, std::string_view option,
                             std::string_view what) {
  return "invalid argument '" + std::string(given) + "' for '" + std::string(option) + "' (" +
         std::string(what) + ")";
}

// The argument of `option`, a decimal from 1 to `most` written in full, into
// `value`; else what is wrong.
template <class Number>
std::string take_count(const char* given, std::string_view option, long most, Number& value) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would make a good number look bad.
  errno = 0;
  long n = std::strtol(given, &end, 10);
  // The tests cover, in order, a text without digits, something left over after the number ("12x"
  // stops at the x), a number too large for long, and one outside the range. On any of these the
  // caller's value stays as it was.
  if (end == given || *end != '\0' || errno != 0 || n < 1 || n > most) {
    return invalid_argument(given, option, "valid: 1 to " + std::to_string(most));
  }
  value = static_cast<Number>(n);
  return "";
}

// The second argument of an option that takes two (--matrix, --network):
// the word after its own, which getopt then passes over. Null when there is
// none: the arguments end, or the word is an option.
const char* take_second_argument(int argc, char** argv) {
  // A lone "-" is accepted as an argument, and so is an empty word; any other word that starts
  // with "-" counts as the next option.
  if (optind >= argc || (argv[optind][0] == '-' && argv[optind][1] != '\0')) return nullptr;
  // Moving optind on is what makes getopt pass over the word. Without it the word would be
  // returned later as an operand.
  return argv[optind++];
}

// --write-sides=FILE and --compare=NEW_SIDES: the files of a plan to review.
// An empty name is no file.
std::string take_review_option(bool compare, const char* file, Options& options) {
  // An empty name has to be refused here, because given() takes an empty string in Options to mean
  // that the option was not used, and the rules would then overlook it.
  if (*file == '\0') {
    return invalid_argument("", compare ? "--compare" : "--write-sides", "a file name");
  }
  (compare ? options.compare : options.write_sides) = file;
  return "";
}

// The options that need or exclude others.
enum class Flag : std::uint8_t {
  // The order of these values is the order of kFlagNames, which name_of() indexes by value. A new
  // flag needs its name at the same position, as well as a case in given().
  batch,
  json,
  html,
  csv,
  list,
  matrix,
  network,
  plan,
  plan_time,
  min_rate,
  write_sides,
  compare,
  explain,
  suggest,
  strict,
};

constexpr std::string_view kFlagNames[] = {
    "--batch",       "--json",    "--html",    "--csv",       "--list",
    "--matrix",      "--network", "--plan",    "--plan-time", "--min-rate",
    "--write-sides", "--compare", "--explain", "--suggest",   "--strict",
};

// Tells from Options alone whether an option was used. Batch and json share the one mode field and
// can never both be true here, so take_option() has to refuse that pair itself.
bool given(const Options& o, Flag flag) {
  switch (flag) {
    case Flag::batch:
      return o.mode == OutputMode::batch;
    case Flag::json:
      return o.mode == OutputMode::json;
    case Flag::html:
      return o.html;
    case Flag::csv:
      return o.csv;
    case Flag::list:
      return o.list;
    case Flag::matrix:
      return o.matrix;
    case Flag::network:
      return o.network;
    case Flag::plan:
      return o.plan;
    case Flag::plan_time:
      return o.plan_time;
    case Flag::min_rate:
      // There is no separate flag for this option: any rate other than kKeepRates counts as given.
      return o.min_rate != kKeepRates;
    case Flag::write_sides:
      return !o.write_sides.empty();
    case Flag::compare:
      return !o.compare.empty();
    case Flag::explain:
      return o.extras.explain;
    case Flag::suggest:
      return o.extras.suggest;
    case Flag::strict:
      return o.strict;
  }
  return false;
}

std::string_view name_of(Flag flag) { return kFlagNames[static_cast<std::size_t>(flag)]; }

// What a rule says of an option that is given: that `other` is not ("A and
// B exclude each other"), that one of the `count` options of `others` is
// too ("A needs B, C or D"), or that no operand is ("extra operand 'X'").
enum class Rule : std::uint8_t { excludes, needs, no_operand };

// One row of the table. Of the others array, excludes reads only the first entry, needs reads the
// first count entries, and no_operand reads none, so excluding two options takes two rows.
struct OptionRule {
  Rule rule;
  Flag option;
  std::array<Flag, 3> others{};
  std::size_t count = 0;
};

// The rules in the order they are checked: the first one broken is reported.
constexpr OptionRule kOptionRules[] = {
    {Rule::needs, Flag::html, {Flag::matrix, Flag::network}, 2},
    {Rule::excludes, Flag::json, {Flag::html}, 1},
    {Rule::excludes, Flag::batch, {Flag::html}, 1},
    {Rule::needs, Flag::csv, {Flag::list, Flag::matrix, Flag::network}, 3},
    {Rule::excludes, Flag::json, {Flag::csv}, 1},
    {Rule::excludes, Flag::csv, {Flag::html}, 1},
    {Rule::needs, Flag::plan, {Flag::network}, 1},
    {Rule::needs, Flag::plan_time, {Flag::plan}, 1},
    {Rule::needs, Flag::min_rate, {Flag::plan}, 1},
    {Rule::needs, Flag::write_sides, {Flag::plan}, 1},
    {Rule::needs, Flag::compare, {Flag::network}, 1},
    {Rule::excludes, Flag::compare, {Flag::plan}, 1},
    {Rule::excludes, Flag::compare, {Flag::csv}, 1},
    {Rule::excludes, Flag::list, {Flag::network}, 1},
    {Rule::excludes, Flag::matrix, {Flag::network}, 1},
    {Rule::excludes, Flag::batch, {Flag::network}, 1},
    {Rule::excludes, Flag::explain, {Flag::network}, 1},
    {Rule::excludes, Flag::suggest, {Flag::network}, 1},
    {Rule::no_operand, Flag::network},
    {Rule::needs, Flag::strict, {Flag::batch, Flag::json}, 2},
    {Rule::excludes, Flag::list, {Flag::matrix}, 1},
    // Only one of --list and --matrix is left from here on.
    {Rule::excludes, Flag::batch, {Flag::list}, 1},
    {Rule::excludes, Flag::batch, {Flag::matrix}, 1},
    {Rule::excludes, Flag::explain, {Flag::list}, 1},
    {Rule::excludes, Flag::explain, {Flag::matrix}, 1},
    {Rule::excludes, Flag::suggest, {Flag::list}, 1},
    {Rule::excludes, Flag::suggest, {Flag::matrix}, 1},
    {Rule::no_operand, Flag::list},
    {Rule::no_operand, Flag::matrix},
};

// What `r` says of the options when they break it, or "".
std::string broken_rule(const OptionRule& r, const Options& options) {
  // A rule applies only when its own option was given; otherwise it cannot be broken, whatever the
  // other options are.
  if (!given(options, r.option)) return "";
  switch (r.rule) {
    case Rule::excludes:
      if (!given(options, r.others[0])) return "";
      return std::string(name_of(r.option)) + " and " + std::string(name_of(r.others[0])) +
             " exclude each other";
    case Rule::needs: {
      std::string message = std::string(name_of(r.option)) + " needs ";
      for (std::size_t i = 0; i < r.count; ++i) {
        // One of the listed options is enough. The message built so far is thrown away as soon as
        // one is found.
        if (given(options, r.others[i])) return "";
        // Puts ", " between names and " or " before the last. For --csv with three others, i = 1
        // adds a comma and i = 2 adds " or ", which gives "--csv needs --list, --matrix or
        // --network"; a single name gets no separator.
        if (i > 0) message += i + 1 == r.count ? " or " : ", ";
        message += name_of(r.others[i]);
      }
      return message;
    }
    case Rule::no_operand:
      if (options.operands.empty()) return "";
      return "extra operand '" + std::string(options.operands[0]) + "'";
  }
  return "";
}

// What the first rule the options break says, then whether the types to
// list are known; "" when all is well.
std::string check_rules(const Options& options) {
  // The table order decides which mistake is named. With just --json and --csv, the row that says
  // what --csv needs comes before the row that excludes the pair, so the missing --list, --matrix
  // or --network is reported.
  for (const OptionRule& rule : kOptionRules) {
    if (std::string wrong = broken_rule(rule, options); !wrong.empty()) return wrong;
  }
  // Type names are looked up last, so a wrong combination is reported before an unknown type. By
  // now the list also holds the operands that parse_options() moved into it.
  for (std::string_view type : options.list_types) {
    if (!codec_type_from_name(type)) return unknown_type_message(type);
  }
  return "";
}

// What getopt_long's `c` of '?' or ':' means for the option `arg` as written.
std::string getopt_mistake(int c, const char* arg) {
  // The second character is read only when the first is "-", so an empty word does not run past
  // its terminator.
  bool is_long = arg[0] == '-' && arg[1] == '-';
  // getopt_long returns ':' for a missing argument, instead of '?', because the option string
  // starts with a colon.
  if (c == ':') {
    if (is_long) return "option '" + long_option_name(arg) + "' requires an argument";
    return std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
  }
  // For a long option that is unknown or ambiguous GNU getopt leaves optopt at 0. The two cases
  // return the same code, so possibilities() searches the table again to tell them apart.
  if (optopt == 0) {
    std::string name = long_option_name(arg);
    std::string ambiguous = is_long ? possibilities(name) : "";
    if (!ambiguous.empty()) return "option '" + name + "' is ambiguous; possibilities:" + ambiguous;
    return "unrecognized option '" + name + "'";
  }
  // A known long option with an argument it does not take, such as --batch=x, leaves its own code
  // in optopt and so gets past the test for 0.
  if (is_long) return "option '" + long_option_name(arg) + "' doesn't allow an argument";
  return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
}

// Takes the option getopt_long returned as `c` (not '?' or ':'), with its
// argument `optarg` and, for --matrix and --network, the word after it.
// Returns "" or what is wrong.
std::string take_option(int c, int argc, char** argv, Options& options) {
  // Must run directly after getopt_long returned c, since it reads the globals optarg and optind
  // that belong to that option. A repeated option overwrites its earlier value, except that --list
  // collects its types.
  switch (c) {
    case 'b':
      // Mode has room for one value, so the clash must be caught before the assignment; the rule
      // table would see only the later option. The json case does the same the other way round,
      // and giving the same option twice is accepted.
      if (options.mode == OutputMode::json) return "--batch and --json exclude each other";
      options.mode = OutputMode::batch;
      return "";
    case json_option:
      if (options.mode == OutputMode::batch) return "--batch and --json exclude each other";
      options.mode = OutputMode::json;
      return "";
    case html_option:
      options.html = true;
      return "";
    case csv_option:
      options.csv = true;
      return "";
    case no_edit_option:
      options.edit = false;
      return "";
    case explain_option:
      options.extras.explain = true;
      return "";
    case suggest_option:
      options.extras.suggest = true;
      return "";
    case strict_option:
      options.strict = true;
      return "";
    case list_option:
      options.list = true;
      // Each use of --list adds a type, so "--list A --list B" and "--list A B" end up with the
      // same types once the operands are moved over.
      options.list_types.emplace_back(optarg);
      return "";
    case matrix_option: {
      // optind now stands just behind ROWS. The second word is fetched before anything is stored,
      // so a missing one leaves options.matrix false.
      const char* columns = take_second_argument(argc, argv);
      if (columns == nullptr) return "option '--matrix' requires two arguments";
      options.matrix = true;
      options.matrix_rows = optarg;
      options.matrix_columns = columns;
      return "";
    }
    case network_option: {
      const char* links = take_second_argument(argc, argv);
      if (links == nullptr) return "option '--network' requires two arguments";
      options.network = true;
      options.network_sides = optarg;
      options.network_links = links;
      return "";
    }
    case plan_option:
      options.plan = true;
      // A bare --plan keeps the default number of changes. The number must be attached: in "--plan
      // 5" the 5 becomes an operand, which with --network is then reported as an extra operand.
      if (optarg == nullptr) return "";
      return take_count(optarg, "--plan", kMaxChanges, options.max_changes);
    case plan_time_option: {
      // A decimal of at most three decimals, read as the network's calls are.
      std::optional<Calls> thousandths = parse_calls(optarg);
      // Compared in thousandths, so the limit is 86400 * 1000 = 86400000. "2.5" is read as 2500
      // and stored below as 2.5 seconds.
      if (!thousandths || *thousandths > kMaxPlanSeconds * 1000) {
        return invalid_argument(optarg, "--plan-time",
                                "valid: 0 to " + std::to_string(kMaxPlanSeconds) + " seconds");
      }
      options.plan_seconds = static_cast<double>(*thousandths) / 1000;
      // Set apart from the number of seconds, so that the rule that needs --plan can tell a given
      // time, 0 included, from the default.
      options.plan_time = true;
      return "";
    }
    case min_rate_option: {
      // kbit/s with at most three decimals, held in thousandths as a Rate.
      std::optional<Calls> thousandths = parse_calls(optarg);
      // Both sides are thousandths of a kbit/s: "23.85" is read as 23850, which is still allowed,
      // while "23.851" is refused.
      if (!thousandths || *thousandths > kMaxMinRate) {
        return invalid_argument(optarg, "--min-rate", "valid: 0 to 23.85 kbit/s");
      }
      options.min_rate = static_cast<Rate>(*thousandths);
      return "";
    }
    case 'j':
      return take_count(optarg, "--jobs", kMaxJobs, options.jobs);
    case color_option: {
      // As the argument is optional, it must be attached with "=". A bare --color leaves optarg
      // null and means always; in "--color never" the second word is not seen here.
      std::string_view when = optarg == nullptr ? "always" : optarg;
      if (when == "auto") {
        options.color = ColorMode::automatic;
      } else if (when == "always") {
        options.color = ColorMode::always;
      } else if (when == "never") {
        options.color = ColorMode::never;
      } else {
        return invalid_argument(when, "--color", "valid: auto, always, never");
      }
      return "";
    }
    case first_line_option: {
      std::string_view given = optarg;
      unsigned long long value = 0;
      // Eighteen digits fit an unsigned long long, so the sum below cannot overflow for input that
      // stays valid. Leading zeros count towards the length.
      bool valid = !given.empty() && given.size() <= 18;
      for (char digit : given) {
        valid = valid && digit >= '0' && digit <= '9';
        // Runs on even after a wrong character. The value may then wrap, as unsigned arithmetic
        // does, but valid is already false and the value is not used.
        value = value * 10 + static_cast<unsigned long long>(digit - '0');
      }
      // Zero is refused however it is written, while "007" is read as 7. The comparison with
      // kMaxFirstLine matters where size_t is narrower than 18 digits, because the cast below
      // would cut the number off.
      if (!valid || value == 0 || value > kMaxFirstLine) {
        return invalid_argument(given, "--first-line",
                                "valid: 1 to " + std::to_string(kMaxFirstLine));
      }
      options.first_line = static_cast<std::size_t>(value);
      return "";
    }
    case write_sides_option:
    case compare_option:
      return take_review_option(c == compare_option, optarg, options);
    case 'h':
      options.help = true;
      return "";
    case 'V':
      options.version = true;
      return "";
    default:
      return "";
  }
}

}  // namespace

std::string_view usage_text() { return kUsage; }

std::string parse_options(int argc, char** argv, Options& options) {
  // Starts from the defaults, so nothing from an earlier call with the same object is left over.
  options = Options{};
  // getopt keeps its place in globals: start it afresh, and let it print nothing.
  optind = 0;
  opterr = 0;
  for (;;) {
    // GNU getopt moves the operands behind the options, keeping their order.
    int c = getopt_long(argc, argv, ":bhVj:", kLongOptions, nullptr);
    if (c == -1) break;
    if (c == '?' || c == ':') return getopt_mistake(c, argv[optind - 1]);
    // Stops at the first mistake, so options may be partly filled when a text is returned; callers
    // should use them only after an empty result.
    if (std::string wrong = take_option(c, argc, argv, options); !wrong.empty()) return wrong;
    // Help or version ends the parsing at once, before the rules and the remaining words are
    // looked at. A mistake that stands before the option is still reported, and with -V before -h
    // only the version is set.
    if (options.help || options.version) return "";
  }
  for (int i = optind; i < argc; ++i) options.operands.emplace_back(argv[i]);
  // The operands of --list are more types.
  if (options.list && !options.matrix) {
    // With --matrix given as well, the operands stay where they are, and the rules report the
    // combination.
    options.list_types.insert(options.list_types.end(), options.operands.begin(),
                              options.operands.end());
    // Emptied because the words are types now; left in place they would break the rule that --list
    // takes no operand.
    options.operands.clear();
  }
  return check_rules(options);
}

namespace {

// Runs the one job the options describe, on the descriptors passed in and not on fixed numbers.
// The branches for list, network and matrix return their own status, so the console below is set
// up only for answering cases.
int run_options(int argc, char** argv, int in_fd, int out_fd, int err_fd) {
  Options options;
  std::string wrong = parse_options(argc, argv, options);
  if (!wrong.empty()) {
    write_all(err_fd, "tfo-decide: " + wrong + "\nTry 'tfo-decide --help'.\n");
    return kExitTrouble;
  }
  // At most one of help and version is set, because parse_options() returns at the first of them.
  // The order of the two tests therefore does not matter.
  if (options.help) return write_out(out_fd, err_fd, kUsage);
  if (options.version) {
    return write_out(out_fd, err_fd, "tfo-decide " + std::string(kVersion) + "\n");
  }

  if (options.list) {
    // parse_options has checked the names.
    std::vector<CodecType> types;
    for (std::string_view name : options.list_types) {
      // The fallback type only gives value_or something to return; an unknown name has already
      // ended in an error message above.
      types.push_back(codec_type_from_name(name).value_or(GSM_FR));
    }
    // Csv is tested first, but the order decides nothing: the rules refuse --json together with
    // --csv.
    ViewFormat format = options.csv                        ? ViewFormat::csv
                        : options.mode == OutputMode::json ? ViewFormat::json
                                                           : ViewFormat::text;
    return write_out(out_fd, err_fd, list_view(types, format));
  }
  if (options.network) {
    NetworkRequest request;
    request.sides = options.network_sides;
    request.links = options.network_links;
    request.json = options.mode == OutputMode::json;
    request.html = options.html;
    request.csv = options.csv;
    request.plan = options.plan;
    request.max_changes = options.max_changes;
    request.plan_seconds = options.plan_seconds;
    request.min_rate = options.min_rate;
    request.write_sides = options.write_sides;
    request.compare = options.compare;
    // Zero means that --jobs was not given, since take_count() accepts nothing below 1. It is
    // passed on as it is, here and for the matrix.
    request.threads = static_cast<unsigned>(options.jobs);
    request.color = options.color;
    return run_network(request, in_fd, out_fd, err_fd);
  }
  if (options.matrix) {
    MatrixRequest request;
    request.rows = options.matrix_rows;
    request.columns = options.matrix_columns;
    request.json = options.mode == OutputMode::json;
    request.csv = options.csv;
    request.html = options.html;
    request.color = options.color;
    request.threads = static_cast<unsigned>(options.jobs);
    return run_matrix(request, in_fd, out_fd, err_fd);
  }

  // The console lives on the heap and is default-initialized, so plain buffers inside it are not
  // zeroed first. Members without an initializer hold no defined value until the bind calls below,
  // which must come before any reading or writing.
  auto console = std::make_unique_for_overwrite<Console>();
  LineInput& in = console->in;
  Sink& sink = console->sink;
  bind_descriptors(sink, out_fd, err_fd);
  // Without operands the input is standard input, read as it always was.
  if (options.operands.empty()) {
    bind_descriptor(in, in_fd);
  } else {
    // in_fd is passed along too, because an operand "-" stands for standard input among the files.
    bind_files(in, options.operands.data(), options.operands.size(), in_fd);
  }
  // True when standard input is the only source, whether it is a terminal or not: either there are
  // no operands, or the single operand is "-". The terminal test itself follows below.
  bool reads_terminal_only =
      options.operands.empty() || (options.operands.size() == 1 && options.operands[0] == "-");
  LineEditor* editor = nullptr;
  // Editing needs a terminal on both ends: with output sent to a file, or input from a pipe, lines
  // are read plainly. The editor may still be null after this call, so the code below tests the
  // pointer and not the options.
  if (options.edit && reads_terminal_only && ::isatty(in_fd) == 1 && ::isatty(out_fd) == 1) {
    editor = start_line_editor(in, sink, in_fd, out_fd, err_fd);
  }
  int status = 0;
  AnswerMode mode{options.mode, options.extras, options.first_line, options.strict};
  BlockPlan plan;
  // Without --jobs, one job for each available core. The block path gets this number through plan.
  plan.jobs = options.jobs != 0 ? options.jobs : static_cast<int>(available_cores());
  // Large input files, pipes and sockets are answered in blocks on several
  // threads; a terminal, a list of files and one job keep one thread.
  if (editor == nullptr && reads_terminal_only && blocks_fit(in_fd, sink, plan)) {
    // Reads in_fd directly and bypasses the bound line input, which is why this path is limited to
    // a single standard input without an editor.
    status = answer_in_blocks(in_fd, sink, mode, plan);
  } else {
    // Standard output's buffers are written by a thread of their own while
    // the next lines are decided, where that keeps every byte in its place.
    std::unique_ptr<OutputThread> writer =
        editor == nullptr && writer_fits(sink) ? start_output_thread(in_fd, out_fd) : nullptr;
    // May be null, when there is an editor or writer_fits() refuses; the sink then has no thread
    // to hand its buffers to.
    sink.out.writer = writer.get();
    status = answer_all(in, sink, mode);
    // The order matters. The last buffers are flushed while the writer is still attached; the sink
    // then forgets it, because the thread object is destroyed at the end of this block and the
    // pointer would dangle.
    flush(sink);
    sink.out.writer = nullptr;
  }
  // Reached on both paths, with a null editor when none was started.
  stop_line_editor(editor);
  return status;
}

}  // namespace

// Turns running out of memory anywhere in the job into a message and the status for trouble. Other
// exceptions are not caught here and go on to the caller.
int run_command_line(int argc, char** argv, int in_fd, int out_fd, int err_fd) {
  try {
    return run_options(argc, argv, in_fd, out_fd, err_fd);
  } catch (const std::bad_alloc&) {
    // The message is a ready-made constant, so no string has to be built at a moment when
    // allocating may fail again.
    write_all(err_fd, kOutOfMemory);
    return kExitTrouble;
  }
}

}  // namespace tfo
