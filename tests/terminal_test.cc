// SPDX-License-Identifier: MIT
// The real binary on a pseudo-terminal: keys typed as a person types them,
// the screen read back, the history file looked at between runs. Each run has
// a private HOME and XDG_STATE_HOME; every wait has a deadline, so a tool
// that hangs fails its test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "expected_texts.h"

extern char** environ;

namespace tfo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kDeadline{20};
constexpr std::string_view kPrompt = "Your input, please; (e=exit h=help ;=comment):";

// Keys as a terminal sends them.
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kLeft = "\x1b[D";
constexpr std::string_view kRight = "\x1b[C";
constexpr std::string_view kCtrlA = "\x01";
constexpr std::string_view kCtrlE = "\x05";
constexpr std::string_view kCtrlR = "\x12";
constexpr std::string_view kCtrlD = "\x04";

// Cases with verdicts of their own.
constexpr std::string_view kSame = "GSM_EFR 1 GSM_EFR 1";      // ==> Immediate TFO
constexpr std::string_view kDifferent = "GSM_FR 1 GSM_EFR 1";  // ==> TFO is not possible
constexpr std::string_view kSameVerdict = "==> Immediate TFO\r\n";
constexpr std::string_view kDifferentVerdict = "==> TFO is not possible\r\n";

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size()))
    ++n;
  return n;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A folder of its own for one test, removed at the end.
struct TempDir {
  fs::path path;
  TempDir() {
    char name[] = "/tmp/tfo-terminal-XXXXXX";
    path = ::mkdtemp(name);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// The environment of a run: the test's own, less the variables that steer
// the history and the terminal, plus the ones given (an empty value removes).
std::vector<std::string> environment(const std::map<std::string, std::string>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry = *e;
    std::string name(entry.substr(0, entry.find('=')));
    if (name == "HOME" || name == "XDG_STATE_HOME" || name == "TERM" || name == "EDITRC" ||
        name == "NO_COLOR" || name == "LANG" || name.starts_with("LC_"))
      continue;
    env.emplace_back(entry);
  }
  for (const auto& [name, value] : set) {
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  return env;
}

// The tool on a pseudo-terminal (standard input and output, and standard
// error unless it is kept apart in a pipe).
class Terminal {
 public:
  Terminal(std::vector<std::string> args, const std::map<std::string, std::string>& env,
           bool echo = true) {
    std::vector<std::string> argv_text = {TFO_DECIDE_PATH};
    for (std::string& a : args) argv_text.push_back(std::move(a));
    std::vector<std::string> env_text = environment(env);
    std::vector<char*> argv, envp;
    for (std::string& a : argv_text) argv.push_back(a.data());
    for (std::string& e : env_text) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int err_pipe[2];
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) return;
    termios mode{};
    cfmakeraw(&mode);
    // A terminal as a shell leaves it: lines edited by the system, echoed.
    mode.c_iflag = ICRNL | IXON;
    mode.c_oflag = OPOST | ONLCR;
    mode.c_cflag = CS8 | CREAD;
    mode.c_lflag = ISIG | ICANON | IEXTEN | (echo ? ECHO | ECHOE | ECHOK | ECHOCTL : 0);
    mode.c_cc[VINTR] = 3;
    mode.c_cc[VEOF] = 4;
    mode.c_cc[VERASE] = 0x7f;
    mode.c_cc[VKILL] = 0x15;
    mode.c_cc[VMIN] = 1;
    cfsetispeed(&mode, B38400);
    cfsetospeed(&mode, B38400);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, &mode, &size);
    if (pid_ == 0) {
      ::dup2(err_pipe[1], 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(err_pipe[1]);
    err_ = err_pipe[0];
  }

  ~Terminal() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (err_ >= 0) ::close(err_);
  }

  bool started() const { return pid_ > 0 && master_ >= 0 && err_ >= 0; }

  // Reads what comes until `done` holds; false when the deadline passes or
  // the tool closes the terminal first.
  bool wait_for(const std::function<bool()>& done) {
    auto deadline = Clock::now() + kDeadline;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      if (!drain(20) && screen_closed_ && !done()) return false;
    }
    return true;
  }

  // Waits for the n-th prompt.
  bool wait_for_prompt(std::size_t n) {
    return wait_for([&] { return count(screen, kPrompt) >= n; });
  }

  // Waits until a line editor has the terminal (no longer reading whole
  // lines), so that keys reach it and not the system's line editing.
  bool wait_for_editor() {
    return wait_for([&] {
      termios mode{};
      return ::tcgetattr(master_, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
    });
  }

  void type(std::string_view keys) {
    while (!keys.empty()) {
      ssize_t n = ::write(master_, keys.data(), keys.size());
      if (n <= 0) return;
      keys.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // At the n-th prompt, once the editor listens, types the keys.
  bool type_at_prompt(std::size_t n, std::string_view keys) {
    if (!wait_for_prompt(n) || !wait_for_editor()) return false;
    type(keys);
    return true;
  }

  // Waits for the tool to end and returns its exit status (-1 after the deadline).
  int wait_for_exit() {
    auto deadline = Clock::now() + kDeadline;
    for (;;) {
      drain(20);
      int status = 0;
      pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exited_ = true;
        while (drain(0)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (Clock::now() > deadline) return -1;
    }
  }

  std::string screen;  ///< everything the tool wrote to the terminal
  std::string err;     ///< its standard error

 private:
  // Takes what is waiting, waiting up to `ms` for something. True if a byte came.
  bool drain(int ms) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (::poll(fds, 2, ms) <= 0) return false;
    bool got = false;
    char buffer[4096];
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) {
        screen.append(buffer, static_cast<std::size_t>(n));
        got = true;
      } else {
        screen_closed_ = true;  // EIO once the tool's side is closed
      }
    }
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      ssize_t n = ::read(err_, buffer, sizeof buffer);
      if (n > 0) {
        err.append(buffer, static_cast<std::size_t>(n));
        got = true;
      }
    }
    return got;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int err_ = -1;
  bool exited_ = false;
  bool screen_closed_ = false;
};

// A home of its own and a state folder (which the tool does not make), the
// history's folder to be made in it.
struct Home {
  TempDir dir;
  fs::path home = dir.path / "home";
  fs::path state = dir.path / "state";
  fs::path folder = state / "tfo-decide";
  fs::path history = folder / "history";
  Home() {
    fs::create_directories(home);
    fs::create_directories(state);
  }
  std::map<std::string, std::string> env() const {
    return {{"HOME", home.string()}, {"XDG_STATE_HOME", state.string()}, {"TERM", "xterm"}};
  }
};

bool editing_built() { return TFO_LINE_EDITING_BUILT != 0; }

#define REQUIRE_EDITING()                           \
  do {                                              \
    if (!editing_built()) {                         \
      GTEST_SKIP() << "built without line editing"; \
    }                                               \
  } while (false)

// One session: each string is typed at the next prompt; then "e". Returns the
// exit status.
int session(Terminal& t, const std::vector<std::string>& lines) {
  std::size_t prompt = 1;
  for (const std::string& keys : lines) {
    EXPECT_TRUE(t.type_at_prompt(prompt++, keys)) << "no prompt for " << keys << ":\n" << t.screen;
  }
  EXPECT_TRUE(t.type_at_prompt(prompt, "e\r")) << t.screen;
  return t.wait_for_exit();
}

TEST(Terminal, LineRecalledWithUpIsDecidedAgain) {
  REQUIRE_EDITING();
  Home h;
  Terminal t({}, h.env());
  ASSERT_TRUE(t.started());
  EXPECT_EQ(session(t, {std::string(kSame) + "\r", std::string(kUp) + "\r"}), 0);
  EXPECT_EQ(count(t.screen, "==> "), 2u) << t.screen;
  EXPECT_EQ(count(t.screen, kSameVerdict), 2u) << t.screen;
  // The line fetched again is not kept twice.
  EXPECT_EQ(read_file(h.history), std::string(kSame) + "\ne\n");
  EXPECT_EQ(t.err, "");
}

// Keys that edit a line or fetch one from the history, and the verdict of
// the line they make. Each line alone would be rejected or decided otherwise.
struct EditCase {
  const char* name;
  std::string history;  // the history file before the run
  std::string keys;
  std::string_view verdict;
};

TEST(Terminal, EditingKeysMakeTheLineThatIsDecided) {
  REQUIRE_EDITING();
  const std::string both = std::string(kSame) + "\n" + std::string(kDifferent) + "\n";
  const std::string left3 = std::string(kLeft) + std::string(kLeft) + std::string(kLeft);
  const std::vector<EditCase> cases = {
      {"left arrow to a typo", "", "GSM_EFR 1 GSM_EFR1" + std::string(kLeft) + " \r", kSameVerdict},
      {"left then right arrow", "", "GSM_EFR 1 GSM_EF 1" + left3 + std::string(kRight) + "R\r",
       kSameVerdict},
      {"ctrl-a to the start", "", "1 GSM_EFR 1" + std::string(kCtrlA) + "GSM_EFR \r", kSameVerdict},
      {"ctrl-e to the end", "",
       "GSM_EFR 1 GSM_EFR" + std::string(kCtrlA) + std::string(kCtrlE) + " 1\r", kSameVerdict},
      {"up fetches the newest entry", both, std::string(kUp) + "\r", kDifferentVerdict},
      {"up twice fetches the one before", both, std::string(kUp) + std::string(kUp) + "\r",
       kSameVerdict},
      {"down goes back to the newer", both,
       std::string(kUp) + std::string(kUp) + std::string(kDown) + "\r", kDifferentVerdict},
      {"up as a keypad sends it", both, "\x1bOA\r", kDifferentVerdict},
      {"ctrl-r searches back", both, std::string(kCtrlR) + "EFR 1 G\r", kSameVerdict},
      {"ctrl-d deletes under the cursor", "",
       "GSM_EFR 1 GSM_EFRX 1" + left3 + std::string(kCtrlD) + "\r", kSameVerdict},
      {"ctrl-d at the end of a line goes on", "",
       "GSM_EFR 1 GSM_EFR " + std::string(kCtrlD) + "1\r", kSameVerdict},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Home h;
    if (!c.history.empty()) {
      fs::create_directories(h.folder);
      write_file(h.history, c.history);
    }
    Terminal t({}, h.env());
    ASSERT_TRUE(t.started());
    EXPECT_EQ(session(t, {c.keys}), 0);
    EXPECT_EQ(count(t.screen, "==> "), 1u) << t.screen;
    EXPECT_EQ(count(t.screen, c.verdict), 1u) << t.screen;
    EXPECT_EQ(t.err, "");
  }
}

TEST(Terminal, HistorySurvivesARestart) {
  REQUIRE_EDITING();
  Home h;
  {
    Terminal t({}, h.env());
    ASSERT_TRUE(t.started());
    EXPECT_EQ(session(t, {std::string(kDifferent) + "\r"}), 0);
    EXPECT_EQ(count(t.screen, kDifferentVerdict), 1u) << t.screen;
  }
  EXPECT_EQ(read_file(h.history), std::string(kDifferent) + "\ne\n");
  Terminal t({}, h.env());
  ASSERT_TRUE(t.started());
  // The newest entry is "e"; the case is the one before it.
  EXPECT_EQ(session(t, {std::string(kUp) + std::string(kUp) + "\r"}), 0);
  EXPECT_EQ(count(t.screen, "==> "), 1u) << t.screen;
  EXPECT_EQ(count(t.screen, kDifferentVerdict), 1u) << t.screen;
  EXPECT_EQ(t.err, "");
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

// The history is the user's alone, as a shell's: a new file 0600 in a new
// folder 0700; an existing file with more rights narrowed to 0600 when a line
// is added to it; the state folder that holds them left as it was.
TEST(Terminal, HistoryFileIsTheUsersAlone) {
  REQUIRE_EDITING();
  struct Case {
    const char* name;
    const char* history;  // nullptr: no folder, no file before the run
    mode_t file_mode;
    mode_t folder_mode;
  };
  const std::vector<Case> cases = {
      {"no history yet", nullptr, 0, 0},
      {"a history file readable by all", "e 1\n", 0644, 0755},
      {"a history file open to all", "e 1\n", 0777, 0755},
      {"a history file of the user alone", "e 1\n", 0600, 0700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Home h;
    fs::permissions(h.state, fs::perms(0755));
    if (c.history != nullptr) {
      fs::create_directories(h.folder);
      write_file(h.history, c.history);
      fs::permissions(h.folder, fs::perms(c.folder_mode));
      fs::permissions(h.history, fs::perms(c.file_mode));
    }
    Terminal t({}, h.env());
    ASSERT_TRUE(t.started());
    EXPECT_EQ(session(t, {std::string(kSame) + "\r"}), 0);
    EXPECT_EQ(read_file(h.history),
              std::string(c.history != nullptr ? c.history : "") + std::string(kSame) + "\ne\n");
    EXPECT_EQ(mode_of(h.history), S_IFREG | 0600);
    EXPECT_EQ(mode_of(h.folder), S_IFDIR | (c.history != nullptr ? c.folder_mode : 0700));
    EXPECT_EQ(mode_of(h.state), S_IFDIR | 0755);
    EXPECT_EQ(t.err, "");
  }
}

// The home is never made: when it is missing, nothing is made and the tool
// says so once.
TEST(Terminal, HistoryFolderIsMadeOnlyInAnExistingHome) {
  REQUIRE_EDITING();
  struct Case {
    const char* name;
    const char* home;     // below the test's folder
    const char* state;    // below the test's folder; nullptr: XDG_STATE_HOME unset
    const char* base;     // the folder that must exist
    const char* missing;  // the first folder the tool cannot make
  };
  const std::vector<Case> cases = {
      {"HOME missing", "no-home", nullptr, "no-home", "no-home/.local"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directories(dir.path / "home");
    std::map<std::string, std::string> env = {
        {"HOME", (dir.path / c.home).string()}, {"XDG_STATE_HOME", ""}, {"TERM", "xterm"}};
    if (c.state != nullptr) env["XDG_STATE_HOME"] = (dir.path / c.state).string();
    Terminal t({}, env);
    ASSERT_TRUE(t.started());
    EXPECT_EQ(session(t, {std::string(kSame) + "\r", std::string(kUp) + "\r"}), 0);
    EXPECT_EQ(count(t.screen, kSameVerdict), 2u) << t.screen;
    EXPECT_EQ(t.err, "tfo-decide: warning: cannot create " + (dir.path / c.missing).string() +
                         ": no folder " + (dir.path / c.base).string() + "; history not saved\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path)) {
      left.push_back(fs::relative(entry.path(), dir.path).string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"home"});
  }
}

// An XDG_STATE_HOME that is set is made when missing, with the folders above
// it that are missing too, each the user's alone (mode 0700), as the XDG base
// directories prescribe; where it cannot be made, the tool says why once.
TEST(Terminal, MissingXdgStateHomeIsMade) {
  REQUIRE_EDITING();
  struct Case {
    const char* name;
    const char* state;              // below the test's folder
    std::vector<const char*> made;  // the folders made, below the test's folder
    const char* refused;            // what the warning says cannot be done; "": no warning
    const char* path;               // the path it names, below the test's folder
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing", "state", {"state", "state/tfo-decide"}, "", "", ""},
      {"missing with the folder above it", "a/b", {"a", "a/b", "a/b/tfo-decide"}, "", "", ""},
      {"below a file",
       "file/state",
       {},
       "cannot read history file",
       "file/state/tfo-decide/history",
       "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directories(dir.path / "home");
    write_file(dir.path / "file", "");
    std::map<std::string, std::string> env = {{"HOME", (dir.path / "home").string()},
                                              {"XDG_STATE_HOME", (dir.path / c.state).string()},
                                              {"TERM", "xterm"}};
    Terminal t({}, env);
    ASSERT_TRUE(t.started());
    EXPECT_EQ(session(t, {std::string(kSame) + "\r", std::string(kUp) + "\r"}), 0);
    EXPECT_EQ(count(t.screen, kSameVerdict), 2u) << t.screen;
    if (*c.refused != '\0') {
      EXPECT_EQ(t.err, "tfo-decide: warning: " + std::string(c.refused) + " " +
                           (dir.path / c.path).string() + ": " + c.reason +
                           "; history not saved\n");
      continue;
    }
    EXPECT_EQ(t.err, "");
    for (const char* folder : c.made) {
      EXPECT_EQ(mode_of(dir.path / folder), S_IFDIR | 0700) << folder;
    }
    fs::path history = dir.path / c.state / "tfo-decide/history";
    EXPECT_EQ(read_file(history), std::string(kSame) + "\ne\n");
    EXPECT_EQ(mode_of(history), S_IFREG | 0600);
  }
}

// Below an existing home, .local/state is made when missing, each folder the
// user's alone, as the XDG base directories prescribe.
TEST(Terminal, HistoryDefaultsToTheHomeFolder) {
  REQUIRE_EDITING();
  Home h;
  auto env = h.env();
  env["XDG_STATE_HOME"] = "relative/state";  // not absolute: not used
  Terminal t({}, env);
  ASSERT_TRUE(t.started());
  EXPECT_EQ(session(t, {std::string(kSame) + "\r"}), 0);
  EXPECT_EQ(read_file(h.home / ".local/state/tfo-decide/history"), std::string(kSame) + "\ne\n");
  for (const char* folder : {".local", ".local/state", ".local/state/tfo-decide"}) {
    EXPECT_EQ(mode_of(h.home / folder), S_IFDIR | 0700) << folder;
  }
  EXPECT_EQ(mode_of(h.home / ".local/state/tfo-decide/history"), S_IFREG | 0600);
  EXPECT_EQ(t.err, "");
}

TEST(Terminal, HistoryKeepsTheNewestThousandEntries) {
  REQUIRE_EDITING();
  Home h;
  fs::create_directories(h.folder);
  // "e" with more words also ends the dialogue.
  std::string old;
  for (int i = 1; i <= 1500; ++i) old += "e " + std::to_string(i) + "\n";
  write_file(h.history, old);
  Terminal t({}, h.env());
  ASSERT_TRUE(t.started());
  EXPECT_TRUE(t.type_at_prompt(1, std::string(kSame) + "\r")) << t.screen;
  // Up, Up: past the case to the newest of the 1500.
  EXPECT_TRUE(t.type_at_prompt(2, std::string(kUp) + std::string(kUp) + "\r")) << t.screen;
  EXPECT_EQ(t.wait_for_exit(), 0);
  EXPECT_EQ(count(t.screen, kSameVerdict), 1u) << t.screen;
  EXPECT_EQ(count(t.screen, kPrompt), 2u) << t.screen;
  // 1500 entries, the case and the newest again: the last 1000 stay.
  std::string kept;
  for (int i = 503; i <= 1500; ++i) kept += "e " + std::to_string(i) + "\n";
  kept += std::string(kSame) + "\ne 1500\n";
  std::string history = read_file(h.history);
  // Rewritten, the file is the user's alone.
  EXPECT_EQ(mode_of(h.history), S_IFREG | 0600);
  EXPECT_TRUE(history == kept) << count(history, "\n") << " lines, from "
                               << history.substr(0, history.find('\n')) << " to "
                               << history.substr(history.rfind('\n', history.size() - 2));
  EXPECT_EQ(t.err, "");
}

// A history file whose last line lacks its line feed (cut short, or written
// by hand): the new entry goes on a line of its own, not glued to it.
TEST(Terminal, HistoryAppendsAfterALastLineWithoutLineFeed) {
  REQUIRE_EDITING();
  Home h;
  fs::create_directories(h.folder);
  write_file(h.history, "e 1\nno line feed at the end");
  Terminal t({}, h.env());
  ASSERT_TRUE(t.started());
  EXPECT_TRUE(t.type_at_prompt(1, std::string(kSame) + "\r")) << t.screen;
  EXPECT_TRUE(t.type_at_prompt(2, "e\r")) << t.screen;
  EXPECT_EQ(t.wait_for_exit(), 0);
  EXPECT_EQ(read_file(h.history), "e 1\nno line feed at the end\n" + std::string(kSame) + "\ne\n");
  EXPECT_EQ(t.err, "");
}

// What may stand in the way of the history file, and whether the tool says so.
struct Trouble {
  const char* name;
  std::function<void(Home&, std::map<std::string, std::string>&)> set_up;
  bool warns;
  bool refused = true;  // the history file is neither read nor written
};

// What lies at a path, to see that the tool left it alone.
std::string snapshot(const fs::path& p) {
  std::error_code e;
  fs::file_status s = fs::symlink_status(p, e);
  std::string what = std::to_string(static_cast<int>(s.type()));
  if (s.type() == fs::file_type::symlink) what += fs::read_symlink(p, e).string();
  if (s.type() == fs::file_type::regular) what += read_file(p);
  return what;
}

TEST(Terminal, TroubleWithTheHistoryCostsAtMostOneWarning) {
  REQUIRE_EDITING();
  const std::vector<Trouble> cases = {
      {"history path is a folder",
       [](Home& h, auto&) { fs::create_directories(h.history / "inside"); }, true},
      {"history file larger than 1 MiB",
       [](Home& h, auto&) {
         fs::create_directories(h.folder);
         write_file(h.history, std::string(1100000, '\n'));
       },
       true},
      {"history file with a NUL byte",
       [](Home& h, auto&) {
         fs::create_directories(h.folder);
         write_file(h.history, std::string("GSM_EFR 1\0 GSM_EFR 1\n", 21));
       },
       true},
      {"history file with an overlong line",
       [](Home& h, auto&) {
         fs::create_directories(h.folder);
         write_file(h.history, std::string(5000, 'x') + "\n");
       },
       true},
      {"history file is a symbolic link",
       [](Home& h, auto&) {
         fs::create_directories(h.folder);
         write_file(h.dir.path / "elsewhere", "; kept\n");
         fs::create_symlink(h.dir.path / "elsewhere", h.history);
       },
       true},
      {"history folder is a file",
       [](Home& h, auto&) {
         fs::create_directories(h.state);
         write_file(h.folder, "");
       },
       true},
      {"no HOME and no XDG_STATE_HOME",
       [](Home&, auto& env) {
         env["HOME"] = "";
         env["XDG_STATE_HOME"] = "";
       },
       true},
      {"home is a file",
       [](Home& h, auto& env) {
         write_file(h.dir.path / "file", "");
         env["HOME"] = (h.dir.path / "file").string();
         env["XDG_STATE_HOME"] = "";
       },
       true},
      {"unknown terminal type", [](Home&, auto& env) { env["TERM"] = "no-such-terminal"; }, true,
       false},
      {"no terminal type", [](Home&, auto& env) { env["TERM"] = ""; }, false, false},
      {"two troubles at once",
       [](Home& h, auto& env) {
         env["TERM"] = "no-such-terminal";
         fs::create_directories(h.history);
       },
       true},
  };
  for (const Trouble& c : cases) {
    SCOPED_TRACE(c.name);
    Home h;
    auto env = h.env();
    c.set_up(h, env);
    std::string before = snapshot(h.history);
    std::string elsewhere = snapshot(h.dir.path / "elsewhere");
    Terminal t({}, env);
    ASSERT_TRUE(t.started());
    // The session's own history still works.
    EXPECT_EQ(session(t, {std::string(kSame) + "\r", std::string(kUp) + "\r"}), 0);
    EXPECT_EQ(count(t.screen, kSameVerdict), 2u) << t.screen;
    if (c.warns) {
      EXPECT_EQ(count(t.err, "\n"), 1u) << t.err;
      EXPECT_TRUE(t.err.starts_with("tfo-decide: warning: ")) << t.err;
    } else {
      EXPECT_EQ(t.err, "");
    }
    // A history file the tool would not use is left as it was.
    if (c.refused) {
      EXPECT_TRUE(snapshot(h.history) == before) << "the history file was changed";
    } else {
      EXPECT_EQ(read_file(h.history), std::string(kSame) + "\ne\n");
    }
    EXPECT_TRUE(snapshot(h.dir.path / "elsewhere") == elsewhere) << "a file elsewhere was changed";
  }
}

// Ctrl-D at the prompt ends the input: the exit banner follows the prompt at
// once, with no "^D" echoed before it, with the line editor and without.
TEST(Terminal, CtrlDEndsTheDialogueWithTheBannerAlone) {
  std::string want = test::kPromptText + test::kBannerText;
  for (std::size_t at = 0; (at = want.find('\n', at)) != std::string::npos; at += 2) {
    want.insert(at, "\r");
  }
  for (bool edit : {true, false}) {
    if (edit && !editing_built()) continue;
    SCOPED_TRACE(edit ? "line editor" : "--no-edit");
    Home h;
    Terminal t(edit ? std::vector<std::string>{} : std::vector<std::string>{"--no-edit"}, h.env());
    ASSERT_TRUE(t.started());
    if (edit) {
      EXPECT_TRUE(t.type_at_prompt(1, kCtrlD)) << t.screen;
    } else {
      ASSERT_TRUE(t.wait_for_prompt(1)) << t.screen;
      t.type(kCtrlD);
    }
    EXPECT_EQ(t.wait_for_exit(), 0);
    EXPECT_TRUE(t.screen.ends_with(want)) << t.screen;
    EXPECT_EQ(t.err, "");
  }
}

TEST(Terminal, NoEditReadsTheKeysAsBytes) {
  Home h;
  // Without the terminal's echo, all on the screen is the tool's own.
  Terminal t({"--no-edit"}, h.env(), /*echo=*/false);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.wait_for_prompt(1)) << t.screen;
  // The comment is echoed as read: the escape sequence arrives as bytes. The
  // system keeps whole lines until they are read, so both go at once.
  t.type("; abc" + std::string(kLeft) + "x\re\r");
  EXPECT_EQ(t.wait_for_exit(), 0);
  EXPECT_NE(t.screen.find("; abc\x1b[Dx\r\n"), std::string::npos) << t.screen;
  EXPECT_EQ(t.screen.find("abxc"), std::string::npos) << t.screen;
  EXPECT_FALSE(fs::exists(h.folder));
  EXPECT_EQ(t.err, "");
}

TEST(Terminal, EditedCommentIsEchoedAsEdited) {
  REQUIRE_EDITING();
  Home h;
  Terminal t({}, h.env());
  ASSERT_TRUE(t.started());
  EXPECT_TRUE(t.type_at_prompt(1, "; abc" + std::string(kLeft) + "x\r")) << t.screen;
  // No prompt follows a comment; the line in the history shows it was read.
  EXPECT_TRUE(t.wait_for([&] { return read_file(h.history) == "; abxc\n"; })) << t.screen;
  EXPECT_TRUE(t.wait_for_editor());
  t.type("e\r");
  EXPECT_EQ(t.wait_for_exit(), 0);
  EXPECT_NE(t.screen.find("; abxc\r\n"), std::string::npos) << t.screen;
  EXPECT_EQ(read_file(h.history), "; abxc\ne\n");
}

// On a terminal the matrix is coloured unless NO_COLOR has a value or
// --color says otherwise; --color=always wins over NO_COLOR.
TEST(Terminal, MatrixColouredOnATerminalUnlessTurnedOff) {
  struct ColourCase {
    std::vector<std::string> args;
    std::string no_color;  // "" leaves NO_COLOR unset
    bool coloured;
  };
  const std::vector<ColourCase> kCases = {
      {{}, "", true},
      {{}, "1", false},
      {{"--color=never"}, "", false},
      {{"--color=auto"}, "yes", false},
      {{"--color=always"}, "1", true},
      {{"--color"}, "1", true},
  };
  const std::string kColouredCell = "0 \x1b[1;32mI\x1b[0m\r\n";
  for (const ColourCase& k : kCases) {
    std::vector<std::string> args = k.args;
    for (const char* a : {"--matrix", "GSM_FR", "GSM_FR"}) args.emplace_back(a);
    SCOPED_TRACE(args.front() + " NO_COLOR=" + k.no_color);
    Terminal t(args, {{"NO_COLOR", k.no_color}});
    ASSERT_TRUE(t.started());
    EXPECT_EQ(t.wait_for_exit(), 0);
    EXPECT_EQ(t.screen.find(kColouredCell) != std::string::npos, k.coloured) << t.screen;
    EXPECT_EQ(t.screen.find("0 I\r\n") != std::string::npos, !k.coloured) << t.screen;
    EXPECT_EQ(t.err, "");
  }
}

}  // namespace
}  // namespace tfo
