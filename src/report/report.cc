// SPDX-License-Identifier: MIT
#include "report/report.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/mode_set_ops.h"
#include "tfo/text.h"

namespace tfo {
namespace {

// The largest report: two 12-character fallback names, two 11-digit numbers
// and 8 rows of 19 bytes, plus the 16-byte copy of the last row's 15 marks.
static_assert(kMaxReport >= 2 * 12 + 2 * 11 + 80 + 8 * 19 + 16);

// Puts the report's bytes one after another, straight into the sink's buffer.
struct Writer {
  char* p;

  template <std::size_t N>
  void put(const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    p += N - 1;
  }
  void put_name(std::string_view name) {
    // Printed type names are 11 characters; only the fallback differs.
    if (name.size() == 11) {
      std::memcpy(p, name.data(), 11);
    } else {
      std::memcpy(p, name.data(), name.size());
    }
    p += name.size();
  }
  void put(std::int32_t value) {
    if (value >= 0 && value <= 9) {
      *p++ = static_cast<char>('0' + value);
    } else {
      p = std::to_chars(p, p + 11, value).ptr;
    }
  }
};

void put_header(const Case& c, Writer& w) {
  w.put("\n\t");
  w.put_name(codec_type_name(c.local.type));
  w.put("\t\t\t\t");
  w.put_name(codec_type_name(c.distant.type));
  w.put("\n\tMACS = ");
  w.put(c.local.MACS);
  w.put("\t\t\t\tMACS = ");
  w.put(c.distant.MACS);
  if (c.local.OM != 0) {
    w.put("\n\tOM   = yes");
  } else {
    w.put("\n\tOM   = no");
  }
  if (c.distant.OM != 0) {
    w.put("\t\t\t\tOM   = yes\n");
  } else {
    w.put("\t\t\t\tOM   = no\n");
  }
  w.put("\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n");
}

// The seven marks of a row, "\tx" or "\t-" for each column, then the line
// feed, for every pattern of the seven columns (bit 6 is the first column):
// 2 KiB, small enough to stay in the nearest cache.
constexpr auto kRowMarks = [] {
  std::array<std::array<char, 16>, 128> marks{};
  for (unsigned pattern = 0; pattern < 128; ++pattern) {
    for (unsigned column = 0; column < 7; ++column) {
      marks[pattern][2 * column] = '\t';
      marks[pattern][2 * column + 1] = (pattern >> (6 - column)) & 1u ? 'x' : '-';
    }
    marks[pattern][14] = '\n';
  }
  return marks;
}();

// Bit b of a mode set moved to bit 0 of byte b, for every mode set.
constexpr auto kSpread = [] {
  std::array<std::uint64_t, 256> spread{};
  for (unsigned set = 0; set < 256; ++set) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((set >> bit) & 1u) spread[set] |= std::uint64_t{1} << (8 * bit);
    }
  }
  return spread;
}();

// One row per mode from the top bit down: the mode's name (the names of
// amr_mode_name or wb_mode_name, all NameSize characters), then the marks.
template <std::size_t Modes, std::size_t NameSize>
void put_rows(const Case& c, const Decision& d, const std::string_view (&names)[Modes], Writer& w) {
  // Byte b of `patterns` is row b's pattern: each column's bits are spread
  // one to a byte and shifted to the column's place.
  const ModeSet columns[7] = {c.local.SCS, c.local.ACS,   d.iACS,       d.oACS,
                              d.cSCS,      c.distant.ACS, c.distant.SCS};
  std::uint64_t patterns = 0;
  for (ModeSet column : columns) patterns = (patterns << 1) | kSpread[column];
  for (int bit = static_cast<int>(Modes) - 1; bit >= 0; --bit) {
    auto pattern = static_cast<unsigned>(patterns >> (8 * bit)) & 0x7fu;
    std::memcpy(w.p, names[bit].data(), NameSize);
    std::memcpy(w.p + NameSize, kRowMarks[pattern].data(), 16);
    w.p += NameSize + 15;
  }
}

}  // namespace

char* put_report(char* out, const Case& c, const Decision& d) {
  if (!d) return out;
  bool narrowband = d.pair_class == PairClass::amr || d.pair_class == PairClass::umts_single_mode;
  bool wideband = is_wideband(d.pair_class);
  if (!narrowband && !wideband) return out;
  Writer w{out};
  put_header(c, w);
  if (narrowband) {
    put_rows<8, 4>(c, d, kAmrModeNames, w);
  } else {
    put_rows<5, 5>(c, d, kWbModeNames, w);
  }
  return w.p;
}

std::string report_text(const Case& c, const Decision& d) {
  char buffer[kMaxReport];
  return {buffer, put_report(buffer, c, d)};
}

}  // namespace tfo
