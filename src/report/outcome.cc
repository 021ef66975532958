// SPDX-License-Identifier: MIT
#include "tfo/outcome.h"

#include <array>
#include <cstddef>

namespace tfo {
namespace {

// Turns an outcome kind into its letter, its meaning or its short name: the three public functions
// each read one member of the row that text_of picks from a single constant table.
struct KindText {
  char letter;
  std::string_view meaning;
  std::string_view name;
};

// The rows stand in the numeric order of OutcomeKind, since the enum value is the index.
constexpr std::array<KindText, kOutcomeKindCount> kKindTexts = {{
    {'I', "immediate TFO, no change needed", "immediate"},
    {'O', "immediate TFO, then optimisation of the modes", "optimised"},
    {'M', "TFO after modification of one or both sides", "modified"},
    {'R', "codec mismatch resolution first", "mismatch"},
    {'-', "TFO not possible", "impossible"},
}};

const KindText& text_of(OutcomeKind kind) {
  // An index past the table falls back to the last row.
  auto index = static_cast<std::size_t>(kind);
  return kKindTexts[index < kKindTexts.size() ? index : kKindTexts.size() - 1];
}

}  // namespace

char outcome_letter(OutcomeKind kind) { return text_of(kind).letter; }
std::string_view outcome_meaning(OutcomeKind kind) { return text_of(kind).meaning; }
std::string_view outcome_name(OutcomeKind kind) { return text_of(kind).name; }

}  // namespace tfo
