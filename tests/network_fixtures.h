// SPDX-License-Identifier: MIT
// What the network tests share: a hand-made network's two files, random
// sides and networks, a side written as a side file's line, and the whole
// program run on two files in this process.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "tfo/codec_types.h"
#include "tfo/decide.h"
#include "tfo/network.h"
#include "tfo/parse.h"
#include "tfo/text.h"

namespace tfo::test {

inline Side side_of(std::string_view text) {
  ParsedSide parsed = parse_side(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value;
}

// A hand-made network: five units, one with two sides (C and C-3G), of
// several families, written out and preferred.
inline const char* const kSides =
    "# label type configuration\n"
    "A FR_AMR 1\n"
    "B HR_AMR 2\n"
    "C UMTS_AMR_2 ---x-x-x ---x-x-x 3 y\n"
    "C-3G UMTS_AMR -----x-x -----x-x 2 n   # a second side of unit C\n"
    "D GSM_EFR 0\n"
    "W UMTS_AMR_WB 1\n";
inline const char* const kLinks =
    "A B 12.5\n"
    "B A\n"
    "A C 100\n"
    "C C-3G 7\n"
    "\n"
    "D D 3  # a link from a side to itself\n"
    "C-3G C 0.125\n"
    "W A 40\n"
    "C-3G B 2.25\n";

// A random side: now and then a preferred GSM or AMR-WB configuration, else
// a written-out AMR side whose SCS holds at most `max_scs_modes` modes (of
// four, with `small`, so that sides share modes and a brute force can try
// every plan; of all eight otherwise).
inline Side random_side(std::mt19937& rng, int max_scs_modes, bool small) {
  if (rng() % 5 == 0) {
    auto type = static_cast<CodecType>(std::uniform_int_distribution<int>(5, 11)(rng));
    std::vector<PreferredConfig> configs = preferred_configs(type);
    return configs[std::uniform_int_distribution<std::size_t>(0, configs.size() - 1)(rng)].side;
  }
  constexpr int kSmallModes[] = {0, 2, 3, 4};  // 4.75, 5.90, 6.70, 7.40
  for (;;) {
    Side s;
    s.type = static_cast<CodecType>(std::uniform_int_distribution<int>(0, 4)(rng));
    s.SCS = 0;
    int modes = std::uniform_int_distribution<int>(1, max_scs_modes)(rng);
    for (int m = 0; m < modes; ++m) {
      s.SCS |= static_cast<ModeSet>(1 << (small ? kSmallModes[rng() % 4] : rng() % 8));
    }
    s.ACS = static_cast<ModeSet>(s.SCS & rng());
    s.MACS = std::uniform_int_distribution<int>(1, small ? 4 : 8)(rng);
    s.OM = static_cast<std::int32_t>(rng() % 2);
    if (validate(s, s) == CaseError::none) return s;
  }
}

inline Network random_network(std::mt19937& rng, std::size_t sides, std::size_t links,
                              int max_scs_modes, bool small = false) {
  std::vector<NetworkSide> given;
  for (std::size_t i = 0; i < sides; ++i) {
    given.push_back({"u" + std::to_string(sides - i), random_side(rng, max_scs_modes, small), 0});
  }
  std::vector<LabelledLink> labelled;
  std::uniform_int_distribution<std::size_t> pick(0, sides - 1);
  for (std::size_t i = 0; i < links; ++i) {
    Calls calls = std::uniform_int_distribution<Calls>(0, 3)(rng) == 0
                      ? 1000
                      : std::uniform_int_distribution<Calls>(0, 5'000'000)(rng);
    labelled.push_back({given[pick(rng)].label, given[pick(rng)].label, calls});
  }
  NetworkRead read = build_network(given, labelled);
  EXPECT_TRUE(read);
  return read.network;
}

// A side as a line of a side file gives it: written out for AMR types, by its
// preferred configuration's number for the others.
inline std::string side_line(const NetworkSide& s) {
  if (is_amr_type(s.side.type)) return s.label + " " + side_text(s.side) + "\n";
  for (const PreferredConfig& c : preferred_configs(s.side.type)) {
    if (c.side == s.side) {
      return s.label + " " + std::string(bare_type_name(s.side.type)) + " " +
             std::to_string(c.number) + "\n";
    }
  }
  ADD_FAILURE() << "no line gives " << s.label;
  return "";
}

// The whole program on files, in this process.
struct Files {
  std::string sides, links;
};

inline fuzz::Run run_network_files(const Files& files, std::vector<std::string> options) {
  std::string dir = fuzz::temp_dir();
  fuzz::write_file(dir + "/sides", files.sides);
  fuzz::write_file(dir + "/links", files.links);
  std::vector<std::string> args = std::move(options);
  args.insert(args.end(), {"--network", dir + "/sides", dir + "/links"});
  fuzz::Run run = fuzz::run_tool(args, "");
  // The folder's name is the test's own: errors are compared without it.
  for (std::string* text : {&run.out, &run.err}) {
    for (std::size_t at; (at = text->find(dir + "/")) != std::string::npos;) {
      text->erase(at, dir.size() + 1);
    }
  }
  return run;
}

}  // namespace tfo::test
