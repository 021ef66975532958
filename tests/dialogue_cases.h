// SPDX-License-Identifier: MIT
// Whole dialogues: input bytes and the exact standard output, standard error
// and exit status they give. Run in-process and against the real binary.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "expected_texts.h"

namespace tfo::test {

// Builds the table of whole dialogues, pairing input bytes with the exact text of both output
// streams and the exit status. Expected output is put together from shared pieces: help text and
// prompt first, then for an accepted line the case start, the verdict and often a report of mode
// sets, then another prompt, with the banner at the end. accepted() and rejected() wrap one line
// in that frame, while dialogues with several lines, commands or echoed comments spell out the
// sequence themselves. A change to a shared piece therefore alters the expectation of the cases
// built from it.
struct DialogueCase {
  // Becomes part of the GoogleTest test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  std::string name;
  // Raw bytes, not a C string: the last line may lack its line feed, and a NUL may occur.
  // nul_and_high_bytes therefore passes its length, 22, as the literal would otherwise end at the
  // NUL.
  std::string input;
  // Holds echoed input too: once a comment line has been read, later lines show up here ahead of
  // their answer.
  std::string out;
  // Empty when no line is rejected; several messages are joined in input order with nothing
  // between them.
  std::string err;
  // Stays 0 in the whole table, even for rejected lines, since the dialogue goes on after them.
  int status = 0;
};

/// Failing cases are shown by name, not as bytes.
inline void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

// Two BEL bytes precede the word ERROR. The text follows directly, so the caller brings its own
// separator, a colon or a blank, and the closing line feed.
inline std::string bells(const std::string& text) { return "\a\aERROR" + text; }

// Reports of the six example lines of the help text.
inline std::string report_fr12_hr10() {
  // The numbers are the MACS values and the flags the OM values, true for y, local side first. The
  // seven rows are local SCS, local ACS, iACS (modes common to both ACS), oACS, modes common to
  // both SCS, distant ACS and distant SCS. Here -x--xx-x and ---xxx-x share ----xx-x, which fills
  // rows three to five.
  return report(
      "FR_AMR", "HR_AMR", 4, 4, false, false,
      {"-x--xx-x", "-x--xx-x", "----xx-x", "----xx-x", "----xx-x", "---xxx-x", "---xxx-x"});
}
inline std::string report_fr_hr_explicit() {
  // Written-out input makes the rows easy to trace: ACS x--x-x-x and ---x-x-x share ---x-x-x,
  // while SCS xxxxxxxx and --xxxxxx share --xxxxxx. The case distant_om_counts_by_first_character
  // expects this report as well, so an edit here affects both.
  return report(
      "FR_AMR", "HR_AMR", 4, 3, true, false,
      {"xxxxxxxx", "x--x-x-x", "---x-x-x", "---x-x-x", "--xxxxxx", "---x-x-x", "--xxxxxx"});
}
inline std::string report_umts_single() {
  // Both sides have just x------- as ACS, with MACS 1 and OM n, so the pair already shares its
  // single mode. The wider xxxxxxxx appears only in the SCS rows.
  return report(
      "UMTS_AMR", "UMTS_AMR_2", 1, 1, false, false,
      {"xxxxxxxx", "x-------", "x-------", "x-------", "xxxxxxxx", "x-------", "xxxxxxxx"});
}
inline std::string report_umts2_hr() {
  // The local side comes from preferred number 1, whose SCS equals its ACS, and the distant side
  // is written out. Row five is therefore ---x-x-x, which is x--x-x-x cut by --xxxxxx, and not the
  // wider distant SCS.
  return report(
      "UMTS_AMR_2", "HR_AMR", 4, 3, false, false,
      {"x--x-x-x", "x--x-x-x", "---x-x-x", "---x-x-x", "---x-x-x", "---x-x-x", "--xxxxxx"});
}
inline std::string report_wb() {
  // Wideband rows have five columns instead of eight. Local x-xxx loses its first mode against
  // --xxx, which leaves --xxx as the common set.
  return report("UMTS_AMR-WB", "FR_AMR-WB", 4, 3, true, false,
                {"xxxxx", "x-xxx", "--xxx", "--xxx", "--xxx", "--xxx", "--xxx"});
}

// Input of the help_examples case, mixing three line forms: four fields (a number on both sides),
// ten (both sides written out) and seven (a number for the local side, the distant side written
// out). Runs of blanks separate fields just as one blank does. The line order must match the
// verdicts in help_examples_output().
inline const std::string kHelpExamples =
    "GSM_EFR     1                        GSM_EFR    1\n"
    "FR_AMR      12                       HR_AMR     10\n"
    "FR_AMR      x--x-x-x xxxxxxxx 4 y    HR_AMR     ---x-x-x --xxxxxx 3 n\n"
    "UMTS_AMR    x------- xxxxxxxx 1 n    UMTS_AMR_2 x------- xxxxxxxx 1 n\n"
    "UMTS_AMR_2  1                        HR_AMR     ---x-x-x --xxxxxx 3 n\n"
    "UMTS_AMR-WB 5                        FR_AMR-WB  0\n";

// Seven prompts go with six case starts: each line is answered after one prompt, and the last
// prompt meets the end of input, so the banner follows without the exit text.
inline std::string help_examples_output() {
  const std::string& P = kPromptText;
  const std::string& C = kCaseStart;
  // The GSM pair ends after its verdict, while the other five lines add a report. Spacing is part
  // of the expectation: the wideband verdict ends in one line feed and the others in two, and
  // there are blanks before some line feeds.
  return kHelpText + P + C + "Immediate TFO\n\n" + P + C +
         "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n" + report_fr12_hr10() +
         P + C + "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n" +
         report_fr_hr_explicit() + P + C +
         "Since Dec 2004: UMTS_AMR and UMTS_AMR_2 are only compatible \n"
         "in single mode configurations! \n\n"
         "Immediate TFO: Exactly one mode, common to both sides\n\n" +
         report_umts_single() + P + C +
         "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n" + report_umts2_hr() +
         P + C + "Immediate TFO - no Modification necessary\n" + report_wb() + P + kBannerText;
}

// A line rejected with one message: help, prompt, message, prompt, banner.
inline DialogueCase rejected(const std::string& name, const std::string& line,
                             const std::string& message) {
  // The line feed is added here, so the line must come without one. Nothing stands between the two
  // prompts because the message goes to standard error. Comment lines and the commands h and e do
  // not fit this frame, as they print other text on standard output.
  return {name, line + "\n", kHelpText + kPromptText + kPromptText + kBannerText, message, 0};
}

// One accepted line with its verdict and report.
inline DialogueCase accepted(const std::string& name, const std::string& line,
                             const std::string& verdict_and_report) {
  // The verdict must bring its own closing line feeds, as the next prompt is appended directly.
  // Exactly one case start is expected, which is how lone_cr_is_no_line_end shows that its two GSM
  // pairs form one line with ignored trailing tokens, not two cases.
  return {name, line + "\n",
          kHelpText + kPromptText + kCaseStart + verdict_and_report + kPromptText + kBannerText, "",
          0};
}

// What every UMTS_AMR against UMTS_AMR_2 case prints when both sides may adapt,
// before its last line.
inline const std::string kSingleModeBoth =
    "Since Dec 2004: UMTS_AMR and UMTS_AMR_2 are only compatible \n"
    "in single mode configurations! \n\n"
    "Both sides can adapt, this is the most difficult decision\n"
    "Select one mode according to preference list: \n"
    " 6.7  7.4  5.9  5.15  4.75  7.95  10.2  12.2\n";

// Reads kHelpExamples and kSingleModeBoth, namespace-scope strings built at run time, so a call
// from another global's initialiser could meet them before they are constructed.
inline std::vector<DialogueCase> dialogue_cases() {
  // H + P + B is a dialogue that got no line at all. Each sum needs a std::string among its first
  // two operands, because two bare literals cannot be added.
  const std::string& H = kHelpText;
  // A prompt follows each accepted or rejected line and each help command, but not a comment line,
  // a blank line skipped after one, or the exit command.
  const std::string& P = kPromptText;
  const std::string& C = kCaseStart;
  const std::string& B = kBannerText;
  // Expected once per line that fits no form: four unknown words give four copies and five
  // prompts. Blank lines count too, unless they follow a comment line.
  const std::string& NS = kNotSupported;
  // No report follows the verdict for these pairs, so the next prompt comes straight after the
  // blank line.
  const std::string gsm = "Immediate TFO\n\n";
  std::string long_line = "GSM_FR 1 GSM_FR 1";
  // Pads the 17 characters with 237 blanks, which puts the e at offset 254. long_line_in_pieces
  // expects a verdict and then the exit text, so the first piece must end before the e; read
  // together with the case, it would be just an ignored further token.
  long_line.resize(254, ' ');
  long_line += "e\n";

  // Many rejected lines carry several errors to pin the order of the checks. With MACS 5, OM q and
  // a broken distant side, local_macs_above_4 expects only the MACS message: length checks come
  // first, then MACS, then OM, and the local side precedes the distant one. Among accepted lines,
  // single_mode_pair_two_modes shows the preference list at work: columns run from the highest
  // mode to the lowest, so ----x--- in row four is 6.7, the first entry of the list and present in
  // both SCS.
  std::vector<DialogueCase> cases = {
      {"help_examples", kHelpExamples, help_examples_output(), "", 0},
      {"empty_input", "", H + P + B, "", 0},
      {"exit_command", "e\n", H + P + kExitText + B, "", 0},
      {"exit_command_with_more_tokens", "  e and more\n", H + P + kExitText + B, "", 0},
      {"exit_stops_before_later_lines", "e\nGSM_FR 1 GSM_FR 1\n", H + P + kExitText + B, "", 0},
      {"words_that_are_no_commands", "exit\nE\nhelp\nH\n", H + P + P + P + P + P + B,
       NS + NS + NS + NS, 0},
      {"help_command", "h\n", H + P + H + P + B, "", 0},
      {"blank_line_after_help_is_rejected", "h\n\n", H + P + H + P + P + B, NS, 0},
      {"blank_line_after_prompt_is_rejected", "\n \t\n", H + P + P + P + B, NS + NS, 0},
      {"comment_lines_are_echoed", "; first comment\n\n   ;\tsecond\nGSM_EFR 1 GSM_EFR 1\ne\n",
       H + P + "; first comment\n\n   ;\tsecond\n" + "GSM_EFR 1 GSM_EFR 1\n" + C + gsm + P + "e\n" +
           kExitText + B,
       "", 0},
      {"echo_lasts_across_cases", ";\nGSM_FR 1 GSM_FR 1\nGSM_HR 1 GSM_HR 1\nh\n",
       H + P + ";\n" + "GSM_FR 1 GSM_FR 1\n" + C + gsm + P + "GSM_HR 1 GSM_HR 1\n" + C + gsm + P +
           "h\n" + H + P + B,
       "", 0},
      {"echo_before_error", ";\nFOO 1 GSM_FR 1\n", H + P + ";\n" + "FOO 1 GSM_FR 1\n" + P + B,
       bells(": unknown local Codec Type\n"), 0},
      {"end_of_input_amid_comments", "; a\n; b", H + P + "; a\n; b" + B, "", 0},
      {"blank_line_after_rejected_line_is_rejected", "; c\nbad\n\n",
       H + P + "; c\nbad\n" + P + "\n" + P + B, NS + NS, 0},
      {"semicolon_glued_to_text_is_no_comment", ";b\n", H + P + P + B, NS, 0},
      {"long_line_in_pieces", long_line, H + P + C + gsm + P + kExitText + B, "", 0},
      {"crlf_line_ends", "GSM_HR 0 GSM_HR 0\r\ne\r\n", H + P + C + gsm + P + kExitText + B, "", 0},
      {"last_line_without_line_feed", "GSM_HR 0 GSM_HR 0", H + P + C + gsm + P + B, "", 0},
      {"two_cases", "GSM_HR 0 GSM_HR 0\nGSM_HR 0 GSM_FR 0\n",
       H + P + C + gsm + P + C + "TFO is not possible\n\n" + P + B, "", 0},
      {"nul_and_high_bytes", std::string("GSM_FR\0 1 GSM_FR 1\n\x80\xff\n", 22), H + P + P + P + B,
       bells(": unknown local Codec Type\n") + NS, 0},
      accepted("cr_vt_ff_separate_fields", "GSM_FR\r1\vGSM_FR\f1", gsm),
      accepted("lone_cr_is_no_line_end", "GSM_FR 1 GSM_FR 1\rGSM_HR 1 GSM_HR 1", gsm),
      accepted("further_tokens_are_ignored", "FR_AMR 12 HR_AMR 10 and more words",
               "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n" +
                   report_fr12_hr10()),
      accepted("wb_underscore_name_in_seven_field_line",
               "FR_AMR_WB 0 UMTS_AMR_2 x------- xxxxxxxx 1 n", "TFO is not possible\n\n"),
      accepted("written_out_gsm_sides_take_any_fields", "GSM_FR junk ? 77 ? GSM_FR - - -3 z", gsm),
      accepted("distant_om_counts_by_first_character",
               "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 no",
               "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n" +
                   report_fr_hr_explicit()),
      accepted("seven_field_line_with_digit_acs_is_four_field", "GSM_EFR 1 GSM_EFR 1xx----- x 3 n",
               gsm),
      accepted("empty_oacs_gets_no_tfo_verdict", "FR_AMR 0 FR_AMR 3",
               "TFO not possible for various reasons.\n" +
                   report("FR_AMR", "FR_AMR", 1, 1, false, false,
                          {"-------x", "-------x", "--------", "--------", "--------", "----x---",
                           "----x---"})),
      accepted("gsm_negative_preferred_number", "GSM_EFR -5 GSM_EFR -2147483649", gsm),
      // Behaviours that once had no test of their own.
      accepted("after_change_to_oacs_not_immediate",
               "FR_AMR -xx--x-- xxxxxxxx 3 y FR_AMR xxx--x-- xxxxxxxx 4 y",
               "TFO is possible after change to oACS.\n" +
                   report("FR_AMR", "FR_AMR", 3, 4, true, true,
                          {"xxxxxxxx", "-xx--x--", "-xx--x--", "-x--x--x", "xxxxxxxx", "xxx--x--",
                           "xxxxxxxx"})),
      accepted("immediate_acs_lowest_mode_limit",
               "FR_AMR xx------ xxx----- 4 y FR_AMR -x------ xxx----- 4 y",
               "TFO is possible after change to oACS.\n" +
                   report("FR_AMR", "FR_AMR", 4, 4, true, true,
                          {"xxx-----", "xx------", "-x------", "-xx-----", "xxx-----", "-x------",
                           "xxx-----"})),
      accepted("selection_rate_rules_with_12_2",
               "FR_AMR ---x-x-- x--xxxx- 3 y FR_AMR ----xx-- x--xxxx- 3 y",
               "TFO is possible after change to oACS.\n" +
                   report("FR_AMR", "FR_AMR", 3, 3, true, true,
                          {"x--xxxx-", "---x-x--", "-----x--", "x---x-x-", "x--xxxx-", "----xx--",
                           "x--xxxx-"})),
      accepted("selection_rate_rules_without_12_2",
               "FR_AMR ---x-x-- ---xxxx- 3 y FR_AMR ----xx-- ---xxxx- 3 y",
               "TFO is possible after change to oACS.\n" +
                   report("FR_AMR", "FR_AMR", 3, 3, true, true,
                          {"---xxxx-", "---x-x--", "-----x--", "---xx-x-", "---xxxx-", "----xx--",
                           "---xxxx-"})),
      accepted("single_mode_pair_lowest_modes",
               "UMTS_AMR -------x -------x 1 y UMTS_AMR_2 -----x-x -----x-x 2 y",
               kSingleModeBoth + "TFO is possible after Modification\n\n" +
                   report("UMTS_AMR", "UMTS_AMR_2", 1, 2, true, true,
                          {"-------x", "-------x", "-------x", "-------x", "-------x", "-----x-x",
                           "-----x-x"})),
      accepted("single_mode_pair_two_modes",
               "UMTS_AMR -----x-x xxxxxxxx 2 y UMTS_AMR_2 ----x--x xxxxxxxx 2 y",
               kSingleModeBoth + "TFO is possible after Modification\n\n" +
                   report("UMTS_AMR", "UMTS_AMR_2", 2, 2, true, true,
                          {"xxxxxxxx", "-----x-x", "-------x", "----x---", "xxxxxxxx", "----x--x",
                           "xxxxxxxx"})),
      accepted("wb_pair_no_side_changes", "OFR_AMR-WB 2 UMTS_AMR-WB 3",
               "Immediate TFO - no Modification necessary\n" +
                   report("OFR_AMR-WB", "UMTS_AMR-WB", 4, 4, false, true,
                          {"-xxxx", "-xxxx", "-xxxx", "-xxxx", "-xxxx", "-xxxx", "xxxxx"})),
      accepted("macs_8_is_accepted",
               "UMTS_AMR xxxxxxxx xxxxxxxx 8 y UMTS_AMR xxxxxxxx xxxxxxxx 8 n",
               "Immediate TFO on iACS; no further optimisation\n\n" +
                   report("UMTS_AMR", "UMTS_AMR", 8, 8, true, false,
                          {"xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx",
                           "xxxxxxxx"})),
      // Reader messages.
      rejected("unknown_local_four_fields", "FOO 1 GSM_FR 1",
               bells(": unknown local Codec Type\n")),
      rejected("unknown_distant_four_fields", "GSM_FR 1 FOO 1",
               bells(": unknown distant codec type\n")),
      rejected("lower_case_type_name", "fr_amr 1 FR_AMR 1", bells(": unknown local Codec Type\n")),
      rejected("unknown_local_seven_fields", "FOO 1 HR_AMR ---x-x-x --xxxxxx 3 n",
               bells(": unknown local Codec Type\n")),
      rejected("wb_distant_seven_fields", "GSM_FR 1 FR_AMR-WB ---x-x-x --xxxxxx 3 n",
               bells(": distant Codec Type not allowed here\n")),
      rejected("wb_underscore_distant_seven_fields", "GSM_FR 1 OHR_AMR_WB ---x-x-x --xxxxxx 3 n",
               bells(": distant Codec Type not allowed here\n")),
      rejected("wb_local_ten_fields",
               "FR_AMR_WB x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n",
               bells(": local Codec Type not allowed here\n")),
      rejected("unknown_local_ten_fields", "FOO x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n",
               bells(": local Codec Type not allowed here\n")),
      rejected("wb_distant_ten_fields",
               "FR_AMR x--x-x-x xxxxxxxx 4 y UMTS_AMR-WB ---x-x-x --xxxxxx 3 n",
               bells(": distant Codec Type not allowed here\n")),
      rejected("lone_word", "FR_AMR", NS),
      rejected("ten_fields_with_word_as_macs", "FR_AMR x--x-x-x xxxxxxxx four y HR_AMR a b 3 n",
               NS),
      // Preferred configurations.
      rejected("local_number_too_high", "FR_AMR 16 HR_AMR 10",
               bells(" in local Codec Type: This Preferred Configuration is not allowed \n")),
      rejected("distant_number_too_high", "FR_AMR 12 HR_AMR 11",
               bells(" in distant Codec Type: This Preferred Configuration is not allowed \n")),
      rejected("only_local_message_when_both_wrong", "FR_AMR 16 FOO 11",
               bells(" in local Codec Type: This Preferred Configuration is not allowed \n")),
      rejected("negative_amr_number", "FR_AMR -1 FR_AMR 1",
               bells(" in local Codec Type: This Preferred Configuration is not allowed \n")),
      rejected("negative_wb_number", "UMTS_AMR-WB 1 OFR_AMR-WB -3",
               bells(" in distant Codec Type: This Preferred Configuration is not allowed \n")),
      rejected("wb_fixed_number_2", "FR_AMR-WB 2 FR_AMR-WB 0",
               bells(" in local Codec Type: This Preferred Configuration is not allowed \n")),
      rejected("gsm_number_16", "GSM_HR 0 GSM_HR 16",
               bells(" in distant Codec Type: This Preferred Configuration is not allowed \n")),
      // Explicit configurations, local side of a 10-field line, each check in order.
      rejected("local_acs_length", "FR_AMR -------- xxxxxxxx 9 q HR_AMR a b 3 n",
               bells(": l_ACS not 8 chars long\n")),
      rejected("local_scs_length", "FR_AMR x--x-x-x xxxxxxxxx 9 q HR_AMR a b 3 n",
               bells(": l_SCS not 8 chars long\n")),
      rejected("local_macs_above_4", "FR_AMR x--x-x-x xxxxxxxx 5 q HR_AMR a b 3 n",
               bells(": l_MACS bigger than 4\n")),
      rejected("local_macs_range", "UMTS_AMR x--x-x-x xxxxxxxx 9 q HR_AMR a b 3 n",
               bells(": l_MACS not between 1 and 8\n")),
      rejected("local_macs_huge", "UMTS_AMR x--x-x-x xxxxxxxx 99999999999 y HR_AMR a b 3 n",
               bells(": l_MACS not between 1 and 8\n")),
      rejected("local_om", "FR_AMR x--x-x-x xxxxxxxx 4 Y HR_AMR a b 3 n",
               bells(": l_OM not 'y' or 'n'\n")),
      rejected("local_acs_in_scs", "FR_AMR x------- -xxxxxxx 4 y HR_AMR a b 3 n",
               bells(": l_ACS not in l_SCS\n")),
      rejected("local_more_modes", "FR_AMR x--x-x-x xxxxxxxx 3 y HR_AMR a b 3 n",
               bells(": More modes in l_ACS than what l_MACS allows \n")),
      rejected("local_hr_top_modes", "HR_AMR ---x-x-x -xxxxxxx 3 y HR_AMR a b 3 n",
               bells(": Highest two AMR modes not allowed in local HR_AMR:\n")),
      // Distant side, in a 7-field and a 10-field line.
      rejected("distant_acs_length", "GSM_EFR 1 FR_AMR x--x-x- xxxxxxxx 4 y",
               bells(": d_ACS not 8 chars long\n")),
      rejected("distant_scs_length", "GSM_EFR 1 FR_AMR x--x-x-x -------- 4 y",
               bells(": d_SCS not 8 chars long\n")),
      rejected("distant_macs_above_4", "GSM_EFR 1 OHR_AMR x--x-x-x xxxxxxxx 5 y",
               bells(": d_MACS bigger than 4\n")),
      rejected("distant_macs_range", "GSM_EFR 1 UMTS_AMR_2 x--x-x-x xxxxxxxx 0 y",
               bells(": d_MACS not between 1 and 8\n")),
      rejected("distant_om", "GSM_EFR 1 FR_AMR x--x-x-x xxxxxxxx 4 N",
               bells(": d_OM not 'y' or 'n'\n")),
      rejected("distant_acs_in_scs", "GSM_EFR 1 FR_AMR x--x-x-x -xxxxxxx 4 n",
               bells(": d_ACS not in d_SCS\n")),
      rejected("distant_more_modes", "FR_AMR x--x-x-x xxxxxxxx 4 y FR_AMR x--x-x-x xxxxxxxx 2 n",
               bells(": More modes in d_ACS than what d_MACS allows \n")),
      rejected("distant_hr_top_modes", "GSM_EFR 1 HR_AMR ---x-x-x xxxxxxxx 3 n",
               bells(": Highest two AMR modes not allowed in distant HR_AMR:\n")),
      rejected("distant_hr_macs_5_fails_first", "GSM_EFR 1 HR_AMR ---x-x-x xxxxxxxx 5 n",
               bells(": d_MACS bigger than 4\n")),
      rejected("local_error_reported_before_distant", "FR_AMR -------- xxxxxxxx 4 q FOO a b 0 z",
               bells(": l_ACS not 8 chars long\n")),
  };
  return cases;
}

}  // namespace tfo::test
