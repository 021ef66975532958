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
  char data[512 + 16];  // room for a 16-byte row copy past the end
  std::size_t size = 0;

  void add(std::string_view s) {
    std::memcpy(data + size, s.data(), s.size());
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

// The seven marks of a row, "\tx\t-..." and the line feed, for each pattern
// of the seven columns (bit 6 is the first column).
constexpr auto kRowMarks = [] {
  std::array<std::array<char, 16>, 128> t{};
  for (unsigned pattern = 0; pattern < 128; ++pattern) {
    for (unsigned c = 0; c < 7; ++c) {
      t[pattern][2 * c] = '\t';
      t[pattern][2 * c + 1] = (pattern >> (6 - c)) & 1u ? 'x' : '-';
    }
    t[pattern][14] = '\n';
  }
  return t;
}();

// One row per mode from the top bit down: the mode's name, then an x or -
// for each set in column order.
void add_rows(const Decision_Record& r, int top_bit, bool wideband, Text& t, Sink& sink) {
  const ModeSet columns[7] = {r.l_SCS, r.l_ACS, r.iACS, r.oACS, r.cSCS, r.d_ACS, r.d_SCS};
  for (int bit = top_bit; bit >= 0; --bit) {
    auto mode = static_cast<ModeSet>(1u << bit);
    t.add(wideband ? wb_mode_name(mode, sink) : amr_mode_name(mode, sink));
    unsigned pattern = 0;
    for (ModeSet column : columns) pattern = (pattern << 1) | ((column >> bit) & 1u);
    std::memcpy(t.data + t.size, kRowMarks[pattern].data(), 16);
    t.size += 15;
  }
}

}  // namespace

void print_report(const Decision_Record& r, Sink& sink) {
  Text t;
  if (uses_amr_table(r.l_Type, r.d_Type)) {
    add_header(r, t, sink);
    add_rows(r, 7, false, t, sink);
  } else if (is_wb_type(r.l_Type) && is_wb_type(r.d_Type)) {
    add_header(r, t, sink);
    add_rows(r, 4, true, t, sink);
  }
  emit(sink, std::string_view(t.data, t.size));
}

}  // namespace tfo
