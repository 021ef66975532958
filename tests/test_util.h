// SPDX-License-Identifier: MIT
// Helpers shared by the tests: sets written as in the report, and a sink
// that captures both streams.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/sink.h"
#include "tfo/types.h"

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

/// One side of a case.
struct SideSpec {
  CodecType type;
  const char* acs;
  const char* scs;  // nullptr: the same as the ACS
  int macs;
  int om;
};

/// The side a spec describes.
inline Side side(const SideSpec& s) {
  return {s.type, set(s.acs), set(s.scs != nullptr ? s.scs : s.acs), s.macs, s.om};
}

/// A case of the two sides.
inline Case record(const SideSpec& l, const SideSpec& d) { return {side(l), side(d)}; }

}  // namespace tfo::test
