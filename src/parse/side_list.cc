// SPDX-License-Identifier: MIT
#include "parse/side_list.h"

#include <optional>
#include <unordered_map>

#include "model/codec_type.h"
#include "model/inline.h"
#include "parse/scanner.h"
#include "parse/side_config.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo {

std::string_view take_file_line(std::string_view& text) {
  std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  std::size_t hash = line.find('#');
  return hash == std::string_view::npos ? line : line.substr(0, hash);
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  constexpr std::string_view kBlank = " \t\r\v\f";
  std::size_t i = 0;
  while (true) {
    i = line.find_first_not_of(kBlank, i);
    if (i == std::string_view::npos) break;
    std::size_t end = line.find_first_of(kBlank, i);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(i, end - i));
    i = end;
  }
  return fields;
}

namespace {

// The field as a number, read as a line's number is, when it is nothing else.
std::optional<std::int32_t> whole_number(std::string_view field) {
  ScanResult scan = scan_line(field, "d");
  if (scan.count != 1 || scan.field[0].end != field.data() + field.size()) return std::nullopt;
  return scan.number(0);
}

// The side of the fields after the label, checked as the local side of a
// line. Flattened, so that the reader's functions keep the dialogue as their
// one ordinary caller; kept out of line, or its caller would take it in; and
// cold, a file of sides being read once, or what it takes in leaves the
// dialogue less room to inline (one call of the decision came out of line,
// 0.2 % more instructions on the dialogue's lines, callgrind).
TFO_FLATTEN TFO_NOINLINE TFO_COLD Rejection read_side(const std::vector<std::string_view>& f,
                                                      bool distant, Side& side) {
  if (f.size() == 3) {
    std::optional<std::int32_t> number = whole_number(f[2]);
    if (!number) return Rejection::not_supported;
    if (!find_codec_type(f[1], NameList::all, side.type)) {
      return distant ? Rejection::unknown_distant_type : Rejection::unknown_local_type;
    }
    std::optional<Side> preferred = preferred_side(side.type, *number);
    if (!preferred) {
      return distant ? Rejection::distant_preferred_not_allowed
                     : Rejection::local_preferred_not_allowed;
    }
    side = *preferred;
    return Rejection::none;
  }
  std::optional<std::int32_t> macs = whole_number(f[4]);
  if (!macs || f[5].size() != 1) return Rejection::not_supported;
  if (!find_codec_type(f[1], NameList::amr_and_gsm, side.type)) {
    return distant ? Rejection::distant_type_not_allowed : Rejection::local_type_not_allowed;
  }
  return side_rejection(apply_explicit_config(side, f[2], f[3], *macs, f[5][0]), distant);
}

// The rejection's text without its bells and its last blank and line feed.
std::string message_of(Rejection rejection) {
  std::string_view text = rejection_text(rejection);
  while (!text.empty() && text.front() == '\a') text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

SideList read_side_list(std::string_view text, ListSide side) {
  SideList list;
  // Each label's first line, for the message of a later line with it.
  std::unordered_map<std::string_view, std::size_t> first_lines;
  std::size_t line_number = 0;
  while (!text.empty()) {
    std::string_view line = take_file_line(text);
    ++line_number;
    std::vector<std::string_view> fields = split_fields(line);
    if (fields.empty()) continue;
    if (fields.size() != 3 && fields.size() != 6) {
      list.errors.push_back(
          {line_number, "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found " +
                            std::to_string(fields.size()) +
                            (fields.size() == 1 ? " field" : " fields")});
      continue;
    }
    auto [first, added] = first_lines.try_emplace(fields[0], line_number);
    if (!added) {
      list.errors.push_back({line_number, "duplicate label '" + std::string(fields[0]) +
                                              "' (first on line " + std::to_string(first->second) +
                                              ")"});
      continue;
    }
    NamedSide named{std::string(fields[0]), Side{}};
    Rejection rejection = read_side(fields, side == ListSide::distant, named.side);
    if (rejection == Rejection::none) {
      list.sides.push_back(std::move(named));
    } else {
      list.errors.push_back({line_number, message_of(rejection)});
    }
  }
  return list;
}

}  // namespace tfo
