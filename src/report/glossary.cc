// SPDX-License-Identifier: MIT
// The words for the terms of the table, for a page or a program that explains
// them beside it.
#include "tfo/text.h"

namespace tfo {

std::vector<Term> glossary() {
  return {
      {"ACS", "Active Codec Set: the modes a side uses"},
      {"SCS", "Supported Codec Set: the modes a side could use"},
      {"iACS", "immediate ACS: the modes TFO can run on at once"},
      {"oACS", "optimised ACS: the modes TFO runs on after the changes the sides may make"},
      {"cSCS", "common SCS: the modes both sides support"},
      {"MACS", "the most modes an ACS may hold"},
      {"OM", "optimisation mode: whether a side may change its configuration"},
  };
}

}  // namespace tfo
