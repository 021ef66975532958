// SPDX-License-Identifier: MIT
// libFuzzer target: the JSON views on any bytes. The first byte chooses the
// view and its options, the rest is the input:
//   case lines (--json, with --explain and --suggest or not) on standard input;
//   --list TYPE --json, the type one of the names or the input itself;
//   --matrix FILE TYPE --json and --matrix FILE FILE --json, FILE the input.
// Every line printed is one strict JSON object (RFC 8259, valid UTF-8, no
// duplicate keys). For case lines, each line of the input that is no comment
// (first field ";", or no field after a comment) gets exactly one object, in
// order, naming its line and holding it as "input", until the object of the
// exit command; a comment gets none. (Lines longer than the reader's 254 bytes are read in pieces
// and only have to give valid objects.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_common.h"

namespace tfo::fuzz {
namespace {

constexpr std::string_view kTypeNames[] = {
    "GSM_FR",     "GSM_HR",     "GSM_EFR",    "FR_AMR",      "HR_AMR",      "OHR_AMR",
    "UMTS_AMR",   "UMTS_AMR_2", "UMTS_AMR2",  "FR_AMR-WB",   "FR_AMR_WB",   "OHR_AMR-WB",
    "OHR_AMR_WB", "OFR_AMR-WB", "OFR_AMR_WB", "UMTS_AMR-WB", "UMTS_AMR_WB",
};

// The dialogue's piece: --json reads a line of more bytes, line feed included, as one rejection.
constexpr std::size_t kPiece = 254;

std::vector<Json> json_lines(const std::string& out) {
  std::vector<Json> objects;
  require(out.empty() || out.back() == '\n', "the output ends with a line feed", out);
  for (std::string_view line : split_lines(out)) {
    Json value = require_json(line, "each output line is strict JSON");
    require(value.kind == Json::Kind::object, "each output line is an object", line);
    objects.push_back(std::move(value));
  }
  return objects;
}

// The first field of a line, if it has one.
bool first_field(std::string_view line, std::string_view& field) {
  constexpr std::string_view kBlank = " \t\r\v\f";
  std::size_t start = line.find_first_not_of(kBlank);
  if (start == std::string_view::npos) return false;
  std::size_t end = line.find_first_of(kBlank, start);
  field = line.substr(start, end == std::string_view::npos ? end : end - start);
  return true;
}

void check_case_lines(std::string_view input, Extras extras) {
  std::vector<std::string> args = {"--json"};
  if (extras.explain) args.emplace_back("--explain");
  if (extras.suggest) args.emplace_back("--suggest");
  Run run = run_tool(args, input);
  require(run.status == 0 || run.status == 1, "status 0 or 1", std::to_string(run.status));
  std::vector<Json> objects = json_lines(run.out);
  std::vector<std::string_view> lines = split_lines(input);
  std::size_t next = 0;  // the next object to match
  bool exited = false;
  // A line without a field keeps the first field of the last line that had
  // one: a blank line after a comment is a comment too. --json reads whole
  // lines: blank lines, "#" lines and a byte-order mark on line 1 are
  // skipped, and a line longer than a piece is one object without "input".
  std::string remembered;
  for (std::size_t n = 1; n <= lines.size() && !exited; ++n) {
    std::string_view line = lines[n - 1];
    auto names_line = [&](const Json& object) {
      const Json* number = object.get("line");
      return number != nullptr && number->kind == Json::Kind::number &&
             number->text == std::to_string(n);
    };
    auto check_source = [&](const Json& object) {
      const Json* source = object.get("source");
      require(source != nullptr && source->kind == Json::Kind::string && source->text == "-",
              "the source is standard input", canonical(object));
      const Json* command = object.get("command");
      if (command != nullptr && command->text == "exit") exited = true;
    };
    bool has_feed = n < lines.size() || input.ends_with('\n');
    if (line.size() > (has_feed ? kPiece - 1 : kPiece)) {
      require(next < objects.size() && names_line(objects[next]) &&
                  objects[next].get("input") == nullptr,
              "one object without input for a line too long", line);
      check_source(objects[next++]);
      continue;
    }
    if (n == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    std::string_view field;
    bool has_field = first_field(line, field);
    if (has_field) remembered = field;
    if (has_field && field.front() == '#') continue;
    if (remembered == ";") continue;
    require(next < objects.size() && names_line(objects[next]),
            "an object for each line that is no comment", line);
    const Json& object = objects[next++];
    check_source(object);
    const Json* text = object.get("input");
    require(
        text != nullptr && text->kind == Json::Kind::string && text->text == replace_bad_utf8(line),
        "the object holds its line", canonical(object));
  }
  require(next == objects.size(), "no object for anything but a line",
          next < objects.size() ? canonical(objects[next]) : "");
}

void check_matrix(const std::string& rows, const std::string& columns) {
  Run run = run_tool({"--json", "--matrix", rows, columns}, "");
  require(run.status == 0 || run.status == 1, "status 0 or 1", std::to_string(run.status));
  std::vector<Json> objects = json_lines(run.out);
  require(objects.size() <= 1, "one matrix object at most");
  if (objects.empty()) return;
  const Json* r = objects[0].get("rows");
  const Json* c = objects[0].get("columns");
  const Json* cells = objects[0].get("cells");
  require(r && c && cells && r->kind == Json::Kind::array && c->kind == Json::Kind::array &&
              cells->kind == Json::Kind::array && cells->items.size() == r->items.size(),
          "rows, columns and a row of cells for each row");
  for (const Json& row : cells->items) {
    require(row.items.size() == c->items.size(), "a cell for each column");
  }
}

}  // namespace
}  // namespace tfo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo::fuzz;
  if (size == 0) return -1;
  std::uint8_t choice = data[0];
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const std::string file = temp_dir() + "/input";
  switch (choice % 4) {
    case 0: {
      tfo::Extras extras;
      extras.explain = (choice & 4) != 0;
      extras.suggest = (choice & 8) != 0;
      check_case_lines(input, extras);
      break;
    }
    case 1: {
      std::size_t pick = choice / 4;
      std::string name(pick < std::size(kTypeNames) ? kTypeNames[pick] : input);
      Run run = run_tool({"--json", "--list", name}, "");
      if (run.status == 0) {
        std::vector<Json> objects = json_lines(run.out);
        require(objects.size() == 1, "--list gives one object");
      } else {
        require(run.status == 2 && run.out.empty(), "an unknown type is a usage error");
      }
      break;
    }
    case 2:
      write_file(file, input);
      check_matrix(file, std::string(kTypeNames[choice / 4 % std::size(kTypeNames)]));
      break;
    default:
      write_file(file, input);
      check_matrix(file, file);
      break;
  }
  return 0;
}
