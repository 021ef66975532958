// SPDX-License-Identifier: MIT
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/inline.h"
#include "tfo/codec_types.h"
#include "tfo/types.h"

namespace tfo {
namespace {

struct Preset {
  ModeSet acs;
  ModeSet scs;
  std::int32_t macs;
  std::int32_t om;
};

// SCS 253 is every AMR mode but 5.15; the odd numbers from 11 on are the
// numbers before them with that wider SCS and OM 1.
constexpr std::array<Preset, 16> kAmrPresets = {{
    {1, 1, 1, 0},
    {149, 149, 4, 0},
    {4, 4, 1, 0},
    {8, 8, 1, 0},
    {16, 16, 1, 0},
    {32, 32, 1, 0},
    {64, 64, 1, 0},
    {128, 128, 1, 0},
    {5, 5, 2, 0},
    {13, 13, 3, 0},
    {29, 29, 4, 0},
    {29, 253, 4, 1},
    {77, 77, 4, 0},
    {77, 253, 4, 1},
    {165, 165, 4, 0},
    {165, 253, 4, 1},
}};
// Number 1 for HR_AMR, which may not hold 12.2: {7.40, 5.90, 4.75}.
constexpr Preset kHrAmrPreset1 = {21, 21, 3, 0};

constexpr std::array<Preset, 6> kWbPresets = {{
    {7, 7, 3, 0},
    {7, 31, 4, 1},
    {15, 15, 4, 0},
    {15, 31, 4, 1},
    {23, 23, 4, 0},
    {23, 31, 4, 1},
}};
// FR_AMR-WB and OHR_AMR-WB take numbers 0 and 1, both this one.
constexpr Preset kWbFixedPreset = {7, 7, 3, 0};
constexpr Preset kGsmPreset = {0, 0, 1, 0};

// The highest number any type gives a preferred configuration.
constexpr std::int32_t kHighestNumber = 15;

// The highest number the type allows; HR_AMR also excludes 6 and 7.
std::int32_t highest_number(CodecType t) {
  if (t == HR_AMR) return 10;
  if (is_amr_type(t)) return 15;
  if (t == FR_AMR_WB || t == OHR_AMR_WB) return 1;
  if (is_wb_type(t)) return 5;
  return 15;
}

}  // namespace

std::optional<Side> preferred_side(CodecType type, std::int32_t number) {
  bool allowed = number <= highest_number(type);
  if (type == HR_AMR && (number == 6 || number == 7)) allowed = false;
  // Only GSM types accept a negative number: they have no table to look it up in.
  if (!is_gsm_type(type) && number < 0) allowed = false;
  // A value that is no type has no configuration.
  if (!is_amr_type(type) && !is_wb_type(type) && !is_gsm_type(type)) allowed = false;
  if (!allowed) return std::nullopt;
  auto index = static_cast<std::size_t>(number);
  Preset p = kGsmPreset;
  if (type == HR_AMR && number == 1) {
    p = kHrAmrPreset1;
  } else if (is_amr_type(type)) {
    p = kAmrPresets[index];
  } else if (type == FR_AMR_WB || type == OHR_AMR_WB) {
    p = kWbFixedPreset;
  } else if (is_wb_type(type)) {
    p = kWbPresets[index];
  }
  return Side{type, p.acs, p.scs, p.macs, p.om};
}

// Flattened, so that this second caller of preferred_side takes it in whole
// and the reader stays the one ordinary caller that it is inlined into.
TFO_FLATTEN TFO_NOINLINE std::vector<PreferredConfig> preferred_configs(CodecType type) {
  std::vector<PreferredConfig> configs;
  for (std::int32_t n = 0; n <= kHighestNumber; ++n) {
    std::optional<Side> side = preferred_side(type, n);
    if (!side) continue;
    configs.push_back({n, *side});
    // A GSM type has no table: every number gives this same side.
    if (is_gsm_type(type)) break;
  }
  return configs;
}

std::vector<PreferredConfig> listed_configs(CodecType type) {
  if (is_gsm_type(type)) return {};
  return preferred_configs(type);
}

namespace {

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

}  // namespace

std::string listed_numbers_text(CodecType type) {
  std::vector<std::string> items;
  std::vector<PreferredConfig> configs = listed_configs(type);
  for (std::size_t i = 0; i < configs.size();) {
    std::size_t j = i;
    while (j + 1 < configs.size() && configs[j + 1].number == configs[j].number + 1) ++j;
    if (j - i >= 2) {
      items.push_back(std::to_string(configs[i].number) + " to " +
                      std::to_string(configs[j].number));
    } else {
      for (std::size_t k = i; k <= j; ++k) items.push_back(std::to_string(configs[k].number));
    }
    i = j + 1;
  }
  return joined(items);
}

std::string preferred_numbers_text(CodecType type) {
  if (is_gsm_type(type)) return "any number up to 15";
  return listed_numbers_text(type);
}

std::string listed_config_error(CodecType type, std::int32_t number) {
  std::string name(bare_type_name(type));
  if (is_gsm_type(type)) {
    return name + " has no preferred configurations; a GSM type has no mode sets";
  }
  for (const PreferredConfig& config : listed_configs(type)) {
    if (config.number == number) return "";
  }
  std::string numbers = listed_numbers_text(type);
  return name + " has no preferred configuration " + std::to_string(number) +
         (numbers.empty() ? std::string() : "; it has " + numbers);
}

}  // namespace tfo
