#include "model/mode_set.h"

#include <array>
#include <bit>

namespace tfo {
namespace {

// Indexed by bit position.
constexpr std::array<std::string_view, 8> kAmrNames = {"4.75", "5.15", "5.90", "6.70",
                                                       "7.40", "7.95", "10.2", "12.2"};
constexpr std::array<std::string_view, 5> kWbNames = {" 6.60", " 8.85", "12.65", "15.85", "23.85"};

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
  return kAmrNames[static_cast<std::size_t>(bit)];
}

std::string_view wb_mode_name(ModeSet mode, Sink& sink) {
  int bit = single_bit(mode);
  if (bit < 0 || bit >= static_cast<int>(kWbNames.size())) {
    emit_error(sink, "ERROR in WB Codec Mode ()\n");
    return "????";
  }
  return kWbNames[static_cast<std::size_t>(bit)];
}

}  // namespace tfo
