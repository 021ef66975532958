// SPDX-License-Identifier: MIT
// libFuzzer target: any command line. The input is cut at NUL bytes into
// words; with two or more pieces the last one is standard input, the others
// the arguments. Every run must end with status 0, 1 or 2; after a usage
// error (status 2 and the usage hint), standard output stays empty and
// standard error holds exactly one message, which names an option or operand
// of the command line, and the usage hint. Status 2 without the hint is other
// trouble: an operand that names no readable file.
//
// The program runs in a folder of its own holding a few files (cases, sides,
// bad sides, an empty file, a folder), and every "/" of a word becomes "_",
// so that an operand names one of those or nothing: no device that never
// ends, nothing outside the folder. A command line that may write a file
// (--write-sides, or any abbreviation of it) has the folder made afresh
// after it, so that every run finds the same files.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_common.h"
#include "tfo/text.h"

namespace tfo::fuzz {
namespace {

constexpr std::string_view kUsageHint = "\nTry 'tfo-decide --help'.\n";

constexpr std::string_view kLongOptions[] = {
    "--batch", "--help",    "--json",    "--no-edit", "--version", "--list", "--matrix",
    "--color", "--explain", "--suggest", "--html",    "--jobs",    "--csv",
};

// The folder the program runs in; the fuzzer's own paths stay relative to
// the folder it was started in.
int folder_fd = -1;
int start_fd = -1;

// The folder's files, written in the folder.
void write_fixtures() {
  write_file("cases",
             "FR_AMR 1 HR_AMR 2\n; a comment\nUMTS_AMR 1 UMTS_AMR_2 x-x-x-x- xxxxxxxx 4 y\n"
             "bad line\nOFR_AMR-WB 2 UMTS_AMR-WB 1\nh\nGSM_EFR 0 GSM_EFR 0\n");
  write_file("sides", "one FR_AMR 1\ntwo HR_AMR x--x-x-x x--x-x-x 4 y # note\nwb OFR_AMR-WB 2\n");
  write_file("bad", "x FR_AMR 99\nshort\n");
  write_file("empty", "");
  std::filesystem::create_directory("dir");
}

void prepare_folder() {
  const std::string& dir = temp_dir();
  folder_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  start_fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  require(folder_fd >= 0 && start_fd >= 0 && ::fchdir(folder_fd) == 0, "the temporary folder");
  write_fixtures();
  require(::fchdir(start_fd) == 0, "back to the starting folder");
}

// Whether a word may ask for a file to be written: "--w" begins only --write-sides.
bool may_write(const std::vector<std::string>& words) {
  for (const std::string& w : words) {
    if (w.starts_with("--w")) return true;
  }
  return false;
}

// Whether `message` names something the command line holds: a word, the part
// of a word before or after "=", a long option a word abbreviates, or of a
// cluster of short options a letter, its long name or the attached argument.
bool names_an_argument(std::string_view message, const std::vector<std::string>& words) {
  // A part is named as it is, or as a message shows a value: control bytes
  // escaped, a long one by its first characters (tfo/text.h).
  auto has = [&](std::string_view part) {
    return message.find(part) != std::string_view::npos ||
           message.find(printable_text(part)) != std::string_view::npos ||
           message.find(quoted_text(part)) != std::string_view::npos;
  };
  for (const std::string& w : words) {
    std::string_view word = w;
    // An empty word, or an empty argument after "=", is named as ''.
    if ((word.empty() || word.back() == '=') && has("''")) return true;
    if (word.empty()) continue;
    if (has(word)) return true;
    std::size_t eq = word.find('=');
    if (eq != std::string_view::npos) {
      if (eq > 0 && has(word.substr(0, eq))) return true;
      if (eq + 1 < word.size() && has(word.substr(eq + 1))) return true;
    }
    if (word.size() > 2 && word.substr(0, 2) == "--") {
      std::string_view name = word.substr(0, eq);
      for (std::string_view option : kLongOptions) {
        if (option.substr(0, name.size()) == name && has(option)) return true;
      }
    } else if (word.size() > 1 && word[0] == '-') {
      // A cluster of short options: a letter, its long name, or the rest of
      // the word as the argument of the letter before it.
      for (std::size_t i = 1; i < word.size(); ++i) {
        char c = word[i];
        if (has(std::string("'") + c + "'") || has(word.substr(i))) return true;
        for (std::string_view option : kLongOptions) {
          if (option[2] == c && has(option) && (c == 'b' || c == 'h' || c == 'j')) return true;
        }
        if (c == 'V' && has("--version")) return true;
      }
    }
  }
  return false;
}

}  // namespace
}  // namespace tfo::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tfo::fuzz::prepare_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces;
  for (;;) {
    std::size_t nul = bytes.find('\0');
    pieces.emplace_back(bytes.substr(0, nul));
    if (nul == std::string_view::npos) break;
    bytes.remove_prefix(nul + 1);
  }
  std::string in;
  if (pieces.size() >= 2) {
    in = std::move(pieces.back());
    pieces.pop_back();
  }
  if (pieces.size() > 32) return -1;  // long enough to reach every path
  for (std::string& word : pieces) {
    for (char& c : word) {
      if (c == '/') c = '_';
    }
  }
  require(::fchdir(folder_fd) == 0, "into the temporary folder");
  Run run = run_tool(pieces, in);
  if (may_write(pieces)) {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove_all(entry.path());
    }
    write_fixtures();
  }
  require(::fchdir(start_fd) == 0, "back to the starting folder");
  require(run.status == 0 || run.status == 1 || run.status == 2, "exit status 0, 1 or 2",
          std::to_string(run.status));
  if (run.status != 2) return 0;
  constexpr std::string_view kStart = "tfo-decide: ";
  const std::string& err = run.err;
  if (!err.ends_with(kUsageHint)) return 0;
  require(run.out.empty(), "nothing on standard output after a usage error", run.out);
  require(err.size() > kStart.size() + kUsageHint.size() && err.starts_with(kStart) &&
              err.ends_with(kUsageHint),
          "a usage error is one message and the hint", err);
  std::string_view message(err);
  message.remove_prefix(kStart.size());
  message.remove_suffix(kUsageHint.size());
  bool words_have_line_feeds = false;
  for (const std::string& w : pieces) words_have_line_feeds |= w.find('\n') != std::string::npos;
  if (!words_have_line_feeds) {
    require(message.find('\n') == std::string_view::npos, "exactly one message on a usage error",
            err);
  }
  require(names_an_argument(message, pieces), "the usage error names an option or operand", err);
  return 0;
}
