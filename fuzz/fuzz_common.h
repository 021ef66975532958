// SPDX-License-Identifier: MIT
// What the fuzz targets share: failing loudly, running the whole program
// through run_command_line on memory files, a private temporary folder, and
// a strict JSON reader (RFC 8259, valid UTF-8, no duplicate keys) that also
// writes a value back in one canonical form.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "console/command_line.h"

namespace tfo::fuzz {

/// Reports the broken invariant and aborts, which libFuzzer takes for a crash.
[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "invariant broken: %s [%.*s]\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}
inline void require(bool ok, const char* what, std::string_view detail = {}) {
  if (!ok) fail(what, detail);
}

/// A memory file, or an abort.
inline int make_memfd(const char* name) {
  int fd = ::memfd_create(name, MFD_CLOEXEC);
  require(fd >= 0, "memfd_create");
  return fd;
}

/// Empties the file and sets its offset to the start.
inline void reset_fd(int fd) {
  require(::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0, "reset a memory file");
}

/// Writes all of `bytes` at the current offset.
inline void write_fd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    require(n > 0, "write a memory file");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

/// The whole file, whatever its offset.
inline std::string read_whole(int fd) {
  struct stat st {};
  require(::fstat(fd, &st) == 0, "fstat");
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    require(n > 0, "pread");
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

/// A folder of this process's own, made once and removed at exit.
inline const std::string& temp_dir() {
  // Never destroyed, so that the exit handler still has it.
  static const std::string* const dir = [] {
    auto* pattern =
        new std::string((std::filesystem::temp_directory_path() / "tfo-fuzz.XXXXXX").string());
    require(::mkdtemp(pattern->data()) != nullptr, "mkdtemp");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
    });
    return pattern;
  }();
  return *dir;
}

/// Writes the file whole (made or emptied first).
inline void write_file(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  require(fd >= 0, "open a file for writing", path);
  write_fd(fd, bytes);
  ::close(fd);
}

inline std::string read_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  require(fd >= 0, "open a file for reading", path);
  std::string bytes = read_whole(fd);
  ::close(fd);
  return bytes;
}

/// What one run of the program gave.
struct Run {
  int status = 0;
  std::string out;
  std::string err;  ///< empty with `merged`: everything is in `out`
};

/// Runs the program with these arguments (the program's name is put first),
/// standard input a memory file holding `in` (or with `pipe` a pipe filled
/// with it: before the run when it fits, else by a thread), standard output
/// and standard error memory files (one and the same with `merged`).
inline Run run_tool(const std::vector<std::string>& args, std::string_view in, bool merged = false,
                    bool pipe = false) {
  static const int memory_in_fd = make_memfd("stdin");
  static const int out_fd = make_memfd("stdout");
  static const int err_fd = make_memfd("stderr");
  for (int fd : {memory_in_fd, out_fd, err_fd}) reset_fd(fd);
  int in_fd = memory_in_fd;
  int ends[2] = {-1, -1};
  std::thread feeder;
  if (pipe) {
    // A write to a pipe whose reader stopped (after "e") fails, not kills.
    static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    require(ignored && ::pipe2(ends, O_CLOEXEC) == 0, "a pipe");
    in_fd = ends[0];
    if (in.size() <= static_cast<std::size_t>(::fcntl(ends[1], F_GETPIPE_SZ))) {
      write_fd(ends[1], in);
      ::close(ends[1]);
    } else {
      feeder = std::thread([in, fd = ends[1]] {
        std::string_view rest = in;
        while (!rest.empty()) {
          ssize_t n = ::write(fd, rest.data(), rest.size());
          if (n <= 0) break;
          rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::close(fd);
      });
    }
  } else {
    write_fd(in_fd, in);
    require(::lseek(in_fd, 0, SEEK_SET) == 0, "rewind standard input");
  }
  // Copies: getopt may reorder the pointers, and the words must be writable.
  std::vector<std::string> words = {"tfo-decide"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  Run run;
  run.status = run_command_line(static_cast<int>(words.size()), argv.data(), in_fd, out_fd,
                                merged ? out_fd : err_fd);
  if (pipe) {
    ::close(ends[0]);
    if (feeder.joinable()) feeder.join();
  }
  run.out = read_whole(out_fd);
  if (!merged) run.err = read_whole(err_fd);
  return run;
}

/// The length of the valid UTF-8 sequence that starts `text`, or 0.
inline std::size_t utf8_length(std::string_view text) {
  if (text.empty()) return 0;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned lead = b(0);
  std::size_t n;
  std::uint32_t cp;
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2;
    cp = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3;
    cp = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xc0) != 0x80) return 0;
    cp = cp << 6 | (b(i) & 0x3f);
  }
  // Shortest form only, no surrogates, nothing past U+10FFFF.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10ffff ||
      (cp >= 0xd800 && cp <= 0xdfff)) {
    return 0;
  }
  return n;
}

inline bool valid_utf8(std::string_view text) {
  while (!text.empty()) {
    std::size_t n = utf8_length(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

/// The text with each byte that is not part of valid UTF-8 replaced by U+FFFD.
inline std::string replace_bad_utf8(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    std::size_t n = utf8_length(text);
    if (n == 0) {
      out += "\xef\xbf\xbd";
      n = 1;
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

/// A JSON value as read.
struct Json {
  enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
  bool boolean = false;
  std::string text;  ///< a number as written, or a string decoded (UTF-8)
  std::vector<Json> items;
  std::vector<std::string> keys;  ///< an object's member names, in order
  std::vector<Json> values;       ///< an object's member values, in the same order

  /// The member of that name, or null.
  const Json* get(std::string_view name) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == name) return &values[i];
    }
    return nullptr;
  }
};

/// A strict reader: one value, no whitespace around it unless `spaces`.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool read(Json& value, std::string& why, bool spaces = false) {
    if (!valid_utf8(text_)) return wrong(why, "not valid UTF-8");
    if (spaces) skip_spaces();
    if (!value_(value, 0)) return wrong(why, error_);
    if (spaces) skip_spaces();
    if (at_ != text_.size()) return wrong(why, "text after the value");
    return true;
  }

 private:
  static constexpr int kMaxDepth = 64;

  bool wrong(std::string& why, std::string what) {
    why = what + " at byte " + std::to_string(at_);
    return false;
  }
  bool error(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
  }
  bool more() const { return at_ < text_.size(); }
  char peek() const { return more() ? text_[at_] : '\0'; }
  void skip_spaces() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
  }
  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return error("bad literal");
    at_ += word.size();
    return true;
  }

  bool value_(Json& v, int depth) {
    if (depth > kMaxDepth) return error("nested too deep");
    switch (peek()) {
      case '{':
        return object_(v, depth);
      case '[':
        return array_(v, depth);
      case '"':
        v.kind = Json::Kind::string;
        return string_(v.text);
      case 't':
        v.kind = Json::Kind::boolean;
        v.boolean = true;
        return literal("true");
      case 'f':
        v.kind = Json::Kind::boolean;
        return literal("false");
      case 'n':
        v.kind = Json::Kind::null;
        return literal("null");
      default:
        v.kind = Json::Kind::number;
        return number_(v.text);
    }
  }

  bool object_(Json& v, int depth) {
    v.kind = Json::Kind::object;
    ++at_;
    skip_spaces();
    if (peek() == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      skip_spaces();
      std::string key;
      if (peek() != '"' || !string_(key)) return error("expected a key");
      if (v.get(key) != nullptr) return error("duplicate key");
      skip_spaces();
      if (peek() != ':') return error("expected ':'");
      ++at_;
      skip_spaces();
      Json member;
      if (!value_(member, depth + 1)) return false;
      v.keys.push_back(std::move(key));
      v.values.push_back(std::move(member));
      skip_spaces();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() != '}') return error("expected ',' or '}'");
      ++at_;
      return true;
    }
  }

  bool array_(Json& v, int depth) {
    v.kind = Json::Kind::array;
    ++at_;
    skip_spaces();
    if (peek() == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      skip_spaces();
      Json item;
      if (!value_(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      skip_spaces();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() != ']') return error("expected ',' or ']'");
      ++at_;
      return true;
    }
  }

  bool number_(std::string& out) {
    std::size_t start = at_;
    auto digits = [&] {
      std::size_t from = at_;
      while (more() && peek() >= '0' && peek() <= '9') ++at_;
      return at_ - from;
    };
    if (peek() == '-') ++at_;
    if (peek() == '0') {
      ++at_;
    } else if (digits() == 0) {
      return error("bad number");
    }
    if (peek() == '.') {
      ++at_;
      if (digits() == 0) return error("bad fraction");
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (digits() == 0) return error("bad exponent");
    }
    out.assign(text_.substr(start, at_ - start));
    return true;
  }

  bool hex4(std::uint32_t& value) {
    if (at_ + 4 > text_.size()) return error("short \\u escape");
    value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[at_++];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return error("bad \\u escape");
      value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return true;
  }

  static void put_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xc0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xe0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }

  bool string_(std::string& out) {
    ++at_;  // the opening quote
    out.clear();
    for (;;) {
      if (!more()) return error("unterminated string");
      auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return error("raw control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++at_;
        continue;
      }
      ++at_;
      char e = peek();
      ++at_;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xdc00 && cp <= 0xdfff) return error("lone low surrogate");
          if (cp >= 0xd800 && cp <= 0xdbff) {
            std::uint32_t low;
            if (text_.substr(at_, 2) != "\\u") return error("lone high surrogate");
            at_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xdc00 || low > 0xdfff) return error("lone high surrogate");
            cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
          }
          put_utf8(out, cp);
          break;
        }
        default:
          return error("bad escape");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string error_;
};

/// Reads `text` as one strict JSON value (with blanks around it when
/// `spaces`); aborts with the reason if it is none.
inline Json require_json(std::string_view text, const char* what, bool spaces = false) {
  Json value;
  std::string why;
  if (!JsonReader(text).read(value, why, spaces)) {
    fail(what, why + ": " + std::string(text.substr(0, 300)));
  }
  return value;
}

/// One canonical text for a value: equal values, whatever their escapes, give
/// equal texts.
inline void canonical(const Json& v, std::string& out) {
  auto put_string = [&](const std::string& s) {
    out += '"';
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  };
  switch (v.kind) {
    case Json::Kind::null:
      out += "null";
      break;
    case Json::Kind::boolean:
      out += v.boolean ? "true" : "false";
      break;
    case Json::Kind::number:
      out += v.text;
      break;
    case Json::Kind::string:
      put_string(v.text);
      break;
    case Json::Kind::array:
      out += '[';
      for (const Json& item : v.items) {
        if (&item != v.items.data()) out += ',';
        canonical(item, out);
      }
      out += ']';
      break;
    case Json::Kind::object:
      out += '{';
      for (std::size_t i = 0; i < v.keys.size(); ++i) {
        if (i != 0) out += ',';
        put_string(v.keys[i]);
        out += ':';
        canonical(v.values[i], out);
      }
      out += '}';
      break;
  }
}

inline std::string canonical(const Json& v) {
  std::string out;
  canonical(v, out);
  return out;
}

/// The lines of a text, each without its line feed; a last line without one
/// counts too.
inline std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

/// The blank-separated fields of a line, as a file of sides splits them.
inline std::vector<std::string_view> split_fields(std::string_view line) {
  constexpr std::string_view kBlank = " \t\r\v\f";
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  for (;;) {
    i = line.find_first_not_of(kBlank, i);
    if (i == std::string_view::npos) return fields;
    std::size_t end = line.find_first_of(kBlank, i);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(i, end - i));
    i = end;
  }
}

}  // namespace tfo::fuzz
