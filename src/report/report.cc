#include "report/report.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace tfo {
namespace {

// The narrowband pairs the decision works on with mode sets: any two of
// HR_AMR, FR_AMR, OHR_AMR and UMTS_AMR_2, and UMTS_AMR with UMTS_AMR or UMTS_AMR_2.
bool uses_amr_table(CodecType l, CodecType d) {
  auto group = [](CodecType t) { return is_amr_type(t) && t != UMTS_AMR; };
  auto umts = [](CodecType t) { return t == UMTS_AMR || t == UMTS_AMR_2; };
  return (group(l) && group(d)) || ((l == UMTS_AMR || d == UMTS_AMR) && umts(l) && umts(d));
}

// The report is assembled here and handed to the sink in one piece. Its
// largest form (two 12-character fallback names, two 11-digit numbers, 8
// rows of 19 bytes) is well below the capacity.
struct Text {
  char data[512];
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

// A table row: the mode's name, then "\tx" or "\t-" for each of the seven
// columns, then a line feed; 19 bytes for AMR, 20 for AMR-WB.
using Row = std::array<char, 20>;

// Every row of a table, by the mode's bit position and the pattern of the
// seven columns (bit 6 is the first column). The names are those of
// amr_mode_name and wb_mode_name, so the report needs no lookup per row.
template <std::size_t Modes>
constexpr auto make_rows(const std::string_view (&names)[Modes]) {
  std::array<std::array<Row, 128>, Modes> rows{};
  for (std::size_t bit = 0; bit < Modes; ++bit) {
    for (unsigned pattern = 0; pattern < 128; ++pattern) {
      Row& row = rows[bit][pattern];
      std::size_t n = 0;
      for (char c : names[bit]) row[n++] = c;
      for (unsigned column = 0; column < 7; ++column) {
        row[n++] = '\t';
        row[n++] = (pattern >> (6 - column)) & 1u ? 'x' : '-';
      }
      row[n] = '\n';
    }
  }
  return rows;
}
constexpr auto kAmrRows = make_rows(kAmrModeNames);
constexpr auto kWbRows = make_rows(kWbModeNames);

// One row per mode from the top bit down.
template <std::size_t Modes>
void add_rows(const Decision_Record& r, const std::array<std::array<Row, 128>, Modes>& rows,
              std::size_t row_size, Text& t) {
  const ModeSet columns[7] = {r.l_SCS, r.l_ACS, r.iACS, r.oACS, r.cSCS, r.d_ACS, r.d_SCS};
  for (int bit = static_cast<int>(Modes) - 1; bit >= 0; --bit) {
    unsigned pattern = 0;
    for (ModeSet column : columns) pattern = (pattern << 1) | ((column >> bit) & 1u);
    std::memcpy(t.data + t.size, rows[static_cast<std::size_t>(bit)][pattern].data(), sizeof(Row));
    t.size += row_size;
  }
}

}  // namespace

void print_report(const Decision_Record& r, Sink& sink) {
  Text t;
  if (uses_amr_table(r.l_Type, r.d_Type)) {
    add_header(r, t, sink);
    add_rows(r, kAmrRows, 19, t);
  } else if (is_wb_type(r.l_Type) && is_wb_type(r.d_Type)) {
    add_header(r, t, sink);
    add_rows(r, kWbRows, 20, t);
  } else {
    return;
  }
  emit(sink, std::string_view(t.data, t.size));
}

}  // namespace tfo
