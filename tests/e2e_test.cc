// SPDX-License-Identifier: MIT
// Runs the built tfo-decide on real standard input and compares standard
// output and standard error byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_cases.h"

namespace tfo {
namespace {

using test::DialogueCase;

// Checks the tfo-decide binary from outside: child processes run it on real descriptors, and the
// tests compare output, error text and exit status with expected text. An input string goes into a
// temporary file, run_tool forks a child that redirects its descriptors and calls exec_tool, and
// the parent waits, then reads the captured streams into a Result. The tables of cases feed two
// parameterised suites, while the tests of preferred numbers and of --list work out their expected
// text from preferred_table. Tests that need pipes fork for themselves, and there the order
// matters: close the unused pipe ends, drain or feed the pipe, then wait for the child.
const char* tool_path() { return TFO_DECIDE_PATH; }

// Starts the tool with its arguments, under the command in TFO_E2E_WRAPPER
// when that is set (words separated by blanks; the memory-checking pass sets
// it to a valgrind command line). Returns only if exec fails.
void exec_tool(std::vector<std::string> args) {
  std::vector<std::string> words;
  // The wrapper is cut at blanks alone; quotes have no meaning here. "valgrind -q" gives
  // "valgrind" (0 to 8) and "-q" (9 to 11), then `at` becomes 12, past the size of 11, and the
  // loop ends.
  if (const char* wrapper = std::getenv("TFO_E2E_WRAPPER")) {
    std::string w = wrapper;
    for (std::size_t at = 0; at < w.size();) {
      std::size_t end = w.find(' ', at);
      if (end == std::string::npos) end = w.size();
      // Two blanks in a row, or one at the start, make end equal to at; such empty words are
      // skipped so that they do not reach the command as empty arguments.
      if (end > at) words.push_back(w.substr(at, end - at));
      at = end + 1;
    }
  }
  // The tool's path follows the wrapper's words, so a wrapper receives it as an argument; without
  // a wrapper it is the program itself.
  words.push_back(tool_path());
  for (std::string& a : args) words.push_back(std::move(a));
  // argv points into the strings of `words`, so that vector must be complete by now: a later
  // push_back could move the strings and leave the pointers dangling.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  // execv reads argv up to this null pointer. It does not search PATH, so a first word without a
  // leading slash is taken from /usr/bin: "valgrind" starts /usr/bin/valgrind but stays "valgrind"
  // in argv[0].
  argv.push_back(nullptr);
  ::execv(argv[0][0] == '/' ? argv[0] : (std::string("/usr/bin/") + argv[0]).c_str(), argv.data());
}

// A temporary file, removed when it goes out of scope.
struct TempFile {
  // Kept for the destructor's unlink and for tests that hand the file to the tool by name.
  std::string path;
  // Open for reading and writing during the object's whole life. A forked child that puts it on a
  // standard stream shares its file offset with the parent.
  int fd = -1;
  // Leaves the offset at the start after writing, so that a child using fd as standard input reads
  // from the first byte.
  explicit TempFile(const std::string& content = "") {
    // mkstemp replaces the six X characters in place, so this must be a writable array, and the
    // real name can be copied to path only after the call.
    char name[] = "/tmp/tfo-e2e-XXXXXX";
    fd = ::mkstemp(name);
    path = name;
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done` until the whole
    // content is written or a call makes no progress.
    while (done < content.size()) {
      ssize_t n = ::write(fd, content.data() + done, content.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
  }
  // Runs in the parent alone: the child leaves by exec or by _exit, which skips destructors, so it
  // cannot remove files the parent has yet to read.
  ~TempFile() {
    ::close(fd);
    ::unlink(path.c_str());
  }
  // Goes back to the start first, because the child's writes moved the shared offset to the end;
  // without that the result would be empty.
  std::string read_all() const {
    std::string s;
    char buf[65536];
    ::lseek(fd, 0, SEEK_SET);
    // A read of 0 bytes is the end of the file and -1 an error; both end the loop.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    return s;
  }
};

// Where the tool's standard output goes. With `file` it has a file of its own; with `merged` it
// joins standard error, so Result::out stays empty and Result::err holds both; with `dev_full` it
// is /dev/full, where writes fail as on a full disk; with `closed` descriptor 1 is not open at
// all.
enum class Out { file, merged, dev_full, closed };

// The status is the exit code if the tool exited, or 128 plus the signal number if a signal ended
// it: signal 11 gives 139. The -1 stands until the child has been waited for.
struct Result {
  std::string out, err;
  int status = -1;
};

// Runs the tool with standard input opened from `in_path` and the given arguments.
Result run_tool(const char* in_path, Out out_kind = Out::file,
                const std::vector<std::string>& args = {}) {
  TempFile out, err;
  // The child's branch must not fall through: if exec fails, _exit(127) ends it, or a second copy
  // of the test program would go on running the tests. The parent then sees status 127.
  pid_t pid = ::fork();
  if (pid == 0) {
    // Opening a directory such as "/" for reading succeeds, but reading from it fails. The tests
    // of unreadable input rely on that.
    int in = ::open(in_path, O_RDONLY);
    ::dup2(in, 0);
    ::dup2(err.fd, 2);
    if (out_kind == Out::file) ::dup2(out.fd, 1);
    // Descriptors 1 and 2 then share one open file and one offset, so the bytes land in the order
    // written. Two separate opens of the same file would overwrite each other.
    if (out_kind == Out::merged) ::dup2(err.fd, 1);
    if (out_kind == Out::dev_full) ::dup2(::open("/dev/full", O_WRONLY), 1);
    if (out_kind == Out::closed) ::close(1);
    exec_tool(args);
    ::_exit(127);
  }
  Result r;
  // The wait comes before read_all, so the files hold whatever the child wrote up to its end.
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = out.read_all();
  r.err = err.read_all();
  return r;
}

// The input file lives until run_tool returns, and run_tool returns after the child has ended, so
// the path stays valid for the whole run. An empty input gives the tool an immediate end of file.
Result run_tool_on(const std::string& input, Out out_kind = Out::file,
                   const std::vector<std::string>& args = {}) {
  TempFile in(input);
  return run_tool(in.path.c_str(), out_kind, args);
}

// A few thousand lines of every kind: cases, rejections, comments, help.
std::string many_kinds_of_lines() {
  std::string input;
  // 1500 rounds of three lines, of which the first and third are accepted and "bad" is rejected.
  // The "h" comes at rounds 7, 107 and so on to 1407, 15 times; with the comment and the empty
  // line that makes 4517 lines, 63051 bytes.
  for (int i = 0; i < 1500; ++i) {
    input += "FR_AMR 12 HR_AMR 10\nbad\nGSM_FR 1 GSM_FR 1\n";
    if (i % 100 == 7) input += "h\n";
    // A comment line makes the dialogue echo the lines it reads after it, so the input runs about
    // half without the echo and half with it.
    if (i == 700) input += "; echo from here on\n\n";
  }
  return input;
}

class EndToEnd : public testing::TestWithParam<DialogueCase> {};

TEST_P(EndToEnd, Transcript) {
  const DialogueCase& k = GetParam();
  Result r = run_tool_on(k.input);
  EXPECT_EQ(r.status, k.status);
  EXPECT_EQ(r.out, k.out);
  EXPECT_EQ(r.err, k.err);
}

// The last argument names each test after its case, so a case's name must be unique in the list
// and consist of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(test::dialogue_cases()),
                         [](const auto& info) { return info.param.name; });

// Every preferred configuration number of every type, as the tool reads it on
// both sides of a 4-field line. "" marks a number the type rejects.
struct Preferred {
  // One mark per mode, highest mode first: 8 marks for the narrowband types, 5 for wideband, with
  // 'x' for a mode in the set. "x--x-x-x" is 12.2, 7.40, 5.90 and 4.75.
  const char* acs;
  const char* scs;  // nullptr: the same as the ACS
  // In the tables below this equals the number of modes in the ACS where om is false, and is 4
  // where om is true. The rows with om true are also the ones that give an SCS of their own.
  int macs;
  bool om;
};
// Users of the tables recognise a rejected number by the empty acs and skip the row before they
// look at the other fields.
constexpr Preferred kRejectedNumber = {"", nullptr, 0, false};

// Numbers 0 to 15 of the AMR table.
const std::vector<Preferred> kAmrTable = {
    {"-------x", nullptr, 1, false}, {"x--x-x-x", nullptr, 4, false},
    {"-----x--", nullptr, 1, false}, {"----x---", nullptr, 1, false},
    {"---x----", nullptr, 1, false}, {"--x-----", nullptr, 1, false},
    {"-x------", nullptr, 1, false}, {"x-------", nullptr, 1, false},
    {"-----x-x", nullptr, 2, false}, {"----xx-x", nullptr, 3, false},
    {"---xxx-x", nullptr, 4, false}, {"---xxx-x", "xxxxxx-x", 4, true},
    {"-x--xx-x", nullptr, 4, false}, {"-x--xx-x", "xxxxxx-x", 4, true},
    {"x-x--x-x", nullptr, 4, false}, {"x-x--x-x", "xxxxxx-x", 4, true},
};

// The table of one type for the numbers 0 to 15.
std::vector<Preferred> preferred_table(const std::string& type) {
  // HR_AMR takes the numbers 0 to 10 of the common table, with number 1 replaced and 6 and 7
  // rejected, which leaves nine configurations. 6 and 7 are the sets of 10.2 alone and 12.2 alone.
  // The resize fills 11 to 15 with rejected rows.
  if (type == "HR_AMR") {
    std::vector<Preferred> t(kAmrTable.begin(), kAmrTable.begin() + 11);
    t[1] = {"---x-x-x", nullptr, 3, false};  // no 12.2 on HR_AMR
    t[6] = t[7] = kRejectedNumber;
    t.resize(16, kRejectedNumber);
    return t;
  }
  // These two types accept the numbers 0 and 1, and both give the same set.
  if (type == "FR_AMR-WB" || type == "OHR_AMR-WB") {
    std::vector<Preferred> t(2, {"--xxx", nullptr, 3, false});
    t.resize(16, kRejectedNumber);
    return t;
  }
  // Six numbers in pairs: the odd one has the ACS of the even one before it, but the full SCS and
  // om true.
  if (type == "OFR_AMR-WB" || type == "UMTS_AMR-WB") {
    std::vector<Preferred> t = {
        {"--xxx", nullptr, 3, false}, {"--xxx", "xxxxx", 4, true},  {"-xxxx", nullptr, 4, false},
        {"-xxxx", "xxxxx", 4, true},  {"x-xxx", nullptr, 4, false}, {"x-xxx", "xxxxx", 4, true},
    };
    t.resize(16, kRejectedNumber);
    return t;
  }
  // Any name not handled above gets the full AMR table, even one that has no preferred
  // configurations, so callers must pass only types that have a table.
  return kAmrTable;
}

// Sends 18 lines per type, numbers -1 to 16 against themselves, then cuts the output at the
// prompts to get one answer per line. Error text is gathered over the loop and compared once per
// type.
TEST(EndToEndPreferred, EveryNumberOfEveryTypeGivesItsConfiguration) {
  const std::string kNotAllowed =
      "\a\aERROR in local Codec Type: This Preferred Configuration is not allowed \n";
  for (std::string type : {"FR_AMR", "HR_AMR", "OHR_AMR", "UMTS_AMR", "UMTS_AMR_2", "FR_AMR-WB",
                           "OHR_AMR-WB", "OFR_AMR-WB", "UMTS_AMR-WB"}) {
    // A same-type pair prints the sides' sets in the report; numbers -1 and
    // 16 are rejected for every such type.
    std::vector<Preferred> table = preferred_table(type);
    // The extra row in front shifts the table by one, so that index n + 1 holds number n: -1 is at
    // index 0 and 16 at index 17.
    table.insert(table.begin(), kRejectedNumber);
    table.push_back(kRejectedNumber);
    std::string input, err;
    for (int n = -1; n <= 16; ++n)
      input += type + " " + std::to_string(n) + " " + type + " " + std::to_string(n) + "\n";
    Result r = run_tool_on(input);
    // Rejected lines do not change the dialogue's exit status, so 0 is expected although every
    // input here contains some.
    ASSERT_EQ(r.status, 0);
    // The first prompt follows the help text and precedes the first answer. From here on, `at` is
    // the start of the prompt before the answer being checked.
    std::size_t at = r.out.find(test::kPromptText);
    for (int n = -1; n <= 16; ++n) {
      SCOPED_TRACE(type + " " + std::to_string(n));
      const Preferred& p = table[static_cast<std::size_t>(n + 1)];
      // The search starts at + 1, or it would find the same prompt again.
      std::size_t next = r.out.find(test::kPromptText, at + 1);
      ASSERT_NE(next, std::string::npos);
      std::string answer =
          r.out.substr(at + test::kPromptText.size(), next - at - test::kPromptText.size());
      at = next;
      // A rejected line prints nothing on standard output before the next prompt. Both sides are
      // wrong here, yet one message is expected, the one for the local side.
      if (p.acs[0] == '\0') {
        EXPECT_EQ(answer, "");
        err += kNotAllowed;
        continue;
      }
      // The report's header is the first line that begins with a tab. Cutting there drops the
      // verdict, which this test does not compare.
      std::size_t report_at = answer.find("\n\t");
      ASSERT_NE(report_at, std::string::npos) << answer;
      std::string scs = p.scs != nullptr ? p.scs : p.acs;
      // The computed columns are left out of the comparison below.
      std::string other(scs.size(), '?');
      // The seven sets go from the local side to the distant one: local SCS and ACS, three
      // computed sets, distant ACS and SCS. Both sides are the same configuration, so the outer
      // pairs mirror each other.
      std::string want = test::report(
          type, type, p.macs, p.macs, p.om, p.om,
          {scs.c_str(), p.acs, other.c_str(), other.c_str(), other.c_str(), p.acs, scs.c_str()});
      // Only the header and the two sides' columns: the computed sets are
      // another test's business.
      std::string got = answer.substr(report_at);
      // With equal sizes, want[i] below stays in range for each i of got.
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        bool computed_column = false;
        // A cell is the single byte after a tab, and the tabs before it on its line give its
        // column: 1 and 2 are the local sets, 3 to 5 the computed ones, 6 and 7 the distant ones.
        // Lines that begin with a tab are headers and are compared in full.
        if (i > 0 && got[i - 1] == '\t') {
          std::size_t line_start = got.rfind('\n', i) + 1;
          int tabs = 0;
          for (std::size_t j = line_start; j < i; ++j) tabs += got[j] == '\t';
          computed_column = got[line_start] != '\t' && tabs >= 3 && tabs <= 5;
        }
        if (!computed_column) {
          // ASSERT ends the test at the first differing byte; EXPECT would print the whole report
          // again for each further one.
          ASSERT_EQ(got[i], want[i]) << "at byte " << i << " of\n" << got;
        }
      }
    }
    EXPECT_EQ(r.err, err) << type;
  }
  // GSM types take every number up to 15, negative ones too, and have no table.
  for (std::string type : {"GSM_EFR", "GSM_FR", "GSM_HR"}) {
    // The first line pairs the lowest 32-bit number with 15 and is accepted. The second has 16 on
    // the distant side and is rejected, which shows in the expected output as two prompts with
    // nothing between them.
    std::string input = type + " -2147483648 " + type + " 15\n" + type + " 0 " + type + " 16\n";
    Result r = run_tool_on(input);
    EXPECT_EQ(r.out, test::kHelpText + test::kPromptText + test::kCaseStart + "Immediate TFO\n\n" +
                         test::kPromptText + test::kPromptText + test::kBannerText);
    EXPECT_EQ(r.err,
              "\a\aERROR in distant Codec Type: This Preferred Configuration is not "
              "allowed \n");
  }
}

// Thousands of reports in one run through a real descriptor: the output
// buffer fills and is handed over many times, mid-report included.
TEST(EndToEndStreams, ThousandsOfTablesArriveWhole) {
  const std::string line = "FR_AMR 12 HR_AMR 10\n";
  const std::string answer = test::kCaseStart +
                             "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n" +
                             test::report_fr12_hr10() + test::kPromptText;
  // The expected text opens with the help and the first prompt, and each answer ends with the
  // prompt for the next line. After the last answer a prompt is therefore already there, and only
  // the banner follows.
  std::string input, want = test::kHelpText + test::kPromptText;
  for (int i = 0; i < 5000; ++i) {
    input += line;
    want += answer;
  }
  want += test::kBannerText;
  Result r = run_tool_on(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // EXPECT_TRUE with the two sizes keeps a failure readable; EXPECT_EQ would print both texts,
  // thousands of reports long.
  EXPECT_TRUE(r.out == want) << "output differs (" << r.out.size() << " bytes, want " << want.size()
                             << ")";
}

// The modes a set written as marks holds, highest first.
std::vector<std::string> mode_names(const std::string& marks) {
  static const char* const kAmr[] = {"12.2", "10.2", "7.95", "7.40",
                                     "6.70", "5.90", "5.15", "4.75"};
  static const char* const kWb[] = {"23.85", "15.85", "12.65", "8.85", "6.60"};
  std::vector<std::string> names;
  // The position of a mark picks the name, and the length picks the table: 5 marks mean wideband,
  // any other length narrowband, which has 8 names. "---xxx-x" gives 7.40, 6.70, 5.90 and 4.75.
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (marks[i] == 'x') names.emplace_back(marks.size() == 5 ? kWb[i] : kAmr[i]);
  }
  return names;
}

// Splits at blanks, taking a run of them as one, so that table rows compare without their padding.
// After the last word find returns npos; substr then stops at the end of the line, and the next
// search ends the loop.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
    std::size_t end = line.find(' ', at);
    w.push_back(line.substr(at, end - at));
    at = end;
  }
  return w;
}

TEST(EndToEndViews, ListShowsEveryPreferredConfigurationOfEveryName) {
  // Each input name, and the type's name as the tool prints it.
  const std::vector<std::pair<std::string, std::string>> kNames = {
      {"FR_AMR", "FR_AMR"},           {"HR_AMR", "HR_AMR"},           {"OHR_AMR", "OHR_AMR"},
      {"UMTS_AMR", "UMTS_AMR"},       {"UMTS_AMR_2", "UMTS_AMR_2"},   {"UMTS_AMR2", "UMTS_AMR_2"},
      {"FR_AMR-WB", "FR_AMR-WB"},     {"FR_AMR_WB", "FR_AMR-WB"},     {"OHR_AMR-WB", "OHR_AMR-WB"},
      {"OHR_AMR_WB", "OHR_AMR-WB"},   {"OFR_AMR-WB", "OFR_AMR-WB"},   {"OFR_AMR_WB", "OFR_AMR-WB"},
      {"UMTS_AMR-WB", "UMTS_AMR-WB"}, {"UMTS_AMR_WB", "UMTS_AMR-WB"},
  };
  // Writes the names as a JSON array. The size is 1 while only the bracket is there, so the comma
  // is left out before the first name: "----xx-x" gives ["6.70","5.90","4.75"].
  auto json_modes = [](const std::string& marks) {
    std::string out = "[";
    for (const std::string& name : mode_names(marks))
      out += (out.size() > 1 ? ",\"" : "\"") + name + "\"";
    return out + "]";
  };
  // Each name, the spellings with "_WB" and "AMR2" included, must print the type's own name and
  // the type's table, as text and as JSON.
  for (const auto& [name, type] : kNames) {
    SCOPED_TRACE(name);
    std::vector<Preferred> table = preferred_table(type);
    Result text = run_tool_on("", Out::file, {"--list", name});
    Result json = run_tool_on("", Out::file, {"--json", "--list", name});
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(text.err + json.err, "");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.out.find('\n', at)) != std::string::npos;
         at = end + 1)
      lines.push_back(text.out.substr(at, end - at));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with(type + ": ")) << lines[0];
    // The two headings with a blank in them, "ACS modes" and "SCS modes", fall into two words
    // each.
    EXPECT_EQ(words(lines[1]), (std::vector<std::string>{"No", "ACS", "SCS", "MACS", "OM", "ACS",
                                                         "modes", "SCS", "modes"}));
    std::size_t row = 2;
    std::string want_json = "{\"type\":\"" + type + "\",\"configurations\":[";
    for (int n = 0; n < 16; ++n) {
      const Preferred& p = table[static_cast<std::size_t>(n)];
      if (p.acs[0] == '\0') continue;
      SCOPED_TRACE(n);
      std::string scs = p.scs != nullptr ? p.scs : p.acs;
      // The row as words: number, both sets as marks, MACS, y or n, then the names of the ACS
      // modes and of the SCS modes.
      std::vector<std::string> want = {std::to_string(n), p.acs, scs, std::to_string(p.macs),
                                       p.om ? "y" : "n"};
      for (const std::string& m : mode_names(p.acs)) want.push_back(m);
      for (const std::string& m : mode_names(scs)) want.push_back(m);
      ASSERT_LT(row, lines.size());
      EXPECT_EQ(words(lines[row]), want);
      // The columns line up under the header.
      EXPECT_EQ(lines[row].find(p.acs), lines[1].find("ACS"));
      // The SCS modes come last on the line and may repeat names from the ACS modes, so the last
      // occurrence of the highest SCS mode marks the start of that column. The list is not empty:
      // each accepted configuration has at least one mode.
      EXPECT_EQ(lines[row].rfind(mode_names(scs).front()), lines[1].rfind("SCS modes"));
      ++row;
      // A closing brace at the end means that a configuration is already in the array; right after
      // the opening bracket no comma is due.
      if (want_json.back() == '}') want_json += ',';
      want_json += "{\"number\":" + std::to_string(n) + ",\"type\":\"" + type +
                   "\",\"ACS\":" + json_modes(p.acs) + ",\"SCS\":" + json_modes(scs) +
                   ",\"MACS\":" + std::to_string(p.macs) + ",\"OM\":" + (p.om ? "true" : "false") +
                   "}";
    }
    EXPECT_EQ(row, lines.size()) << "more rows than configurations";
    EXPECT_EQ(json.out, want_json + "]}\n");
  }
}

// The command line: options, usage errors, file operands, batch and JSON
// output. In `args`, `out` and `err`, "@0", "@1", ... stand for the paths of
// temporary files holding `files[0]`, `files[1]`, ...
struct CommandLineCase {
  // Becomes the name of the test, so it follows GoogleTest's rules for names and must be unique
  // within its list.
  std::string name;
  std::vector<std::string> args;
  // Keep to ten files or fewer: the marks are replaced from "@0" upwards, and "@1" would also
  // match the start of "@10".
  std::vector<std::string> files;
  std::string input;  // standard input
  std::string out, err;
  // The cases expect 2 for a usage error, 1 when a file could not be used or a line of batch, JSON
  // or side-file input was rejected, and 0 otherwise. A line rejected in the dialogue leaves it at
  // 0.
  int status;
};

// GoogleTest calls this to show a failing parameter; without it the struct would be printed as raw
// bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

// The full text on standard error for a usage error. The cases that use it expect an empty
// standard output and status 2.
std::string usage_error(const std::string& what) {
  return "tfo-decide: " + what + "\nTry 'tfo-decide --help'.\n";
}

const std::string kFr12Hr10 = "FR_AMR 12 HR_AMR 10";
std::string fr12_hr10_answer() {
  return test::kCaseStart + "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n" +
         test::report_fr12_hr10();
}
const std::string kGsmAnswer = test::kCaseStart + "Immediate TFO\n\n";
const std::string kFr12Hr10Json =
    R"({"source":"-","line":1,"input":"FR_AMR 12 HR_AMR 10","accepted":true,)"
    R"("pair_class":"amr","verdict":"immediate_FR_HR_matching",)"
    R"("text":"Immediate TFO on iACS; FR-HR Matching; no further optimisation",)"
    R"("iACS":["6.70","5.90","4.75"],"oACS":["6.70","5.90","4.75"],"cSCS":["6.70","5.90","4.75"],)"
    R"("cMACS":4,"local":{"type":"FR_AMR","ACS":["10.2","6.70","5.90","4.75"],)"
    R"("SCS":["10.2","6.70","5.90","4.75"],"MACS":4,"OM":false},)"
    R"("distant":{"type":"HR_AMR","ACS":["7.40","6.70","5.90","4.75"],)"
    R"("SCS":["7.40","6.70","5.90","4.75"],"MACS":4,"OM":false}})"
    "\n";

// The legend under every text matrix, with the count of each kind.
std::string matrix_legend(int immediate, int optimised, int modified, int mismatch,
                          int impossible) {
  // Pads each head so that the counts end in one column, 50 plus the digits of the total. With a
  // total of 144 a count of 4 gets two more blanks than 144 does, and both end in column 53. A
  // head must not be longer than 50 characters.
  auto line = [](const std::string& head, int count, int total) {
    std::string n = std::to_string(count);
    std::string width = std::to_string(total);
    return head + std::string(50 - head.size() + width.size() - n.size(), ' ') + n + "\n";
  };
  // The sum must be the number of cells: 45 + 4 + 3 + 9 + 83 = 144 for the 16 rows and 9 columns
  // of FR_AMR against HR_AMR.
  int total = immediate + optimised + modified + mismatch + impossible;
  return "\n" + line("I  immediate TFO, no change needed", immediate, total) +
         line("O  immediate TFO, then optimisation of the modes", optimised, total) +
         line("M  TFO after modification of one or both sides", modified, total) +
         line("R  codec mismatch resolution first", mismatch, total) +
         line("-  TFO not possible", impossible, total) + line("   cells in all", total, total);
}

const std::string kFrAmrHrAmrGrid =
    "rows: local FR_AMR (16 sides); columns: distant HR_AMR (9 sides)\n"
    "                   1\n"
    "   0 1 2 3 4 5 8 9 0\n"
    "0  I I - - - - I I I\n"
    "1  I I - - - - I I -\n"
    "2  - - I - - - - - -\n"
    "3  - - - I - - - - -\n"
    "4  - - - - I - - - -\n"
    "5  - - - - - I - - -\n"
    "6  - - - - - - - - -\n"
    "7  - - - - - - - - -\n"
    "8  I I - - - - I I I\n"
    "9  I I - - - - I I I\n"
    "10 I - - - - - I I I\n"
    "11 I O M R R R I I I\n"
    "12 I - - - - - I I I\n"
    "13 I O M R R R I I I\n"
    "14 I - - - - - I I -\n"
    "15 I O M R R R I I O\n";

// Two small side files: labels of several characters, a comment, bad lines.
const std::string kRowSides =
    "a FR_AMR 12\nlong-label HR_AMR 10\n# a comment line\nw OFR_AMR-WB 3   # wideband\n";
// A side is given by its number or by its sets, MACS and OM. The second line has a number outside
// the table and the fourth too few fields, so three of the five lines become columns.
const std::string kColumnSides =
    "x FR_AMR x--x-x-x x--x-x-x 4 y\nbad FR_AMR 99\nwb UMTS_AMR-WB 5\nshort FR_AMR\n"
    "h HR_AMR ---x-x-x ---x-x-x 3 n\n";
// The label column is as wide as the longest row label, and "wb" stands downwards above its
// column. The nine cells, two R, one O and six "-", are the counts passed to matrix_legend for
// this case.
const std::string kSideFilesGrid =
    "rows: local @0 (3 sides); columns: distant @1 (3 sides)\n"
    "             w\n"
    "           x b h\n"
    "a          R - -\n"
    "long-label R - -\n"
    "w          - O -\n";
// Line numbers count the lines of the file from 1, bad ones included. The grid is still printed
// for the other sides, and the status is 1.
const std::string kColumnSidesErrors =
    "tfo-decide: @1:2: ERROR in local Codec Type: This Preferred Configuration is not allowed\n"
    "tfo-decide: @1:4: expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found 2 fields\n";

// Part of the message for an unknown type and compared byte for byte, so the order matters as well
// as the names.
const std::string kTypeNames =
    "GSM_FR, GSM_HR, GSM_EFR, FR_AMR, HR_AMR, OHR_AMR, UMTS_AMR, UMTS_AMR_2, UMTS_AMR2, "
    "FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, OHR_AMR_WB, OFR_AMR-WB, OFR_AMR_WB, UMTS_AMR-WB, "
    "UMTS_AMR_WB";

std::vector<CommandLineCase> view_cases() {
  // A GSM type has no table of numbers and stands for a single side labelled 0, so this grid has
  // one cell. That keeps the expected text of the two colour cases short: escape codes on request,
  // none by default, as the output is a file and not a terminal.
  const std::string kGsmGrid = "rows: local GSM_FR (1 side); columns: distant GSM_FR (1 side)\n";
  return {
      {"list_of_a_gsm_type",
       {"--list", "GSM_EFR"},
       {},
       "",
       "GSM_EFR: no preferred configurations; a GSM type has no mode sets\n",
       "",
       0},
      {"list_of_a_gsm_type_as_json",
       {"--list=GSM_HR", "--json"},
       {},
       "",
       "{\"type\":\"GSM_HR\",\"configurations\":[]}\n",
       "",
       0},
      {"list_of_an_unknown_type",
       {"--list", "FR_AMR3"},
       {},
       "",
       "",
       usage_error("unknown codec type 'FR_AMR3' (valid: " + kTypeNames + ")"),
       2},
      {"list_without_its_type",
       {"--list"},
       {},
       "",
       "",
       usage_error("option '--list' requires an argument"),
       2},
      {"list_with_a_file_operand",
       {"--list", "FR_AMR", "cases.txt"},
       {},
       "",
       "",
       usage_error("extra operand 'cases.txt'"),
       2},
      {"list_and_batch",
       {"-b", "--list", "FR_AMR"},
       {},
       "",
       "",
       usage_error("--batch and --list exclude each other"),
       2},
      {"list_and_matrix",
       {"--list", "FR_AMR", "--matrix", "FR_AMR", "HR_AMR"},
       {},
       "",
       "",
       usage_error("--list and --matrix exclude each other"),
       2},
      {"matrix_of_two_types",
       {"--matrix", "FR_AMR", "HR_AMR"},
       {},
       "",
       kFrAmrHrAmrGrid + matrix_legend(45, 4, 3, 9, 83),
       "",
       0},
      // The second argument is the word after the first, wherever the operands are.
      {"matrix_arguments_after_an_option",
       {"--matrix=FR_AMR", "HR_AMR", "--color=never"},
       {},
       "",
       kFrAmrHrAmrGrid + matrix_legend(45, 4, 3, 9, 83),
       "",
       0},
      {"matrix_of_two_side_files_with_bad_lines",
       {"--matrix", "@0", "@1"},
       {kRowSides, kColumnSides},
       "",
       kSideFilesGrid + matrix_legend(0, 1, 0, 2, 6),
       kColumnSidesErrors,
       1},
      {"matrix_sides_from_standard_input",
       {"--matrix", "-", "GSM_FR"},
       {},
       "g1 GSM_FR 3\ng2 GSM_HR 0\n",
       "rows: local - (2 sides); columns: distant GSM_FR (1 side)\n   0\ng1 I\ng2 -\n" +
           matrix_legend(1, 0, 0, 0, 1),
       "",
       0},
      {"matrix_of_an_empty_file",
       {"--matrix", "@0", "GSM_FR"},
       {"# nothing but a comment\n\n"},
       "",
       "",
       "tfo-decide: @0: no sides\n",
       1},
      {"matrix_of_a_directory",
       {"--matrix", "HR_AMR", "/"},
       {},
       "",
       "",
       "tfo-decide: /: Is a directory\n",
       1},
      {"matrix_coloured_always",
       {"--color=always", "--matrix", "GSM_FR", "GSM_FR"},
       {},
       "",
       kGsmGrid + "  0\n0 \x1b[1;32mI\x1b[0m\n\n" +
           "\x1b[1;32mI\x1b[0m  immediate TFO, no change needed                1\n"
           "\x1b[1;36mO\x1b[0m  immediate TFO, then optimisation of the modes  0\n"
           "\x1b[1;33mM\x1b[0m  TFO after modification of one or both sides    0\n"
           "\x1b[1;35mR\x1b[0m  codec mismatch resolution first                0\n"
           "\x1b[31m-\x1b[0m  TFO not possible                               0\n"
           "   cells in all                                   1\n",
       "",
       0},
      // Not a terminal: no colour unless asked for.
      {"matrix_not_coloured_by_default",
       {"--matrix", "GSM_FR", "GSM_FR"},
       {},
       "",
       kGsmGrid + "  0\n0 I\n" + matrix_legend(1, 0, 0, 0, 0),
       "",
       0},
      {"matrix_as_json",
       {"--json", "--matrix", "@0", "OHR_AMR-WB"},
       {"n1 HR_AMR 1\nw OFR_AMR_WB 5\n"},
       "",
       R"({"rows":[{"label":"n1","type":"HR_AMR","ACS":["7.40","5.90","4.75"],)"
       R"("SCS":["7.40","5.90","4.75"],"MACS":3,"OM":false},)"
       R"({"label":"w","type":"OFR_AMR-WB","ACS":["23.85","12.65","8.85","6.60"],)"
       R"("SCS":["23.85","15.85","12.65","8.85","6.60"],"MACS":4,"OM":true}],)"
       R"("columns":[{"label":"0","type":"OHR_AMR-WB","ACS":["12.65","8.85","6.60"],)"
       R"("SCS":["12.65","8.85","6.60"],"MACS":3,"OM":false},)"
       R"({"label":"1","type":"OHR_AMR-WB","ACS":["12.65","8.85","6.60"],)"
       R"("SCS":["12.65","8.85","6.60"],"MACS":3,"OM":false}],)"
       R"("cells":[[{"verdict":"not_possible","kind":"-","oACS":[]},)"
       R"({"verdict":"not_possible","kind":"-","oACS":[]}],)"
       R"([{"verdict":"immediate_no_modification","kind":"I","oACS":["12.65","8.85","6.60"]},)"
       R"({"verdict":"immediate_no_modification","kind":"I","oACS":["12.65","8.85","6.60"]}]],)"
       R"("counts":{"I":2,"O":0,"M":0,"R":0,"-":2}})"
       "\n",
       "",
       0},
      {"matrix_without_arguments",
       {"--matrix"},
       {},
       "",
       "",
       usage_error("option '--matrix' requires an argument"),
       2},
      {"matrix_with_one_argument",
       {"--matrix", "FR_AMR"},
       {},
       "",
       "",
       usage_error("option '--matrix' requires two arguments"),
       2},
      {"matrix_with_an_option_for_its_second_argument",
       {"--matrix", "FR_AMR", "--json", "HR_AMR"},
       {},
       "",
       "",
       usage_error("option '--matrix' requires two arguments"),
       2},
      {"matrix_of_neither_a_type_nor_a_file",
       {"--matrix", "FR_AMR", "/nonexistent/FR_AMR_X"},
       {},
       "",
       "",
       usage_error("'/nonexistent/FR_AMR_X' is neither a codec type nor a readable file: No such "
                   "file or directory"),
       2},
      {"matrix_with_an_extra_operand",
       {"--matrix", "FR_AMR", "HR_AMR", "GSM_FR"},
       {},
       "",
       "",
       usage_error("extra operand 'GSM_FR'"),
       2},
      {"matrix_colour_not_understood",
       {"--color=sometimes", "--matrix", "FR_AMR", "HR_AMR"},
       {},
       "",
       "",
       usage_error("invalid argument 'sometimes' for '--color' (valid: auto, always, never)"),
       2},
  };
}

// The cases use it for 0 and 1025, the numbers just outside the range, and for "2x", which begins
// with a digit but is not a number as a whole.
std::string jobs_range(const std::string& given) {
  return "invalid argument '" + given + "' for '--jobs' (valid: 1 to 1024)";
}

// The three output forms treat a rejected line differently. The dialogue and batch write the
// message to standard error, batch with source and line number in front; JSON puts the rejection
// in its object on standard output and leaves standard error empty.
std::vector<CommandLineCase> command_line_cases() {
  // Dialogue text is built as H, P, then an answer and P for each line, and B at the end; after
  // "e" no further prompt comes. Batch output has neither P nor B, and H appears there only as the
  // answer to "h".
  const std::string& H = test::kHelpText;
  const std::string& P = test::kPromptText;
  const std::string& B = test::kBannerText;
  const std::string version = std::string("tfo-decide ") + TFO_VERSION + "\n";
  return {
      {"version_long", {"--version"}, {}, "", version, "", 0},
      {"version_short", {"-V"}, {}, "", version, "", 0},
      {"version_by_unambiguous_prefix", {"--vers"}, {}, "", version, "", 0},
      {"version_stops_before_a_later_mistake", {"--version", "--bogus"}, {}, "", version, "", 0},
      {"mistake_stops_before_a_later_version",
       {"--bogus", "--version"},
       {},
       "",
       "",
       usage_error("unrecognized option '--bogus'"),
       2},
      {"unknown_long_option",
       {"--bogus=1"},
       {},
       "",
       "",
       usage_error("unrecognized option '--bogus'"),
       2},
      {"unknown_short_option", {"-bx"}, {}, "", "", usage_error("invalid option -- 'x'"), 2},
      {"argument_to_an_option_without_one",
       {"--batch=yes"},
       {},
       "",
       "",
       usage_error("option '--batch' doesn't allow an argument"),
       2},
      {"batch_and_json_together",
       {"--json", "-b"},
       {},
       "",
       "",
       usage_error("--batch and --json exclude each other"),
       2},
      {"double_dash_ends_the_options",
       {"--", "--version"},
       {},
       "",
       H + P + B,
       "tfo-decide: --version: No such file or directory\n",
       1},
      // File operands, read in order, "-" for standard input.
      {"files_and_standard_input_in_order",
       {"@0", "-", "@1"},
       {"GSM_FR 1 GSM_FR 1\n", "e\n"},
       kFr12Hr10 + "\n",
       H + P + kGsmAnswer + P + fr12_hr10_answer() + P + " OK exit now\n" + B,
       "",
       0},
      // Joined, the two files would make one case; each ends its line instead.
      {"last_line_of_a_file_ends_at_its_end",
       {"@0", "@1"},
       {"GSM_FR 1 GSM_FR", "1\n"},
       "",
       H + P + P + P + B,
       "\a\aERROR! This combination of parameters is not supported by this program\n"
       "\a\aERROR! This combination of parameters is not supported by this program\n",
       0},
      {"missing_file_reported_after_the_others",
       {"/nonexistent/cases", "@0"},
       {"GSM_FR 1 GSM_FR 1\n"},
       "",
       H + P + kGsmAnswer + P + B,
       "tfo-decide: /nonexistent/cases: No such file or directory\n",
       1},
      {"directory_operand",
       {"/", "-"},
       {},
       "GSM_FR 1 GSM_FR 1\n",
       H + P + kGsmAnswer + P + B,
       "tfo-decide: /: Is a directory\n",
       1},
      // Threads: any number from 1 to 1024 gives the same answers.
      {"jobs_long_and_short",
       {"--jobs", "3", "-j1", "--jobs=1024"},
       {},
       "GSM_FR 1 GSM_FR 1\n",
       H + P + kGsmAnswer + P + B,
       "",
       0},
      {"jobs_zero", {"--jobs=0"}, {}, "", "", usage_error(jobs_range("0")), 2},
      {"jobs_too_many", {"-j", "1025"}, {}, "", "", usage_error(jobs_range("1025")), 2},
      {"jobs_not_a_number", {"--jobs", "2x"}, {}, "", "", usage_error(jobs_range("2x")), 2},
      {"jobs_without_a_number",
       {"--jobs"},
       {},
       "",
       "",
       usage_error("option '--jobs' requires an argument"),
       2},
      // Batch: each line that is no comment, then what the dialogue prints for it.
      {"batch_accepted_rejected_and_comment_lines",
       {"--batch"},
       {},
       "; a comment\n\n" + kFr12Hr10 + "\nFOO 1 GSM_FR 1\n\nGSM_FR 1 GSM_FR 1\n",
       "-:3: " + kFr12Hr10 + "\n" + fr12_hr10_answer() + "-:4: FOO 1 GSM_FR 1\n-:5: \n" +
           "-:6: GSM_FR 1 GSM_FR 1\n" + kGsmAnswer,
       "tfo-decide: -:4: ERROR: unknown local Codec Type\n"
       "tfo-decide: -:5: ERROR! This combination of parameters is not supported by this "
       "program\n",
       1},
      {"batch_all_accepted",
       {"-b", "@0"},
       {"GSM_FR 1 GSM_FR 1"},
       "",
       "@0:1: GSM_FR 1 GSM_FR 1\n" + kGsmAnswer,
       "",
       0},
      {"batch_help_and_exit_commands",
       {"-b"},
       {},
       "h\ne\nGSM_FR 1 GSM_FR 1\n",
       "-:1: h\n" + H + "-:2: e\n OK exit now\n",
       "",
       0},
      // JSON Lines.
      {"json_accepted", {"--json"}, {}, kFr12Hr10 + "\n", kFr12Hr10Json, "", 0},
      // --explain and --suggest: the steps, then the changes, after each verdict.
      {"explain_in_the_dialogue",
       {"--explain"},
       {},
       "GSM_FR 1 GSM_FR 1\n",
       H + P + kGsmAnswer +
           "Explanation:\n  pair class same_gsm: the same GSM type on both sides\n"
           "  verdict: immediate_same_gsm\n" +
           P + B,
       "",
       0},
      {"suggest_in_batch_when_no_change_is_enough",
       {"-b", "--suggest"},
       {},
       "FR_AMR 1 UMTS_AMR_2 3\n",
       "-:1: FR_AMR 1 UMTS_AMR_2 3\n" + test::kCaseStart +
           "TFO not possible for various reasons.\n" +
           test::report("FR_AMR", "UMTS_AMR_2", 4, 1, false, false,
                        {"x--x-x-x", "x--x-x-x", "--------", "--------", "--------", "----x---",
                         "----x---"}) +
           "\nSuggestions: no change of one side alone gives immediate TFO\n",
       "",
       0},
      {"suggest_in_batch_with_changes",
       {"-b", "--suggest"},
       {},
       "HR_AMR 3 FR_AMR 10\n",
       "-:1: HR_AMR 3 FR_AMR 10\n" + test::kCaseStart + "TFO not possible for various reasons.\n" +
           test::report("HR_AMR", "FR_AMR", 1, 4, false, false,
                        {"----x---", "----x---", "--------", "--------", "----x---", "---xxx-x",
                         "---xxx-x"}) +
           "\nSuggestions (one side changed, the other as it is):\n"
           "  distant  FR_AMR ---xx--- ---xxx-x 4 n      immediate_FR_HR_matching, iACS {6.70}\n"
           "  distant  FR_AMR ----x--- ---xxx-x 4 n      immediate_same_ACS, iACS {6.70}\n",
       "",
       0},
      {"json_with_explain_and_suggest",
       {"--json", "--explain", "--suggest"},
       {},
       kFr12Hr10 + "\n",
       kFr12Hr10Json.substr(0, kFr12Hr10Json.size() - 2) +
           R"(,"explain":["pair class amr: narrowband AMR types, decided on their mode sets",)"
           R"("cSCS = modes in both SCSs: {6.70 5.90 4.75}","cMACS = 4, the smaller MACS",)"
           R"("modes in both ACSs: {6.70 5.90 4.75}","iACS = {6.70 5.90 4.75}",)"
           R"("oACS: neither side may adapt (OM no on both): from the modes of both ACSs",)"
           R"("candidate {6.70 5.90 4.75}","the candidate fits: kept as it is",)"
           R"("oACS = {6.70 5.90 4.75}",)"
           R"("HR_AMR against a full-rate type: FR-HR matching is tried on iACS",)"
           R"("{6.70 5.90 4.75} passes both rate rules",)"
           R"("FR-HR matching holds on iACS {6.70 5.90 4.75}",)"
           R"("verdict: immediate_FR_HR_matching"],"suggestions":null})"
           "\n",
       "",
       0},
      {"explain_and_matrix",
       {"--explain", "--matrix", "FR_AMR", "HR_AMR"},
       {},
       "",
       "",
       usage_error("--explain and --matrix exclude each other"),
       2},
      {"suggest_and_list",
       {"--suggest", "--list", "FR_AMR"},
       {},
       "",
       "",
       usage_error("--suggest and --list exclude each other"),
       2},
      {"json_rejected_comment_and_commands",
       {"--json"},
       {},
       ";\n\nUMTS_AMR-WB x 1\n\"\\\t\x01\xff\xc3\xa9\nh\ne\n",
       R"({"source":"-","line":3,"input":"UMTS_AMR-WB x 1","accepted":false,)"
       R"("rejection":{"code":"not_supported","message":)"
       R"("ERROR! This combination of parameters is not supported by this program"}})"
       "\n"
       R"({"source":"-","line":4,"input":"\"\\\t\u0001)"
       "\xef\xbf\xbd\xc3\xa9"
       R"(","accepted":false,"rejection":{"code":"not_supported","message":)"
       R"("ERROR! This combination of parameters is not supported by this program"}})"
       "\n"
       R"({"source":"-","line":5,"input":"h","command":"help"})"
       "\n"
       R"({"source":"-","line":6,"input":"e","command":"exit"})"
       "\n",
       "",
       1},
  };
}

// Serves both lists of cases: the two instantiations below run the same test body on
// command_line_cases and on view_cases.
class EndToEndCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(EndToEndCommandLine, OutputAndStatus) {
  const CommandLineCase& k = GetParam();
  // The pointers keep each TempFile in one place while the vector grows. Copying one would share
  // its descriptor, and the copy's destructor would close and remove the file while it is still
  // needed.
  std::vector<std::unique_ptr<TempFile>> files;
  // Captures `files` by reference, so it knows the files created after this point; it must not be
  // called before they exist, or the marks stay in the text. The inner loop ends because a
  // temporary path contains no "@".
  auto expand = [&](std::string text) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::string mark = "@" + std::to_string(i);
      for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
        text.replace(at, mark.size(), files[i]->path);
      }
    }
    return text;
  };
  for (const std::string& content : k.files) files.push_back(std::make_unique<TempFile>(content));
  std::vector<std::string> args;
  for (const std::string& a : k.args) args.push_back(expand(a));
  // Standard input is passed on as it stands; marks are replaced in the arguments and the expected
  // texts, not here.
  Result r = run_tool_on(k.input, Out::file, args);
  EXPECT_EQ(r.status, k.status);
  EXPECT_EQ(r.out, expand(k.out));
  EXPECT_EQ(r.err, expand(k.err));
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEndCommandLine, testing::ValuesIn(command_line_cases()),
                         [](const auto& info) { return info.param.name; });
// The prefix must differ from the one above, since both instantiate the same suite.
INSTANTIATE_TEST_SUITE_P(Views, EndToEndCommandLine, testing::ValuesIn(view_cases()),
                         [](const auto& info) { return info.param.name; });

// A large input file goes to several threads, unless the answers carry
// steps or changes, which only the one-threaded dialogue prints.
TEST(EndToEndCommandLine, ExplainAndSuggestOnALargeFileAsOnOneThread) {
  // One block is 63051 bytes, so the loop below stops after seven of them, at 441357 bytes, the
  // first size not below 400 * 1024 = 409600.
  std::string input;
  while (input.size() < 400 * 1024) input += many_kinds_of_lines();
  for (const char* extra : {"--explain", "--suggest"}) {
    Result threads = run_tool_on(input, Out::file, {extra, "--jobs=4"});
    Result one = run_tool_on(input, Out::file, {extra, "--jobs=1"});
    EXPECT_EQ(threads.status, 0);
    // Compares as a bool and names just the option, so that a failure does not print outputs of
    // this size.
    EXPECT_TRUE(threads.out == one.out && threads.err == one.err) << extra;
  }
  Result explained = run_tool_on(input, Out::file, {"--explain", "--jobs=4"});
  std::size_t cases = 0, explanations = 0;
  // Counts verdicts by the arrow at the start of a line. The ++at steps past the match just found,
  // or the search would return it for ever.
  for (std::size_t at = 0; (at = explained.out.find("\n==> ", at)) != std::string::npos; ++at) {
    ++cases;
  }
  for (std::size_t at = 0; (at = explained.out.find("Explanation:\n", at)) != std::string::npos;
       ++at) {
    ++explanations;
  }
  // Rules out an empty success: with no output at all, both counts would be 0 and the comparison
  // below would hold.
  EXPECT_GT(cases, 0U);
  EXPECT_EQ(explanations, cases);
}

TEST(EndToEndCommandLine, HelpSummarisesOptionsFormatsAndExitStatus) {
  // "--he" checks that a shortened long option is understood as --help.
  for (std::string option : {"--help", "-h", "--he"}) {
    Result r = run_tool_on("", Out::file, {option});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.err, "") << option;
    EXPECT_TRUE(r.out.starts_with("Usage: tfo-decide [OPTION]... [FILE]...\n")) << r.out;
    // Looks for fragments, not the whole text, so the wording around them may change without
    // breaking this test.
    for (const char* part :
         {"--batch", "--json", "--no-edit", "--jobs=N", "--help", "--version", "--list TYPE",
          "--matrix ROWS COLUMNS", "--color[=WHEN]", "LABEL TYPE NUMBER", "NO_COLOR",
          "TYPE NUMBER             TYPE NUMBER\n", "TYPE ACS SCS MACS OM\n", "Exit status:"}) {
      EXPECT_NE(r.out.find(part), std::string::npos) << option << ": " << part;
    }
  }
}

TEST(EndToEndStreams, MergedTranscriptKeepsOrderOfEvents) {
  Result r = run_tool_on("bad\n;\nGSM_FR 1 FOO 1\nGSM_FR 1 GSM_FR 1\n", Out::merged);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // "bad" is read before the comment line and so is not echoed. The ";" is echoed without a new
  // prompt, and from then on each line appears before its answer, which shows whether the two
  // streams keep their order.
  EXPECT_EQ(r.err, test::kHelpText + test::kPromptText + test::kNotSupported + test::kPromptText +
                       ";\nGSM_FR 1 FOO 1\n" + "\a\aERROR: unknown distant codec type\n" +
                       test::kPromptText + "GSM_FR 1 GSM_FR 1\n" + test::kCaseStart +
                       "Immediate TFO\n\n" + test::kPromptText + test::kBannerText);
}

// Both streams into one pipe (2>&1 | ...): the reader sees the bytes in the
// order of events, exactly as in one file.
TEST(EndToEndStreams, MergedPipeKeepsOrderOfEvents) {
  const std::string input = many_kinds_of_lines();
  // The run into one file serves as the reference; its text is in want.err, and want.out must be
  // empty.
  Result want = run_tool_on(input, Out::merged);
  TempFile in(input);
  int from_tool[2];
  ASSERT_EQ(::pipe(from_tool), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in.fd, 0);
    ::dup2(from_tool[1], 1);
    ::dup2(from_tool[1], 2);
    ::close(from_tool[0]);
    exec_tool({});
    ::_exit(127);
  }
  ::close(from_tool[1]);
  std::string got;
  char buf[65536];
  // read returns 0 only when no write end is open any more, which is why the parent closed its own
  // copy above. The pipe must be drained before waitpid: a tool blocked on a full pipe would not
  // end, and both would wait for ever.
  for (ssize_t n; (n = ::read(from_tool[0], buf, sizeof buf)) > 0;) {
    got.append(buf, static_cast<std::size_t>(n));
  }
  ::close(from_tool[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  EXPECT_EQ(want.out, "");
  EXPECT_TRUE(got == want.err) << got.size() << " bytes, want " << want.err.size();
}

TEST(EndToEndStreams, FullDiskIsAnErrorWithStatus1) {
  Result r = run_tool_on("GSM_FR 1 GSM_FR 1\n", Out::dev_full);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: cannot write standard output\n");
}

// Endless comment lines would be echoed for ever: a full disk must still end the run.
TEST(EndToEndStreams, RegressionFullDiskStopsEndlessComments) {
  int to_tool[2];
  ASSERT_EQ(::pipe(to_tool), 0);
  TempFile err;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_tool[0], 0);
    ::dup2(::open("/dev/full", O_WRONLY), 1);
    ::dup2(err.fd, 2);
    ::close(to_tool[1]);
    exec_tool({});
    ::_exit(127);
  }
  ::close(to_tool[0]);
  ::signal(SIGPIPE, SIG_IGN);
  // With SIGPIPE ignored, a write after the tool has gone returns -1 and ends the loop below,
  // where the signal would kill the test program. The setting stays for the rest of the process,
  // and children started later inherit it.
  std::string comments;
  for (int i = 0; i < 4096; ++i) comments += ";\n";
  // Write until the tool stops reading (it has ended) or 20 seconds pass.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The write can fail only because the parent closed its copy of the read end; with that still
  // open, a full pipe would block the write for good. Each round sends 8192 bytes, 4096 comment
  // lines.
  while (std::chrono::steady_clock::now() < deadline &&
         ::write(to_tool[1], comments.data(), comments.size()) > 0) {
  }
  ::close(to_tool[1]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  // Measured after the wait, so the tool must also have exited within the 20 seconds.
  EXPECT_TRUE(std::chrono::steady_clock::now() < deadline) << "the tool did not stop";
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 1);
  EXPECT_EQ(err.read_all(), "ERROR: cannot write standard output\n");
}

TEST(EndToEndStreams, ClosedOutputIsAnErrorWithStatus1) {
  Result r = run_tool_on("e\n", Out::closed);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: cannot write standard output\n");
}

TEST(EndToEndStreams, UnreadableInputEndsWithBannerAndStatus1) {
  Result r = run_tool("/");
  EXPECT_EQ(r.status, 1);
  // Help and first prompt are printed before the tool reads anything, and the banner still closes
  // the output after the failed read.
  EXPECT_EQ(r.out, test::kHelpText + test::kPromptText + test::kBannerText);
  EXPECT_EQ(r.err, "ERROR: cannot read standard input\n");
}

TEST(EndToEndStreams, UnreadableInputAndFullDiskReportBothInOrder) {
  Result r = run_tool("/", Out::dev_full);
  EXPECT_EQ(r.status, 1);
  // The help text is due before the first read, yet the message about the output comes second.
  EXPECT_EQ(r.err, "ERROR: cannot read standard input\nERROR: cannot write standard output\n");
}

// A parent may hand over pipes in non-blocking mode: the tool then waits for
// room or data, and prints exactly what it prints on blocking descriptors.
TEST(EndToEndStreams, NonBlockingOutputReadSlowlyLosesNothing) {
  const std::string input = many_kinds_of_lines();
  Result want = run_tool_on(input);
  // The output must be larger than 524288 bytes, many times what a pipe holds by default on Linux
  // (65536), so that the tool is bound to meet a full pipe. With less output the test could pass
  // without having tried that.
  ASSERT_GT(want.out.size(), std::size_t{1} << 19);
  TempFile in(input), err;
  int from_tool[2];
  ASSERT_EQ(::pipe(from_tool), 0);
  // O_NONBLOCK belongs to the open pipe end, not to the descriptor number, so it reaches the
  // child's standard output through fork and dup2. The read end is separate and still blocks, so
  // the parent's loop can wait for data. F_GETFL keeps the other flags.
  ASSERT_EQ(::fcntl(from_tool[1], F_SETFL, ::fcntl(from_tool[1], F_GETFL) | O_NONBLOCK), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in.fd, 0);
    ::dup2(from_tool[1], 1);
    ::dup2(err.fd, 2);
    ::close(from_tool[0]);
    exec_tool({});
    ::_exit(127);
  }
  ::close(from_tool[1]);
  std::string out;
  // Small reads with a pause of a millisecond after each make the reader the slower side and keep
  // the pipe full.
  char buf[16384];
  for (ssize_t n; (n = ::read(from_tool[0], buf, sizeof buf)) > 0;) {
    out.append(buf, static_cast<std::size_t>(n));
    ::usleep(1000);
  }
  ::close(from_tool[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  EXPECT_TRUE(out == want.out) << out.size() << " bytes, want " << want.out.size();
  EXPECT_EQ(err.read_all(), want.err);
}

TEST(EndToEndStreams, NonBlockingInputWrittenSlowlyLosesNothing) {
  const std::string input = many_kinds_of_lines();
  Result want = run_tool_on(input);
  // Output goes to files, not pipes: the parent is busy writing the input, and a tool stuck on an
  // undrained output pipe would stop reading, so both would hang.
  TempFile out, err;
  int to_tool[2];
  ASSERT_EQ(::pipe(to_tool), 0);
  ASSERT_EQ(::fcntl(to_tool[0], F_SETFL, ::fcntl(to_tool[0], F_GETFL) | O_NONBLOCK), 0);
  pid_t pid = ::fork();
  // The child must close its copy of the write end before exec, or the tool itself would hold its
  // input pipe open and not see the end of input after the parent has closed its own copy.
  if (pid == 0) {
    ::dup2(to_tool[0], 0);
    ::dup2(out.fd, 1);
    ::dup2(err.fd, 2);
    ::close(to_tool[1]);
    exec_tool({});
    ::_exit(127);
  }
  ::close(to_tool[0]);
  // Pieces that end inside lines, with pauses in which the tool finds no data.
  for (std::size_t at = 0; at < input.size(); at += 997) {
    std::string_view piece = std::string_view(input).substr(at, 997);
    ASSERT_EQ(::write(to_tool[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    ::usleep(500);
  }
  ::close(to_tool[1]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  std::string got = out.read_all();
  EXPECT_TRUE(got == want.out) << got.size() << " bytes, want " << want.out.size();
  EXPECT_EQ(err.read_all(), want.err);
}

// Drives the tool through pipes the way a program would: one line, then wait
// for the next prompt before writing the next.
TEST(EndToEndStreams, AnswersEachLineBeforeReadingTheNext) {
  int to_tool[2], from_tool[2];
  ASSERT_EQ(::pipe(to_tool), 0);
  ASSERT_EQ(::pipe(from_tool), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_tool[0], 0);
    ::dup2(from_tool[1], 1);
    ::close(to_tool[1]);
    ::close(from_tool[0]);
    exec_tool({});
    ::_exit(127);
  }
  ::close(to_tool[0]);
  ::close(from_tool[1]);
  // Collects the output of the whole run, so the counts in wait_for are totals: 1, 2 and 3
  // prompts, not one more each time.
  std::string seen;
  // Reads until `want` has appeared `times` times in all output so far, or
  // 20 seconds have passed.
  auto wait_for = [&](const std::string& want, int times) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto count = [&] {
      int n = 0;
      for (std::size_t at = seen.find(want); at != std::string::npos; at = seen.find(want, at + 1))
        ++n;
      return n;
    };
    while (count() < times && std::chrono::steady_clock::now() < deadline) {
      // The poll limits each wait to 100 ms, so the loop gets back to its deadline; a plain read
      // would block for good if the tool stayed silent.
      pollfd p{from_tool[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(from_tool[0], buf, sizeof buf);
      // The tool has closed its output, so nothing more can come; the final count decides whether
      // enough had arrived.
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
    // Counted again because the loop ends in three ways: enough matches, the deadline, or the end
    // of output.
    return count() >= times;
  };
  // ASSERT_EQ returns from the function it stands in, which must return void. A failure here
  // leaves the lambda and is recorded, but the test goes on.
  auto send = [&](const std::string& line) {
    ASSERT_EQ(::write(to_tool[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  };
  // Nothing has been sent yet. A tool that kept its output in a buffer until the end of input
  // would fail here after 20 seconds.
  EXPECT_TRUE(wait_for(test::kPromptText, 1));
  send("GSM_FR 1 GSM_FR 1\n");
  EXPECT_TRUE(wait_for(test::kPromptText, 2));
  EXPECT_NE(seen.find("==> Immediate TFO\n\n"), std::string::npos);
  send("FR_AMR 12 HR_AMR 10\n");
  EXPECT_TRUE(wait_for(test::kPromptText, 3));
  EXPECT_NE(seen.find("FR-HR Matching"), std::string::npos);
  send("e\n");
  // The input pipe is still open at this point, so it is the "e" that must end the dialogue, not
  // an end of file.
  EXPECT_TRUE(wait_for(test::kBannerText, 1));
  ::close(to_tool[1]);
  ::close(from_tool[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 0);
}

}  // namespace
}  // namespace tfo
