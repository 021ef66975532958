#include "report/report.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace tfo {
namespace {

// The report is assembled here and handed to the sink in one piece. Its
// largest form (two 12-character fallback names, two 11-digit numbers, 8
// rows of 19 bytes) is well below the capacity.
struct Text {
  char data[512 + 16];  // room for a 16-byte copy of a row's 15 marks
  std::size_t size = 0;

  void add(std::string_view s) {
    // Printed type names are 11 characters; a copy of known size is inlined.
    if (s.size() == 11) {
      std::memcpy(data + size, s.data(), 11);
    } else {
      std::memcpy(data + size, s.data(), s.size());
    }
    size += s.size();
  }
  void add(std::int32_t value) {
    size =
        static_cast<std::size_t>(std::to_chars(data + size, data + sizeof data, value).ptr - data);
  }
};

void add_header(const Decision_Record& r, Text& t, Sink& sink) {
  t.add("\n\t");
  t.add(codec_type_name(r.l_Type, sink));
  t.add("\t\t\t\t");
  t.add(codec_type_name(r.d_Type, sink));
  t.add("\n\tMACS = ");
  t.add(r.l_MACS);
  t.add("\t\t\t\tMACS = ");
  t.add(r.d_MACS);
  t.add(r.l_OM != 0 ? "\n\tOM   = yes" : "\n\tOM   = no");
  t.add(r.d_OM != 0 ? "\t\t\t\tOM   = yes\n" : "\t\t\t\tOM   = no\n");
  t.add("\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n");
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

// One row per mode from the top bit down: the mode's name (the names of
// amr_mode_name or wb_mode_name, all NameSize characters), then the marks.
template <std::size_t Modes, std::size_t NameSize>
void add_rows(const Decision_Record& r, const std::string_view (&names)[Modes], Text& t) {
  const ModeSet columns[7] = {r.l_SCS, r.l_ACS, r.iACS, r.oACS, r.cSCS, r.d_ACS, r.d_SCS};
  for (int bit = static_cast<int>(Modes) - 1; bit >= 0; --bit) {
    unsigned pattern = 0;
    for (ModeSet column : columns) pattern = (pattern << 1) | ((column >> bit) & 1u);
    std::memcpy(t.data + t.size, names[bit].data(), NameSize);
    std::memcpy(t.data + t.size + NameSize, kRowMarks[pattern].data(), 16);
    t.size += NameSize + 15;
  }
}

}  // namespace

void print_report(const Decision_Record& r, Sink& sink) {
  Text t;
  if (is_amr_mode_set_pair(r.l_Type, r.d_Type)) {
    add_header(r, t, sink);
    add_rows<8, 4>(r, kAmrModeNames, t);
  } else if (is_wb_type(r.l_Type) && is_wb_type(r.d_Type)) {
    add_header(r, t, sink);
    add_rows<5, 5>(r, kWbModeNames, t);
  } else {
    return;
  }
  emit(sink, std::string_view(t.data, t.size));
}

}  // namespace tfo
