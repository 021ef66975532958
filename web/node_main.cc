// SPDX-License-Identifier: MIT
// The whole dialogue as a Node program: standard input to standard output
// and standard error, with the tool's exit status.
#include "tfo/console.h"

int main() { return tfo::run_console(0, 1, 2); }
