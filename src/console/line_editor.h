// SPDX-License-Identifier: MIT
// Line editing and history for the dialogue on a terminal.
#pragma once

#include "engine/line_input.h"
#include "engine/sink.h"

namespace tfo {

/// A line editor bound to a LineInput; opaque.
struct LineEditor;

/// Makes `in` read its lines through a line editor on the terminal `in_fd`
/// (echoing on `out_fd`), with the history of earlier sessions. Returns null
/// when no editor can be had; anything that goes wrong with the history is at
/// most one warning line on standard error, never a stop.
LineEditor* start_line_editor(LineInput& in, Sink& sink, int in_fd, int out_fd, int err_fd);

/// Saves the history and gives the terminal back. Null is allowed.
void stop_line_editor(LineEditor* editor);

}  // namespace tfo
