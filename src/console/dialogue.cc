/*
 * Prints the help, then reads, decides and reports one case at a time through a single record
 * until the reader returns 0, and turns failed streams into status 1.
 */
#include "console/dialogue.h"

#include "console/help.h"
#include "console/reader.h"
#include "decision/decide.h"
#include "report/report.h"

namespace tfo {

int run_dialogue(LineInput& in, Sink& sink) {
  Decision_Record record;
  std::int32_t echo_flag = 0;
  print_help(sink);
  while (read_configuration(record, echo_flag, in, sink) != 0) {
    emit(sink, kSeparator);
    emit(sink, "==> ");
    decide(record, sink);
    print_report(record, sink);
  }
  emit(sink, kExitBanner);
  // Flushing before the checks lets output_failed also see a failed write of the last text.
  flush(sink);
  int status = 0;
  if (in.failed) {
    emit_error(sink, "ERROR: cannot read standard input\n");
    status = 1;
  }
  if (output_failed(sink)) {
    emit_error(sink, "ERROR: cannot write standard output\n");
    status = 1;
  }
  flush(sink);
  return status;
}

int run_console(int in_fd, int out_fd, int err_fd) {
  LineInput in;
  Sink sink;
  bind_descriptor(in, in_fd);
  bind_descriptors(sink, out_fd, err_fd);
  return run_dialogue(in, sink);
}

}  // namespace tfo
