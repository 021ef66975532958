// SPDX-License-Identifier: MIT
// libFuzzer target: a file of sides of any bytes, read by
// `tfo-decide --json --matrix FILE GSM_FR`. A byte-order mark before the
// first line is no part of it. Each line that is not blank once its comment
// is cut (from a "#" that begins a field) gives either one row of the JSON
// object or one "FILE:LINE: " message, never both, never neither: the row's
// label is the line's first field (bytes that are no UTF-8 as U+FFFD) and its
// side is the local side of the rest of the line read as a case against
// GSM_FR (tfo/parse.h), which the row's own fields read back as again. The
// message is "line too long: N bytes" for a line of more than 253 bytes
// before its line feed (254 without one), "duplicate label 'L' (first on line
// N)" when an earlier line of three or six fields has the same first field,
// and else words that hold no control byte, no bell, and speak of no local or
// distant side. The exit status is 1 exactly when there was a message. A
// file that reads as CSV (its first line with fields one field by blanks, or
// quoted, with a comma or semicolon outside quotes) gives messages of plain
// words on rising lines, and strict JSON when it has sides.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_common.h"
#include "tfo/codec_types.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo::fuzz {
namespace {

// What the file's line must give: a side with its label, or a message.
struct Expected {
  std::size_t line = 0;
  std::string label;
  Side side;
  std::string message;  // "" for a side
};

// Whether a message is words a terminal shows as they are, of no side of a case.
bool plain_words(std::string_view message) {
  for (char c : message) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) return false;
  }
  if (message.empty() || message.back() == ':') return false;
  // The words outside the quoted values: a value may be any field.
  std::size_t open = message.find('\'');
  std::size_t close = message.rfind('\'');
  std::string words(message.substr(0, open));
  if (open != close) words += message.substr(close + 1);
  for (std::string_view word : {"local", "distant", "l_", "d_", "ERROR"}) {
    if (words.find(word) != std::string::npos) return false;
  }
  return true;
}

// The message of a line, when the oracle knows its words; "?" when any plain
// words will do.
constexpr std::string_view kAnyWords = "?";

// The line's text before its comment, from a "#" that begins a field.
std::string_view without_comment(std::string_view line) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '#' &&
        (at == 0 || std::string_view(" \t\r\v\f").find(line[at - 1]) != std::string_view::npos)) {
      return line.substr(0, at);
    }
  }
  return line;
}

// Whether the tool reads the file as CSV.
bool reads_as_csv(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<std::string_view> lines = split_lines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool feed = i + 1 < lines.size() || (!bytes.empty() && bytes.back() == '\n');
    if (lines[i].size() + (feed ? 1 : 0) > 254) continue;
    std::string_view line = without_comment(lines[i]);
    std::vector<std::string_view> fields = split_fields(line);
    if (fields.empty()) continue;
    if (fields.size() != 1 && fields[0].front() != '"') return false;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      if (!quoted && (c == ',' || c == ';')) return true;
    }
    return false;
  }
  return false;
}

std::vector<Expected> expected_lines(std::string_view bytes) {
  std::vector<Expected> all;
  std::map<std::string, std::size_t, std::less<>> first_lines;
  std::size_t number = 0;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<std::string_view> lines = split_lines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    ++number;
    bool feed = i + 1 < lines.size() || (!bytes.empty() && bytes.back() == '\n');
    if (line.size() + (feed ? 1 : 0) > 254) {
      all.push_back(
          {number, "", Side{}, "line too long: " + std::to_string(line.size()) + " bytes"});
      continue;
    }
    line = without_comment(line);
    std::vector<std::string_view> fields = split_fields(line);
    if (fields.empty()) continue;
    Expected e;
    e.line = number;
    if (fields.size() != 3 && fields.size() != 6) {
      e.message = kAnyWords;
    } else if (auto [first, added] = first_lines.try_emplace(std::string(fields[0]), number);
               !added) {
      e.message = "duplicate label " + quoted_text(fields[0]) + " (first on line " +
                  std::to_string(first->second) + ")";
    } else {
      // The side is the local side of a case made of the line's fields and
      // GSM_FR, as the dialogue would read it. (parse_side of the same fields
      // disagrees for some: fuzz/findings/parse_side_vs_side_file.)
      // A number field is a number within 32 bits and nothing else, OM one
      // character: a field such as "1GSM_HR" is no number followed by a type.
      auto whole_number = [](std::string_view f) {
        bool negative = !f.empty() && f.front() == '-';
        if (!f.empty() && (f.front() == '+' || f.front() == '-')) f.remove_prefix(1);
        if (f.empty() || f.find_first_not_of("0123456789") != std::string_view::npos) return false;
        while (f.size() > 1 && f.front() == '0') f.remove_prefix(1);
        return f.size() < 10 || (f.size() == 10 && f <= (negative ? "2147483648" : "2147483647"));
      };
      bool shaped = fields.size() == 3 ? whole_number(fields[2])
                                       : whole_number(fields[4]) && fields[5].size() == 1;
      std::optional<CodecType> named = codec_type_from_name(fields[1]);
      // A written-out side of a type that is no AMR or GSM type.
      if (!shaped || !named || (fields.size() == 6 && is_wb_type(*named))) {
        e.message = kAnyWords;
        all.push_back(std::move(e));
        continue;
      }
      // A written-out GSM side is the type alone, whatever its other fields say.
      if (fields.size() == 6 && is_gsm_type(*named)) {
        e.label = std::string(fields[0]);
        e.side = *preferred_side(*named, 0);
        all.push_back(std::move(e));
        continue;
      }
      // A mode string's characters other than x and X mark modes absent: as
      // '-' they mean the same, and an ACS such as "-1------" is then not
      // read as a number by the made-up line.
      std::vector<std::string> words(fields.begin(), fields.end());
      if (words.size() == 6) {
        for (std::size_t k : {2, 3}) {
          for (char& c : words[k]) {
            if (c != 'x' && c != 'X') c = '-';
          }
        }
      }
      std::string text;
      for (std::size_t k = 1; k < words.size(); ++k) text.append(words[k]).append(" ");
      text += fields.size() == 3 ? "GSM_FR 0" : "GSM_FR - - 1 n";
      ParsedCase parsed = parse_case(text);
      if (parsed) {
        e.label = std::string(fields[0]);
        e.side = parsed.value.local;
      } else {
        e.message = kAnyWords;
      }
    }
    all.push_back(std::move(e));
  }
  return all;
}

std::string join_names(const Json& array) {
  require(array.kind == Json::Kind::array, "a mode set is an array");
  std::string text = "{";
  for (const Json& item : array.items) {
    require(item.kind == Json::Kind::string, "a mode is a string");
    if (text.size() > 1) text += ' ';
    text += item.text;
  }
  return text + "}";
}

// The marks a line writes for the set of mode names: x present, - absent.
std::string marks(const Json& array) {
  std::string m(8, '-');
  for (const Json& item : array.items) {
    bool found = false;
    for (int bit = 0; bit < 8; ++bit) {
      if (amr_mode_name(static_cast<ModeSet>(1 << bit)) == item.text) {
        m[7 - bit] = 'x';
        found = true;
      }
    }
    require(found, "an AMR mode name", item.text);
  }
  return m;
}

void check_row(const Json& row, const Expected& e) {
  require(row.kind == Json::Kind::object, "a row is an object");
  const Json* label = row.get("label");
  const Json* type = row.get("type");
  const Json* acs = row.get("ACS");
  const Json* scs = row.get("SCS");
  const Json* macs = row.get("MACS");
  const Json* om = row.get("OM");
  require(label && type && acs && scs && macs && om && row.keys.size() == 6,
          "a row has label, type, ACS, SCS, MACS and OM", canonical(row));
  require(label->kind == Json::Kind::string && label->text == replace_bad_utf8(e.label),
          "the row's label is the line's first field", label->text);
  std::string side = side_text(e.side);
  require(type->kind == Json::Kind::string && type->text == side.substr(0, side.find(' ')),
          "the row's type is the line's", type->text);
  bool wideband = is_wb_type(e.side.type);
  require(join_names(*acs) == set_text(e.side.ACS, wideband), "the row's ACS is the line's");
  require(join_names(*scs) == set_text(e.side.SCS, wideband), "the row's SCS is the line's");
  require(macs->kind == Json::Kind::number && macs->text == std::to_string(e.side.MACS),
          "the row's MACS is the line's");
  require(om->kind == Json::Kind::boolean && om->boolean == (e.side.OM != 0),
          "the row's OM is the line's");
  // A narrowband side written out from the row's fields reads as the same side.
  if (is_amr_type(e.side.type)) {
    std::string again = type->text + " " + marks(*acs) + " " + marks(*scs) + " " + macs->text +
                        (om->boolean ? " y" : " n");
    ParsedSide parsed = parse_side(again);
    require(parsed && parsed.value == e.side, "the row's fields read back as the line's side",
            again);
  } else {
    ParsedSide parsed = parse_side(type->text + " 0");
    require(parsed && parsed.value.type == e.side.type, "the row's type reads back", type->text);
  }
}

}  // namespace
}  // namespace tfo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const std::string path = temp_dir() + "/sides";
  write_file(path, bytes);
  Run run = run_tool({"--json", "--matrix", path, "GSM_FR"}, "");
  if (reads_as_csv(bytes)) {
    std::size_t last = 0;
    std::string_view err = run.err;
    std::string place = "tfo-decide: " + path + ":";
    while (!err.empty()) {
      std::size_t end = err.find('\n');
      require(end != std::string_view::npos, "messages end in a line feed", run.err);
      std::string_view message = err.substr(0, end);
      err.remove_prefix(end + 1);
      if (message == "tfo-decide: " + path + ": no sides" && err.empty()) break;
      require(message.starts_with(place), "a message names the file", std::string(message));
      message.remove_prefix(place.size());
      std::size_t colon = message.find(": ");
      require(colon != std::string_view::npos, "FILE:LINE: MESSAGE", std::string(message));
      std::size_t line = std::stoul(std::string(message.substr(0, colon)));
      require(line > last, "messages on rising lines", run.err);
      last = line;
      require(plain_words(message.substr(colon + 2)), "a message in plain words of no side",
              std::string(message));
    }
    require(run.status == (run.err.empty() ? 0 : 1), "status 1 exactly after a message",
            std::to_string(run.status));
    if (!run.out.empty()) {
      require_json(std::string_view(run.out).substr(0, run.out.size() - 1),
                   "the matrix is strict JSON");
    }
    return 0;
  }

  std::vector<Expected> lines = expected_lines(bytes);
  std::vector<const Expected*> sides;
  std::string_view err = run.err;
  bool messages = false;
  for (const Expected& e : lines) {
    if (e.message.empty()) {
      sides.push_back(&e);
      continue;
    }
    messages = true;
    std::string place = "tfo-decide: " + path + ":" + std::to_string(e.line) + ": ";
    std::size_t end = err.find('\n');
    require(err.starts_with(place) && end != std::string_view::npos,
            "one message for each bad line, in order", place + "\nprinted:\n" + run.err);
    std::string_view message = err.substr(place.size(), end - place.size());
    if (e.message == kAnyWords) {
      require(plain_words(message), "a message in plain words of no side", std::string(message));
    } else {
      require(message == e.message, "the message of the line", std::string(message));
    }
    err.remove_prefix(end + 1);
  }
  std::string rest = sides.empty() ? "tfo-decide: " + path + ": no sides\n" : "";
  require(err == rest, "no other message", run.err);
  require(run.status == (messages || sides.empty() ? 1 : 0), "status 1 exactly after a message",
          std::to_string(run.status));
  if (sides.empty()) {
    require(run.out.empty(), "no matrix without sides", run.out);
    return 0;
  }
  require(!run.out.empty() && run.out.back() == '\n' && run.out.find('\n') == run.out.size() - 1,
          "the matrix is one line", run.out);
  Json matrix = require_json(std::string_view(run.out).substr(0, run.out.size() - 1),
                             "the matrix is strict JSON");
  const Json* rows = matrix.get("rows");
  require(rows != nullptr && rows->kind == Json::Kind::array && rows->items.size() == sides.size(),
          "one row for each side line", canonical(matrix).substr(0, 300));
  for (std::size_t i = 0; i < sides.size(); ++i) check_row(rows->items[i], *sides[i]);
  return 0;
}
