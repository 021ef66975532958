// SPDX-License-Identifier: MIT
// tfo-dialogue-cases DIR: writes each whole-dialogue test case into DIR as
// NAME.in, NAME.out, NAME.err and NAME.status, for programs other than the
// native tool (the Node program) to be held to the same bytes.
#include <cstdio>
#include <fstream>
#include <string>

#include "dialogue_cases.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tfo-dialogue-cases DIR\n", stderr);
    return 2;
  }
  std::string dir = argv[1];
  for (const tfo::test::DialogueCase& c : tfo::test::dialogue_cases()) {
    auto put = [&](const char* suffix, const std::string& bytes) {
      std::ofstream f(dir + "/" + c.name + suffix, std::ios::binary);
      f << bytes;
      return static_cast<bool>(f);
    };
    if (!put(".in", c.input) || !put(".out", c.out) || !put(".err", c.err) ||
        !put(".status", std::to_string(c.status) + "\n")) {
      std::fprintf(stderr, "tfo-dialogue-cases: cannot write %s in %s\n", c.name.c_str(),
                   dir.c_str());
      return 1;
    }
  }
  return 0;
}
