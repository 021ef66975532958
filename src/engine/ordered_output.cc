// SPDX-License-Identifier: MIT
#include "engine/ordered_output.h"

#include "engine/descriptor.h"

namespace tfo {
namespace {

// The engine writes to the sink's standard output itself, block by block,
// where that is a descriptor that no writer thread serves. Workers writing
// their own blocks at known offsets (pwrite) did not pay: the kernel takes
// one lock per file for every write, and fifteen threads writing 359 MB into
// a tmpfs file took 0.40 to 0.45 s against 0.31 to 0.38 s with one writev at
// a time.
bool writes_itself(const Sink& sink) {
  const Stream& out = sink.out;
  return out.text == nullptr && out.spill == nullptr && out.writer == nullptr && out.fd >= 0;
}

}  // namespace

OrderedOutput::OrderedOutput(Sink& sink)
    : sink(sink), path(writes_itself(sink) ? Path::writev : Path::sink) {
  if (path != Path::sink) flush(sink);
}

void OrderedOutput::send(std::string& answer) {
  switch (path) {
    case Path::sink:
      emit(sink, answer);
      ++released_count;
      return;
    case Path::writev:
      if (!answer.empty()) {
        pending[pending_pieces++] = {answer.data(), answer.size()};
      }
      if (++pending_count == kBlocksPerWrite) write_pending();
      return;
  }
}

void OrderedOutput::put_now(std::string_view answer, std::string_view errors) {
  if (path == Path::sink) {
    emit(sink, answer);
  } else {
    write_pending();
    if (!output_failed(sink) && !write_all(sink.out.fd, answer)) sink.out.failed = true;
  }
  if (!errors.empty() && !output_failed(sink)) emit_error(sink, errors);
}

void OrderedOutput::write_pending() {
  if (pending_count == 0) return;
  if (!output_failed(sink) && !write_all_pieces(sink.out.fd, pending, pending_pieces)) {
    sink.out.failed = true;
  }
  released_count += pending_count;
  pending_count = pending_pieces = 0;
}

}  // namespace tfo
