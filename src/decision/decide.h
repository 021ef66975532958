// The decision driver: sorts the pair of codec types into one of six classes
// and runs that class's procedure, printing exactly one verdict.
#pragma once

#include "model/decision_record.h"
#include "model/sink.h"

namespace tfo {

/// Prints the verdict for the record's case to standard output (it continues the
/// line the caller opened with "==> ") and leaves iACS, oACS, cSCS and cMACS as
/// far as the case computes them; the caller has emptied the three sets before.
void decide(Decision_Record& r, Sink& sink);

}  // namespace tfo
