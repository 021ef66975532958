// SPDX-License-Identifier: MIT
// Line editing and history on a terminal, through libedit: each line the
// dialogue reads is edited with emacs keys (arrows, Ctrl-A, Ctrl-E, Ctrl-R
// searching back), and every line worth keeping goes into a history that
// later sessions find again in $XDG_STATE_HOME/tfo-decide/history (by
// default $HOME/.local/state/tfo-decide/history), one line per entry.
//
// The file is the user's alone, as a shell's history is: made and rewritten
// with mode 0600, an existing one with more rights narrowed to 0600 when a
// line is added, in a folder tfo-decide made with mode 0700. As the XDG base
// directories prescribe, the folders on the way are made (mode 0700) when
// missing: an XDG_STATE_HOME that is set and the folders above it, or below
// the home .local and .local/state. The home must exist and is never made: a
// missing home means that no history is kept.
//
// The history file is only ever a help: whatever is wrong with it (no home,
// a directory or a symbolic link in its place, a file too large or with a
// NUL byte or an overlong line, no right to write) costs at most one warning
// line on standard error, and the dialogue goes on with the session's
// history only, leaving the file as it was.
#include <fcntl.h>
#include <histedit.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/line_editor.h"

namespace tfo {
namespace {

/// Entries kept in memory and in the file.
constexpr int kHistoryEntries = 1000;
/// A larger history file is not read: it is not one this tool wrote.
constexpr std::size_t kMaxHistoryBytes = std::size_t{1} << 20;
/// Longer lines are not kept; 1000 of them stay below kMaxHistoryBytes.
constexpr std::size_t kMaxEntry = 1024;

}  // namespace

struct LineEditor {
  Sink* sink = nullptr;
  EditLine* el = nullptr;
  History* history = nullptr;
  // libedit's terminal streams, on copies of the descriptors so that closing
  // them leaves the tool's own descriptors open.
  FILE* in_file = nullptr;
  FILE* out_file = nullptr;
  // What libedit says about the terminal is gathered here and becomes the
  // one warning line.
  FILE* err_file = nullptr;
  char* err_text = nullptr;
  std::size_t err_size = 0;
  // The character set of the user's locale, in force while a line is edited
  // (only in this thread, only then), so that letters beyond ASCII are kept.
  locale_t ctype = nullptr;
  // The line last edited and how much of it has been handed out.
  std::string line;
  std::size_t handed = 0;
  std::string base;              ///< the home, or "/" below XDG_STATE_HOME: never made
  std::string folder;            ///< where the history file lives; "" when none is kept
  std::string path;              ///< the history file
  bool keep = false;             ///< lines are appended to the history file
  bool folder_made = false;      ///< the folder is known to exist
  bool warned = false;           ///< the one warning line has been written
  std::size_t file_entries = 0;  ///< entries in the file, as far as this session knows
  std::string last_entry;        ///< the newest entry, not entered twice in a row
};

namespace {

// The one warning a session may print; later troubles stay silent.
void warn(LineEditor& ed, const std::string& what) {
  if (ed.warned) return;
  ed.warned = true;
  emit_error(*ed.sink, "tfo-decide: warning: " + what + "\n");
}

// Stops keeping the history file, with one warning why.
void give_up(LineEditor& ed, const std::string& what) {
  ed.keep = false;
  warn(ed, what + "; history not saved");
}

std::string reason(int error) { return std::strerror(error); }

// The folder that must exist and the history's own folder below it, from
// XDG_STATE_HOME, or else HOME, each only when it is an absolute path:
// "/" and "XDG_STATE_HOME/tfo-decide" (every folder on the way may be made),
// or the home and "HOME/.local/state/tfo-decide". Both "" when there is
// neither.
std::pair<std::string, std::string> history_base() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return {"/", std::string(state) + "/tfo-decide"};
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return {home, std::string(home) + "/.local/state/tfo-decide"};
  }
  return {};
}

// What reading a history file gave.
enum class Load { read, missing, failed };

// Reads the history file's entries, one per line, skipping empty ones. The
// last component of the path is not followed when it is a symbolic link.
// Anything else than a regular file of at most kMaxHistoryBytes that holds
// no NUL byte and no line longer than kMaxEntry is refused, with `why` set.
Load read_history_file(const std::string& path, std::vector<std::string>& entries,
                       std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return Load::missing;
    why = errno == ELOOP ? "history file " + path + " is a symbolic link"
                         : "cannot read history file " + path + ": " + reason(errno);
    return Load::failed;
  }
  struct stat st {};
  std::string bytes;
  Load result = Load::read;
  if (::fstat(fd, &st) != 0) {
    why = "cannot read history file " + path + ": " + reason(errno);
    result = Load::failed;
  } else if (S_ISDIR(st.st_mode)) {
    why = "history file " + path + " is a directory";
    result = Load::failed;
  } else if (!S_ISREG(st.st_mode)) {
    why = "history file " + path + " is not a regular file";
    result = Load::failed;
  } else if (static_cast<std::size_t>(st.st_size) > kMaxHistoryBytes) {
    why = "history file " + path + " is larger than 1 MiB";
    result = Load::failed;
  } else {
    // Read one byte more than allowed, to see a file that grew meanwhile.
    bytes.resize(kMaxHistoryBytes + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = "cannot read history file " + path + ": " + reason(errno);
        result = Load::failed;
      }
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (result == Load::read && got > kMaxHistoryBytes) {
      why = "history file " + path + " is larger than 1 MiB";
      result = Load::failed;
    }
  }
  ::close(fd);
  if (result != Load::read) return result;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view entry = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (entry.size() > kMaxEntry || entry.find('\0') != std::string_view::npos) {
      why = "history file " + path + " holds a NUL byte or a line over 1024 bytes";
      entries.clear();
      return Load::failed;
    }
    if (!entry.empty()) entries.emplace_back(entry);
  }
  return Load::read;
}

// Makes the history's folder and those between it and the base, each with
// mode 0700; the base, which must exist, and the folders above it are never
// made.
bool make_folder(const LineEditor& ed, std::string& why) {
  bool first = true;
  for (std::size_t end = ed.base.size() + 1; end <= ed.folder.size(); ++end) {
    if (end != ed.folder.size() && ed.folder[end] != '/') continue;
    std::string folder = ed.folder.substr(0, end);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      why = "cannot create " + folder + ": " +
            (errno == ENOENT && first ? "no folder " + ed.base : reason(errno));
      return false;
    }
    first = false;
  }
  return true;
}

// Adds one entry to the end of the history file, making it (mode 0600) and
// its folder when they are missing, and taking from an existing file every
// right beyond the owner's reading and writing.
void append_to_file(LineEditor& ed, std::string_view entry) {
  std::string why;
  if (!ed.folder_made && !make_folder(ed, why)) return give_up(ed, why);
  ed.folder_made = true;
  int fd =
      ::open(ed.path.c_str(),
             O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    return give_up(ed, errno == ELOOP
                           ? "history file " + ed.path + " is a symbolic link"
                           : "cannot write history file " + ed.path + ": " + reason(errno));
  }
  // One write, so that sessions appending at the same time do not mix lines;
  // after a last line without its line feed (a file cut short, or written
  // by hand), one first, so that the new entry is not glued to it.
  std::string record;
  struct stat st {};
  if (::fstat(fd, &st) != 0 ||
      ((st.st_mode & 07777 & ~0600) != 0 && ::fchmod(fd, st.st_mode & 0600) != 0)) {
    int error = errno;
    ::close(fd);
    return give_up(ed, "cannot make history file " + ed.path + " private: " + reason(error));
  }
  char last = '\n';
  if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') {
    record += '\n';
  }
  record.append(entry);
  record += '\n';
  ssize_t n;
  do {
    n = ::write(fd, record.data(), record.size());
  } while (n < 0 && errno == EINTR);
  int error = n < 0 ? errno : ENOSPC;
  ::close(fd);
  if (n != static_cast<ssize_t>(record.size())) {
    return give_up(ed, "cannot write history file " + ed.path + ": " + reason(error));
  }
  ++ed.file_entries;
}

// Cuts a history file that has grown past kHistoryEntries down to its newest
// entries: written to a new file beside it, which then takes its place.
void trim_file(LineEditor& ed) {
  std::vector<std::string> entries;
  std::string why;
  if (read_history_file(ed.path, entries, why) != Load::read) return;
  if (entries.size() <= static_cast<std::size_t>(kHistoryEntries)) return;
  std::string text;
  for (std::size_t i = entries.size() - kHistoryEntries; i < entries.size(); ++i) {
    text += entries[i];
    text += '\n';
  }
  std::string temp = ed.folder + "/history.XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return warn(ed, "cannot shorten history file " + ed.path + ": " + reason(errno));
  std::size_t done = 0;
  int error = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), ed.path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    warn(ed, "cannot shorten history file " + ed.path + ": " + reason(error));
  }
}

// Finds the history file and enters what it holds.
void load_history(LineEditor& ed) {
  auto [base, folder] = history_base();
  if (base.empty()) return warn(ed, "HOME is not set; history not saved");
  ed.base = base;
  ed.folder = folder;
  ed.path = ed.folder + "/history";
  std::vector<std::string> entries;
  std::string why;
  Load load = read_history_file(ed.path, entries, why);
  if (load == Load::failed) return give_up(ed, why);
  ed.keep = true;
  ed.folder_made = load == Load::read;
  HistEvent event;
  for (const std::string& entry : entries) history(ed.history, &event, H_ENTER, entry.c_str());
  ed.file_entries = entries.size();
  if (!entries.empty()) ed.last_entry = entries.back();
}

// Keeps a line that holds more than blanks, without its line end, unless it
// repeats the newest entry or is too long to be worth it.
void remember(LineEditor& ed, std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.find_first_not_of(" \t\r\v\f") == std::string_view::npos) return;
  if (line.size() > kMaxEntry || line.find('\0') != std::string_view::npos) return;
  if (line == ed.last_entry) return;
  ed.last_entry = line;
  HistEvent event;
  history(ed.history, &event, H_ENTER, ed.last_entry.c_str());
  if (ed.keep) append_to_file(ed, line);
}

// Puts a locale in force in this thread for as long as it lives (none when
// null), and then the one that was.
struct InLocale {
  locale_t before = nullptr;
  explicit InLocale(locale_t locale) {
    if (locale != nullptr) before = ::uselocale(locale);
  }
  ~InLocale() {
    if (before != nullptr) ::uselocale(before);
  }
  InLocale(const InLocale&) = delete;
  InLocale& operator=(const InLocale&) = delete;
};

// libedit's prompt: empty, since the dialogue prints its own.
const char* no_prompt(EditLine*) { return ""; }

// Ctrl-D: on an empty line the end of input, with nothing shown (libedit's
// own binding echoes "^D" before the exit banner); else the character under
// the cursor deleted, and nothing at the end of a line.
unsigned char end_or_delete(EditLine* el, int) {
  const LineInfoW* line = el_wline(el);
  if (line->buffer == line->lastchar) return CC_EOF;
  if (line->cursor == line->lastchar) return CC_NORM;
  el_cursor(el, 1);
  el_deletestr(el, 1);
  return CC_REFRESH;
}

// LineInput's source of bytes: one edited line per call, line feed included,
// in pieces when it is longer than the room given.
long read_edited(void* context, char* buffer, std::size_t size) {
  LineEditor& ed = *static_cast<LineEditor*>(context);
  if (ed.handed == ed.line.size()) {
    int count = 0;
    const char* text;
    {
      InLocale scope(ed.ctype);
      text = el_gets(ed.el, &count);
    }
    // At the end of input count is 0; after an error -1, with errno set.
    if (text == nullptr || count <= 0) return count < 0 ? -1 : 0;
    ed.line.assign(text, static_cast<std::size_t>(count));
    ed.handed = 0;
    remember(ed, ed.line);
  }
  std::size_t n = ed.line.size() - ed.handed;
  if (n > size) n = size;
  std::memcpy(buffer, ed.line.data() + ed.handed, n);
  ed.handed += n;
  return static_cast<long>(n);
}

FILE* stream_on_copy(int fd, const char* mode) {
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) return nullptr;
  FILE* file = ::fdopen(copy, mode);
  if (file == nullptr) ::close(copy);
  return file;
}

void release(LineEditor* ed) {
  if (ed->el != nullptr) el_end(ed->el);
  if (ed->history != nullptr) history_end(ed->history);
  for (FILE* file : {ed->in_file, ed->out_file, ed->err_file}) {
    if (file != nullptr) std::fclose(file);
  }
  std::free(ed->err_text);
  if (ed->ctype != nullptr) ::freelocale(ed->ctype);
  delete ed;
}

// libedit's complaints so far (an unknown terminal type, say), as one line.
void pass_on_complaints(LineEditor& ed) {
  if (std::fflush(ed.err_file) != 0 || ed.err_size == 0) return;
  std::string text(ed.err_text, ed.err_size);
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  std::size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  if (!text.empty()) warn(ed, text);
}

}  // namespace

LineEditor* start_line_editor(LineInput& in, Sink& sink, int in_fd, int out_fd, int) {
  auto* ed = new LineEditor;
  ed->sink = &sink;
  ed->in_file = stream_on_copy(in_fd, "r");
  ed->out_file = stream_on_copy(out_fd, "w");
  ed->err_file = ::open_memstream(&ed->err_text, &ed->err_size);
  ed->ctype = ::newlocale(LC_CTYPE_MASK, "", nullptr);
  ed->history = history_init();
  if (ed->in_file == nullptr || ed->out_file == nullptr || ed->err_file == nullptr ||
      ed->history == nullptr) {
    release(ed);
    return nullptr;
  }
  {
    // libedit settles how it reads and shows characters as it is set up.
    InLocale scope(ed->ctype);
    ed->el = el_init("tfo-decide", ed->in_file, ed->out_file, ed->err_file);
    if (ed->el == nullptr) {
      release(ed);
      return nullptr;
    }
    el_set(ed->el, EL_EDITOR, "emacs");
    el_set(ed->el, EL_PROMPT, no_prompt);
    el_set(ed->el, EL_HIST, history, ed->history);
    // The terminal is set back before a signal ends the tool; a changed
    // window size is followed.
    el_set(ed->el, EL_SIGNAL, 1);
    el_set(ed->el, EL_BIND, "^R", "em-inc-search-prev", nullptr);
    // Added through the wide interface, which keeps the given names as they
    // are; the narrow one copies them and never frees the copies.
    el_wset(ed->el, EL_ADDFN, L"tfo-end-or-delete", L"End of input on an empty line, else delete",
            end_or_delete);
    el_set(ed->el, EL_BIND, "^D", "tfo-end-or-delete", nullptr);
  }
  HistEvent event;
  history(ed->history, &event, H_SETSIZE, kHistoryEntries);
  pass_on_complaints(*ed);
  load_history(*ed);
  in.read_more = read_edited;
  in.read_context = ed;
  return ed;
}

void stop_line_editor(LineEditor* editor) {
  if (editor == nullptr) return;
  if (editor->keep && editor->file_entries > static_cast<std::size_t>(kHistoryEntries)) {
    trim_file(*editor);
  }
  release(editor);
}

}  // namespace tfo
