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
#include <vector>

#include "dialogue_cases.h"

namespace tfo {
namespace {

using test::DialogueCase;

const char* tool_path() { return TFO_DECIDE_PATH; }

// Starts the tool with its arguments, under the command in TFO_E2E_WRAPPER
// when that is set (words separated by blanks; the memory-checking pass sets
// it to a valgrind command line). Returns only if exec fails.
void exec_tool(std::vector<std::string> args) {
  std::vector<std::string> words;
  if (const char* wrapper = std::getenv("TFO_E2E_WRAPPER")) {
    std::string w = wrapper;
    for (std::size_t at = 0; at < w.size();) {
      std::size_t end = w.find(' ', at);
      if (end == std::string::npos) end = w.size();
      if (end > at) words.push_back(w.substr(at, end - at));
      at = end + 1;
    }
  }
  words.push_back(tool_path());
  for (std::string& a : args) words.push_back(std::move(a));
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ::execv(argv[0][0] == '/' ? argv[0] : (std::string("/usr/bin/") + argv[0]).c_str(), argv.data());
}

// A temporary file, removed when it goes out of scope.
struct TempFile {
  std::string path;
  int fd = -1;
  explicit TempFile(const std::string& content = "") {
    char name[] = "/tmp/tfo-e2e-XXXXXX";
    fd = ::mkstemp(name);
    path = name;
    std::size_t done = 0;
    while (done < content.size()) {
      ssize_t n = ::write(fd, content.data() + done, content.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
  }
  ~TempFile() {
    ::close(fd);
    ::unlink(path.c_str());
  }
  std::string read_all() const {
    std::string s;
    char buf[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    return s;
  }
};

enum class Out { file, merged, dev_full, closed };

struct Result {
  std::string out, err;
  int status = -1;
};

// Runs the tool with standard input opened from `in_path` and the given arguments.
Result run_tool(const char* in_path, Out out_kind = Out::file,
                const std::vector<std::string>& args = {}) {
  TempFile out, err;
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open(in_path, O_RDONLY);
    ::dup2(in, 0);
    ::dup2(err.fd, 2);
    if (out_kind == Out::file) ::dup2(out.fd, 1);
    if (out_kind == Out::merged) ::dup2(err.fd, 1);
    if (out_kind == Out::dev_full) ::dup2(::open("/dev/full", O_WRONLY), 1);
    if (out_kind == Out::closed) ::close(1);
    exec_tool(args);
    ::_exit(127);
  }
  Result r;
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = out.read_all();
  r.err = err.read_all();
  return r;
}

Result run_tool_on(const std::string& input, Out out_kind = Out::file,
                   const std::vector<std::string>& args = {}) {
  TempFile in(input);
  return run_tool(in.path.c_str(), out_kind, args);
}

class EndToEnd : public testing::TestWithParam<DialogueCase> {};

TEST_P(EndToEnd, Transcript) {
  const DialogueCase& k = GetParam();
  Result r = run_tool_on(k.input);
  EXPECT_EQ(r.status, k.status);
  EXPECT_EQ(r.out, k.out);
  EXPECT_EQ(r.err, k.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(test::dialogue_cases()),
                         [](const auto& info) { return info.param.name; });

// Every preferred configuration number of every type, as the tool reads it on
// both sides of a 4-field line. "" marks a number the type rejects.
struct Preferred {
  const char* acs;
  const char* scs;  // nullptr: the same as the ACS
  int macs;
  bool om;
};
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
  if (type == "HR_AMR") {
    std::vector<Preferred> t(kAmrTable.begin(), kAmrTable.begin() + 11);
    t[1] = {"---x-x-x", nullptr, 3, false};  // no 12.2 on HR_AMR
    t[6] = t[7] = kRejectedNumber;
    t.resize(16, kRejectedNumber);
    return t;
  }
  if (type == "FR_AMR-WB" || type == "OHR_AMR-WB") {
    std::vector<Preferred> t(2, {"--xxx", nullptr, 3, false});
    t.resize(16, kRejectedNumber);
    return t;
  }
  if (type == "OFR_AMR-WB" || type == "UMTS_AMR-WB") {
    std::vector<Preferred> t = {
        {"--xxx", nullptr, 3, false}, {"--xxx", "xxxxx", 4, true},  {"-xxxx", nullptr, 4, false},
        {"-xxxx", "xxxxx", 4, true},  {"x-xxx", nullptr, 4, false}, {"x-xxx", "xxxxx", 4, true},
    };
    t.resize(16, kRejectedNumber);
    return t;
  }
  return kAmrTable;
}

TEST(EndToEndPreferred, EveryNumberOfEveryTypeGivesItsConfiguration) {
  const std::string kNotAllowed =
      "\a\aERROR in local Codec Type: This Preferred Configuration is not allowed \n";
  for (std::string type : {"FR_AMR", "HR_AMR", "OHR_AMR", "UMTS_AMR", "UMTS_AMR_2", "FR_AMR-WB",
                           "OHR_AMR-WB", "OFR_AMR-WB", "UMTS_AMR-WB"}) {
    // A same-type pair prints the sides' sets in the report; numbers -1 and
    // 16 are rejected for every such type.
    std::vector<Preferred> table = preferred_table(type);
    table.insert(table.begin(), kRejectedNumber);
    table.push_back(kRejectedNumber);
    std::string input, err;
    for (int n = -1; n <= 16; ++n)
      input += type + " " + std::to_string(n) + " " + type + " " + std::to_string(n) + "\n";
    Result r = run_tool_on(input);
    ASSERT_EQ(r.status, 0);
    std::size_t at = r.out.find(test::kPromptText);
    for (int n = -1; n <= 16; ++n) {
      SCOPED_TRACE(type + " " + std::to_string(n));
      const Preferred& p = table[static_cast<std::size_t>(n + 1)];
      std::size_t next = r.out.find(test::kPromptText, at + 1);
      ASSERT_NE(next, std::string::npos);
      std::string answer =
          r.out.substr(at + test::kPromptText.size(), next - at - test::kPromptText.size());
      at = next;
      if (p.acs[0] == '\0') {
        EXPECT_EQ(answer, "");
        err += kNotAllowed;
        continue;
      }
      std::size_t report_at = answer.find("\n\t");
      ASSERT_NE(report_at, std::string::npos) << answer;
      std::string scs = p.scs != nullptr ? p.scs : p.acs;
      // The computed columns are left out of the comparison below.
      std::string other(scs.size(), '?');
      std::string want = test::report(
          type, type, p.macs, p.macs, p.om, p.om,
          {scs.c_str(), p.acs, other.c_str(), other.c_str(), other.c_str(), p.acs, scs.c_str()});
      // Only the header and the two sides' columns: the computed sets are
      // another test's business.
      std::string got = answer.substr(report_at);
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        bool computed_column = false;
        if (i > 0 && got[i - 1] == '\t') {
          std::size_t line_start = got.rfind('\n', i) + 1;
          int tabs = 0;
          for (std::size_t j = line_start; j < i; ++j) tabs += got[j] == '\t';
          computed_column = got[line_start] != '\t' && tabs >= 3 && tabs <= 5;
        }
        if (!computed_column) {
          ASSERT_EQ(got[i], want[i]) << "at byte " << i << " of\n" << got;
        }
      }
    }
    EXPECT_EQ(r.err, err) << type;
  }
  // GSM types take every number up to 15, negative ones too, and have no table.
  for (std::string type : {"GSM_EFR", "GSM_FR", "GSM_HR"}) {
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
  std::string input, want = test::kHelpText + test::kPromptText;
  for (int i = 0; i < 5000; ++i) {
    input += line;
    want += answer;
  }
  want += test::kBannerText;
  Result r = run_tool_on(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == want) << "output differs (" << r.out.size() << " bytes, want " << want.size()
                             << ")";
}

// The command line: options, usage errors, file operands, batch and JSON
// output. In `args`, `out` and `err`, "@0", "@1", ... stand for the paths of
// temporary files holding `files[0]`, `files[1]`, ...
struct CommandLineCase {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> files;
  std::string input;  // standard input
  std::string out, err;
  int status;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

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

std::vector<CommandLineCase> command_line_cases() {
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

class EndToEndCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(EndToEndCommandLine, OutputAndStatus) {
  const CommandLineCase& k = GetParam();
  std::vector<std::unique_ptr<TempFile>> files;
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
  Result r = run_tool_on(k.input, Out::file, args);
  EXPECT_EQ(r.status, k.status);
  EXPECT_EQ(r.out, expand(k.out));
  EXPECT_EQ(r.err, expand(k.err));
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEndCommandLine, testing::ValuesIn(command_line_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(EndToEndCommandLine, HelpSummarisesOptionsFormatsAndExitStatus) {
  for (std::string option : {"--help", "-h", "--he"}) {
    Result r = run_tool_on("", Out::file, {option});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.err, "") << option;
    EXPECT_TRUE(r.out.starts_with("Usage: tfo-decide [OPTION]... [FILE]...\n")) << r.out;
    for (const char* part :
         {"--batch", "--json", "--no-edit", "--help", "--version",
          "TYPE NUMBER             TYPE NUMBER\n", "TYPE ACS SCS MACS OM\n", "Exit status:"}) {
      EXPECT_NE(r.out.find(part), std::string::npos) << option << ": " << part;
    }
  }
}

TEST(EndToEndStreams, MergedTranscriptKeepsOrderOfEvents) {
  Result r = run_tool_on("bad\n;\nGSM_FR 1 FOO 1\nGSM_FR 1 GSM_FR 1\n", Out::merged);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, test::kHelpText + test::kPromptText + test::kNotSupported + test::kPromptText +
                       ";\nGSM_FR 1 FOO 1\n" + "\a\aERROR: unknown distant codec type\n" +
                       test::kPromptText + "GSM_FR 1 GSM_FR 1\n" + test::kCaseStart +
                       "Immediate TFO\n\n" + test::kPromptText + test::kBannerText);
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
  std::string comments;
  for (int i = 0; i < 4096; ++i) comments += ";\n";
  // Write until the tool stops reading (it has ended) or 20 seconds pass.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline &&
         ::write(to_tool[1], comments.data(), comments.size()) > 0) {
  }
  ::close(to_tool[1]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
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
  EXPECT_EQ(r.out, test::kHelpText + test::kPromptText + test::kBannerText);
  EXPECT_EQ(r.err, "ERROR: cannot read standard input\n");
}

TEST(EndToEndStreams, UnreadableInputAndFullDiskReportBothInOrder) {
  Result r = run_tool("/", Out::dev_full);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: cannot read standard input\nERROR: cannot write standard output\n");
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
      pollfd p{from_tool[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(from_tool[0], buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
    return count() >= times;
  };
  auto send = [&](const std::string& line) {
    ASSERT_EQ(::write(to_tool[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  };
  EXPECT_TRUE(wait_for(test::kPromptText, 1));
  send("GSM_FR 1 GSM_FR 1\n");
  EXPECT_TRUE(wait_for(test::kPromptText, 2));
  EXPECT_NE(seen.find("==> Immediate TFO\n\n"), std::string::npos);
  send("FR_AMR 12 HR_AMR 10\n");
  EXPECT_TRUE(wait_for(test::kPromptText, 3));
  EXPECT_NE(seen.find("FR-HR Matching"), std::string::npos);
  send("e\n");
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
