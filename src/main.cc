// SPDX-License-Identifier: MIT
// tfo-decide: decides, one case per input line, whether Tandem Free Operation
// can run between a local and a distant speech-codec configuration.
#include <unistd.h>

#include "console/command_line.h"

int main(int argc, char** argv) {
  return tfo::run_command_line(argc, argv, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
