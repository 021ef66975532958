#include "console/reader.h"

#include "console/help.h"
#include "console/scanner.h"
#include "console/side_config.h"

namespace tfo {
namespace {

constexpr std::string_view kNotSupported =
    "\a\aERROR! This combination of parameters is not supported by this program\n";
constexpr std::string_view kUnknownLocal = "\a\aERROR: unknown local Codec Type\n";
constexpr std::string_view kUnknownDistant = "\a\aERROR: unknown distant codec type\n";
constexpr std::string_view kLocalNotAllowed = "\a\aERROR: local Codec Type not allowed here\n";
constexpr std::string_view kDistantNotAllowed = "\a\aERROR: distant Codec Type not allowed here\n";

// The three line formats, tried in this order; only the count of converted
// fields tells them apart.
constexpr std::string_view kFourFields = "sdsd";
constexpr std::string_view kSevenFields = "sdsssdc";
constexpr std::string_view kTenFields = "sssdcsssdc";

// Stores the named type in the side, or writes the message and returns false.
bool look_up(Decision_Record& r, Side side, std::string_view name, NameList list,
             std::string_view message, Sink& sink) {
  if (!find_codec_type(name, list, side_fields(r, side).type)) {
    emit_error(sink, message);
    return false;
  }
  return true;
}

// A GSM side has no mode sets, whatever its written-out fields said.
void finish_gsm_sides(Decision_Record& r) {
  for (Side side : {Side::local, Side::distant}) {
    SideFields f = side_fields(r, side);
    if (is_gsm_type(f.type)) {
      f.acs = f.scs = 0;
      f.macs = 1;
      f.om = 0;
    }
  }
}

// Each side is finished before the next name is looked at; the first failure
// abandons the line.
bool take_four_fields(Decision_Record& r, const ScanResult& s, Sink& sink) {
  return look_up(r, Side::local, s.text(0), NameList::all, kUnknownLocal, sink) &&
         apply_preferred_config(r, Side::local, s.number(1), sink) != 0 &&
         look_up(r, Side::distant, s.text(2), NameList::all, kUnknownDistant, sink) &&
         apply_preferred_config(r, Side::distant, s.number(3), sink) != 0;
}

bool take_seven_fields(Decision_Record& r, const ScanResult& s, Sink& sink) {
  if (!look_up(r, Side::local, s.text(0), NameList::all, kUnknownLocal, sink) ||
      apply_preferred_config(r, Side::local, s.number(1), sink) == 0 ||
      !look_up(r, Side::distant, s.text(2), NameList::amr_and_gsm, kDistantNotAllowed, sink) ||
      apply_explicit_config(r, Side::distant, s.text(3), s.text(4), s.number(5), s.character(6),
                            sink) == 0) {
    return false;
  }
  finish_gsm_sides(r);
  return true;
}

bool take_ten_fields(Decision_Record& r, const ScanResult& s, Sink& sink) {
  if (!look_up(r, Side::local, s.text(0), NameList::amr_and_gsm, kLocalNotAllowed, sink) ||
      apply_explicit_config(r, Side::local, s.text(1), s.text(2), s.number(3), s.character(4),
                            sink) == 0 ||
      !look_up(r, Side::distant, s.text(5), NameList::amr_and_gsm, kDistantNotAllowed, sink) ||
      apply_explicit_config(r, Side::distant, s.text(6), s.text(7), s.number(8), s.character(9),
                            sink) == 0) {
    return false;
  }
  finish_gsm_sides(r);
  return true;
}

// Tries the formats in order, given the line's scan with the 4-field format,
// and processes the line in the first that takes it. Returns true when the
// line is accepted. The formats share leading directives, so each scan goes
// on from where the one before still agreed with it.
bool take_case(Decision_Record& r, std::string_view line, ScanResult& s, Sink& sink) {
  if (s.count == 4) return take_four_fields(r, s, sink);
  // The 7-field format begins with the same three directives, so only a line
  // that stops at the fourth field of the 4-field format can have seven.
  if (s.count == 3) {
    scan_on(line, kSevenFields, 3, s);
    if (s.count == 7) return take_seven_fields(r, s, sink);
  }
  // All formats begin with a token; a line without one has no count at all.
  if (s.count >= 1) {
    scan_on(line, kTenFields, 1, s);
    if (s.count == 10) return take_ten_fields(r, s, sink);
  }
  emit_error(sink, kNotSupported);
  return false;
}

// What every case starts from: no local MACS yet, and no computed set.
void start_case(Decision_Record& r) {
  r.l_MACS = 0;
  r.oACS = r.cSCS = r.iACS = 0;
}

}  // namespace

std::int32_t parse_configuration_line(Decision_Record& r, std::string_view line, Sink& sink) {
  start_case(r);
  ScanResult scan;
  scan_on(line, kFourFields, 0, scan);
  return take_case(r, line, scan, sink) ? 1 : 0;
}

std::int32_t read_configuration(Decision_Record& r, std::int32_t& echo_flag, LineInput& in,
                                Sink& sink) {
  // Whether the first token of the latest line of this call that had a token
  // was ";". A line with no token is a comment exactly when this still holds.
  bool comment = false;
  for (;;) {
    if (output_failed(sink)) return 0;
    start_case(r);
    emit(sink, kPrompt);
    std::string_view line;
    std::string_view token;
    ScanResult scan;
    // Comment lines belong to the prompt before them.
    for (;;) {
      if (output_failed(sink) || !read_line(in, sink, line)) return 0;
      // The first field of the 4-field format is the line's first token.
      scan_on(line, kFourFields, 0, scan);
      token = scan.count >= 1 ? scan.text(0) : std::string_view();
      if (!token.empty()) comment = token == ";";
      if (comment) echo_flag = 1;
      if (echo_flag != 0) emit(sink, line);
      if (!comment) break;
    }
    if (token == "e") {
      emit(sink, " OK exit now\n");
      return 0;
    }
    if (token == "h") {
      print_help(sink);
      continue;
    }
    if (take_case(r, line, scan, sink)) return 1;
  }
}

}  // namespace tfo
