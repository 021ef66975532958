// SPDX-License-Identifier: MIT
// A planned configuration to review: the side file with a plan's changes
// written in, and the object the network's HTML page draws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tfo/network.h"

namespace tfo {

/// The side file `sides_text`, which `network` was read from, with `changes`
/// applied: every line as it was, byte for byte (comments, blank lines, a
/// byte-order mark, CR LF or LF endings, a last line without one), but the
/// line of each changed side, which becomes "LABEL " + side_text(after)
/// ("core FR_AMR ---x-x-x ---x-x-x 3 n"), then "  # was: " and the old line's
/// fields ("AMR 4"), then the old line's comment if it had one, and its line
/// ending. The leading blanks of the line stay. A changed side whose `line`
/// is 0 or past the text's end (a network built from values, or an empty
/// text) is written, after the text, as a line of its own; with an empty
/// text every side is, "LABEL " + side_file_fields(side). Reading the result with the same link
/// file gives the network with the changes applied (the plan's "after"). A change of a side that is
/// no narrowband AMR side is left out (no plan makes one).
std::string sides_with_changes(std::string_view sides_text, const Network& network,
                               const std::vector<PlanChange>& changes);

/// The fields after the label that give `side` in a side file: written out
/// for the narrowband AMR types ("FR_AMR x--x-x-x x--x-x-x 4 n", as
/// side_text), else the type and the number of its preferred configuration
/// ("UMTS_AMR-WB 1", "GSM_EFR 0"); side_text's for a side that is none.
std::string side_file_fields(const Side& side);

/// The report, and the plan when `plan` is given, as the network's HTML page
/// (--html --network) draws them: one JSON object with the heading "network:
/// SIDES_FILE, LINKS_FILE", the kinds of outcome, the verdicts (name and
/// text), the sides' labels and types, each link as five numbers (local,
/// distant, calls, kind, verdict: indices but for the calls), the totals,
/// each unit as eight numbers (links, calls, calls of each kind, calls not
/// immediate) and the plan's figures and changes, or null. The text can stand
/// inside an HTML script element as it is (append_script_json, tfo/json.h).
/// The browser page draws this object with the HTML page's own script.
std::string network_page_data(std::string_view sides_file, std::string_view links_file,
                              const Network& network, const NetworkReport& report,
                              const Plan* plan = nullptr);

}  // namespace tfo
