// SPDX-License-Identifier: MIT
// A planned configuration as a file to review, and two configurations of one
// network compared link by link: the side file with a plan's changes written
// in, and the links whose outcome differs between two side files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

/// The error of a path that names one of the files of `inputs`, the same
/// text or the same file by device and inode ("-", standard input, names
/// none): file `path`, line 0, "is an input file, not overwritten"; nothing
/// for a path that names none of them.
std::optional<NetworkError> refuse_input(const std::string& path,
                                         const std::vector<std::string>& inputs);

/// Writes `text` to the file at `path` at once: into a new file in the same
/// folder, which then takes the name `path` (rename), so that a reader sees
/// the old file or the new one, never a part. Refuses a path that names one
/// of the files of `inputs` (refuse_input), with its error "is an input file, not overwritten".
/// Returns the error (file `path`, line 0, the system's reason and `system_error` for a failed
/// write), or nothing when the file was written.
std::optional<NetworkError> write_file_atomically(const std::string& path, std::string_view text,
                                                  const std::vector<std::string>& inputs);

/// A side whose configuration is not the same in the two files, by label.
struct SideDifference {
  std::string label;
  std::optional<Side> before;  ///< nothing when only the new configuration has the label
  std::optional<Side> after;   ///< nothing when only the old one has it
};

/// A link whose outcome differs: its decision in each configuration.
struct LinkDifference {
  std::uint32_t link = 0;  ///< index into the links, the same in both networks
  LinkResult before;       ///< `local` and `distant` index the old network's sides
  LinkResult after;        ///< and these the new one's
};

/// True when the outcome of a link is not the same in the two results: its
/// kind or its verdict differ. A comparison lists exactly these links.
bool outcome_differs(const LinkResult& before, const LinkResult& after);

/// The totals of one configuration, as its NetworkReport has them.
struct ConfigurationTotals {
  std::array<KindTotal, kOutcomeKindCount> kinds{};  ///< by OutcomeKind's value
  Calls immediate_calls = 0;                         ///< calls on links of kinds I and O
};

/// Two configurations of one network compared.
struct NetworkComparison {
  std::vector<SideDifference> sides;  ///< the old sides' order, then the new-only ones in theirs
  std::vector<LinkDifference> links;  ///< rising by link
  std::size_t total_links = 0;
  Calls total_calls = 0;
  ConfigurationTotals before;
  ConfigurationTotals after;
};

/// Compares two networks already decided: `before_report` is
/// analyse_network(before), `after_report` analyse_network(after). The
/// networks are as compare_networks takes them.
NetworkComparison compare_reports(const Network& before, const NetworkReport& before_report,
                                  const Network& after, const NetworkReport& after_report);

/// Decides every link of both networks and compares them. They are the same
/// links, in the same order (one link file read with two side files): links
/// are matched by their position, and past the shorter list none is looked
/// at. `threads` as analyse_network takes it; the comparison is the same
/// whatever the number. Computes, prints nothing.
NetworkComparison compare_networks(const Network& before, const Network& after,
                                   unsigned threads = 1);

}  // namespace tfo
