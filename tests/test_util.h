// Helpers shared by the tests: sets written as in the report, and a sink
// that captures both streams.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "model/codec_type.h"
#include "model/decision_record.h"
#include "model/mode_set.h"
#include "model/sink.h"

namespace tfo::test {

/// A set written highest mode first, one character per bit ('x' present), as
/// in the report: 8 characters for AMR, 5 for AMR-WB, "" for the empty set.
inline ModeSet set(std::string_view marks) {
  unsigned value = 0;
  for (char c : marks) value = (value << 1) | (c == 'x' ? 1u : 0u);
  return static_cast<ModeSet>(value);
}

/// A sink whose two streams are captured in strings.
struct Capture {
  std::string out;
  std::string err;
  std::unique_ptr<Sink> sink = std::make_unique<Sink>();
  Capture() { bind_strings(*sink, &out, &err); }
  operator Sink&() { return *sink; }
};

/// One side of a record.
struct SideSpec {
  CodecType type;
  const char* acs;
  const char* scs;  // nullptr: the same as the ACS
  int macs;
  int om;
};

/// A record holding the two sides, computed fields empty.
inline Decision_Record record(const SideSpec& l, const SideSpec& d) {
  Decision_Record r;
  r.l_Type = l.type;
  r.l_ACS = set(l.acs);
  r.l_SCS = set(l.scs != nullptr ? l.scs : l.acs);
  r.l_MACS = l.macs;
  r.l_OM = l.om;
  r.d_Type = d.type;
  r.d_ACS = set(d.acs);
  r.d_SCS = set(d.scs != nullptr ? d.scs : d.acs);
  r.d_MACS = d.macs;
  r.d_OM = d.om;
  return r;
}

}  // namespace tfo::test
