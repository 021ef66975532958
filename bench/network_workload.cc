// SPDX-License-Identifier: MIT
#include "network_workload.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/parse.h"
#include "tfo/types.h"

namespace tfo::bench {
namespace {

// splitmix64: a few integer operations, so the same seed gives the same
// network with any compiler and standard library (no std distribution).
struct SplitMix {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool chance(unsigned percent) { return below(100) < percent; }
};

// A type drawn by weight: the access a side serves decides which types it may have.
struct Weighted {
  CodecType type;
  unsigned weight;
};
constexpr std::array<Weighted, 9> kGsmAccess = {{{FR_AMR, 28},
                                                 {HR_AMR, 14},
                                                 {OHR_AMR, 5},
                                                 {GSM_EFR, 14},
                                                 {GSM_FR, 9},
                                                 {GSM_HR, 5},
                                                 {FR_AMR_WB, 12},
                                                 {OFR_AMR_WB, 8},
                                                 {OHR_AMR_WB, 5}}};
constexpr std::array<Weighted, 3> kUmtsAccess = {
    {{UMTS_AMR, 30}, {UMTS_AMR_2, 45}, {UMTS_AMR_WB, 25}}};

template <std::size_t N>
CodecType pick_type(const std::array<Weighted, N>& table, SplitMix& rnd) {
  unsigned total = 0;
  for (const Weighted& w : table) total += w.weight;
  std::size_t roll = rnd.below(total);
  for (const Weighted& w : table) {
    if (roll < w.weight) return w.type;
    roll -= w.weight;
  }
  return table.back().type;
}

// One of the names a line accepts for the type; a second spelling now and then.
std::string_view type_name(CodecType type, SplitMix& rnd) {
  std::vector<std::string_view> names;
  for (const CodecTypeName& n : codec_type_names()) {
    if (n.type == type) names.push_back(n.name);
  }
  return names.size() > 1 && rnd.chance(20) ? names[1] : names[0];
}

std::string marks(ModeSet set) {
  std::string s(8, '-');
  for (int bit = 0; bit < 8; ++bit) {
    if ((set >> bit) & 1u) s[static_cast<std::size_t>(7 - bit)] = 'x';
  }
  return s;
}

int mode_count(ModeSet set) {
  int n = 0;
  for (; set != 0; set = static_cast<ModeSet>(set & (set - 1))) ++n;
  return n;
}

// A random mode of `set`, which is not empty.
ModeSet random_mode(ModeSet set, SplitMix& rnd) {
  std::size_t pick = rnd.below(static_cast<std::size_t>(mode_count(set)));
  for (int bit = 0; bit < 8; ++bit) {
    if (((set >> bit) & 1u) && pick-- == 0) return static_cast<ModeSet>(1u << bit);
  }
  return 0;
}

struct GeneratedSide {
  std::string label;
  std::string_view name;  // the type as the files give it
  Side side;
  bool written = false;     // written out rather than by number
  std::int32_t number = 0;  // the preferred configuration, or the one it was varied from
};

std::string written_text(std::string_view name, const Side& s) {
  return std::string(name) + ' ' + marks(s.ACS) + ' ' + marks(s.SCS) + ' ' +
         std::to_string(s.MACS) + ' ' + (s.OM != 0 ? 'y' : 'n');
}

std::string side_text(const GeneratedSide& g) {
  return g.written ? written_text(g.name, g.side)
                   : std::string(g.name) + ' ' + std::to_string(g.number);
}

// A preferred configuration varied a little: one to three of a mode dropped
// from the ACS, a mode of the SCS added, another MACS, the other OM. Kept
// only when it validates and reads back as the same side.
Side varied(Side s, SplitMix& rnd) {
  const int max_macs = s.type == UMTS_AMR || s.type == UMTS_AMR_2 ? 8 : 4;
  // A preferred configuration's SCS is often its ACS: widen it first, within
  // what the type may carry, so that there is room to vary.
  const ModeSet universe = s.type == HR_AMR ? ModeSet{0x3f} : ModeSet{0xff};
  if (rnd.chance(60)) s.SCS = static_cast<ModeSet>(s.SCS | (rnd.next() & universe));
  const std::size_t steps = 1 + rnd.below(3);
  for (std::size_t i = 0; i < steps; ++i) {
    switch (rnd.below(4)) {
      case 0:
        if (mode_count(s.ACS) > 1) s.ACS = static_cast<ModeSet>(s.ACS & ~random_mode(s.ACS, rnd));
        break;
      case 1: {
        const ModeSet free = static_cast<ModeSet>(s.SCS & ~s.ACS);
        if (free != 0) s.ACS = static_cast<ModeSet>(s.ACS | random_mode(free, rnd));
        break;
      }
      case 2:
        s.MACS = static_cast<std::int32_t>(1 + rnd.below(static_cast<std::size_t>(max_macs)));
        break;
      default:
        s.OM = 1 - s.OM;
    }
  }
  if (mode_count(s.ACS) > s.MACS) s.MACS = std::min(mode_count(s.ACS), max_macs);
  return s;
}

GeneratedSide make_side(std::string label, CodecType type, SplitMix& rnd) {
  GeneratedSide g;
  g.label = std::move(label);
  g.name = type_name(type, rnd);
  const std::vector<PreferredConfig> configs = preferred_configs(type);
  const PreferredConfig& base = configs[rnd.below(configs.size())];
  g.side = base.side;
  g.number = is_gsm_type(type) ? static_cast<std::int32_t>(rnd.below(16)) : base.number;
  if (is_gsm_type(type)) {
    // The sets of a written-out GSM side are read and dropped.
    if (rnd.chance(20)) {
      g.written = true;
      g.side = parse_side(written_text(g.name, Side{type, 0x95, 0xff, 4, 0})).value;
    }
  } else if (is_amr_type(type) && rnd.chance(50)) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      const Side candidate = varied(base.side, rnd);
      const ParsedSide back = parse_side(written_text(g.name, candidate));
      if (validate(candidate, candidate) == CaseError::none && back && back.value == candidate) {
        g.side = candidate;
        g.written = true;
        break;
      }
    }
    if (!g.written && rnd.chance(50)) g.written = true;  // the preferred one written out
  }
  return g;
}

constexpr std::array<std::string_view, 4> kRoles = {"msc", "mgw", "bsc", "rnc"};
constexpr std::array<std::string_view, 8> kRegions = {"north",  "south", "east",   "west",
                                                      "centre", "coast", "valley", "airport"};

std::string unit_name(std::size_t index, SplitMix& rnd) {
  std::string number = std::to_string(index + 1);
  if (number.size() < 5) number.insert(0, 5 - number.size(), '0');
  return std::string(kRoles[rnd.below(kRoles.size())]) + '-' +
         std::string(kRegions[rnd.below(kRegions.size())]) + '-' + number;
}

std::string calls_text(std::uint64_t thousandths) {
  std::string text = std::to_string(thousandths / 1000);
  std::uint64_t rest = thousandths % 1000;
  if (rest != 0) {
    std::string decimals = std::to_string(1000 + rest).substr(1);
    while (decimals.back() == '0') decimals.pop_back();
    text += '.' + decimals;
  }
  return text;
}

}  // namespace

NetworkWorkload make_network_workload(std::size_t side_count, std::size_t link_count,
                                      std::uint64_t seed) {
  SplitMix rnd{seed};
  NetworkWorkload out;

  // Units until there are enough sides: a GSM access, a UMTS access, or both.
  std::vector<GeneratedSide> sides;
  sides.reserve(side_count);
  for (std::size_t unit = 0; sides.size() < side_count; ++unit) {
    const std::string name = unit_name(unit, rnd);
    const std::size_t roll = rnd.below(100);
    const bool gsm = roll < 75, umts = roll >= 35;
    if (gsm) sides.push_back(make_side(name + ".gsm", pick_type(kGsmAccess, rnd), rnd));
    if (umts && sides.size() < side_count) {
      sides.push_back(make_side(name + ".umts", pick_type(kUmtsAccess, rnd), rnd));
    }
  }
  out.sides = "# A generated network: " + std::to_string(side_count) + " sides, seed " +
              std::to_string(seed) + "\n";
  for (std::size_t i = 0; i < sides.size(); ++i) {
    if (i % 97 == 96)
      out.sides += "\n# " + sides[i].label.substr(0, sides[i].label.find('.')) + '\n';
    out.sides += sides[i].label + ' ' + side_text(sides[i]) + '\n';
  }

  // Each side's weight: a power of two with a geometric exponent, times 16 to
  // 31, so that the number of sides with weight at least w falls as 1/w.
  std::vector<std::uint64_t> cumulative(sides.size());
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    std::uint64_t r = rnd.next();
    int exponent = 0;
    while (exponent < 14 && (r & 1u)) {
      ++exponent;
      r >>= 1;
    }
    total += (std::uint64_t{16} + rnd.below(16)) << exponent;
    cumulative[i] = total;
  }
  auto draw = [&]() -> std::size_t {
    const std::uint64_t r = rnd.next() % total;
    return static_cast<std::size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), r) -
                                    cumulative.begin());
  };

  out.links = "# A generated network: " + std::to_string(link_count) + " links, seed " +
              std::to_string(seed) + "\n";
  if (sides.empty()) return out;
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(link_count * 2);
  const std::size_t attempts = link_count * 64 + 1024;
  std::size_t made = 0;
  for (std::size_t attempt = 0; attempt < attempts && made < link_count; ++attempt) {
    // Most traffic runs between sides of one family (narrowband AMR, AMR-WB,
    // one GSM type): the distant end is drawn again a few times for most links.
    const std::size_t l = draw();
    std::size_t d = draw();
    if (rnd.chance(70)) {
      for (int again = 0; again < 8; ++again) {
        if (classify(sides[l].side.type, sides[d].side.type) != PairClass::incompatible) break;
        d = draw();
      }
    }
    if (!seen.insert(std::uint64_t{l} * sides.size() + d).second) continue;
    ++made;
    const GeneratedSide &local = sides[l], &distant = sides[d];
    out.links += local.label;
    out.links += ' ';
    out.links += distant.label;
    if (!rnd.chance(10)) {
      const std::uint64_t mantissa = 100 + rnd.below(900);
      std::uint64_t scale = 1;
      for (std::size_t decade = rnd.below(6); decade > 0; --decade) scale *= 10;
      out.links += ' ';
      out.links += calls_text(mantissa * scale);
    }
    out.links += '\n';

    // The same link as a case line, in one of the three line formats.
    if (local.written && is_wb_type(distant.side.type)) {
      out.cases += std::string(local.name) + ' ' + std::to_string(local.number);
    } else {
      out.cases += side_text(local);
    }
    out.cases += ' ';
    out.cases += local.written && !distant.written && !is_wb_type(distant.side.type)
                     ? written_text(distant.name, distant.side)
                     : side_text(distant);
    out.cases += '\n';
  }
  return out;
}

}  // namespace tfo::bench
