// SPDX-License-Identifier: MIT
// The five kinds of outcome a verdict falls into, as the matrix views show
// them: one letter each, with its meaning.
#pragma once

#include <string_view>

#include "tfo/decide.h"

namespace tfo {

/// The kind of outcome of a verdict.
enum class OutcomeKind {
  immediate,   ///< 'I': TFO at once, nothing to change
  optimised,   ///< 'O': TFO at once, then an optimisation of the modes
  modified,    ///< 'M': TFO after a modification of one or both sides
  mismatch,    ///< 'R': codec mismatch resolution first
  impossible,  ///< '-': TFO not possible
};
/// Number of kinds.
inline constexpr int kOutcomeKindCount = 5;

/// The kind each verdict falls into.
OutcomeKind outcome_kind(Verdict verdict);
/// True for the kinds under which TFO runs at once: immediate and optimised (I, O).
constexpr bool is_immediate(OutcomeKind kind) {
  return kind == OutcomeKind::immediate || kind == OutcomeKind::optimised;
}
/// True for the verdicts under which TFO runs at once, whatever follows: those
/// of the kinds I and O.
bool is_immediate(Verdict verdict);
/// The kind's letter: I, O, M, R or -.
char outcome_letter(OutcomeKind kind);
/// The kind in a few words ("immediate TFO, no change needed"), as the legend shows it.
std::string_view outcome_meaning(OutcomeKind kind);
/// The kind's enumerator name ("immediate"): a stable identifier.
std::string_view outcome_name(OutcomeKind kind);

}  // namespace tfo
