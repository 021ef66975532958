// SPDX-License-Identifier: MIT
#include "views/decimal_text.h"

#include <cstdint>
#include <cstring>

namespace tfo {

std::string fixed_decimal(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 6) decimals = 6;
  if (!(value >= 0.0)) value = 0.0;  // NaN too
  if (value > 1e9) value = 1e9;
  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // value = mantissa * 2^-shift exactly.
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int biased = static_cast<int>(bits >> 52 & 0x7FF);
  int shift = 1074;
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    shift = 1075 - biased;
  }
  // value * scale = (hi * 2^64 + lo) * 2^-shift; scale < 2^20 and the
  // mantissa < 2^53, so the product takes two words. value <= 10^9 keeps
  // shift >= 22, and the quotient below 10^15.
  std::uint64_t low_part = (mantissa & 0xFFFFFFFFu) * scale;
  std::uint64_t high_part = (mantissa >> 32) * scale;
  std::uint64_t lo = low_part + (high_part << 32);
  std::uint64_t hi = (high_part >> 32) + (lo < low_part ? 1 : 0);
  std::uint64_t quotient = 0;
  // The remainder and half of the divisor, as two words each.
  std::uint64_t rest_hi = hi;
  std::uint64_t rest_lo = lo;
  std::uint64_t half_hi = 0;
  std::uint64_t half_lo = 0;
  if (shift < 64) {
    quotient = hi << (64 - shift) | lo >> shift;
    rest_hi = 0;
    rest_lo = lo & ((std::uint64_t{1} << shift) - 1);
    half_lo = std::uint64_t{1} << (shift - 1);
  } else if (shift < 128) {
    int s = shift - 64;
    quotient = hi >> s;
    rest_hi = s == 0 ? 0 : hi & ((std::uint64_t{1} << s) - 1);
    if (shift == 64) {
      half_lo = std::uint64_t{1} << 63;
    } else {
      half_hi = std::uint64_t{1} << (shift - 65);
    }
  } else {
    half_hi = ~std::uint64_t{0};  // above any product: rounds down to 0
  }
  bool above = rest_hi != half_hi ? rest_hi > half_hi : rest_lo > half_lo;
  bool tie = rest_hi == half_hi && rest_lo == half_lo;
  if (above || (tie && (quotient & 1) != 0)) ++quotient;
  std::string text = std::to_string(quotient / scale);
  if (decimals > 0) {
    text += '.';
    std::uint64_t fraction = quotient % scale;
    char digits[6];
    for (int i = decimals - 1; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    text.append(digits, static_cast<std::size_t>(decimals));
  }
  return text;
}

std::string share_number(double share) {
  std::string number = fixed_decimal(share, 6);
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number;
}

}  // namespace tfo
