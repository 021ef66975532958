// The TFO decision library: everything a program needs to decide cases as
// tfo-decide does, without its console.
//
//   tfo::Decision_Record r;                    // every field starts at zero
//   std::string out, err;
//   tfo::Sink sink;                            // large: keep it static or on the heap
//   tfo::bind_strings(sink, &out, &err);
//   if (tfo::parse_configuration_line(r, "FR_AMR 12 HR_AMR 10", sink)) {
//     tfo::decide(r, sink);                    // verdict into out; r.iACS, r.oACS, r.cSCS
//     tfo::print_report(r, sink);              // the table, as the tool prints it
//   }
//
// What a consumer uses, one line each (the headers below hold the contracts):
// - Decision_Record, CodecType, ModeSet, Side: one case; sets are one bit per mode,
//   the highest mode in the highest bit (AMR 12.2 = 128 ... 4.75 = 1).
// - bind_strings / bind_descriptors: where a Sink's standard output and error go.
// - parse_configuration_line: fills a record from a line in one of the three formats.
// - apply_preferred_config / apply_explicit_config: fills one side field by field,
//   with the checks and messages of the tool (store the side's type first).
// - decide: prints the verdict and computes iACS, oACS, cSCS and cMACS.
// - print_report: prints the table of mode sets for the record.
// - run_console / run_dialogue: the whole interactive dialogue on descriptors, or on
//   a LineInput (descriptor or memory) and a Sink; returns the exit status.
#pragma once

#include "console/dialogue.h"
#include "console/line_input.h"
#include "console/reader.h"
#include "console/side_config.h"
#include "decision/decide.h"
#include "model/codec_type.h"
#include "model/decision_record.h"
#include "model/mode_set.h"
#include "model/sink.h"
#include "report/report.h"
