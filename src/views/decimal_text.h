// SPDX-License-Identifier: MIT
// Numbers with a fixed count of decimals, written by integer arithmetic: the
// same digits as printf's "%.Nf" in the "C" locale, whatever locale the
// process has set, and with no floating-point to_chars (which some standard
// libraries lack).
#pragma once

#include <string>

namespace tfo {

/// `value` with `decimals` decimals (0 to 6) and a point, as printf("%.*f")
/// writes it in the "C" locale: the exact binary value rounded to the nearest,
/// a tie to the even last digit ("0.0078125" to 6 decimals is "0.007812").
/// For 0 <= value <= 10^9; a value outside (NaN included) is taken as the
/// nearest end of that range.
std::string fixed_decimal(double value, int decimals);

/// A share (0 to 1) as a JSON number with at most six decimals: fixed_decimal
/// to 6 decimals without trailing zeros nor a bare point ("0.8125", "1", "0").
std::string share_number(double share);

}  // namespace tfo
