// SPDX-License-Identifier: MIT
// The one JSON writer: every string the tool, the page and the bindings put
// into JSON goes through `append_escaped`.
#include "tfo/json.h"

#include <cstddef>

#include "model/mode_set_ops.h"
#include "tfo/codec_types.h"
#include "tfo/outcome.h"
#include "tfo/text.h"
#include "views/case_views.h"

namespace tfo {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8_length(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b = byte(0);
  std::size_t n = b < 0x80                 ? 1
                  : b >= 0xc2 && b <= 0xdf ? 2
                  : b >= 0xe0 && b <= 0xef ? 3
                  : b >= 0xf0 && b <= 0xf4 ? 4
                                           : 0;
  if (n == 0 || n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
  }
  // No overlong forms, no surrogates, nothing above U+10FFFF.
  if (n == 3 && b == 0xe0 && byte(1) < 0xa0) return 0;
  if (n == 3 && b == 0xed && byte(1) >= 0xa0) return 0;
  if (n == 4 && b == 0xf0 && byte(1) < 0x90) return 0;
  if (n == 4 && b == 0xf4 && byte(1) >= 0x90) return 0;
  return n;
}

// Appends `text` with U+FFFD for each byte that is not part of valid UTF-8.
// With `JsonString`, the characters a JSON string must escape are escaped (the
// text goes inside quotes); with `ScriptSafe`, those an HTML script element
// must not hold are too: "<", ">", "&", U+2028 and U+2029.
template <bool JsonString, bool ScriptSafe>
void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  while (!text.empty()) {
    auto c = static_cast<unsigned char>(text.front());
    std::size_t n = c < 0x80 ? 1 : utf8_length(text);
    if (n == 0) {
      out += "\xef\xbf\xbd";  // U+FFFD for a byte that is not UTF-8
      n = 1;
    } else if (JsonString && (c == '"' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (JsonString && c == '\n') {
      out += "\\n";
    } else if (JsonString && c == '\r') {
      out += "\\r";
    } else if (JsonString && c == '\t') {
      out += "\\t";
    } else if (JsonString && c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (ScriptSafe && (c == '<' || c == '>' || c == '&')) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (ScriptSafe && n == 3 && c == 0xe2 && text[1] == '\x80' &&
               (text[2] == '\xa8' || text[2] == '\xa9')) {
      out += text[2] == '\xa8' ? "\\u2028" : "\\u2029";
    } else {
      out.append(text.data(), n);
    }
    text.remove_prefix(n);
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  append_escaped<true, false>(out, text);
  out += '"';
}

void append_script_json(std::string& out, std::string_view json) {
  append_escaped<false, true>(out, json);
}

void append_json_modes(std::string& out, ModeSet set, bool wideband) {
  out += '[';
  bool first = true;
  for (int bit = wideband ? 4 : 7; bit >= 0; --bit) {
    if ((set >> bit & 1) == 0) continue;
    if (!first) out += ',';
    first = false;
    out += '"';
    out.append(bare_mode_name(bit, wideband));
    out += '"';
  }
  out += ']';
}

void append_json_side(std::string& out, const Side& side) {
  bool wideband = is_wb_type(side.type);
  out += "{\"type\":";
  append_json_string(out, bare_type_name(side.type));
  out += ",\"ACS\":";
  append_json_modes(out, side.ACS, wideband);
  out += ",\"SCS\":";
  append_json_modes(out, side.SCS, wideband);
  out += ",\"MACS\":";
  append_number(out, side.MACS);
  out += side.OM != 0 ? ",\"OM\":true}" : ",\"OM\":false}";
}

void append_json_decision(std::string& out, const Decision& d, VerdictTextForm form) {
  bool wideband = is_wideband(d.pair_class);
  out += "\"pair_class\":";
  append_json_string(out, pair_class_name(d.pair_class));
  out += ",\"verdict\":";
  append_json_string(out, verdict_name(d.verdict));
  out += ",\"kind\":\"";
  out += outcome_letter(outcome_kind(d.verdict));
  out += "\",\"text\":";
  std::string_view text = verdict_text(d.verdict);
  append_json_string(out, form == VerdictTextForm::bare ? bare(text) : text);
  out += ",\"iACS\":";
  append_json_modes(out, d.iACS, wideband);
  out += ",\"oACS\":";
  append_json_modes(out, d.oACS, wideband);
  out += ",\"cSCS\":";
  append_json_modes(out, d.cSCS, wideband);
  out += ",\"cMACS\":";
  append_number(out, d.cMACS);
}

void append_json_outcome_kinds(std::string& out) {
  out += '[';
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    auto kind = static_cast<OutcomeKind>(k);
    if (k != 0) out += ',';
    out += "{\"letter\":\"";
    out += outcome_letter(kind);
    out += "\",\"name\":";
    append_json_string(out, outcome_name(kind));
    out += ",\"meaning\":";
    append_json_string(out, outcome_meaning(kind));
    out += '}';
  }
  out += ']';
}

}  // namespace tfo
