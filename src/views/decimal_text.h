// SPDX-License-Identifier: MIT
// Numbers with a fixed count of decimals, written by integer arithmetic: the
// same digits as printf's "%.Nf" in the "C" locale, whatever locale the
// process has set, and with no floating-point to_chars (which some standard
// libraries lack).
#pragma once

#include <string>

#include "tfo/types.h"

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

/// A rate (thousandths of a kbit/s, not negative) in kbit/s as the mode
/// names write it, and as a JSON number: the whole part, a point, then the
/// thousandths without trailing zeros but at least two decimals below 10
/// kbit/s and one above ("7.40", "4.75", "12.2", "23.85", "13.0", "11.873").
std::string rate_text(Rate rate);

}  // namespace tfo
