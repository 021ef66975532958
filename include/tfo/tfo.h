// SPDX-License-Identifier: MIT
// The TFO decision library: decides cases as tfo-decide does, as values.
//
//   #include <tfo/tfo.h>
//
//   tfo::ParsedCase parsed = tfo::parse_case("FR_AMR 12 HR_AMR 10");
//   if (!parsed) {                                   // a Rejection, e.g. unknown_local_type
//     std::cerr << tfo::rejection_name(parsed.rejection) << '\n';
//     return 1;
//   }
//   tfo::Decision d = tfo::decide(parsed.value);     // computes, prints nothing
//   bool at_once = d.verdict == tfo::Verdict::immediate_FR_HR_matching;
//   std::cout << tfo::verdict_text(d.verdict)        // the tool's exact bytes
//             << tfo::report_text(parsed.value, d);  // and its table
//   // d.iACS, d.oACS, d.cSCS: tfo::ModeSet, one bit per mode (12.2 = 128 ... 4.75 = 1)
//
// A hand-made case that no line can give comes back with d.error set (a
// CaseError, as validate reports it), never as an ended program.
//
// The headers:
// - tfo/types.h: CodecType, ModeSet and the mode constants, Side, Case, names,
//   preferred_side.
// - tfo/codec_types.h: the names a line accepts for each type, looked up or
//   listed, the bare printed names, a type's preferred configurations.
// - tfo/parse.h: parse_case (a line to a Case or a Rejection), the words
//   that name a rejected line's or a hand-made side's fault.
// - tfo/decide.h: classify, validate, decide; PairClass, Verdict, CaseError, Decision.
// - tfo/explain.h: explain, a decision with the steps that led to it.
// - tfo/suggest.h: suggest, the changes of one side that give immediate TFO.
// - tfo/outcome.h: OutcomeKind, the letter and meaning of each kind of verdict.
// - tfo/text.h: verdict_text, report_text, rejection_text (Rejection),
//   case_error_text, the names.
// - tfo/json.h: the JSON writer: strings (valid UTF-8 whatever the bytes),
//   JSON for an HTML script element, mode sets, sides, the kinds of outcome.
// - tfo/network.h: a network of sides and links, every link decided, the
//   calls by kind, a plan of changes that bring the most calls to TFO.
// - tfo/network_read.h: a network read from its files or built from values,
//   the numbers of calls read and written.
// - tfo/network_compare.h: two configurations of a network compared link by link.
// - tfo/network_review.h: the side file with a plan's changes written in, and
//   the object the network's HTML page draws.
// - tfo/atomic_file.h: a file written at once, never over an input.
// - tfo/console.h: run_console and run_dialogue, the whole dialogue.
// - tfo/version.h: kVersion.
// Nothing here ends the program or keeps state between calls, and only the two
// dialogue functions print: to the descriptors or strings they are given
// (write_file_atomically writes the one file it is given).
#pragma once

#include "tfo/atomic_file.h"
#include "tfo/codec_types.h"
#include "tfo/console.h"
#include "tfo/decide.h"
#include "tfo/explain.h"
#include "tfo/json.h"
#include "tfo/network.h"
#include "tfo/network_compare.h"
#include "tfo/network_read.h"
#include "tfo/network_review.h"
#include "tfo/outcome.h"
#include "tfo/parse.h"
#include "tfo/suggest.h"
#include "tfo/text.h"
#include "tfo/types.h"
#include "tfo/version.h"
