// SPDX-License-Identifier: MIT
// The views through the real binary: --list of a type and --matrix of two
// types or side files, as text, coloured and as JSON, and their usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_util.h"

namespace tfo {
namespace {

using test::CommandLineCase;
using test::EndToEndCommandLine;
using test::usage_error;

// The legend under every text matrix, with the count of each kind.
std::string matrix_legend(int immediate, int optimised, int modified, int mismatch,
                          int impossible) {
  // The number ends in the same column on every legend line, whatever its head or digits: a line
  // is always 50 characters plus the digits of the total, then the line feed. The sizes count
  // bytes, which equals columns here because the heads are plain ASCII.
  auto line = [](const std::string& head, int count, int total) {
    // The digits of the count come out of the padding, so a longer number moves its start to the
    // left and not its end to the right.
    std::string n = std::to_string(count);
    // The total sets the width of the number column. It is the sum of the five counts, none of
    // them negative in the cases here, so no count has more digits than it.
    std::string width = std::to_string(total);
    // For 45 of 144 cells the first head has 34 characters, so the padding is 50 - 34 + 3 - 2 = 17
    // spaces and the line ends after 53. The sizes are unsigned: a head much longer than 50 would
    // wrap to a huge count and make the string constructor throw. The longest head passed below
    // has 48 characters, which leaves two spaces before a number as wide as the total.
    return head + std::string(50 - head.size() + width.size() - n.size(), ' ') + n + "\n";
  };
  // The total is computed and not passed in, so it must come out as rows times columns of the
  // grid: 45 + 4 + 3 + 9 + 83 = 144 for 16 rows and 9 columns. A wrong count in a case therefore
  // also shows in the last legend line.
  int total = immediate + optimised + modified + mismatch + impossible;
  // The grid before it ends in a line feed, so this one makes the blank line between grid and
  // legend.
  std::string legend = "\n";
  // The order is fixed: I, O, M, R, -, then the sum. Every kind has its line even at a count of 0.
  // The last head starts with three spaces in place of a letter and two spaces, so its words line
  // up with those above.
  return legend + line("I  immediate TFO, no change needed", immediate, total) +
         line("O  immediate TFO, then optimisation of the modes", optimised, total) +
         line("M  TFO after modification of one or both sides", modified, total) +
         line("R  codec mismatch resolution first", mismatch, total) +
         line("-  TFO not possible", impossible, total) + line("   cells in all", total, total);
}

const std::string kFrAmrHrAmrGrid =
    "rows: local FR_AMR (16 sides); columns: distant HR_AMR (9 sides)\n"
    "                   1\n"
    "   0 1 2 3 4 5 8 9 0\n"
    "0  I I - - - - I I I\n"
    "1  I I - - - - I I -\n"
    "2  - - I - - - - - -\n"
    "3  - - - I - - - - -\n"
    "4  - - - - I - - - -\n"
    "5  - - - - - I - - -\n"
    "6  - - - - - - - - -\n"
    "7  - - - - - - - - -\n"
    "8  I I - - - - I I I\n"
    "9  I I - - - - I I I\n"
    "10 I - - - - - I I I\n"
    "11 I O M R R R I I I\n"
    "12 I - - - - - I I I\n"
    "13 I O M R R R I I I\n"
    "14 I - - - - - I I -\n"
    "15 I O M R R R I I O\n";

// Two small side files: labels of several characters, a comment, bad lines.
const std::string kRowSides =
    "a FR_AMR 12\nlong-label HR_AMR 10\n# a comment line\nw OFR_AMR-WB 3   # wideband\n";
const std::string kColumnSides =
    "x FR_AMR x--x-x-x x--x-x-x 4 y\nbad FR_AMR 99\nwb UMTS_AMR-WB 5\nshort FR_AMR\n"
    "h HR_AMR ---x-x-x ---x-x-x 3 n\nx GSM_FR 0\n";
// Three sides a file survive: the comment line of the first and the three bad lines of the second
// add no row or column. Column labels are written downwards and end on the same line, so the w of
// "wb" stands alone above x, b and h. Row labels are padded to the 10 characters of "long-label".
// The only O is wideband against wideband; the narrowband rows get - in that column and the
// wideband row gets - in the other two. That makes 2 R, 1 O and 6 -, the counts given to the
// legend.
const std::string kSideFilesGrid =
    "rows: local @0 (3 sides); columns: distant @1 (3 sides)\n"
    "             w\n"
    "           x b h\n"
    "a          R - -\n"
    "long-label R - -\n"
    "w          - O -\n";
// The errors come in the order of the lines, and their numbers count every line of the file, good
// or bad, from 1. A number out of range and a missing one have different messages, both giving the
// range 0 to 15. The duplicate names the line that took the label first. The grid is still printed
// for the sides that are left, and the exit status is 1.
const std::string kColumnSidesErrors =
    "tfo-decide: @1:2: FR_AMR has no preferred configuration 99; it has 0 to 15\n"
    "tfo-decide: @1:4: FR_AMR needs a configuration number after it (0 to 15) or its ACS, SCS, "
    "MACS and OM\n"
    "tfo-decide: @1:6: duplicate label 'x' (first on line 1)\n";

// The list ends every "unknown codec type" message, in this order, so a name added to the program
// needs to be added here once for all those cases. Wideband types appear with a hyphen and with an
// underscore. Both are read, but output uses the hyphen: matrix_as_json gives OFR_AMR_WB and
// expects OFR_AMR-WB back.
const std::string kTypeNames =
    "GSM_FR, GSM_HR, GSM_EFR, FR_AMR, HR_AMR, OHR_AMR, UMTS_AMR, UMTS_AMR_2, UMTS_AMR2, "
    "FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, OHR_AMR_WB, OFR_AMR-WB, OFR_AMR_WB, UMTS_AMR-WB, "
    "UMTS_AMR_WB";

// Each row holds a test name, the arguments, the contents of the side files, standard input, then
// the expected standard output, standard error and exit status. In the arguments and messages @0
// and @1 name the first and second of those files. Status 0 means no complaint, 1 means that lines
// of a side file were rejected or that it held no side, and 2 means that the command could not be
// carried out; with 2 nothing is expected on standard output.
std::vector<CommandLineCase> view_cases() {
  // The heading is shared by the coloured case and the plain one, which differ only in the escape
  // sequences around the kind letters of grid and legend.
  const std::string kGsmGrid = "rows: local GSM_FR (1 side); columns: distant GSM_FR (1 side)\n";
  // Some expectations are easy to misread. In list_of_several_types the arguments of the --list
  // options come first and the other words after them, so GSM_HR is printed before GSM_EFR. In
  // list_of_a_type_with_control_bytes the name has 7 + 50 = 57 bytes, and the message keeps 40 of
  // them, the 7 and 33 of the x, then an ellipsis. In matrix_side_file_messages the label with an
  // escape byte runs downwards, and each escaped byte takes one line of its own, as wide as its
  // escape.
  return {
      {"list_of_a_gsm_type",
       {"--list", "GSM_EFR"},
       {},
       "",
       "GSM_EFR: no mode sets; any number up to 15 gives its one configuration (ACS and SCS "
       "empty, MACS 1, OM n)\n",
       "",
       0},
      {"list_of_a_gsm_type_as_json",
       {"--list=GSM_HR", "--json"},
       {},
       "",
       "{\"type\":\"GSM_HR\",\"configurations\":[]}\n",
       "",
       0},
      {"list_of_an_unknown_type",
       {"--list", "FR_AMR3"},
       {},
       "",
       "",
       usage_error("unknown codec type 'FR_AMR3' (valid: " + kTypeNames + ")"),
       2},
      // A name is quoted as every message quotes a value: escaped, and short.
      {"list_of_a_type_with_control_bytes",
       {"--list", "FR\x1b[2J\x07" + std::string(50, 'x')},
       {},
       "",
       "",
       usage_error("unknown codec type 'FR\\e[2J\\x07" + std::string(33, 'x') +
                   "\xe2\x80\xa6' (57 bytes) (valid: " + kTypeNames + ")"),
       2},
      {"list_without_its_type",
       {"--list"},
       {},
       "",
       "",
       usage_error("option '--list' requires an argument"),
       2},
      // The words after --list are more types, so a file name is an unknown one.
      {"list_with_a_file_operand",
       {"--list", "FR_AMR", "cases.txt"},
       {},
       "",
       "",
       usage_error("unknown codec type 'cases.txt' (valid: " + kTypeNames + ")"),
       2},
      {"list_of_several_types",
       {"--list", "OHR_AMR-WB", "GSM_EFR", "--list=GSM_HR"},
       {},
       "",
       "OHR_AMR-WB: 2 preferred configurations, sets from 23.85 down to 6.60 kbit/s\n"
       "No  ACS    SCS    MACS  OM  ACS modes        SCS modes\n"
       " 0  --xxx  --xxx     3  n   12.65 8.85 6.60  12.65 8.85 6.60\n"
       " 1  --xxx  --xxx     3  n   12.65 8.85 6.60  12.65 8.85 6.60\n"
       "\n"
       "GSM_HR: no mode sets; any number up to 15 gives its one configuration (ACS and SCS "
       "empty, MACS 1, OM n)\n"
       "\n"
       "GSM_EFR: no mode sets; any number up to 15 gives its one configuration (ACS and SCS "
       "empty, MACS 1, OM n)\n",
       "",
       0},
      {"list_of_several_types_as_json",
       {"--json", "--list", "GSM_HR", "GSM_FR"},
       {},
       "",
       "{\"type\":\"GSM_HR\",\"configurations\":[]}\n{\"type\":\"GSM_FR\",\"configurations\":[]}\n",
       "",
       0},
      // One header; a GSM type has no rows.
      {"list_as_csv",
       {"--csv", "--list", "HR_AMR", "GSM_FR", "FR_AMR-WB"},
       {},
       "",
       "type,number,ACS,SCS,MACS,OM,ACS modes,SCS modes\n"
       "HR_AMR,0,-------x,-------x,1,n,4.75,4.75\n"
       "HR_AMR,1,---x-x-x,---x-x-x,3,n,7.40 5.90 4.75,7.40 5.90 4.75\n"
       "HR_AMR,2,-----x--,-----x--,1,n,5.90,5.90\n"
       "HR_AMR,3,----x---,----x---,1,n,6.70,6.70\n"
       "HR_AMR,4,---x----,---x----,1,n,7.40,7.40\n"
       "HR_AMR,5,--x-----,--x-----,1,n,7.95,7.95\n"
       "HR_AMR,8,-----x-x,-----x-x,2,n,5.90 4.75,5.90 4.75\n"
       "HR_AMR,9,----xx-x,----xx-x,3,n,6.70 5.90 4.75,6.70 5.90 4.75\n"
       "HR_AMR,10,---xxx-x,---xxx-x,4,n,7.40 6.70 5.90 4.75,7.40 6.70 5.90 4.75\n"
       "FR_AMR-WB,0,--xxx,--xxx,3,n,12.65 8.85 6.60,12.65 8.85 6.60\n"
       "FR_AMR-WB,1,--xxx,--xxx,3,n,12.65 8.85 6.60,12.65 8.85 6.60\n",
       "",
       0},
      {"list_as_csv_of_an_unknown_type",
       {"--csv", "--list", "HR_AMR", "FR_AMR3"},
       {},
       "",
       "",
       usage_error("unknown codec type 'FR_AMR3' (valid: " + kTypeNames + ")"),
       2},
      {"csv_without_a_view",
       {"--csv"},
       {},
       "",
       "",
       usage_error("--csv needs --list, --matrix or --network"),
       2},
      {"csv_and_json",
       {"--csv", "--json", "--matrix", "GSM_FR", "GSM_FR"},
       {},
       "",
       "",
       usage_error("--json and --csv exclude each other"),
       2},
      {"csv_and_html",
       {"--html", "--csv", "--matrix", "GSM_FR", "GSM_FR"},
       {},
       "",
       "",
       usage_error("--csv and --html exclude each other"),
       2},
      // Labels with a comma or a quote are quoted, the quote doubled; a bad
      // line is reported as for the text.
      {"matrix_as_csv",
       {"--csv", "--matrix", "@0", "@1"},
       {"a,b FR_AMR 1\n\"q\" FR_AMR 2\n\xe6\x9d\xb1 HR_AMR 1\n",
        "x FR_AMR 1\ny,\" HR_AMR 1\nbad FR_AMR 99\nw GSM_FR 0\n"},
       "",
       ",x,\"y,\"\"\",w\n"
       "\"a,b\",I,I,-\n"
       "\"\"\"q\"\"\",-,-,-\n"
       "\xe6\x9d\xb1,I,I,-\n",
       "tfo-decide: @1:3: FR_AMR has no preferred configuration 99; it has 0 to 15\n",
       1},
      {"list_and_batch",
       {"-b", "--list", "FR_AMR"},
       {},
       "",
       "",
       usage_error("--batch and --list exclude each other"),
       2},
      {"list_and_matrix",
       {"--list", "FR_AMR", "--matrix", "FR_AMR", "HR_AMR"},
       {},
       "",
       "",
       usage_error("--list and --matrix exclude each other"),
       2},
      {"matrix_of_two_types",
       {"--matrix", "FR_AMR", "HR_AMR"},
       {},
       "",
       kFrAmrHrAmrGrid + matrix_legend(45, 4, 3, 9, 83),
       "",
       0},
      // The second argument is the word after the first, wherever the operands are.
      {"matrix_arguments_after_an_option",
       {"--matrix=FR_AMR", "HR_AMR", "--color=never"},
       {},
       "",
       kFrAmrHrAmrGrid + matrix_legend(45, 4, 3, 9, 83),
       "",
       0},
      {"matrix_of_two_side_files_with_bad_lines",
       {"--matrix", "@0", "@1"},
       {kRowSides, kColumnSides},
       "",
       kSideFilesGrid + matrix_legend(0, 1, 0, 2, 6),
       kColumnSidesErrors,
       1},
      // Labels in UTF-8: padded by terminal columns, written downwards one
      // character a line (with its combining marks), a column as wide as the
      // widest character of its label; a byte that is no UTF-8 is shown as
      // its escape, "\xff", and counts as the four columns of it.
      {"matrix_of_utf8_labels",
       {"--matrix", "@0", "@1"},
       {"\xc3\xa9 FR_AMR 1\n\xe6\x9d\xb1\xe4\xba\xac FR_AMR 2\nab\xff FR_AMR 3\n",
        "x FR_AMR 1\n\xe6\x9d\xb1\xe4\xba\xac HR_AMR 1\ncaf\xc3\xa9 FR_AMR 2\n"
        "e\xcc\x81 GSM_FR 0\n\xff GSM_FR 0\n"},
       "",
       // A byte that is no UTF-8 is shown escaped, and its escape is measured.
       "rows: local @0 (3 sides); columns: distant @1 (5 sides)\n"
       "            c\n"
       "            a\n"
       "         \xe6\x9d\xb1 f\n"
       "       x \xe4\xba\xac \xc3\xa9 e\xcc\x81 \\xff\n"
       "\xc3\xa9      I I  - - -\n"
       "\xe6\x9d\xb1\xe4\xba\xac   - -  I - -\n"
       "ab\\xff - -  - - -\n" +
           matrix_legend(3, 0, 0, 0, 12),
       "",
       0},
      // A byte-order mark before the first line is skipped, as --batch
      // skips it; "#" begins a comment only where it begins a field.
      {"matrix_side_file_with_a_byte_order_mark",
       {"--matrix", "@0", "GSM_FR"},
       {"\xef\xbb\xbf"
        "bsc-north GSM_FR 0\nbsc#1 GSM_EFR 3 # EFR\n"},
       "",
       "rows: local @0 (2 sides); columns: distant GSM_FR (1 side)\n"
       "          0\n"
       "bsc-north I\n"
       "bsc#1     -\n" +
           matrix_legend(1, 0, 0, 0, 1),
       "",
       0},
      // Bad lines say what to mend, field and value, and quote no control
      // byte and no long line.
      {"matrix_side_file_messages",
       {"--matrix", "GSM_FR", "@0"},
       {"ok GSM_FR 0\nbsc-old GSM_EFR\nq FR_AMR x--x-x-x xxxxxxxx 4 yes\nzz\x1b]0;t\a GSM_FR 0\n"
        "zz\x1b]0;t\a GSM_HR 0\n" +
        std::string(300, '0') + "\n"},
       "",
       "rows: local GSM_FR (1 side); columns: distant @0 (2 sides)\n"
       "    z\n"
       "    z\n"
       "    \\e\n"
       "    ]\n"
       "    0\n"
       "    ;\n"
       "  o t\n"
       "  k \\x07\n"
       "0 I I\n" +
           matrix_legend(2, 0, 0, 0, 0),
       "tfo-decide: @0:2: GSM_EFR needs a configuration number after it (any number up to 15)\n"
       "tfo-decide: @0:3: OM 'yes' is neither 'y' nor 'n'\n"
       "tfo-decide: @0:5: duplicate label 'zz\\e]0;t\\x07' (first on line 4)\n"
       "tfo-decide: @0:6: line too long: 300 bytes\n",
       1},
      {"matrix_sides_from_standard_input",
       {"--matrix", "-", "GSM_FR"},
       {},
       "g1 GSM_FR 3\ng2 GSM_HR 0\n",
       "rows: local - (2 sides); columns: distant GSM_FR (1 side)\n   0\ng1 I\ng2 -\n" +
           matrix_legend(1, 0, 0, 0, 1),
       "",
       0},
      {"matrix_of_an_empty_file",
       {"--matrix", "@0", "GSM_FR"},
       {"# nothing but a comment\n\n"},
       "",
       "",
       "tfo-decide: @0: no sides\n",
       1},
      {"matrix_of_a_directory",
       {"--matrix", "HR_AMR", "/"},
       {},
       "",
       "",
       "tfo-decide: /: Is a directory\n",
       2},
      {"matrix_coloured_always",
       {"--color=always", "--matrix", "GSM_FR", "GSM_FR"},
       {},
       "",
       kGsmGrid + "  0\n0 \x1b[1;32mI\x1b[0m\n\n" +
           "\x1b[1;32mI\x1b[0m  immediate TFO, no change needed                1\n"
           "\x1b[1;36mO\x1b[0m  immediate TFO, then optimisation of the modes  0\n"
           "\x1b[1;33mM\x1b[0m  TFO after modification of one or both sides    0\n"
           "\x1b[1;35mR\x1b[0m  codec mismatch resolution first                0\n"
           "\x1b[31m-\x1b[0m  TFO not possible                               0\n"
           "   cells in all                                   1\n",
       "",
       0},
      // Not a terminal: no colour unless asked for.
      {"matrix_not_coloured_by_default",
       {"--matrix", "GSM_FR", "GSM_FR"},
       {},
       "",
       kGsmGrid + "  0\n0 I\n" + matrix_legend(1, 0, 0, 0, 0),
       "",
       0},
      {"matrix_as_json",
       {"--json", "--matrix", "@0", "OHR_AMR-WB"},
       {"n1 HR_AMR 1\nw OFR_AMR_WB 5\n"},
       "",
       R"({"rows":[{"label":"n1","type":"HR_AMR","ACS":["7.40","5.90","4.75"],)"
       R"("SCS":["7.40","5.90","4.75"],"MACS":3,"OM":false},)"
       R"({"label":"w","type":"OFR_AMR-WB","ACS":["23.85","12.65","8.85","6.60"],)"
       R"("SCS":["23.85","15.85","12.65","8.85","6.60"],"MACS":4,"OM":true}],)"
       R"("columns":[{"label":"0","type":"OHR_AMR-WB","ACS":["12.65","8.85","6.60"],)"
       R"("SCS":["12.65","8.85","6.60"],"MACS":3,"OM":false},)"
       R"({"label":"1","type":"OHR_AMR-WB","ACS":["12.65","8.85","6.60"],)"
       R"("SCS":["12.65","8.85","6.60"],"MACS":3,"OM":false}],)"
       R"("cells":[[{"verdict":"not_possible","kind":"-","oACS":[]},)"
       R"({"verdict":"not_possible","kind":"-","oACS":[]}],)"
       R"([{"verdict":"immediate_no_modification","kind":"I","oACS":["12.65","8.85","6.60"]},)"
       R"({"verdict":"immediate_no_modification","kind":"I","oACS":["12.65","8.85","6.60"]}]],)"
       R"("counts":{"I":2,"O":0,"M":0,"R":0,"-":2}})"
       "\n",
       "",
       0},
      {"matrix_without_arguments",
       {"--matrix"},
       {},
       "",
       "",
       usage_error("option '--matrix' requires an argument"),
       2},
      {"matrix_with_one_argument",
       {"--matrix", "FR_AMR"},
       {},
       "",
       "",
       usage_error("option '--matrix' requires two arguments"),
       2},
      {"matrix_with_an_option_for_its_second_argument",
       {"--matrix", "FR_AMR", "--json", "HR_AMR"},
       {},
       "",
       "",
       usage_error("option '--matrix' requires two arguments"),
       2},
      {"matrix_of_neither_a_type_nor_a_file",
       {"--matrix", "FR_AMR", "/nonexistent/FR_AMR_X"},
       {},
       "",
       "",
       usage_error("'/nonexistent/FR_AMR_X' is neither a codec type nor a readable file: No such "
                   "file or directory"),
       2},
      // Both names are checked before either file is read: the bad lines of
      // the first are not reported beside the usage error of the second.
      {"matrix_usage_error_after_a_file_of_bad_sides",
       {"--matrix", "@0", "/nonexistent/FR_AMR_X"},
       {"x FR_AMR 99\nshort\n"},
       "",
       "",
       usage_error("'/nonexistent/FR_AMR_X' is neither a codec type nor a readable file: No such "
                   "file or directory"),
       2},
      {"matrix_usage_error_after_empty_standard_input",
       {"--matrix", "-", "/nonexistent/FR_AMR_X"},
       {},
       "",
       "",
       usage_error("'/nonexistent/FR_AMR_X' is neither a codec type nor a readable file: No such "
                   "file or directory"),
       2},
      {"matrix_with_an_extra_operand",
       {"--matrix", "FR_AMR", "HR_AMR", "GSM_FR"},
       {},
       "",
       "",
       usage_error("extra operand 'GSM_FR'"),
       2},
      {"matrix_colour_not_understood",
       {"--color=sometimes", "--matrix", "FR_AMR", "HR_AMR"},
       {},
       "",
       "",
       usage_error("invalid argument 'sometimes' for '--color' (valid: auto, always, never)"),
       2},
  };
}

// The name of each row becomes the end of the test's name, so it must be unique in the table and
// made of letters, digits and underscores only, as googletest demands. One view can then be run
// alone with a filter on, say, matrix_as_json. The test body belongs to the shared fixture; only
// the table is supplied here.
INSTANTIATE_TEST_SUITE_P(Views, EndToEndCommandLine, testing::ValuesIn(view_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tfo
