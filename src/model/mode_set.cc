#include "model/mode_set.h"

#include <bit>

namespace tfo {
namespace {

// Bit position of a one-bit set, or -1 when the set is empty or has several bits.
int single_bit(ModeSet mode) {
  if (mode == 0 || (mode & (mode - 1)) != 0) return -1;
  return std::countr_zero(mode);
}

}  // namespace

std::string_view amr_mode_name(ModeSet mode, Sink& sink) {
  int bit = single_bit(mode);
  if (bit < 0) {
    emit_error(sink, "ERROR in Codec Mode ()\n");
    return "????";
  }
  return kAmrModeNames[bit];
}

std::string_view wb_mode_name(ModeSet mode, Sink& sink) {
  int bit = single_bit(mode);
  if (bit < 0 || bit >= 5) {
    emit_error(sink, "ERROR in WB Codec Mode ()\n");
    return "????";
  }
  return kWbModeNames[bit];
}

}  // namespace tfo
