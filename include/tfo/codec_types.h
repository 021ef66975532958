// SPDX-License-Identifier: MIT
// The names of the codec types, those a line accepts and those the tool
// prints, and each type's preferred configurations by number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tfo/types.h"

namespace tfo {

/// One name a line accepts for a codec type.
struct CodecTypeName {
  std::string_view name;  ///< "FR_AMR", "UMTS_AMR2", "OFR_AMR-WB", "OFR_AMR_WB", ...
  CodecType type;
};

/// A read-only list of names held by the library for the whole program: a
/// pointer and a count, walked with range-for, indexed with [], and in C++20
/// taken as a std::span<const CodecTypeName>.
class CodecTypeNameList {
 public:
  constexpr CodecTypeNameList(const CodecTypeName* data, std::size_t size)
      : first(data), count(size) {}
  constexpr const CodecTypeName* data() const { return first; }
  constexpr std::size_t size() const { return count; }
  constexpr bool empty() const { return count == 0; }
  constexpr const CodecTypeName* begin() const { return first; }
  constexpr const CodecTypeName* end() const { return first + count; }
  /// The name at `i`, below size().
  constexpr const CodecTypeName& operator[](std::size_t i) const { return first[i]; }

 private:
  const CodecTypeName* first;
  std::size_t count;
};

/// The 17 names a line accepts, in the order the tool lists them: the three
/// GSM types, the five AMR types and the four AMR-WB types, each second
/// spelling right after the first ("UMTS_AMR2" after "UMTS_AMR_2",
/// "FR_AMR_WB" after "FR_AMR-WB").
CodecTypeNameList codec_type_names();

/// The type one of the 17 names stands for, matched exactly and
/// case-sensitively ("UMTS_AMR2" is UMTS_AMR_2); nothing for any other text.
std::optional<CodecType> codec_type_from_name(std::string_view name);

/// The printed name without its filling blanks ("FR_AMR", "OFR_AMR-WB"): the
/// name the views and the JSON objects give a side's type. "????????????" for
/// a value that is no type.
std::string_view bare_type_name(CodecType type);

/// One preferred configuration of a type, with the number a line gives it by.
struct PreferredConfig {
  std::int32_t number;
  Side side;
};

/// Every preferred configuration of the type by rising number, as
/// preferred_side gives them. A GSM type has the same side whatever the
/// number: it comes once, as number 0. Empty for a value that is no type.
std::vector<PreferredConfig> preferred_configs(CodecType type);

/// The preferred configurations --list shows for the type: those of
/// preferred_configs, and none for a GSM type, which has no mode sets.
std::vector<PreferredConfig> listed_configs(CodecType type);

/// The numbers of listed_configs as words, runs of three or more as ranges:
/// "0 to 15", "0 to 5 and 8 to 10", "0 and 1"; "" when there are none.
std::string listed_numbers_text(CodecType type);

/// The numbers a side of the type may be given by, as words: those of
/// listed_numbers_text, and for a GSM type, whose every number gives its one
/// configuration without mode sets, "any number up to 15".
std::string preferred_numbers_text(CodecType type);

/// Why the type has no listed configuration `number`, naming the type, the
/// number and those it has: "FR_AMR has no preferred configuration 99; it has
/// 0 to 15", or for a GSM type the words of --list ("GSM_EFR has no preferred
/// configurations; a GSM type has no mode sets"). "" when it has that one.
std::string listed_config_error(CodecType type, std::int32_t number);

}  // namespace tfo
