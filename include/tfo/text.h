// SPDX-License-Identifier: MIT
// The tool's own texts, byte for byte: verdicts, rejection messages and the
// table of mode sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tfo/decide.h"
#include "tfo/explain.h"
#include "tfo/types.h"

namespace tfo {

/// Why a line is no case: one enumerator per message the tool prints for it.
/// `rejection_text` gives the message's exact bytes.
enum class Rejection : std::uint8_t {
  none,
  not_supported,  ///< the line fits none of the three formats
  unknown_local_type,
  unknown_distant_type,
  local_type_not_allowed,  ///< AMR-WB or unknown name where the sets are written out
  distant_type_not_allowed,
  local_preferred_not_allowed,  ///< a number the local type has no configuration for
  distant_preferred_not_allowed,
  // The checks of a written-out side, in the order they run.
  local_ACS_length,
  local_SCS_length,
  local_MACS_above_4,
  local_MACS_range,
  local_OM,
  local_ACS_not_in_SCS,
  local_too_many_modes,
  local_HR_AMR_modes,
  distant_ACS_length,
  distant_SCS_length,
  distant_MACS_above_4,
  distant_MACS_range,
  distant_OM,
  distant_ACS_not_in_SCS,
  distant_too_many_modes,
  distant_HR_AMR_modes,
};

/// Everything the tool prints for the verdict after "==> ", line feeds
/// included: one or two lines, or three for UMTS_AMR against UMTS_AMR_2, whose
/// verdicts start with the note on single-mode configurations.
std::string_view verdict_text(Verdict verdict);

/// The verdict's enumerator name ("immediate_FR_HR_matching"): a stable
/// identifier for programs and scripts.
std::string_view verdict_name(Verdict verdict);

/// The message the tool prints on standard error for a rejected line: two bell
/// characters, "ERROR" and the reason, with its line feed. "" for none.
std::string_view rejection_text(Rejection rejection);

/// The message of a rejection as --json and the library's users give it:
/// rejection_text without its bells, its line feed and the blank some texts
/// have before it ("ERROR: unknown local Codec Type"). "" for none.
std::string_view rejection_message(Rejection rejection);

/// The pair class's enumerator name ("umts_single_mode"): a stable identifier.
std::string_view pair_class_name(PairClass pair_class);

/// The rejection's enumerator name ("unknown_local_type"): a stable identifier.
std::string_view rejection_name(Rejection rejection);

/// What is wrong with a case that has no decision, in a few words without a
/// line feed ("local OM is neither 0 nor 1"); "" for none.
std::string_view case_error_text(CaseError error);

/// The table the tool prints after the verdict: the header with both types,
/// MACS and OM, then one row per mode with the marks of l_SCS, l_ACS, iACS,
/// oACS, cSCS, d_ACS and d_SCS. 8 rows for the narrowband pairs, 5 for the
/// AMR-WB pairs (by the decision's pair class), and "" for the other pairs and
/// for a decision with an error.
/// It prints the case as it stands and checks nothing: a MACS as its signed
/// number, whatever it is ("MACS = -3"), an OM as "yes" unless it is 0, a
/// value that is no type by the fallback name of codec_type_name. A case that
/// does not validate has a table only with a decision made by hand: decide
/// gives it an error, and so no table.
std::string report_text(const Case& c, const Decision& decision);

/// A side as it is typed in a line: "FR_AMR x--x-x-x xxxxxxxx 4 y" for the
/// narrowband AMR types (ACS, SCS, MACS, OM); the type name alone for the
/// others, which are given by a configuration number or need no sets, and
/// "????????????" for a value that is no type.
std::string side_text(const Side& side);

/// A mode set as "{12.2 7.40 4.75}", highest first, "{}" when empty; with
/// `wideband`, AMR-WB names ("{23.85 6.60}").
std::string set_text(ModeSet set, bool wideband = false);

/// Text as the text views and the messages show a label or a token, so that
/// no byte of it can move the cursor, ring the bell or retitle a terminal,
/// and every byte can be read back: a backslash as "\\", tab, line feed,
/// carriage return and ESC as "\t", "\n", "\r" and "\e", each byte of
/// another C0 control, of DEL and of a C1 control (U+0080 to U+009F, which
/// some terminals obey as ESC sequences) and each byte that is no part of
/// valid UTF-8 (a terminal in a one-byte charset would take 0x80 to 0x9F for
/// C1 controls) as "\xHH", in lower-case hex ("zz\e]0;title\x07"). Every
/// other character stays as it is. JSON and HTML escape in their own ways
/// and show the label's true characters.
std::string printable_text(std::string_view text);

/// How many bytes of a token a message quotes at most.
inline constexpr std::size_t kQuotedBytes = 40;

/// A token as a message quotes it: printable_text in single quotes ("'a\e'");
/// a token of more than kQuotedBytes bytes by its characters that fit in that
/// many bytes (none cut in two), then "…" (U+2026) and its size in bytes:
/// "'1234567…' (100000000 bytes)".
std::string quoted_text(std::string_view token);

/// A step of an explanation (tfo/explain.h) as one line of words, without a
/// line feed: "4.75 selected: the lowest candidate".
std::string step_text(const Step& step);

/// A term of the table and of the sides, with a few words on what it means.
struct Term {
  std::string_view name;     ///< "iACS"
  std::string_view meaning;  ///< "immediate ACS: the modes TFO can run on at once"
};

/// The terms a reader of the table meets, in the order a side and then the
/// table show them: ACS, SCS, iACS, oACS, cSCS, MACS, OM.
std::vector<Term> glossary();

}  // namespace tfo
