// SPDX-License-Identifier: MIT
// api_check: what a consumer of the installed library relies on, built with
// nothing but -I<prefix>/include and the archive, as C++17 (g++'s default) or
// C++20. Prints "api_check: OK" and exits 0, or names each expectation that
// failed and exits 1.
#include <tfo/tfo.h>

#include <cstdio>
#include <string>
#if __cplusplus >= 202002L
#include <span>
#endif

namespace {

int failures = 0;

void expect(bool ok, const char* what) {
  if (!ok) {
    std::printf("api_check: FAILED: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
  // A line decided: the verdict as a value, the sets as bits.
  tfo::ParsedCase parsed = tfo::parse_case("FR_AMR 12 HR_AMR 10");
  expect(static_cast<bool>(parsed), "the help text's example is a case");
  tfo::Decision d = tfo::decide(parsed.value);
  expect(static_cast<bool>(d), "the case is decided");
  expect(d.verdict == tfo::Verdict::immediate_FR_HR_matching, "FR-HR matching");
  expect(d.pair_class == tfo::PairClass::amr, "a narrowband AMR pair");
  expect(d.iACS == (tfo::kAmr6_70 | tfo::kAmr5_90 | tfo::kAmr4_75), "iACS {6.70, 5.90, 4.75}");
  expect(d.oACS == d.iACS && d.cSCS == d.iACS, "oACS and cSCS");
  expect(tfo::verdict_text(d.verdict) ==
             "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n",
         "the verdict's bytes");
  const std::string table_head = "\n\tFR_AMR     \t\t\t\tHR_AMR     \n";
  expect(tfo::report_text(parsed.value, d).compare(0, table_head.size(), table_head) == 0,
         "the table");
  // Values compare with == and !=.
  expect(tfo::decide(parsed.value) == d && !(tfo::decide(parsed.value) != d), "decisions compare");
  expect(tfo::parse_case("FR_AMR 12 HR_AMR 10").value == parsed.value, "cases compare");

  // The names a line accepts, walked as a range.
  int names = 0;
  for (const tfo::CodecTypeName& name : tfo::codec_type_names()) {
    if (tfo::codec_type_from_name(name.name) == name.type) ++names;
  }
  expect(names == 17, "17 names, each read back as its type");
#if __cplusplus >= 202002L
  std::span<const tfo::CodecTypeName> span = tfo::codec_type_names();
  expect(span.size() == 17 && span[0].name == "GSM_FR", "the names as a std::span");
#endif

  // A bad line is a rejection code, with the tool's message.
  tfo::ParsedCase bad = tfo::parse_case("FR_AMR 16 HR_AMR 10");
  expect(!bad && bad.rejection == tfo::Rejection::local_preferred_not_allowed,
         "a rejection code for a number FR_AMR does not have");
  expect(tfo::rejection_text(bad.rejection) ==
             "\a\aERROR in local Codec Type: This Preferred Configuration is not allowed \n",
         "the rejection's message");

  // A hand-filled case no line can give is an error value; the program goes on.
  tfo::Case hand = parsed.value;
  hand.distant.OM = 2;
  tfo::Decision refused = tfo::decide(hand);
  expect(!refused && refused.error == tfo::CaseError::distant_OM, "OM 2 is an error value");
  expect(tfo::validate(hand.local, hand.distant) == tfo::CaseError::distant_OM, "validate agrees");

  expect(!tfo::kVersion.empty(), "a version");
  if (failures == 0) std::printf("api_check: OK\n");
  return failures == 0 ? 0 : 1;
}
