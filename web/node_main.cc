// SPDX-License-Identifier: MIT
// The whole dialogue as a Node program: standard input to standard output
// and standard error, with the tool's exit status. It takes no arguments:
// the options of tfo-decide (--batch, --json, files, ...) belong to the
// command line, which the library does not hold. Any argument is therefore
// refused before anything is read, as a usage error with exit status 2,
// rather than being ignored or starting the dialogue.
#include <cstdio>
#include <string>

#include "tfo/console.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    std::string text = "tfo-decide.js: unexpected argument '" + std::string(argv[1]) +
                       "'\nUsage: node tfo-decide.js < FILE (the dialogue; no options: "
                       "--batch, --json and the others are the native tool's)\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
  }
  return tfo::run_console(0, 1, 2);
}
