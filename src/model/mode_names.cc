// SPDX-License-Identifier: MIT
#include <array>
#include <bit>
#include <charconv>
#include <string>

#include "model/mode_set_ops.h"
#include "tfo/types.h"

namespace tfo {
namespace {

// Bit position of a one-bit set, or -1 when the set is empty or has several bits.
int single_bit(ModeSet mode) {
  // Clearing the lowest set bit leaves something only when several were set. Zero needs its own
  // test, as it would pass this one and countr_zero would give 8.
  if (mode == 0 || (mode & (mode - 1)) != 0) return -1;
  return std::countr_zero(mode);
}

}  // namespace

std::string_view bare_mode_name(int bit, bool wideband) {
  if (bit < 0 || bit >= (wideband ? 5 : 8)) return "????";
  std::string_view name = wideband ? kWbModeNames[bit] : kAmrModeNames[bit];
  if (name.front() == ' ') name.remove_prefix(1);
  return name;
}

std::string mode_marks(ModeSet set, bool wideband) {
  std::string marks(wideband ? 5 : 8, '-');
  for (std::size_t i = 0; i < marks.size(); ++i) {
    // The highest mode is leftmost: wideband set 7 gives "--xxx". Bits above the family's range
    // are not shown.
    if ((set >> (marks.size() - 1 - i) & 1) != 0) marks[i] = 'x';
  }
  return marks;
}

std::string_view amr_mode_name(ModeSet mode) {
  int bit = single_bit(mode);
  return bit < 0 ? "????" : kAmrModeNames[bit];
}

std::string_view wb_mode_name(ModeSet mode) {
  int bit = single_bit(mode);
  // A ModeSet has eight bits, so bits 5 to 7 must be stopped before they index the five-entry
  // table.
  return bit < 0 || bit >= 5 ? "????" : kWbModeNames[bit];
}

Rate mode_rate(ModeSet mode, bool wideband) {
  int bit = single_bit(mode);
  if (bit < 0 || bit >= (wideband ? 5 : 8)) return 0;
  return wideband ? kWbModeRates[bit] : kAmrModeRates[bit];
}

Rate highest_mode_rate(ModeSet set, bool wideband) {
  // mode_rate(highest_mode(set)), without the test for a single bit.
  int bit = std::bit_width(set) - 1;
  // An empty set has width 0 and so bit -1. A wideband set with a bit above 4 gives 0, even if it
  // also holds valid modes.
  if (bit < 0 || bit >= (wideband ? 5 : 8)) return 0;
  return wideband ? kWbModeRates[bit] : kAmrModeRates[bit];
}

void append_rate_text(std::string& out, Rate rate) {
  // A negative remainder would turn the decimals below into characters that are not digits.
  if (rate < 0) rate = 0;
  Rate whole = rate / 1000;
  Rate part = rate % 1000;
  std::array<char, 16> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), whole).ptr;
  *end++ = '.';
  const std::array<char, 3> decimals = {static_cast<char>('0' + part / 100),
                                        static_cast<char>('0' + part / 10 % 10),
                                        static_cast<char>('0' + part % 10)};
  // Trailing zeros are dropped, but rates under 10 keep two decimals: 12650 gives "12.65", 12200
  // "12.2" and 7400 "7.40".
  std::size_t keep = part % 10 != 0 ? 3 : part % 100 != 0 || whole < 10 ? 2 : 1;
  for (std::size_t i = 0; i < keep; ++i) *end++ = decimals[i];
  out.append(digits.data(), end);
}

std::string rate_text(Rate rate) {
  std::string text;
  append_rate_text(text, rate);
  return text;
}

Rate gsm_rate(CodecType type) {
  switch (type) {
    case GSM_FR:
      return 13000;
    case GSM_EFR:
      return 12200;
    case GSM_HR:
      return 5600;
    default:
      return 0;
  }
}

}  // namespace tfo
