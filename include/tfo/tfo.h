// The TFO decision library: decides cases as tfo-decide does, as values.
//
//   #include <tfo/tfo.h>
//
//   tfo::ParsedCase parsed = tfo::parse_case("FR_AMR 12 HR_AMR 10");
//   if (!parsed) {
//     std::string_view why = tfo::rejection_name(parsed.rejection);  // "unknown_local_type"
//     return;                                   // rejection_text: the tool's own message
//   }
//   tfo::Decision d = tfo::decide(parsed.value);
//   if (d.verdict == tfo::Verdict::immediate_FR_HR_matching) { /* TFO runs at once */ }
//   std::fputs(tfo::verdict_text(d.verdict).data(), stdout);  // exact bytes
//   std::string table = tfo::report_text(parsed.value, d);    // the table, as printed
//   // d.iACS, d.oACS, d.cSCS: ModeSet, one bit per mode (AMR 12.2 = 128 ... 4.75 = 1)
//
// The headers:
// - tfo/types.h: CodecType, ModeSet and the mode constants, Side, Case, names.
// - tfo/parse.h: parse_case (a line to a Case or a Rejection), preferred_side.
// - tfo/decide.h: classify, validate, decide; PairClass, Verdict, CaseError, Decision.
// - tfo/text.h: verdict_text, report_text, rejection_text, case_error_text, the names.
// - tfo/console.h: run_console and run_dialogue, the whole dialogue.
// - tfo/version.h: kVersion.
// Nothing here ends the program, prints, or keeps state between calls.
#pragma once

#include "tfo/console.h"
#include "tfo/decide.h"
#include "tfo/parse.h"
#include "tfo/text.h"
#include "tfo/types.h"
#include "tfo/version.h"
