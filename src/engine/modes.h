// SPDX-License-Identifier: MIT
// Which answers the engine lays out, and what they add after each verdict.
#pragma once

namespace tfo {

/// How the answers are written.
enum class OutputMode {
  dialogue,  ///< help, prompts, verdicts and tables, banners: the interactive dialogue
  batch,     ///< for scripts: each line that is no comment, then what the dialogue prints for it
  json,      ///< one JSON object per line that is no comment
};

/// What the answers add after each verdict.
struct Extras {
  bool explain = false;  ///< the steps that led to the verdict
  bool suggest = false;  ///< the changes of one side that give immediate TFO
  bool any() const { return explain || suggest; }
};

}  // namespace tfo
