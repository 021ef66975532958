// SPDX-License-Identifier: MIT
// A network's two files into values: the sides as --matrix reads a side file,
// the links one a line with their calls; every bad line an error with its place.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include "parse/side_list.h"
#include "tfo/network.h"
#include "tfo/text.h"

namespace tfo {

std::optional<Calls> parse_calls(std::string_view text) {
  Calls whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
    if (whole > kMaxCalls / 1000) return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  Calls calls = whole * 1000;
  if (i < text.size()) {
    if (text[i] != '.') return std::nullopt;
    std::size_t decimals = text.size() - i - 1;
    if (decimals < 1 || decimals > 3) return std::nullopt;
    Calls scale = 100;
    for (++i; i < text.size(); ++i, scale /= 10) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      calls += (text[i] - '0') * scale;
    }
  }
  if (calls > kMaxCalls) return std::nullopt;
  return calls;
}

std::string calls_text(Calls calls) {
  std::string text = std::to_string(calls / 1000);
  Calls fraction = calls % 1000;
  if (fraction != 0) {
    char digits[4] = {static_cast<char>('0' + fraction / 100),
                      static_cast<char>('0' + fraction / 10 % 10),
                      static_cast<char>('0' + fraction % 10), '\0'};
    std::string_view decimals(digits, 3);
    while (decimals.back() == '0') decimals.remove_suffix(1);
    text += '.';
    text += decimals;
  }
  return text;
}

std::string NetworkError::text() const {
  return file + ":" + std::to_string(line) + ": " + message;
}

namespace {

constexpr std::string_view kBadCalls = "' (a non-negative decimal, at most 3 decimals and 10^9)";

std::string bad_calls_message(std::string_view text) {
  return "bad number of calls '" + std::string(text) + std::string(kBadCalls);
}

using LabelIndex = std::unordered_map<std::string_view, std::uint32_t>;

LabelIndex index_labels(const std::vector<NetworkSide>& sides) {
  LabelIndex index;
  index.reserve(sides.size());
  for (std::size_t i = 0; i < sides.size(); ++i) {
    index.emplace(sides[i].label, static_cast<std::uint32_t>(i));
  }
  return index;
}

// The link of two labels, or the error of the first unknown one. With
// `check_labels` false (the side file had errors, so a label may belong to a
// line that was refused) an unknown label is passed over.
bool find_link(const LabelIndex& index, std::string_view local, std::string_view distant,
               bool check_labels, NetworkLink& link, std::string& message) {
  auto l = index.find(local);
  auto d = index.find(distant);
  if (check_labels && (l == index.end() || d == index.end())) {
    message = "unknown label '" + std::string(l == index.end() ? local : distant) + "'";
    return false;
  }
  if (l == index.end() || d == index.end()) return false;
  link.local = l->second;
  link.distant = d->second;
  return true;
}

bool read_text_file(const std::string& path, std::string& text, std::string& reason) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    reason = std::strerror(errno);
    return false;
  }
  text = std::move(content).str();
  return true;
}

}  // namespace

NetworkRead read_network(std::string_view sides_file, std::string_view sides_text,
                         std::string_view links_file, std::string_view links_text) {
  NetworkRead read;
  SideList list = read_side_list(sides_text);
  for (const SideLineError& wrong : list.errors) {
    read.errors.push_back({std::string(sides_file), wrong.line_number, wrong.message});
  }
  // The side list gives no line numbers of its sides: they are counted again.
  read.network.sides.reserve(list.sides.size());
  for (NamedSide& named : list.sides) {
    read.network.sides.push_back({std::move(named.label), named.side, 0});
  }
  bool check_labels = read.errors.empty();
  LabelIndex index = index_labels(read.network.sides);
  std::size_t line_number = 0;
  while (!links_text.empty()) {
    std::size_t end = links_text.find('\n');
    std::string_view line = links_text.substr(0, end);
    links_text.remove_prefix(end == std::string_view::npos ? links_text.size() : end + 1);
    ++line_number;
    std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> fields = split_fields(line);
    if (fields.empty()) continue;
    std::string message;
    NetworkLink link;
    link.line = line_number;
    if (fields.size() != 2 && fields.size() != 3) {
      message = "expected LOCAL DISTANT [CALLS], found " + std::to_string(fields.size()) +
                (fields.size() == 1 ? " field" : " fields");
    } else if (find_link(index, fields[0], fields[1], check_labels, link, message)) {
      if (fields.size() == 3) {
        std::optional<Calls> calls = parse_calls(fields[2]);
        if (calls) {
          link.calls = *calls;
        } else {
          message = bad_calls_message(fields[2]);
        }
      }
    } else if (message.empty() && fields.size() == 3 && !parse_calls(fields[2])) {
      message = bad_calls_message(fields[2]);
    }
    if (!message.empty()) {
      read.errors.push_back({std::string(links_file), line_number, std::move(message)});
    } else if (read.errors.empty()) {
      read.network.links.push_back(link);
    }
  }
  if (!read.errors.empty()) {
    read.network.links.clear();
    return read;
  }
  // Each side's line: the lines that give sides, in order.
  std::size_t side = 0;
  line_number = 0;
  while (!sides_text.empty() && side < read.network.sides.size()) {
    std::size_t end = sides_text.find('\n');
    std::string_view line = sides_text.substr(0, end);
    sides_text.remove_prefix(end == std::string_view::npos ? sides_text.size() : end + 1);
    ++line_number;
    std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    if (!split_fields(line).empty()) read.network.sides[side++].line = line_number;
  }
  return read;
}

NetworkRead load_network(const std::string& sides_path, const std::string& links_path) {
  std::string sides_text;
  std::string links_text;
  std::string reason;
  NetworkRead read;
  if (!read_text_file(sides_path, sides_text, reason)) {
    read.errors.push_back({sides_path, 0, reason});
  }
  if (!read_text_file(links_path, links_text, reason)) {
    read.errors.push_back({links_path, 0, reason});
  }
  if (!read.errors.empty()) return read;
  return read_network(sides_path, sides_text, links_path, links_text);
}

NetworkRead build_network(const std::vector<NetworkSide>& sides,
                          const std::vector<LabelledLink>& links) {
  NetworkRead read;
  std::unordered_map<std::string_view, std::size_t> first_line;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const NetworkSide& given = sides[i];
    auto [first, fresh] = first_line.try_emplace(given.label, i + 1);
    if (!fresh) {
      read.errors.push_back({"sides", i + 1,
                             "duplicate label '" + given.label + "' (first on line " +
                                 std::to_string(first->second) + ")"});
      continue;
    }
    if (given.label.empty() || given.label.find_first_of(" \t\r\v\f\n#") != std::string::npos) {
      read.errors.push_back({"sides", i + 1, "bad label '" + given.label + "'"});
      continue;
    }
    CaseError error = validate(given.side, given.side);
    if (error != CaseError::none) {
      read.errors.push_back({"sides", i + 1, std::string(case_error_text(error))});
      continue;
    }
    read.network.sides.push_back({given.label, given.side, i + 1});
  }
  bool check_labels = read.errors.empty();
  LabelIndex index = index_labels(read.network.sides);
  for (std::size_t i = 0; i < links.size(); ++i) {
    const LabelledLink& given = links[i];
    NetworkLink link;
    link.line = i + 1;
    link.calls = given.calls;
    std::string message;
    bool found = find_link(index, given.local, given.distant, check_labels, link, message);
    if (message.empty() && (given.calls < 0 || given.calls > kMaxCalls)) {
      std::string text = calls_text(given.calls < 0 ? -given.calls : given.calls);
      if (given.calls < 0) text.insert(text.begin(), '-');
      message = bad_calls_message(text);
    }
    if (!message.empty()) {
      read.errors.push_back({"links", i + 1, std::move(message)});
    } else if (found && read.errors.empty()) {
      read.network.links.push_back(link);
    }
  }
  if (!read.errors.empty()) read.network.links.clear();
  return read;
}

}  // namespace tfo
