// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

namespace tfo {

// Without an editing library, lines are read as they come.
LineEditor* start_line_editor(LineInput&, Sink&, int, int, int) { return nullptr; }

void stop_line_editor(LineEditor*) {}

}  // namespace tfo
