// decide_one [LINE]: decides one case with the TFO decision library and
// prints its verdict. Without an argument it decides the help text's example
// "FR_AMR 12 HR_AMR 10".
#include <tfo/tfo.h>

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  std::string line = argc > 1 ? argv[1] : "FR_AMR 12 HR_AMR 10";
  std::string verdict, errors;
  auto sink = std::make_unique<tfo::Sink>();  // a Sink holds its buffers: keep it off the stack
  tfo::bind_strings(*sink, &verdict, &errors);

  tfo::Decision_Record record;
  if (tfo::parse_configuration_line(record, line, *sink) == 0) {
    std::fprintf(stderr, "rejected: %s", errors.c_str() + 2);  // skip the two bells
    return 1;
  }
  tfo::decide(record, *sink);
  std::printf("%s", verdict.c_str());
  std::printf("iACS %d, oACS %d, cSCS %d\n", record.iACS, record.oACS, record.cSCS);
  return 0;
}
