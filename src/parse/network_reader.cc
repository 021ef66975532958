// SPDX-License-Identifier: MIT
// A network's two files into values: the sides as --matrix reads a side file,
// the links one a line with their calls; every bad line an error with its place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/threads.h"
#include "parse/line_limits.h"
#include "parse/side_list.h"
#include "tfo/network_read.h"
#include "tfo/parse.h"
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
  // The magnitude unsigned, so that the most negative value has one too.
  std::uint64_t magnitude =
      calls < 0 ? 0 - static_cast<std::uint64_t>(calls) : static_cast<std::uint64_t>(calls);
  std::string text = std::to_string(magnitude / 1000);
  if (calls < 0) text.insert(text.begin(), '-');
  auto fraction = static_cast<unsigned>(magnitude % 1000);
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
  return printable_text(file) + ":" + std::to_string(line) + ": " + message;
}

namespace {

// The link file is cut into at most kSlicesPerThread slices a thread, of at
// least kMinSliceBytes.
constexpr unsigned kSlicesPerThread = 8;
constexpr std::size_t kMinSliceBytes = std::size_t{1} << 16;

constexpr std::string_view kBadCalls = " (a non-negative decimal, at most 3 decimals and 10^9)";

std::string bad_calls_message(std::string_view text) {
  return "bad number of calls " + quoted_text(text) + std::string(kBadCalls);
}

constexpr std::string_view kTooManyCalls =
    "calls add up to more than 10^12 in all (the most a network may carry)";
static_assert(kMaxTotalCalls == 1'000'000'000'000'000, "kTooManyCalls names the limit");

// Adds a link's calls to a sum that stays at most kMaxTotalCalls + kMaxCalls:
// once the sum passes `budget` nothing more is added. True when this link
// makes it pass.
bool add_calls(Calls& sum, Calls calls, Calls budget) {
  if (sum > budget) return false;
  sum += calls;
  return sum > budget;
}

// The sides by label: open addressing over a power of two of slots, each the
// side's index plus one (0 empty), hashed by FNV-1a. A million links look up
// two million labels: std::unordered_map's lookups were a fifth of the whole
// report's CPU, and with this index reading 10^6 links on 15 cores went from
// about 0.17 s to 0.10 s.
class LabelIndex {
 public:
  explicit LabelIndex(const std::vector<NetworkSide>& sides) : sides(sides) {
    std::size_t size = 16;
    while (size < sides.size() * 2) size *= 2;
    slots.assign(size, 0);
    for (std::size_t i = 0; i < sides.size(); ++i) {
      std::size_t at = slot_of(sides[i].label);
      if (slots[at] == 0) slots[at] = static_cast<std::uint32_t>(i + 1);  // the first one stays
    }
  }
  /// The index of the side of this label, or nothing.
  std::optional<std::uint32_t> find(std::string_view label) const {
    std::uint32_t slot = slots[slot_of(label)];
    if (slot == 0) return std::nullopt;
    return slot - 1;
  }

 private:
  // The slot of `label`: its side's, or the empty one where it would go.
  std::size_t slot_of(std::string_view label) const {
    std::uint64_t hash = 14695981039346656037u;
    for (char c : label) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    std::size_t mask = slots.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash ^ hash >> 32) & mask;;
         at = (at + 1) & mask) {
      std::uint32_t slot = slots[at];
      if (slot == 0 || sides[slot - 1].label == label) return at;
    }
  }

  const std::vector<NetworkSide>& sides;
  std::vector<std::uint32_t> slots;
};

// The link of two labels, or the error of the first unknown one. With
// `check_labels` false (the side file had errors, so a label may belong to a
// line that was refused) an unknown label is passed over.
bool find_link(const LabelIndex& index, std::string_view local, std::string_view distant,
               bool check_labels, NetworkLink& link, std::string& message) {
  std::optional<std::uint32_t> l = index.find(local);
  std::optional<std::uint32_t> d = index.find(distant);
  if (check_labels && (!l || !d)) {
    message = "unknown label " + quoted_text(!l ? local : distant);
    return false;
  }
  if (!l || !d) return false;
  link.local = *l;
  link.distant = *d;
  return true;
}

// The links of a run of whole lines of the link file, with its errors, each
// at its line counted from the run's first (1).
struct LinkSlice {
  struct Error {
    std::size_t line = 0;
    std::string message;
  };
  std::vector<NetworkLink> links;
  std::vector<Error> errors;
  std::size_t lines = 0;  ///< the lines of the run
  Calls calls = 0;        ///< the calls of its links, until they pass the budget
  std::size_t over = 0;   ///< the line whose link made them pass it; 0 when none did
};

// The fields of a line (blanks, tabs, CR, VT and FF between them) as
// split_fields gives them: the first three, and how many in all.
std::size_t link_fields(std::string_view line, std::array<std::string_view, 3>& fields) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && is_field_gap(line[i])) ++i;
    if (i == line.size()) break;
    std::size_t end = i;
    while (end < line.size() && !is_field_gap(line[end])) ++end;
    if (count < fields.size()) fields[count] = line.substr(i, end - i);
    ++count;
    i = end;
  }
  return count;
}

// The fields of a CSV line of the link file as link_fields gives them, or
// SIZE_MAX for a quoted field left open.
std::size_t csv_link_fields(std::string_view line, char separator,
                            std::vector<std::string>& storage,
                            std::array<std::string_view, 3>& fields) {
  if (!split_csv_fields(line, separator, storage)) return SIZE_MAX;
  for (std::size_t i = 0; i < storage.size() && i < fields.size(); ++i) fields[i] = storage[i];
  return storage.size();
}

// Whether the fields of a CSV file's first line with fields are a header
// row: a third field that is no number of calls, or no label of the side
// file among the first two.
bool is_link_header(const std::array<std::string_view, 3>& fields, std::size_t count,
                    const LabelIndex& index) {
  if (count < 2) return false;
  if (count >= 3 && !parse_calls(fields[2])) return true;
  return !index.find(fields[0]) && !index.find(fields[1]);
}

// Reads the link file's lines of `text`, a slice of whole lines, into
// `slice`, and notes the line where their calls first add up to more than
// `budget`. The links after an error (that one too) are not kept: the
// network is refused.
void read_link_slice(std::string_view text, const LabelIndex& index, bool check_labels,
                     const FieldFormat& format, Calls budget, LinkSlice& slice) {
  std::size_t line_number = 0;
  std::array<std::string_view, 3> fields;
  std::vector<std::string> storage;
  bool csv = format.separator != ' ';
  while (!text.empty()) {
    FileLine line = take_file_line(text);
    ++line_number;
    std::size_t count = 0;
    if (!line.too_long) {
      count = csv ? csv_link_fields(line.text, format.separator, storage, fields)
                  : link_fields(line.text, fields);
    }
    if (count == 0 && !line.too_long) continue;
    std::string message;
    NetworkLink link;
    link.line = line_number;
    bool found = false;
    if (line.too_long) {
      message = too_long_message(line.bytes);
    } else if (count == SIZE_MAX) {
      message = kOpenQuote;
    } else if (count != 2 && count != 3) {
      message = "expected LOCAL DISTANT [CALLS], found " + std::to_string(count) +
                (count == 1 ? " field" : " fields");
    } else if ((found = find_link(index, fields[0], fields[1], check_labels, link, message))) {
      if (count == 3) {
        std::optional<Calls> calls = parse_calls(fields[2]);
        if (calls) {
          link.calls = *calls;
        } else {
          message = bad_calls_message(fields[2]);
        }
      }
    } else if (message.empty() && count == 3 && !parse_calls(fields[2])) {
      message = bad_calls_message(fields[2]);
    }
    if (!message.empty()) {
      slice.errors.push_back({line_number, std::move(message)});
      continue;
    }
    if (!found) continue;
    if (add_calls(slice.calls, link.calls, budget)) slice.over = line_number;
    if (slice.errors.empty() && slice.over == 0) slice.links.push_back(link);
  }
  slice.lines = line_number;
}

// The whole file at `path`, or the system's error number. A directory is
// refused as read(2) refuses it (EISDIR), before anything is read from it.
bool read_text_file(const std::string& path, std::string& text, int& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      ::close(fd);
      error = EISDIR;
      return false;
    }
    if (S_ISREG(status.st_mode)) text.reserve(static_cast<std::size_t>(status.st_size));
  }
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

NetworkRead read_network(std::string_view sides_file, std::string_view sides_text,
                         std::string_view links_file, std::string_view links_text,
                         unsigned threads) {
  NetworkRead read;
  skip_byte_order_mark(sides_text);
  skip_byte_order_mark(links_text);
  SideList list = read_side_list(sides_text);
  for (const SideLineError& wrong : list.errors) {
    read.errors.push_back({std::string(sides_file), wrong.line_number, wrong.message});
  }
  read.network.sides.reserve(list.sides.size());
  for (NamedSide& named : list.sides) {
    read.network.sides.push_back({std::move(named.label), named.side, named.line});
  }
  bool check_labels = read.errors.empty();
  LabelIndex index(read.network.sides);
  // A CSV file's header row: the lines up to it are no links.
  FieldFormat links_format = field_format(links_text);
  std::size_t header_lines = 0;
  if (links_format.separator != ' ') {
    std::string_view rest = links_text;
    std::vector<std::string> storage;
    std::array<std::string_view, 3> fields;
    for (std::size_t n = 1; !rest.empty(); ++n) {
      FileLine line = take_file_line(rest);
      if (line.too_long) break;
      std::size_t count = csv_link_fields(line.text, links_format.separator, storage, fields);
      if (count == 0) continue;
      if (count != SIZE_MAX && is_link_header(fields, count, index)) {
        header_lines = n;
        links_text = rest;
      }
      break;
    }
  }
  // The link file in slices that begin a line, read on `threads` threads, and
  // put together in their order with their line numbers counted on. Each
  // thread takes the next slice left until none is: a thread that a busy
  // machine holds back leaves more of them to the others (with one slice a
  // thread, the report of 10^6 links waited 30 ms of its 0.3 s for the last).
  unsigned workers = thread_count(threads, links_text.size());
  std::size_t slices = workers == 1
                           ? 1
                           : std::clamp<std::size_t>(links_text.size() / kMinSliceBytes, workers,
                                                     std::size_t{kSlicesPerThread} * workers);
  std::vector<std::size_t> starts(slices + 1, links_text.size());
  starts[0] = 0;
  for (std::size_t t = 1; t < slices; ++t) {
    std::size_t at = links_text.find('\n', links_text.size() * t / slices - 1);
    starts[t] = std::max(starts[t - 1], at == std::string_view::npos ? links_text.size() : at + 1);
  }
  std::vector<LinkSlice> read_slices(slices);
  auto slice_text = [&](std::size_t t) {
    return links_text.substr(starts[t], starts[t + 1] - starts[t]);
  };
  std::atomic<std::size_t> next_slice{0};
  run_parts(workers, workers, [&](std::size_t, std::size_t, unsigned) {
    for (std::size_t t = next_slice++; t < slices; t = next_slice++) {
      read_link_slice(slice_text(t), index, check_labels, links_format, kMaxTotalCalls,
                      read_slices[t]);
    }
  });
  // Where the calls of all the links first pass the limit: in the first slice
  // whose calls take the sum before it past the limit, at the line a second
  // reading of that slice finds with what was left of the limit.
  Calls calls = 0;
  for (std::size_t t = 0; t < slices; ++t) {
    LinkSlice& slice = read_slices[t];
    if (slice.over == 0 && slice.calls <= kMaxTotalCalls - calls) {
      calls += slice.calls;
      continue;
    }
    std::size_t over = slice.over;
    if (calls != 0) {
      LinkSlice again;
      read_link_slice(slice_text(t), index, check_labels, links_format, kMaxTotalCalls - calls,
                      again);
      over = again.over;
    }
    auto at = std::find_if(slice.errors.begin(), slice.errors.end(),
                           [&](const LinkSlice::Error& e) { return e.line > over; });
    slice.errors.insert(at, {over, std::string(kTooManyCalls)});
    break;
  }
  std::size_t links = 0;
  bool link_errors = false;
  for (const LinkSlice& slice : read_slices) {
    links += slice.links.size();
    link_errors = link_errors || !slice.errors.empty();
  }
  if (read.errors.empty() && !link_errors) read.network.links.reserve(links);
  std::size_t line_number = header_lines;
  for (LinkSlice& slice : read_slices) {
    for (LinkSlice::Error& wrong : slice.errors) {
      read.errors.push_back(
          {std::string(links_file), line_number + wrong.line, std::move(wrong.message)});
    }
    if (read.errors.empty()) {
      for (NetworkLink link : slice.links) {
        link.line += line_number;
        read.network.links.push_back(link);
      }
    }
    line_number += slice.lines;
    slice = LinkSlice();
  }
  if (!read.errors.empty()) read.network.links.clear();
  return read;
}

NetworkRead load_network(const std::string& sides_path, const std::string& links_path) {
  std::string sides_text;
  std::string links_text;
  NetworkRead read;
  for (auto [path, text] : {std::pair{&sides_path, &sides_text}, {&links_path, &links_text}}) {
    int error = 0;
    if (!read_text_file(*path, *text, error)) {
      read.errors.push_back({*path, 0, std::strerror(error), error});
    }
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
                             "duplicate label " + quoted_text(given.label) + " (first on line " +
                                 std::to_string(first->second) + ")"});
      continue;
    }
    // As a side file's line could give it: a "#" may not begin it.
    if (given.label.empty() || given.label.front() == '#' ||
        given.label.find_first_of(" \t\r\v\f\n") != std::string::npos) {
      read.errors.push_back({"sides", i + 1, "bad label " + quoted_text(given.label)});
      continue;
    }
    if (std::string error = side_error_text(given.side); !error.empty()) {
      read.errors.push_back({"sides", i + 1, std::move(error)});
      continue;
    }
    read.network.sides.push_back({given.label, given.side, i + 1});
  }
  bool check_labels = read.errors.empty();
  LabelIndex index(read.network.sides);
  Calls calls = 0;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const LabelledLink& given = links[i];
    NetworkLink link;
    link.line = i + 1;
    link.calls = given.calls;
    std::string message;
    bool found = find_link(index, given.local, given.distant, check_labels, link, message);
    if (message.empty() && (given.calls < 0 || given.calls > kMaxCalls)) {
      message = bad_calls_message(calls_text(given.calls));
    }
    if (message.empty() && found && add_calls(calls, given.calls, kMaxTotalCalls)) {
      message = kTooManyCalls;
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
