// SPDX-License-Identifier: MIT
// Which answers the engine lays out.
#pragma once

#include "views/extras.h"

namespace tfo {

/// How the answers are written.
enum class OutputMode {
  dialogue,  ///< help, prompts, verdicts and tables, banners: the interactive dialogue
  batch,     ///< for scripts: each line that is no comment, then what the dialogue prints for it
  json,      ///< one JSON object per line that is no comment
};

}  // namespace tfo
