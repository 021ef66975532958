// SPDX-License-Identifier: MIT
// decide_one [LINE]: decides one case with the TFO decision library and
// prints its verdict and sets. Without an argument it decides the help text's
// example "FR_AMR 12 HR_AMR 10".
#include <tfo/tfo.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string line = argc > 1 ? argv[1] : "FR_AMR 12 HR_AMR 10";
  tfo::ParsedCase parsed = tfo::parse_case(line);
  if (!parsed) {
    std::fprintf(stderr, "rejected (%s)\n", tfo::rejection_name(parsed.rejection).data());
    return 1;
  }
  tfo::Decision d = tfo::decide(parsed.value);
  std::string_view verdict = tfo::verdict_text(d.verdict);
  std::fwrite(verdict.data(), 1, verdict.size(), stdout);
  std::printf("iACS %d, oACS %d, cSCS %d\n", d.iACS, d.oACS, d.cSCS);
  return 0;
}
