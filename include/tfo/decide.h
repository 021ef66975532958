// SPDX-License-Identifier: MIT
// The decision: whether TFO can run between a local and a distant side, at
// once, after a modification or not at all, and on which modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tfo/types.h"

namespace tfo {

/// The six kinds of type pair, each decided by its own procedure; every one of
/// the 144 pairs of types falls into exactly one.
enum class PairClass : std::uint8_t {
  wb_fixed_rate = 1,     ///< both AMR-WB, FR_AMR-WB or OHR_AMR-WB on a side
  wb_adaptive = 2,       ///< OFR_AMR-WB or UMTS_AMR-WB on both sides
  amr = 3,               ///< narrowband AMR pairs decided on mode sets
  umts_single_mode = 4,  ///< UMTS_AMR against UMTS_AMR_2, in either order
  same_gsm = 5,          ///< the same GSM type on both sides
  incompatible = 6,      ///< every other pair
};

/// True for the two AMR-WB classes, whose sets hold AMR-WB modes.
constexpr bool is_wideband(PairClass pair_class) {
  return pair_class == PairClass::wb_fixed_rate || pair_class == PairClass::wb_adaptive;
}

/// Every complete verdict the tool can print: `verdict_text` (tfo/text.h) gives
/// its exact bytes.
enum class Verdict : std::uint8_t {
  // AMR-WB pairs.
  immediate_no_modification,  ///< "Immediate TFO - no Modification necessary"
  immediate_then_local_modification,
  immediate_then_distant_modification,
  // Narrowband AMR pairs.
  immediate_same_ACS,  ///< "Immediate TFO on iACS; no further optimisation"
  immediate_FR_HR_matching,
  mismatch_resolution_first,  ///< "First Codec Mismatch Resolution, then TFO might be possible."
  not_possible_various_reasons,
  immediate_on_iACS,     ///< "Immediate TFO on iACS"
  immediate_then_oACS,   ///< "Immediate TFO on iACS, then Codec Mode Optimization to oACS."
  after_change_to_oACS,  ///< "TFO is possible after change to oACS."
  // UMTS_AMR against UMTS_AMR_2, each after the note on single-mode configurations.
  single_mode_common,  ///< exactly one mode, common to both sides
  single_mode_none_can_adapt,
  single_mode_distant_has_several,  ///< only the local side may adapt
  single_mode_local_adapts,
  single_mode_local_no_common,
  single_mode_local_has_several,  ///< only the distant side may adapt
  single_mode_distant_adapts,
  single_mode_distant_no_common,
  single_mode_both_adapt,  ///< one mode chosen by the preference list
  single_mode_both_no_common,
  // Everything else.
  immediate_same_gsm,  ///< "Immediate TFO"
  not_possible,        ///< "TFO is not possible"
};
/// Number of verdicts.
inline constexpr int kVerdictCount = 22;

/// Why a case has no decision: a side that no input line can give. Local
/// problems come before distant ones, and on a side the type, then OM, then
/// the sets are checked.
enum class CaseError : std::uint8_t {
  none,
  local_type,    ///< the local type is none of the twelve
  local_OM,      ///< the local OM is neither 0 nor 1
  local_config,  ///< the local sets or MACS break the rules of its type
  distant_type,
  distant_OM,
  distant_config,
};

/// What a case comes to. When `error` is not none, nothing else is set.
struct Decision {
  CaseError error = CaseError::none;
  PairClass pair_class = PairClass::incompatible;
  Verdict verdict = Verdict::not_possible;
  ModeSet iACS = 0;  ///< immediate ACS: where TFO can run at once
  ModeSet oACS = 0;  ///< optimised ACS: where TFO runs after the allowed modifications
  ModeSet cSCS = 0;  ///< common SCS
  /// The smaller MACS, for the narrowband AMR pairs; 0 for the others.
  std::int32_t cMACS = 0;

  /// True when the case was decided.
  explicit operator bool() const { return error == CaseError::none; }
  /// Equal when every field is equal.
  friend bool operator==(const Decision& a, const Decision& b) {
    return a.error == b.error && a.pair_class == b.pair_class && a.verdict == b.verdict &&
           a.iACS == b.iACS && a.oACS == b.oACS && a.cSCS == b.cSCS && a.cMACS == b.cMACS;
  }
  friend bool operator!=(const Decision& a, const Decision& b) { return !(a == b); }
};

/// The class of a pair of types. Any value that is no type counts as incompatible.
PairClass classify(CodecType local, CodecType distant);

/// CaseError::none when both sides are configurations that some input line
/// gives (see Side), else the first problem found.
CaseError validate(const Side& local, const Side& distant);

/// Decides the case. A set that the verdict does not compute stays empty.
/// A case that does not validate gets that error and nothing else.
Decision decide(const Side& local, const Side& distant);
inline Decision decide(const Case& c) { return decide(c.local, c.distant); }

/// Every pair of a local side of `rows` and a distant side of `columns`,
/// decided, row after row: cell i * columns.size() + j is
/// decide(rows[i], columns[j]). `threads` threads share the cells (0: one per
/// processor this process may run on); a matrix of fewer than some thousands
/// of cells a thread takes fewer, one below that. The cells are the same on
/// any number of threads, and where no thread can start the calling thread
/// decides them all.
std::vector<Decision> decide_matrix(const std::vector<Side>& rows, const std::vector<Side>& columns,
                                    unsigned threads = 0);

/// The cells of decide_matrix, handed to `take` in pieces and never kept:
/// take(first, cells) gets the cells first to first + cells.size() - 1. Each
/// cell comes once, the pieces in no order and on several threads at once.
/// An exception thrown by `take` (or std::bad_alloc) is thrown again here
/// once every thread has ended; the cells not yet handed out are then lost.
void decide_matrix_pieces(
    const std::vector<Side>& rows, const std::vector<Side>& columns, unsigned threads,
    const std::function<void(std::size_t first, const std::vector<Decision>& cells)>& take);

}  // namespace tfo
