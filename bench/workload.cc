// SPDX-License-Identifier: MIT
#include "workload.h"

#include <array>
#include <random>
#include <string_view>

namespace tfo::bench {
namespace {

// mt19937's raw output is fixed by the standard, unlike the distributions.
struct Random {
  std::mt19937 engine;
  unsigned below(unsigned n) { return static_cast<unsigned>(engine() % n); }
  bool chance(unsigned percent) { return below(100) < percent; }
};

constexpr std::array<std::string_view, 12> kTypes = {
    "FR_AMR", "HR_AMR", "OHR_AMR",   "UMTS_AMR",   "UMTS_AMR_2", "GSM_EFR",
    "GSM_FR", "GSM_HR", "FR_AMR-WB", "OFR_AMR-WB", "OHR_AMR-WB", "UMTS_AMR-WB"};

bool is_gsm(std::string_view t) { return t.starts_with("GSM"); }

// A preferred-configuration number the type allows.
int allowed_number(std::string_view type, Random& rnd) {
  if (type == "HR_AMR") {
    static constexpr int kHr[] = {0, 1, 2, 3, 4, 5, 8, 9, 10};
    return kHr[rnd.below(9)];
  }
  if (type == "FR_AMR-WB" || type == "OHR_AMR-WB") return static_cast<int>(rnd.below(2));
  if (type.ends_with("-WB")) return static_cast<int>(rnd.below(6));
  return static_cast<int>(rnd.below(16));
}

std::string marks(unsigned set) {
  std::string s(8, '-');
  for (int bit = 0; bit < 8; ++bit) {
    if ((set >> bit) & 1u) s[static_cast<std::size_t>(7 - bit)] = 'x';
  }
  return s;
}

// A written-out side that passes every check: ACS within SCS, no more modes
// than MACS, HR_AMR without 12.2 and 10.2.
std::string explicit_side(std::string_view type, Random& rnd) {
  if (is_gsm(type)) return std::string(type) + " x--x-x-x xxxxxxxx 4 n";
  unsigned universe = type == "HR_AMR" ? 0x3fu : 0xffu;
  int max_macs = type == "UMTS_AMR" || type == "UMTS_AMR_2" ? 8 : 4;
  unsigned scs = 0;
  while (scs == 0) scs = rnd.below(256) & universe;
  int macs = 1 + static_cast<int>(rnd.below(static_cast<unsigned>(max_macs)));
  unsigned acs = 0;
  int modes = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (((scs >> bit) & 1u) && modes < macs && (acs == 0 || rnd.chance(50))) {
      acs |= 1u << bit;
      ++modes;
    }
  }
  return std::string(type) + "  " + marks(acs) + " " + marks(scs) + " " + std::to_string(macs) +
         (rnd.chance(50) ? " y" : " n");
}

std::string preferred_side(std::string_view type, Random& rnd) {
  return std::string(type) + "  " + std::to_string(allowed_number(type, rnd));
}

// A pair of types: mostly pairs the decision works on with mode sets, so that
// every pair class is well represented, and a fifth of any two types.
void pick_pair(Random& rnd, std::string_view& l, std::string_view& d) {
  static constexpr std::string_view kNarrow[] = {"FR_AMR", "HR_AMR", "OHR_AMR", "UMTS_AMR_2"};
  static constexpr std::string_view kUmts[] = {"UMTS_AMR", "UMTS_AMR_2"};
  unsigned roll = rnd.below(100);
  if (roll < 40) {
    l = kNarrow[rnd.below(4)];
    d = kNarrow[rnd.below(4)];
  } else if (roll < 55) {
    l = kUmts[rnd.below(2)];
    d = l == "UMTS_AMR" && rnd.chance(50) ? "UMTS_AMR" : kUmts[rnd.below(2)];
  } else if (roll < 70) {
    l = kTypes[8 + rnd.below(4)];
    d = kTypes[8 + rnd.below(4)];
  } else if (roll < 80) {
    l = d = kTypes[5 + rnd.below(3)];
  } else {
    l = kTypes[rnd.below(12)];
    d = kTypes[rnd.below(12)];
  }
}

// Every line format where the types allow it: wideband sides need a number.
std::string accepted_line(Random& rnd) {
  std::string_view l, d;
  pick_pair(rnd, l, d);
  unsigned format = rnd.below(3);
  if (d.ends_with("-WB")) format = 0;
  if (l.ends_with("-WB") && format == 2) format = 1;
  switch (format) {
    case 0:
      return preferred_side(l, rnd) + "    " + preferred_side(d, rnd);
    case 1:
      return preferred_side(l, rnd) + "    " + explicit_side(d, rnd);
    default:
      return explicit_side(l, rnd) + "    " + explicit_side(d, rnd);
  }
}

// One line for each way a line can be rejected.
constexpr std::array<std::string_view, 22> kRejected = {
    "FOO 1 GSM_FR 1",
    "GSM_FR 1 FOO 1",
    "FOO 1 HR_AMR ---x-x-x --xxxxxx 3 n",
    "GSM_FR 1 FR_AMR-WB ---x-x-x --xxxxxx 3 n",
    "FR_AMR_WB x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n",
    "FR_AMR 16 HR_AMR 10",
    "FR_AMR 12 HR_AMR 11",
    "FR_AMR -1 FR_AMR 1",
    "FR_AMR -------- xxxxxxxx 4 y HR_AMR a b 3 n",
    "FR_AMR x--x-x-x xxxxxxxxx 4 y HR_AMR a b 3 n",
    "FR_AMR x--x-x-x xxxxxxxx 5 y HR_AMR a b 3 n",
    "UMTS_AMR x--x-x-x xxxxxxxx 9 y HR_AMR a b 3 n",
    "FR_AMR x--x-x-x xxxxxxxx 4 Y HR_AMR a b 3 n",
    "FR_AMR x------- -xxxxxxx 4 y HR_AMR a b 3 n",
    "FR_AMR x--x-x-x xxxxxxxx 3 y HR_AMR a b 3 n",
    "HR_AMR ---x-x-x -xxxxxxx 3 y HR_AMR a b 3 n",
    "GSM_EFR 1 FR_AMR x--x-x- xxxxxxxx 4 y",
    "GSM_EFR 1 FR_AMR x--x-x-x -xxxxxxx 4 n",
    "GSM_EFR 1 HR_AMR ---x-x-x xxxxxxxx 3 n",
    "exit",
    "FR_AMR x--x-x-x xxxxxxxx four y",
    "h",
};

}  // namespace

std::string make_workload(Workload kind, std::size_t lines, std::uint32_t seed) {
  Random rnd{std::mt19937(seed)};
  std::string out;
  out.reserve(lines * 60);
  for (std::size_t i = 0; i < lines; ++i) {
    unsigned roll = kind == Workload::mixed ? rnd.below(100) : 0;
    if (roll < 55) {
      out += accepted_line(rnd);
    } else if (roll < 88) {
      out += kRejected[rnd.below(kRejected.size())];
    } else if (roll < 96) {
      out += "; a comment line";
    }  // else a blank line
    out += '\n';
  }
  return out;
}

}  // namespace tfo::bench
