// SPDX-License-Identifier: MIT
// Fixed decimals and shares written as printf writes them in the "C" locale.
#include "views/decimal_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "tfo/network.h"

namespace tfo {
namespace {

// Shares and percentages are written by integer arithmetic with the digits
// printf gives in the "C" locale: the exact binary value, ties to even.
TEST(DecimalText, FixedDecimalsAsPrintfInTheCLocale) {
  struct Row {
    double value;
    int decimals;
    const char* text;
  };
  const Row kRows[] = {
      {0.0, 6, "0.000000"},
      {1.0, 6, "1.000000"},
      {0.5, 6, "0.500000"},
      {0.0078125, 6, "0.007812"},  // a tie, to the even 2
      {0.0234375, 6, "0.023438"},  // a tie, to the even 8
      {5e-7, 6, "0.000000"},       // just below half of the last digit
      {5.000001e-7, 6, "0.000001"},
      {0.9999995, 6, "1.000000"},  // just above: the whole part carries
      {0.1234565, 6, "0.123456"},  // just below in binary
      {1.0 / 3, 6, "0.333333"},
      {2.0 / 3, 6, "0.666667"},
      {1e-300, 6, "0.000000"},
      {4.9406564584124654e-324, 6, "0.000000"},  // the least subnormal
      {81.400000000000006, 1, "81.4"},
      {0.05, 1, "0.1"},  // 0.05000000000000000277
      {0.25, 1, "0.2"},  // a tie, to the even 2
      {0.35, 1, "0.3"},  // 0.34999999999999997780
      {12.25, 1, "12.2"},
      {99.95, 1, "100.0"},
      {100.0, 1, "100.0"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {1e9, 6, "1000000000.000000"},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(fixed_decimal(row.value, row.decimals), row.text) << row.value;
  }
  // Every share of a few totals, and the percentages the text report makes
  // of them, against printf (these tests run in the "C" locale).
  auto printed = [](double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::string(text);
  };
  std::mt19937_64 rng(3);
  for (Calls total : {Calls{1}, Calls{7}, Calls{128}, Calls{1000}, Calls{999983}, Calls{4096000}}) {
    for (int i = 0; i < 3000; ++i) {
      Calls calls = i < 1000 ? std::min<Calls>(i, total) : static_cast<Calls>(rng() % (total + 1));
      double share = static_cast<double>(calls) / static_cast<double>(total);
      ASSERT_EQ(fixed_decimal(share, 6), printed(share, 6)) << calls << "/" << total;
      ASSERT_EQ(fixed_decimal(share * 100.0, 1), printed(share * 100.0, 1))
          << calls << "/" << total;
    }
  }
  const std::pair<double, const char*> kShares[] = {
      {0.0, "0"},
      {1.0, "1"},
      {0.5, "0.5"},
      {0.8125, "0.8125"},
      {1.0 / 3, "0.333333"},
      {4e-7, "0"},
      {0.9999996, "1"},
      {0.0078125, "0.007812"},
  };
  for (auto [share, text] : kShares) EXPECT_EQ(share_number(share), text) << share;
}

}  // namespace
}  // namespace tfo
