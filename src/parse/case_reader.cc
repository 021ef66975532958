// SPDX-License-Identifier: MIT
#include "parse/case_reader.h"

#include "model/codec_type.h"
#include "parse/byte_paths.h"
#include "parse/side_config.h"

namespace tfo {
namespace {

// Each side is finished before the next name is looked at; the first failure
// abandons the line.
Rejection take_four_fields(const ScanResult& s, Case& c) {
  if (!find_codec_type(s.text(0), NameList::all, c.local.type)) {
    return Rejection::unknown_local_type;
  }
  std::optional<Side> local = preferred_side(c.local.type, s.number(1));
  if (!local) return Rejection::local_preferred_not_allowed;
  // The whole side is replaced, so the type written by the lookup above survives only as part of
  // what preferred_side returned.
  c.local = *local;
  if (!find_codec_type(s.text(2), NameList::all, c.distant.type)) {
    return Rejection::unknown_distant_type;
  }
  std::optional<Side> distant = preferred_side(c.distant.type, s.number(3));
  if (!distant) return Rejection::distant_preferred_not_allowed;
  c.distant = *distant;
  return Rejection::none;
}

// A mix of the other two readers: the local side is a type and a number (fields 0 and 1), the
// distant one a type with four explicit fields (2 to 6).
Rejection take_seven_fields(const ScanResult& s, Case& c) {
  if (!find_codec_type(s.text(0), NameList::all, c.local.type)) {
    return Rejection::unknown_local_type;
  }
  std::optional<Side> local = preferred_side(c.local.type, s.number(1));
  if (!local) return Rejection::local_preferred_not_allowed;
  c.local = *local;
  // A side with explicit fields is looked up in the narrower list, hence "not allowed" here where
  // the short form says "unknown".
  if (!find_codec_type(s.text(2), NameList::amr_and_gsm, c.distant.type)) {
    return Rejection::distant_type_not_allowed;
  }
  return side_rejection(
      apply_explicit_config(c.distant, s.text(3), s.text(4), s.number(5), s.character(6)), true);
}

// Both sides are explicit, five fields each, so the distant side's indices are the local side's
// plus 5.
Rejection take_ten_fields(const ScanResult& s, Case& c) {
  if (!find_codec_type(s.text(0), NameList::amr_and_gsm, c.local.type)) {
    return Rejection::local_type_not_allowed;
  }
  SideCheck local =
      apply_explicit_config(c.local, s.text(1), s.text(2), s.number(3), s.character(4));
  // Returning here keeps the local side's failure from being hidden by one of the distant side.
  if (local != SideCheck::ok) return side_rejection(local, false);
  if (!find_codec_type(s.text(5), NameList::amr_and_gsm, c.distant.type)) {
    return Rejection::distant_type_not_allowed;
  }
  return side_rejection(
      apply_explicit_config(c.distant, s.text(6), s.text(7), s.number(8), s.character(9)), true);
}

}  // namespace

// The formats share leading directives, so each scan goes on from where the
// one before still agreed with it.
Rejection take_case(std::string_view line, ScanResult& s, Case& c) {
  // A fourth field that converts as a number settles the format: whatever follows it is never
  // tried as a longer format and ends up as ignored text.
  if (s.count == 4) return take_four_fields(s, c);
  // The 7-field format begins with the same three directives, so only a line
  // that stops at the fourth field of the 4-field format can have seven.
  if (s.count == 3) {
    scan_on(line, kSevenFields, 3, s);
    if (s.count == 7) return take_seven_fields(s, c);
  }
  // All formats begin with a token; a line without one has no count at all.
  if (s.count >= 1) {
    // Only field 0 has the same directive in both formats ("s"); field 1 was read as a number and
    // is text here, so the scan resumes at 1.
    scan_on(line, kTenFields, 1, s);
    if (s.count == 10) return take_ten_fields(s, c);
  }
  return Rejection::not_supported;
}

// Needs a scan with at least one field, as the index count - 1 shows. take_case updates the scan
// in place, so its count is that of the format accepted.
std::string_view ignored_text(std::string_view line, const ScanResult& scan) {
  const char* p = scan.field[scan.count - 1].end;
  const char* end = line.data() + line.size();
  while (p != end && is_space(*p)) ++p;
  while (end != p && is_space(end[-1])) --end;
  // With only whitespace left, the first loop has moved p to the end and the view is empty.
  return {p, static_cast<std::size_t>(end - p)};
}

ParsedCase parse_case(std::string_view line) {
  ParsedCase parsed;
  ScanResult scan;
  scan_on(line, kFourFields, 0, scan);
  parsed.rejection = take_case(line, scan, parsed.value);
  if (parsed) {
    parsed.ignored = ignored_text(line, scan);
  } else {
    // A failed check can leave a half-filled case behind; callers get a default one instead.
    parsed.value = Case{};
  }
  return parsed;
}

LineCommand line_command(std::string_view line) {
  // The first token as the answer loop (engine/answer_loop.h) finds it.
  ScanResult scan;
  scan_on(line, kFourFields, 0, scan);
  std::string_view token = scan.count >= 1 ? scan.text(0) : std::string_view();
  // The whole token must match: "help" or ";x" is no command, and neither is a line without a
  // token.
  if (token == ";") return LineCommand::comment;
  if (token == "e") return LineCommand::exit;
  if (token == "h") return LineCommand::help;
  return LineCommand::none;
}

ParsedSide parse_side(std::string_view text) {
  ParsedSide parsed;
  // The first two directives, "sd", are the short form of a side; a second field that is no number
  // leads to the explicit form, "sssdc".
  ScanResult scan = scan_line(text, kFourFields.substr(0, 2));
  if (scan.count == 2) {
    if (!find_codec_type(scan.text(0), NameList::all, parsed.value.type)) {
      parsed.rejection = Rejection::unknown_local_type;
    } else if (std::optional<Side> side = preferred_side(parsed.value.type, scan.number(1))) {
      parsed.value = *side;
      // Counted from the start of the text, so leading whitespace is included.
      parsed.length = static_cast<std::size_t>(scan.field[1].end - text.data());
    } else {
      parsed.rejection = Rejection::local_preferred_not_allowed;
    }
  } else if (scan.count >= 1) {
    scan_on(text, kTenFields.substr(0, 5), 1, scan);
    if (scan.count != 5) {
      parsed.rejection = Rejection::not_supported;
    } else if (!find_codec_type(scan.text(0), NameList::amr_and_gsm, parsed.value.type)) {
      parsed.rejection = Rejection::local_type_not_allowed;
    } else {
      parsed.rejection =
          side_rejection(apply_explicit_config(parsed.value, scan.text(1), scan.text(2),
                                               scan.number(3), scan.character(4)),
                         false);
      parsed.length = static_cast<std::size_t>(scan.field[4].end - text.data());
    }
  } else {
    parsed.rejection = Rejection::not_supported;
  }
  // The explicit branch sets the length before its result is known, so a rejection clears it here
  // along with the value.
  if (!parsed) {
    parsed.value = Side{};
    parsed.length = 0;
  }
  return parsed;
}

ParsedSide parse_whole_side(std::string_view text) {
  ParsedSide parsed = parse_side(text);
  // Without this return, the length of 0 would make the loop below start at the first byte and
  // replace the specific rejection with not_supported.
  if (!parsed) return parsed;
  // parse_side tolerates text after the side, this function only whitespace: "FR_AMR 12 x" gives a
  // length of 9, and the "x" beyond it rejects the whole.
  for (char c : text.substr(parsed.length)) {
    if (!is_space(c)) {
      parsed.rejection = Rejection::not_supported;
      parsed.value = Side{};
      parsed.length = 0;
      break;
    }
  }
  return parsed;
}

}  // namespace tfo
