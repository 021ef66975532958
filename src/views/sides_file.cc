// SPDX-License-Identifier: MIT
// The side file with a plan's changes written in, and its atomic write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "parse/side_list.h"
#include "tfo/codec_types.h"
#include "tfo/network_review.h"
#include "tfo/text.h"

namespace tfo {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The line of a changed side: its first field (the label as the line has it,
// with whatever leads it) and its new fields, then the old ones as a comment.
void append_changed_line(std::string& out, std::string_view line, const Side& after) {
  bool crlf = !line.empty() && line.back() == '\r';
  if (crlf) line.remove_suffix(1);
  std::size_t hash = line.find('#');
  std::string_view comment = hash == std::string_view::npos ? "" : line.substr(hash);
  std::string_view body = line.substr(0, hash);
  while (!comment.empty() && blank(comment.back())) comment.remove_suffix(1);
  std::size_t label_start = 0;
  while (label_start < body.size() && blank(body[label_start])) ++label_start;
  std::size_t label_end = label_start;
  while (label_end < body.size() && !blank(body[label_end])) ++label_end;
  out.append(line.substr(0, label_end));
  out += ' ';
  out += side_text(after);
  out += "  # was:";
  for (std::string_view field : split_fields(body.substr(label_end))) {
    out += ' ';
    out += field;
  }
  if (!comment.empty()) {
    out += "  ";
    out += comment;
  }
  if (crlf) out += '\r';
}

}  // namespace

std::string side_file_fields(const Side& side) {
  if (!is_amr_type(side.type)) {
    for (const PreferredConfig& config : preferred_configs(side.type)) {
      if (config.side == side) return side_text(side) + " " + std::to_string(config.number);
    }
  }
  return side_text(side);
}

namespace {

// Whether `path` names one of `inputs`.
bool is_input(const std::string& path, const std::vector<std::string>& inputs) {
  struct stat target {};
  bool exists = ::stat(path.c_str(), &target) == 0;
  for (const std::string& input : inputs) {
    if (input == "-") continue;
    if (input == path) return true;
    struct stat given {};
    if (exists && ::stat(input.c_str(), &given) == 0 && given.st_dev == target.st_dev &&
        given.st_ino == target.st_ino) {
      return true;
    }
  }
  return false;
}

NetworkError system_error(const std::string& path, int error) {
  return {path, 0, std::strerror(error), error};
}

}  // namespace

std::string sides_with_changes(std::string_view sides_text, const Network& network,
                               const std::vector<PlanChange>& changes) {
  // The changed sides' lines, rising; a side changed twice takes its last change.
  std::vector<std::pair<std::size_t, const PlanChange*>> at_line;
  std::vector<const PlanChange*> unplaced;
  for (const PlanChange& change : changes) {
    if (change.side >= network.sides.size() || !is_amr_type(change.after.type)) continue;
    at_line.emplace_back(network.sides[change.side].line, &change);
  }
  std::stable_sort(at_line.begin(), at_line.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  out.reserve(sides_text.size() + at_line.size() * 64);
  std::size_t next = 0;
  while (next < at_line.size() && at_line[next].first == 0)
    unplaced.push_back(at_line[next++].second);
  std::size_t line_number = 0;
  std::string_view rest = sides_text;
  while (!rest.empty()) {
    std::size_t feed = rest.find('\n');
    std::string_view line = rest.substr(0, feed);
    rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    ++line_number;
    const PlanChange* change = nullptr;
    while (next < at_line.size() && at_line[next].first == line_number)
      change = at_line[next++].second;
    if (change == nullptr) {
      out += line;
    } else {
      append_changed_line(out, line, change->after);
    }
    if (feed != std::string_view::npos) out += '\n';
  }
  while (next < at_line.size()) unplaced.push_back(at_line[next++].second);
  if (sides_text.empty()) {
    // Every side, as a line of its own.
    for (std::size_t i = 0; i < network.sides.size(); ++i) {
      const PlanChange* change = nullptr;
      for (const PlanChange* c : unplaced) {
        if (c->side == i) change = c;
      }
      const NetworkSide& side = network.sides[i];
      out += side.label + " " + side_file_fields(change != nullptr ? change->after : side.side);
      if (change != nullptr) out += "  # was: " + side_file_fields(side.side);
      out += '\n';
    }
    return out;
  }
  if (!unplaced.empty() && !out.empty() && out.back() != '\n') out += '\n';
  for (const PlanChange* change : unplaced) {
    const NetworkSide& side = network.sides[change->side];
    out += side.label + " " + side_text(change->after) + "  # was: " + side_file_fields(side.side) +
           "\n";
  }
  return out;
}

std::optional<NetworkError> write_file_atomically(const std::string& path, std::string_view text,
                                                  const std::vector<std::string>& inputs) {
  if (is_input(path, inputs)) return NetworkError{path, 0, "is an input file, not overwritten", 0};
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A new file beside the target, under a name no other file has.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = folder + "." + name + "." + std::to_string(::getpid()) + "." +
                std::to_string(attempt) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return system_error(path, errno);
  }
  if (fd < 0) return system_error(path, EEXIST);
  // A file that is replaced keeps its permissions.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  int error = 0;
  while (!text.empty() && error == 0) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return system_error(path, error);
  }
  return std::nullopt;
}

}  // namespace tfo
