// SPDX-License-Identifier: MIT
// tfo-decide: decides, one case per input line, whether Tandem Free Operation
// can run between a local and a distant speech-codec configuration. It takes
// no arguments; everything happens on the standard streams.
#include <unistd.h>

#include "tfo/console.h"

int main() { return tfo::run_console(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO); }
