#include "report/report.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tfo {
namespace {

// The largest report: two 12-character fallback names, two 11-digit numbers
// and 8 rows of 19 bytes, plus the 16-byte copy of the last row's 15 marks.
constexpr std::size_t kMaxReport = 512;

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

void put_header(const Decision_Record& r, std::string_view l_name, std::string_view d_name,
                Writer& w) {
  w.put("\n\t");
  w.put_name(l_name);
  w.put("\t\t\t\t");
  w.put_name(d_name);
  w.put("\n\tMACS = ");
  w.put(r.l_MACS);
  w.put("\t\t\t\tMACS = ");
  w.put(r.d_MACS);
  if (r.l_OM != 0) {
    w.put("\n\tOM   = yes");
  } else {
    w.put("\n\tOM   = no");
  }
  if (r.d_OM != 0) {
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
void put_rows(const Decision_Record& r, const std::string_view (&names)[Modes], Writer& w) {
  // Byte b of `patterns` is row b's pattern: each column's bits are spread
  // one to a byte and shifted to the column's place.
  const ModeSet columns[7] = {r.l_SCS, r.l_ACS, r.iACS, r.oACS, r.cSCS, r.d_ACS, r.d_SCS};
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

void print_report(const Decision_Record& r, Sink& sink) {
  bool narrowband = is_amr_mode_set_pair(r.l_Type, r.d_Type);
  if (!narrowband && !(is_wb_type(r.l_Type) && is_wb_type(r.d_Type))) return;
  // The names first: a bad type writes to standard error, which may flush
  // standard output, and must not do so while the report is being put.
  std::string_view l_name = codec_type_name(r.l_Type, sink);
  std::string_view d_name = codec_type_name(r.d_Type, sink);
  Writer w{reserve(sink, kMaxReport)};
  put_header(r, l_name, d_name, w);
  if (narrowband) {
    put_rows<8, 4>(r, kAmrModeNames, w);
  } else {
    put_rows<5, 5>(r, kWbModeNames, w);
  }
  commit(sink, w.p);
}

}  // namespace tfo
