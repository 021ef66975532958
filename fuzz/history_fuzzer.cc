// SPDX-License-Identifier: MIT
// libFuzzer target: the line editor's history file of any bytes and size.
// The editor is started on a pseudo-terminal (src/console/line_editor.h),
// with $XDG_STATE_HOME in a folder of this process's own holding the fuzzed
// file; one line is typed, read through the editor, and the editor stopped.
//
// Invariants: nothing crashes and memory stays bounded (run.sh gives this
// target a malloc limit); the line typed is the line read; a file the
// editor refuses (over 1 MiB, a NUL byte, a line over 1024 bytes) is left
// byte for byte as it was; a file it loads holds afterwards its entries (its
// lines that are not empty) and the new line, when that one is kept (not
// blank, not the newest entry again), as one more entry, and nothing else:
// cut to the newest 1000 entries when there are more. A file written to
// (a line kept, or cut) has mode 0600 afterwards, whatever it had; any other
// keeps its mode. No memory leaks: the terminal library keeps a few bytes
// for good each time an editor starts, so that libFuzzer, finding more
// allocations than frees, would look for leaks after every input, which took
// most of the time; run.sh turns its search off for this target, and the
// target looks for leaks itself after every 256th input.
//
// The first two bytes repeat the rest to make large files; the third byte
// chooses the line typed, whether there is a file at all and its mode.
#include <fcntl.h>
#include <poll.h>
#include <sanitizer/lsan_interface.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_editor.h"
#include "engine/line_input.h"
#include "engine/sink.h"
#include "fuzz_common.h"

namespace tfo::fuzz {
namespace {

constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxEntry = 1024;
constexpr std::size_t kEntries = 1000;

std::string folder() { return temp_dir() + "/state/tfo-decide"; }
std::string history_path() { return folder() + "/history"; }

// Views into `bytes`: a file of a MiB may hold half a million entries.
std::vector<std::string_view> entries_of(std::string_view bytes) {
  std::vector<std::string_view> entries;
  for (std::string_view line : split_lines(bytes)) {
    if (!line.empty()) entries.push_back(line);
  }
  return entries;
}

bool loads(std::string_view bytes) {
  if (bytes.size() > kMaxBytes || bytes.find('\0') != std::string_view::npos) return false;
  for (std::string_view line : split_lines(bytes)) {
    if (line.size() > kMaxEntry) return false;
  }
  return true;
}

bool printable(std::string_view text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return !text.empty();
}

// A pseudo-terminal: the side the tool reads and writes, and the keyboard.
// One for the whole run, emptied before each input.
struct Terminal {
  int master = -1;
  int slave = -1;
  Terminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    require(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0, "a pty");
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    require(slave >= 0, "the pty's terminal");
  }
  ~Terminal() {
    ::close(slave);
    ::close(master);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Drops what the editor echoed and anything not read yet.
  void empty() const {
    char buffer[4096];
    pollfd ready{master, POLLIN, 0};
    while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0 &&
           ::read(master, buffer, sizeof buffer) > 0) {
    }
    require(::tcflush(slave, TCIOFLUSH) == 0, "the pty emptied");
  }
};

}  // namespace
}  // namespace tfo::fuzz

// The terminal library keeps a copy of a capability for good (_nc_trim_sgr0):
// not the tool's memory.
extern "C" const char* __lsan_default_suppressions() { return "leak:libtinfo.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace tfo::fuzz;
  std::filesystem::create_directories(folder());
  ::setenv("XDG_STATE_HOME", (temp_dir() + "/state").c_str(), 1);
  ::setenv("TERM", "vt100", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo;
  using namespace tfo::fuzz;
  if (size < 3) return -1;
  std::size_t repeat = 1 + (data[0] | data[1] << 8);
  std::uint8_t choice = data[2];
  std::string_view body(reinterpret_cast<const char*>(data) + 3, size - 3);
  if (body.empty()) repeat = 1;
  std::string file;
  while (repeat-- > 0 && file.size() <= kMaxBytes + 1) file.append(body);
  bool exists = (choice & 4) == 0;
  mode_t mode = (choice & 8) != 0 ? 0644 : 0600;
  if (exists) {
    write_file(history_path(), file);
    require(::chmod(history_path().c_str(), mode) == 0, "the history file's mode");
  } else {
    ::unlink(history_path().c_str());
    file.clear();
  }
  std::vector<std::string_view> before = entries_of(file);
  std::string typed;
  switch (choice % 4) {
    case 0:
      typed = "FR_AMR 1 HR_AMR 2";
      break;
    case 1:
      // The newest entry again: not entered twice in a row.
      // Typed lines stay short: libedit's own line buffer is no concern here.
      if (before.empty() || !printable(before.back()) || before.back().size() > 200) return -1;
      typed = before.back();
      break;
    case 2:
      typed = "   ";
      break;
    default:
      typed = "UMTS_AMR 1 UMTS_AMR_2 x-x-x-x- xxxxxxxx 4 y";
      break;
  }

  static auto in = std::make_unique<LineInput>();
  static auto sink = std::make_unique<Sink>();
  std::string out, err;
  bind_memory(*in, "");
  bind_strings(*sink, &out, &err);
  std::string got;
  {
    static const Terminal terminal;
    terminal.empty();
    write_fd(terminal.master, typed + "\r");
    LineEditor* editor =
        start_line_editor(*in, *sink, terminal.slave, terminal.slave, terminal.slave);
    require(editor != nullptr, "an editor on a pseudo-terminal", err);
    char buffer[4096];
    while (got.empty() || got.back() != '\n') {
      long n = in->read_more(in->read_context, buffer, sizeof buffer);
      require(n > 0, "the typed line is read", got);
      got.append(buffer, static_cast<std::size_t>(n));
    }
    stop_line_editor(editor);
  }
  require(got == typed + "\n", "the line typed is the line read", got);
  static unsigned inputs = 0;
  require(++inputs % 256 != 0 || __lsan_do_recoverable_leak_check() == 0,
          "no memory leaks (see the leak report above)");

  std::string after =
      exists || std::filesystem::exists(history_path()) ? read_file(history_path()) : std::string();
  struct stat st {};
  mode_t mode_after = ::stat(history_path().c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  if (!loads(file)) {
    require(after == file, "a refused history file is left as it was");
    require(mode_after == mode, "a refused history file keeps its mode");
    return 0;
  }
  std::vector<std::string_view> want = before;
  bool kept = typed.find_first_not_of(" \t\r\v\f") != std::string::npos &&
              (before.empty() || before.back() != typed);
  if (kept) want.push_back(typed);
  bool written = want.size() > before.size() || want.size() > kEntries;
  if (want.size() > kEntries) want.erase(want.begin(), want.end() - kEntries);
  if (written) {
    require(mode_after == 0600, "a history file written to has mode 0600");
  } else if (exists) {
    require(mode_after == mode, "a history file not written to keeps its mode");
  }
  std::vector<std::string_view> have = entries_of(after);
  require(have == want, "the history file holds what was loaded and the new line",
          after.substr(after.size() > 200 ? after.size() - 200 : 0));
  return 0;
}
