#include "report/report.h"

#include <charconv>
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

void emit_number(Sink& sink, std::int32_t value) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  emit(sink, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void emit_header(const Decision_Record& r, Sink& sink) {
  emit(sink, "\n\t");
  emit(sink, codec_type_name(r.l_Type, sink));
  emit(sink, "\t\t\t\t");
  emit(sink, codec_type_name(r.d_Type, sink));
  emit(sink, "\n\tMACS = ");
  emit_number(sink, r.l_MACS);
  emit(sink, "\t\t\t\tMACS = ");
  emit_number(sink, r.d_MACS);
  emit(sink, r.l_OM != 0 ? "\n\tOM   = yes" : "\n\tOM   = no");
  emit(sink, r.d_OM != 0 ? "\t\t\t\tOM   = yes\n" : "\t\t\t\tOM   = no\n");
  emit(sink, "\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n");
}

// One row: the mode's name, then an x or - for each set in column order.
void emit_rows(const Decision_Record& r, int top_bit, bool wideband, Sink& sink) {
  const ModeSet columns[7] = {r.l_SCS, r.l_ACS, r.iACS, r.oACS, r.cSCS, r.d_ACS, r.d_SCS};
  for (int bit = top_bit; bit >= 0; --bit) {
    auto mode = static_cast<ModeSet>(1u << bit);
    emit(sink, wideband ? wb_mode_name(mode, sink) : amr_mode_name(mode, sink));
    char marks[14];
    for (int c = 0; c < 7; ++c) {
      marks[2 * c] = '\t';
      marks[2 * c + 1] = (columns[c] & mode) != 0 ? 'x' : '-';
    }
    emit(sink, std::string_view(marks, sizeof marks));
    emit(sink, "\n");
  }
}

}  // namespace

void print_report(const Decision_Record& r, Sink& sink) {
  if (uses_amr_table(r.l_Type, r.d_Type)) {
    emit_header(r, sink);
    emit_rows(r, 7, false, sink);
  } else if (is_wb_type(r.l_Type) && is_wb_type(r.d_Type)) {
    emit_header(r, sink);
    emit_rows(r, 4, true, sink);
  }
}

}  // namespace tfo
