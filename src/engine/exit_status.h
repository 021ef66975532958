// SPDX-License-Identifier: MIT
// The tool's exit statuses and the one message of a failed write, in one
// place, as diff and grep tell trouble from a negative answer.
#pragma once

#include <string_view>

namespace tfo {

/// Every line was a case (in the dialogue: it ended at the end of input or "e").
inline constexpr int kExitAccepted = 0;
/// With --batch or --json a line was rejected, or a line of a file of sides
/// (or of links) was bad.
inline constexpr int kExitRejected = 1;
/// Trouble: a usage error, a file or standard input that cannot be opened or
/// read, standard output that cannot be written, a case the decision cannot
/// take, or memory that ran out.
inline constexpr int kExitTrouble = 2;

/// The exit status of a run: trouble outweighs a rejected line.
constexpr int exit_status(bool trouble, bool rejected) {
  return trouble ? kExitTrouble : rejected ? kExitRejected : kExitAccepted;
}

/// What every mode prints on standard error when standard output cannot be written.
inline constexpr std::string_view kWriteFailed = "tfo-decide: cannot write standard output\n";
/// What every mode prints on standard error, with status kExitTrouble, when
/// memory runs out (std::bad_alloc). Standard output then ends with a whole
/// line.
inline constexpr std::string_view kOutOfMemory = "tfo-decide: out of memory\n";

}  // namespace tfo
