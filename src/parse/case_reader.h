// SPDX-License-Identifier: MIT
// A case line read in its three formats: 4, 7 and 10 fields.
#pragma once

#include <string_view>

#include "parse/scanner.h"
#include "tfo/parse.h"
#include "tfo/types.h"

namespace tfo {

/// Reads the case from a line, given the line's scan with the 4-field format
/// ("sdsd"), trying the formats in order. On a rejection `c` holds what the
/// checks had written before the failing one.
Rejection take_case(std::string_view line, ScanResult& scan, Case& c);

/// The text after the last field of a case that take_case accepted, without
/// the whitespace around it: what the reader ignores ("0" in "FR_AMR 12
/// HR_AMR 1 0"); empty when there is none. A view into the line.
std::string_view ignored_text(std::string_view line, const ScanResult& scan);

/// The three line formats, tried in this order; only the count of converted
/// fields tells them apart. The 4-field format's scan is the one every line
/// gets first.
inline constexpr std::string_view kFourFields = "sdsd";
inline constexpr std::string_view kSevenFields = "sdsssdc";
inline constexpr std::string_view kTenFields = "sssdcsssdc";

}  // namespace tfo
