// SPDX-License-Identifier: MIT
// The words that name what is wrong with a rejected line or side: the value at
// fault and what it may be. The dialogue's own messages (rejection_text) are
// fixed bytes; these are for the programs that show one line's problem.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/codec_type.h"
#include "model/mode_set_ops.h"
#include "parse/byte_paths.h"
#include "parse/case_reader.h"
#include "parse/scanner.h"
#include "parse/side_config.h"
#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo {
namespace {

std::string quoted(std::string_view text) { return quoted_text(text); }

// The names a written-out side may have: those of the AMR and GSM types.
std::string written_out_names() {
  std::vector<std::string> names;
  for (const CodecTypeName& known : codec_type_names()) {
    if (!is_wb_type(known.type)) names.emplace_back(known.name);
  }
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// A written-out side's type token where only AMR and GSM types may stand.
std::string type_not_allowed_detail(std::string_view token) {
  std::optional<CodecType> type = codec_type_from_name(token);
  if (type && is_wb_type(*type)) {
    return std::string(token) +
           " cannot be written out: an AMR-WB side is given by its preferred number, " +
           listed_numbers_text(*type);
  }
  return "unknown codec type " + quoted(token) +
         " where the sets are written out (valid: " + written_out_names() + ")";
}

// An ACS or SCS string that names no set.
std::string mode_string_detail(std::string_view name, std::string_view text) {
  std::string what = text.size() == 8 ? std::string("names no mode")
                                      : "is " + std::to_string(text.size()) + " characters, not 8";
  return std::string(name) + " " + quoted(text) + " " + what +
         " (one character per mode from 12.2 down to 4.75, x for a mode in the set)";
}

// The written-out side whose check failed, from its fields.
std::string written_out_detail(std::string_view type_token, std::string_view acs_text,
                               std::string_view scs_text, std::int32_t macs, char om) {
  Side side;
  find_codec_type(type_token, NameList::amr_and_gsm, side.type);
  std::string type(bare_type_name(side.type));
  switch (apply_explicit_config(side, acs_text, scs_text, macs, om)) {
    case SideCheck::ok:
      return "";
    case SideCheck::ACS_length:
      return mode_string_detail("ACS", acs_text);
    case SideCheck::SCS_length:
      return mode_string_detail("SCS", scs_text);
    case SideCheck::MACS_above_4:
      return "MACS " + std::to_string(macs) + " is above 4, the most " + type + " carries";
    case SideCheck::MACS_range:
      return "MACS " + std::to_string(macs) + " is not 1 to 8";
    case SideCheck::OM:
      return "OM " + quoted(std::string_view(&om, 1)) + " is neither 'y' nor 'n'";
    case SideCheck::ACS_not_in_SCS:
      return "ACS " + set_text(side.ACS) + " is not within SCS " + set_text(side.SCS) + ": " +
             set_text(static_cast<ModeSet>(side.ACS & ~side.SCS)) + " is not in it";
    case SideCheck::too_many_modes:
      return "ACS " + set_text(side.ACS) + " has " + std::to_string(count_modes(side.ACS)) +
             " modes, more than MACS " + std::to_string(side.MACS);
    case SideCheck::HR_AMR_modes:
      return "HR_AMR carries neither 12.2 nor 10.2, and SCS " + set_text(side.SCS) + " holds " +
             set_text(static_cast<ModeSet>(side.SCS & (kAmr12_2 | kAmr10_2)));
  }
  return "";
}

// A side given by a type name and a number.
std::string preferred_detail(std::string_view type_token, std::int32_t number) {
  std::optional<CodecType> type = codec_type_from_name(type_token);
  if (!type) return unknown_type_message(type_token);
  if (is_gsm_type(*type)) {
    return std::string(bare_type_name(*type)) + " has no preferred configuration " +
           std::to_string(number) + "; it takes " + preferred_numbers_text(*type);
  }
  return listed_config_error(*type, number);
}

// The rejection's words from the fields of its side, which begin at field
// `i` of the scan: a type and a number, or a type and four written-out fields.
std::string side_detail(Rejection rejection, const ScanResult& s, int i) {
  switch (rejection) {
    case Rejection::unknown_local_type:
    case Rejection::unknown_distant_type:
      return unknown_type_message(s.text(i));
    case Rejection::local_preferred_not_allowed:
    case Rejection::distant_preferred_not_allowed:
      return preferred_detail(s.text(i), s.number(i + 1));
    case Rejection::local_type_not_allowed:
    case Rejection::distant_type_not_allowed:
      return type_not_allowed_detail(s.text(i));
    default:
      return written_out_detail(s.text(i), s.text(i + 1), s.text(i + 2), s.number(i + 3),
                                s.character(i + 4));
  }
}

bool is_distant(Rejection rejection) {
  switch (rejection) {
    case Rejection::unknown_distant_type:
    case Rejection::distant_type_not_allowed:
    case Rejection::distant_preferred_not_allowed:
      return true;
    default:
      return rejection >= Rejection::distant_ACS_length;
  }
}

}  // namespace

std::string unknown_type_message(std::string_view name) {
  std::string message = "unknown codec type " + quoted_text(name) + " (valid: ";
  bool first = true;
  for (const CodecTypeName& known : codec_type_names()) {
    if (!first) message += ", ";
    first = false;
    message += known.name;
  }
  return message + ")";
}

std::string rejection_detail(std::string_view line) {
  Rejection rejection = parse_case(line).rejection;
  if (rejection == Rejection::none) return "";
  if (rejection == Rejection::not_supported) {
    return "the line fits none of the three formats 'TYPE N TYPE N', 'TYPE N TYPE ACS SCS MACS "
           "OM' and 'TYPE ACS SCS MACS OM TYPE ACS SCS MACS OM'";
  }
  // The format the reader took the line in, chosen as it chooses it.
  // The distant side's first field: 2 in the 4- and 7-field formats, 5 in the 10-field one.
  ScanResult scan = scan_line(line, kFourFields);
  int distant_first = 2;
  if (scan.count != 4) {
    if (scan.count == 3) scan_on(line, kSevenFields, 3, scan);
    if (scan.count != 7) {
      scan = scan_line(line, kTenFields);
      distant_first = 5;
    }
  }
  bool distant = is_distant(rejection);
  return std::string(distant ? "distant side: " : "local side: ") +
         side_detail(rejection, scan, distant ? distant_first : 0);
}

std::string side_rejection_detail(std::string_view text) {
  ParsedSide parsed = parse_side(text);
  if (parsed) {
    std::string_view rest = text.substr(parsed.length);
    while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && is_space(rest.back())) rest.remove_suffix(1);
    if (rest.empty()) return "";
    return "text after the side: " + quoted(rest);
  }
  if (parsed.rejection == Rejection::not_supported) {
    return "the text fits neither 'TYPE N' nor 'TYPE ACS SCS MACS OM'";
  }
  ScanResult scan = scan_line(text, kFourFields.substr(0, 2));
  if (scan.count != 2) scan = scan_line(text, kTenFields.substr(0, 5));
  return side_detail(parsed.rejection, scan, 0);
}

std::string side_error_text(const Side& side) {
  switch (validate(side, Side{})) {
    case CaseError::none:
      return "";
    case CaseError::local_type:
      return "codec type " + std::to_string(static_cast<std::int32_t>(side.type)) +
             " is none of the twelve";
    case CaseError::local_OM:
      return "OM " + std::to_string(side.OM) + " is neither 0 nor 1";
    default:
      break;
  }
  std::string name(bare_type_name(side.type));
  if (is_gsm_type(side.type)) {
    return name + " has no mode sets: its ACS and SCS are empty and its MACS is 1";
  }
  if (is_wb_type(side.type)) {
    return name + " ACS " + set_text(side.ACS, true) + " SCS " + set_text(side.SCS, true) +
           " MACS " + std::to_string(side.MACS) + " OM " + std::to_string(side.OM) +
           " is none of its preferred configurations, " + listed_numbers_text(side.type);
  }
  if (side.ACS == 0) return name + " needs an ACS of one mode or more; it has none";
  if (side.SCS == 0) return name + " needs an SCS of one mode or more; it has none";
  return side_rejection_detail(side_text(side));
}

}  // namespace tfo
