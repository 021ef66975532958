#include <bit>
#include <cstdint>
#include <cstring>

#include "console/side_config.h"
#include "model/mode_set_ops.h"

namespace tfo {
namespace {

// The messages of one side, in the order of the checks.
struct SideMessages {
  std::string_view acs_length, scs_length, macs_above_4, macs_range, om, acs_in_scs, too_many_modes,
      hr_amr_modes;
};

constexpr SideMessages kLocal = {
    "\a\aERROR: l_ACS not 8 chars long\n",
    "\a\aERROR: l_SCS not 8 chars long\n",
    "\a\aERROR: l_MACS bigger than 4\n",
    "\a\aERROR: l_MACS not between 1 and 8\n",
    "\a\aERROR: l_OM not 'y' or 'n'\n",
    "\a\aERROR: l_ACS not in l_SCS\n",
    "\a\aERROR: More modes in l_ACS than what l_MACS allows \n",
    "\a\aERROR: Highest two AMR modes not allowed in local HR_AMR:\n",
};
constexpr SideMessages kDistant = {
    "\a\aERROR: d_ACS not 8 chars long\n",
    "\a\aERROR: d_SCS not 8 chars long\n",
    "\a\aERROR: d_MACS bigger than 4\n",
    "\a\aERROR: d_MACS not between 1 and 8\n",
    "\a\aERROR: d_OM not 'y' or 'n'\n",
    "\a\aERROR: d_ACS not in d_SCS\n",
    "\a\aERROR: More modes in d_ACS than what d_MACS allows \n",
    "\a\aERROR: Highest two AMR modes not allowed in distant HR_AMR:\n",
};

int reject(Sink& sink, std::string_view message) {
  emit_error(sink, message);
  return 0;
}

}  // namespace

ModeSet parse_mode_string(std::string_view text) {
  if (text.size() != 8) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    // All eight characters at once: byte i of the word is character i.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = kOnes * 0x7f;
    std::uint64_t word;
    std::memcpy(&word, text.data(), 8);
    // 'x' and 'X' differ only in bit 5: both become zero bytes here.
    std::uint64_t x = (word | (kOnes * 0x20)) ^ (kOnes * 'x');
    // Bit 7 of each byte set where the byte is zero (no carry crosses a byte).
    std::uint64_t marks = ~(((x & kLow7) + kLow7) | x) & (kOnes * 0x80);
    // The multiplication moves the mark of byte i to bit 7 - i of the top byte.
    return static_cast<ModeSet>(((marks >> 7) * 0x8040201008040201u) >> 56);
  }
  ModeSet set = 0;
  ModeSet mode = 128;
  for (char c : text) {
    if (c == 'x' || c == 'X') set = static_cast<ModeSet>(set | mode);
    mode = static_cast<ModeSet>(mode >> 1);
  }
  return set;
}

// Each check writes what it has vetted before the next one runs, so a
// rejected line leaves the side written up to its failing check.
int apply_explicit_config(Decision_Record& r, Side side, std::string_view acs_text,
                          std::string_view scs_text, std::int32_t macs, char om, Sink& sink) {
  SideFields f = side_fields(r, side);
  const SideMessages& m = side == Side::local ? kLocal : kDistant;
  if (!is_amr_type(f.type)) return 1;
  f.acs = parse_mode_string(acs_text);
  if (f.acs == 0) return reject(sink, m.acs_length);
  f.scs = parse_mode_string(scs_text);
  if (f.scs == 0) return reject(sink, m.scs_length);
  // The radio types of GSM carry at most four modes.
  bool four_mode_type = f.type == FR_AMR || f.type == HR_AMR || f.type == OHR_AMR;
  if (four_mode_type && macs > 4) return reject(sink, m.macs_above_4);
  if (macs < 1 || macs > 8) return reject(sink, m.macs_range);
  f.macs = macs;
  if (om == 'y') {
    f.om = 1;
  } else if (om == 'n') {
    f.om = 0;
  } else {
    return reject(sink, m.om);
  }
  if ((f.acs & ~f.scs) != 0) return reject(sink, m.acs_in_scs);
  if (f.macs < count_modes(f.acs)) return reject(sink, m.too_many_modes);
  // HR_AMR never carries 12.2 or 10.2.
  if (f.type == HR_AMR && (f.scs > 63 || f.acs > 63)) return reject(sink, m.hr_amr_modes);
  return 1;
}

}  // namespace tfo
