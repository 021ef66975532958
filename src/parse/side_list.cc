// SPDX-License-Identifier: MIT
#include "parse/side_list.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/codec_type.h"
#include "model/inline.h"
#include "parse/line_limits.h"
#include "parse/scanner.h"
#include "parse/side_config.h"
#include "tfo/codec_types.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo {

FileLine take_file_line(std::string_view& text) {
  std::size_t end = text.find('\n');
  FileLine line;
  line.text = text.substr(0, end);
  line.bytes = line.text.size();
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (is_too_long(line.bytes, end != std::string_view::npos)) {
    line.too_long = true;
    line.text = {};
    return line;
  }
  for (std::size_t hash = line.text.find('#'); hash != std::string_view::npos;
       hash = line.text.find('#', hash + 1)) {
    if (hash == 0 || is_field_gap(line.text[hash - 1])) {
      line.text = line.text.substr(0, hash);
      break;
    }
  }
  return line;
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

bool split_csv_fields(std::string_view line, char separator, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  for (;;) {
    while (i < line.size() && blank(line[i])) ++i;
    std::string field;
    if (i < line.size() && line[i] == '"') {
      for (++i;; ++i) {
        if (i == line.size()) {
          fields.clear();
          return false;
        }
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field += line[i];
        }
      }
      // Text after the closing quote, up to the separator, is kept.
      std::size_t end = line.find(separator, i);
      std::string_view rest = line.substr(i, end == std::string_view::npos ? end : end - i);
      while (!rest.empty() && blank(rest.back())) rest.remove_suffix(1);
      field += rest;
      i = end;
    } else {
      std::size_t end = line.find(separator, i);
      std::string_view text = line.substr(i, end == std::string_view::npos ? end : end - i);
      while (!text.empty() && blank(text.back())) text.remove_suffix(1);
      field = text;
      i = end;
    }
    fields.push_back(std::move(field));
    if (i == std::string_view::npos) break;
    ++i;  // the separator
  }
  while (!fields.empty() && fields.back().empty()) fields.pop_back();
  return true;
}

FieldFormat field_format(std::string_view text) {
  skip_byte_order_mark(text);
  FieldFormat format;
  while (!text.empty()) {
    FileLine line = take_file_line(text);
    if (line.too_long) continue;
    std::vector<std::string_view> fields = split_fields(line.text);
    if (fields.empty()) continue;
    if (fields.size() == 1 || fields[0].front() == '"') {
      bool quoted = false;
      for (char c : line.text) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ',' || c == ';')) {
          format.separator = c;
          break;
        }
      }
    }
    break;
  }
  return format;
}

bool file_fields(std::string_view line, const FieldFormat& format,
                 std::vector<std::string>& storage, std::vector<std::string_view>& fields) {
  if (format.separator == ' ') {
    fields = split_fields(line);
    return true;
  }
  fields.clear();
  if (!split_csv_fields(line, format.separator, storage)) return false;
  for (const std::string& field : storage) fields.emplace_back(field);
  return true;
}

namespace {

// The field as a number, read as a line's number is, when it is nothing else
// and within 32 bits (a line's number saturates; a file's is refused).
std::optional<std::int32_t> whole_number(std::string_view field) {
  ScanResult scan = scan_line(field, "d");
  if (scan.count != 1 || scan.field[0].end != field.data() + field.size()) return std::nullopt;
  std::int32_t number = scan.number(0);
  if (number == INT32_MAX || number == INT32_MIN) {
    std::string_view digits = field;
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    std::string exact = std::to_string(number);
    if (digits != std::string_view(exact).substr(number < 0 ? 1 : 0)) return std::nullopt;
  }
  return number;
}

// The fields after the label, from the type on, as one text.
std::string side_fields(const std::vector<std::string_view>& f) {
  std::string text(f[1]);
  for (std::size_t i = 2; i < f.size(); ++i) text.append(" ").append(f[i]);
  return text;
}

// Why the side of the fields is refused, in side_rejection_detail's words.
// Kept out of line: read_side is flattened, and the messages of a refused
// side (its detail, every field checked again) taken into it made one
// function that took the tool's link-time optimisation 57 s of its 60 s
// (12 s without; the dialogue's instructions unchanged).
TFO_NOINLINE std::string refusal(const std::vector<std::string_view>& f) {
  std::string detail = side_rejection_detail(side_fields(f));
  // Never empty: the same checks refused the side.
  return detail.empty() ? "the side is refused: " + quoted_text(side_fields(f)) : detail;
}

// The side of a line's three or six fields, or what is wrong with it.
// Flattened, so that the reader's functions keep the dialogue as their one
// ordinary caller; kept out of line, or its caller would take it in; and
// cold, a file of sides being read once, or what it takes in leaves the
// dialogue less room to inline (one call of the decision came out of line,
// 0.2 % more instructions on the dialogue's lines, callgrind).
TFO_FLATTEN TFO_NOINLINE TFO_COLD std::string read_side(const std::vector<std::string_view>& f,
                                                        bool first, Side& side) {
  std::optional<CodecType> type = codec_type_from_name(f[1]);
  if (!type) {
    return unknown_type_message(f[1]) + (first ? "; a line of column names starts with '#'" : "");
  }
  if (f.size() == 3) {
    std::optional<std::int32_t> number = whole_number(f[2]);
    if (!number) {
      return std::string(bare_type_name(*type)) + " needs a configuration number (" +
             preferred_numbers_text(*type) + "), not " + quoted_text(f[2]);
    }
    std::optional<Side> preferred = preferred_side(*type, *number);
    if (!preferred) return refusal(f);
    side = *preferred;
    return "";
  }
  if (!is_wb_type(*type)) {
    if (!whole_number(f[4])) return "MACS " + quoted_text(f[4]) + " is not a number from 1 to 8";
    if (f[5].size() != 1) return "OM " + quoted_text(f[5]) + " is neither 'y' nor 'n'";
    side.type = *type;
    if (apply_explicit_config(side, f[2], f[3], *whole_number(f[4]), f[5][0]) == SideCheck::ok) {
      return "";
    }
  }
  return refusal(f);
}

// What a line of other than three or six fields lacks.
std::string fields_message(const std::vector<std::string_view>& f) {
  if (f.size() == 2) {
    if (std::optional<CodecType> type = codec_type_from_name(f[1])) {
      return std::string(bare_type_name(*type)) + " needs a configuration number after it (" +
             preferred_numbers_text(*type) + ")" +
             (is_amr_type(*type) ? " or its ACS, SCS, MACS and OM" : "");
    }
  }
  return "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found " +
         std::to_string(f.size()) + (f.size() == 1 ? " field" : " fields");
}

}  // namespace

SideList read_side_list(std::string_view text) {
  SideList list;
  FieldFormat format = field_format(text);
  skip_byte_order_mark(text);
  std::vector<std::string> storage;
  // Each label's first line, for the message of a later line with it.
  // Owned: a CSV line's fields live only until the next line.
  std::unordered_map<std::string, std::size_t> first_lines;
  std::size_t line_number = 0;
  bool first = true;  // no line with fields yet
  while (!text.empty()) {
    FileLine line = take_file_line(text);
    ++line_number;
    if (line.too_long) {
      list.errors.push_back({line_number, too_long_message(line.bytes)});
      first = false;
      continue;
    }
    std::vector<std::string_view> fields;
    if (!file_fields(line.text, format, storage, fields)) {
      list.errors.push_back({line_number, std::string(kOpenQuote)});
      first = false;
      continue;
    }
    if (fields.empty()) continue;
    bool first_fields = std::exchange(first, false);
    // A spreadsheet's header row: no type where the type goes, no number.
    if (first_fields && format.separator != ' ' && fields.size() >= 2 &&
        !codec_type_from_name(fields[1]) &&
        std::none_of(fields.begin(), fields.end(),
                     [](std::string_view f) { return whole_number(f).has_value(); })) {
      continue;
    }
    if (fields.size() != 3 && fields.size() != 6) {
      list.errors.push_back({line_number, fields_message(fields)});
      continue;
    }
    auto [earlier, added] = first_lines.try_emplace(std::string(fields[0]), line_number);
    if (!added) {
      list.errors.push_back({line_number, "duplicate label " + quoted_text(fields[0]) +
                                              " (first on line " + std::to_string(earlier->second) +
                                              ")"});
      continue;
    }
    NamedSide named{std::string(fields[0]), Side{}, line_number};
    std::string message = read_side(fields, first_fields, named.side);
    if (message.empty()) {
      list.sides.push_back(std::move(named));
    } else {
      list.errors.push_back({line_number, std::move(message)});
    }
  }
  return list;
}

}  // namespace tfo
