// tfo-decide: decides, one case per input line, whether Tandem Free Operation
// can run between a local and a distant speech-codec configuration.
#include <unistd.h>

#include "console/dialogue.h"

int main() {
  tfo::LineInput input;
  tfo::Sink sink;
  tfo::bind_descriptor(input, STDIN_FILENO);
  tfo::bind_descriptors(sink, STDOUT_FILENO, STDERR_FILENO);
  return tfo::run_dialogue(input, sink);
}
