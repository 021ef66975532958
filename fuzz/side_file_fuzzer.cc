// SPDX-License-Identifier: MIT
// libFuzzer target: a file of sides of any bytes, read by
// `tfo-decide --json --matrix FILE GSM_FR`. Each line that is not blank once
// its "#" comment is cut gives either one row of the JSON object or one
// "FILE:LINE: " message, never both, never neither: the row's label is the
// line's first field (bytes that are no UTF-8 as U+FFFD) and its side is the
// local side of the rest of the line read as a case against GSM_FR
// (tfo/parse.h), which the row's own fields read back as again; the message
// is the reason the line is none, or "duplicate label 'L' (first on line N)"
// when an earlier line of three or six fields has the same first field.
// The exit status is 1 exactly when there was a message.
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

std::string bare_message(std::string_view text) {
  while (!text.empty() && text.front() == '\a') text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  return std::string(text);
}

std::vector<Expected> expected_lines(std::string_view bytes) {
  std::vector<Expected> all;
  std::map<std::string, std::size_t, std::less<>> first_lines;
  std::size_t number = 0;
  for (std::string_view line : split_lines(bytes)) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> fields = split_fields(line);
    if (fields.empty()) continue;
    Expected e;
    e.line = number;
    if (fields.size() != 3 && fields.size() != 6) {
      e.message = "expected LABEL TYPE NUMBER or LABEL TYPE ACS SCS MACS OM, found " +
                  std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields");
    } else if (auto [first, added] = first_lines.try_emplace(std::string(fields[0]), number);
               !added) {
      e.message = "duplicate label '" + std::string(fields[0]) + "' (first on line " +
                  std::to_string(first->second) + ")";
    } else {
      // The side is the local side of a case made of the line's fields and
      // GSM_FR, as the dialogue would read it. (parse_side of the same fields
      // disagrees for some: fuzz/findings/parse_side_vs_side_file.)
      // A number field is a number and nothing else, OM one character: a
      // field such as "1GSM_HR" is no number followed by a type.
      auto whole_number = [](std::string_view f) {
        if (!f.empty() && (f.front() == '+' || f.front() == '-')) f.remove_prefix(1);
        return !f.empty() && f.find_first_not_of("0123456789") == std::string_view::npos;
      };
      bool shaped = fields.size() == 3 ? whole_number(fields[2])
                                       : whole_number(fields[4]) && fields[5].size() == 1;
      if (!shaped) {
        e.message = bare_message(rejection_text(Rejection::not_supported));
        all.push_back(std::move(e));
        continue;
      }
      // A written-out side of a type that is no AMR or GSM type.
      std::optional<CodecType> named = codec_type_from_name(fields[1]);
      if (fields.size() == 6 && (!named || is_wb_type(*named))) {
        e.message = bare_message(rejection_text(Rejection::local_type_not_allowed));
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
        for (std::size_t i : {2, 3}) {
          for (char& c : words[i]) {
            if (c != 'x' && c != 'X') c = '-';
          }
        }
      }
      std::string text;
      for (std::size_t i = 1; i < words.size(); ++i) text.append(words[i]).append(" ");
      text += fields.size() == 3 ? "GSM_FR 0" : "GSM_FR - - 1 n";
      ParsedCase parsed = parse_case(text);
      if (parsed) {
        e.label = std::string(fields[0]);
        e.side = parsed.value.local;
      } else {
        e.message = bare_message(rejection_text(parsed.rejection));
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

  std::vector<Expected> lines = expected_lines(bytes);
  std::string messages;
  std::vector<const Expected*> sides;
  for (const Expected& e : lines) {
    if (e.message.empty()) {
      sides.push_back(&e);
    } else {
      messages += "tfo-decide: " + path + ":" + std::to_string(e.line) + ": " + e.message + "\n";
    }
  }
  if (sides.empty()) messages += "tfo-decide: " + path + ": no sides\n";
  require(run.err == messages, "one message for each bad line, none for the others",
          "printed:\n" + run.err + "expected:\n" + messages);
  require(run.status == (messages.empty() ? 0 : 1), "status 1 exactly after a message",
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
